// Start-up of the networking layer. Idempotent; the program calls it once in
// its start-up order.
#pragma once

// The "tcp" and then the "http" stream factories join the factory chain, and
// ENet starts (its clean-up runs at program exit).
void InitNet();
