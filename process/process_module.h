// Start-up of the child-process module.
#pragma once

// Registers the exit handler that ends the children still running. Runs
// InitCore first (a child that closes its input must not end the program
// through SIGPIPE).
void InitProcesses();
