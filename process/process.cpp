/*
 * Starts command lines as child processes wired to three pipes and keeps them in ProcessList until
 * they end. Create opens the pipes, launches the child through LaunchChild and wraps the parent's
 * ends in two TPipeStream objects. Status reaps without blocking. Terminate and TerminateAll
 * signal the child's process group and then poll through Reap, killing the group once the deadline
 * passes. A handle of 0 marks a process with no child left to wait for.
 */
#include "process/process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "process/child_launch.h"
#include "process/command_line.h"

namespace {

long long NowMs() {
  using namespace std::chrono;
  // A steady clock, so deadlines do not move when the wall clock is set.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The ends of one pipe; both close on exec so later children do not hold them.
struct Pipe {
  int read = -1;
  int write = -1;
  bool Open() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    read = fds[0];
    write = fds[1];
    return true;
  }
  void Close() {
    if (read >= 0) close(read);
    if (write >= 0) close(write);
    read = write = -1;
  }
};

// True once `pid` has ended and been reaped (or is not ours to wait for).
bool Reaped(int pid) {
  int status;
  pid_t r;
  do {
    r = waitpid(pid, &status, WNOHANG);
  } while (r < 0 && errno == EINTR);
  // waitpid returns 0 while the child runs; an error such as ECHILD also counts as reaped.
  return r != 0;
}

void WaitBlocking(int pid) {
  int status;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

std::vector<Ref<TProcess>>& ProcessList() {
  static auto* list = new std::vector<Ref<TProcess>>();  // used by the exit handler
  return *list;
}

Ref<TProcess> TProcess::Create(const std::string& name, int) {
  FlushZombies();
  Pipe in, out, err;
  // Closes whichever pipes did open; Close skips ends still at -1.
  if (!in.Open() || !out.Open() || !err.Open()) {
    in.Close();
    out.Close();
    err.Close();
    return nullptr;
  }
  const int pid = LaunchChild(SplitCommandLine(name), in.read, out.write, err.write);
  // The parent drops the child's ends so that the child's exit gives end of data on out.read and
  // err.read.
  close(in.read);
  close(out.write);
  close(err.write);
  if (pid < 0) {
    close(in.write);
    close(out.read);
    close(err.read);
    return nullptr;
  }
  Ref<TProcess> process(new TProcess);
  process->name = name;
  process->handle = pid;
  process->pipe = TPipeStream::Create(out.read, in.write);
  process->err = TPipeStream::Create(err.read, TPipeStream::kNoHandle);
  ProcessList().push_back(process);
  return process;
}

void TProcess::FlushZombies() {
  auto& list = ProcessList();
  std::vector<Ref<TProcess>> running;
  for (const Ref<TProcess>& p : list) {
    // Status reaps each finished child as it checks it.
    if (p->Status() == 1) running.push_back(p);
  }
  list = std::move(running);
}

void TProcess::TerminateAll() {
  auto& list = ProcessList();
  // Signal every group first and share one grace time, so many children
  // cost one wait rather than one each.
  for (const Ref<TProcess>& p : list) {
    // A negative pid signals the whole group, which LaunchChild made with the child's id.
    if (p->handle) kill(-p->handle, SIGTERM);
  }
  const long long deadline = NowMs() + kTerminateGraceMs;
  for (const Ref<TProcess>& p : list) {
    // All children share one deadline: 10 children that ignore SIGTERM cost about 2000 ms in all,
    // not 20000.
    if (p->handle) p->Reap(deadline);
  }
  list.clear();
}

int TProcess::Status() {
  if (handle == 0) return 0;
  if (!Reaped(handle)) return 1;
  handle = 0;
  return 0;
}

int TProcess::Close() {
  if (pipe) pipe->Close();
  if (err) err->Close();
  pipe = nullptr;
  err = nullptr;
  return 0;
}

int TProcess::Terminate() {
  if (handle == 0) return 0;
  // On failure the handle stays set and no wait happens.
  if (kill(-handle, SIGTERM) != 0) return -1;
  Reap(NowMs() + kTerminateGraceMs);
  return 0;
}

void TProcess::Reap(long long deadline_ms) {
  while (!Reaped(handle)) {
    if (NowMs() >= deadline_ms) {
      // SIGKILL cannot be caught, so the blocking wait follows it.
      kill(-handle, SIGKILL);
      WaitBlocking(handle);
      break;
    }
    // Polls every 5 ms until the child is reaped or the deadline passes.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  handle = 0;
}

Ref<TProcess> CreateProcess(const std::string& command, int flags) {
  return TProcess::Create(command, flags);
}

int ProcessStatus(TProcess* process) { return process ? process->Status() : 0; }

int TerminateProcess(TProcess* process) { return process ? process->Terminate() : 0; }
