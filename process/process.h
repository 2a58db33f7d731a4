// Child processes connected by pipes.
//
// CreateProcess starts a command line as a child in a process group of its
// own, with pipes to its standard input, output and error: `pipe` writes to
// the child's input and reads its output, `err` reads its error output. The
// module keeps the processes it started in ProcessList, drops the finished
// ones whenever it starts another, and ends the rest when the program ends.
//
// Ending a process sends SIGTERM to its group and waits for the child at most
// kTerminateGraceMs; a child still running then is killed with its group, so
// a program that ignores SIGTERM cannot hang the caller or the program's exit.
#pragma once

#include <string>
#include <vector>

#include "core/object.h"
#include "process/pipe_stream.h"

inline constexpr int kTerminateGraceMs = 2000;

class TProcess : public Object {
 public:
  std::string name;
  // The child's process id; 0 once it has ended or was terminated.
  int handle = 0;
  Ref<TPipeStream> pipe;
  Ref<TPipeStream> err;

  // Starts `name`, split into arguments (see command_line.h), with the program
  // found along PATH. `flags` are accepted and unused. Null when the pipes or
  // the child cannot be made; a program that cannot be run gives a process
  // whose child exits at once with status 255.
  static Ref<TProcess> Create(const std::string& name, int flags);
  // Keeps in ProcessList only the processes still running.
  static void FlushZombies();
  // Terminates every listed process and empties the list; runs at exit.
  static void TerminateAll();

  // 1 while the child runs; 0 once it has ended (reaping it) or without one.
  virtual int Status();
  // Closes and forgets both streams; the child keeps running.
  virtual int Close();
  // SIGTERM to the child's group, then waits for the child (killing the group
  // after the grace time). 0 on success or without a child, -1 when the
  // signal cannot be sent.
  virtual int Terminate();

 private:
  // Waits for the child until `deadline_ms` (a monotonic clock in ms), then
  // kills its group and waits for it; handle becomes 0.
  void Reap(long long deadline_ms);
};

// The processes started and not yet found finished.
std::vector<Ref<TProcess>>& ProcessList();

Ref<TProcess> CreateProcess(const std::string& command, int flags = 0);
// Null counts as a process that has ended (0).
int ProcessStatus(TProcess* process);
int TerminateProcess(TProcess* process);
