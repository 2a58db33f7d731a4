// Start-up of the networking layer. Idempotent; the program calls it once in
// its start-up order.
#pragma once

// The "tcp" and then the "http" stream factories join the factory chain.
void InitNet();
