/*
 * Registers TProcess::TerminateAll as an exit handler once, after core start-up; later calls
 * return at once.
 */
#include "process/process_module.h"

#include "core/core_module.h"
#include "core/exit_handlers.h"
#include "process/process.h"

void InitProcesses() {
  static bool done = false;
  if (done) return;
  done = true;
  InitCore();
  OnExit(TProcess::TerminateAll);
}
