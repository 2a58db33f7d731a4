#include "process/child_launch.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// The paths to try, in order, as the shell's search would.
std::vector<std::string> ProgramCandidates(const std::string& program) {
  if (program.empty()) return {};
  if (program.find('/') != std::string::npos) return {program};
  const char* env = std::getenv("PATH");
  const std::string path = env ? env : "/bin:/usr/bin";
  std::vector<std::string> candidates;
  size_t start = 0;
  for (;;) {
    const size_t colon = path.find(':', start);
    const std::string dir =
        path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    // An empty entry means the current directory.
    candidates.push_back((dir.empty() ? std::string(".") : dir) + "/" + program);
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return candidates;
}

// Runs in the child between fork and exec: system calls only.
[[noreturn]] void ExecChild(const int (&fds)[3], char* const* argv, const char* const* candidates,
                            size_t count, char* const* env, const struct sigaction& default_pipe) {
  setpgid(0, 0);
  // The parent ignores SIGPIPE; a program it starts expects the default.
  sigaction(SIGPIPE, &default_pipe, nullptr);
  // Lift the three ends clear of 0..2 first, so that placing one cannot
  // overwrite another that happens to sit on a standard descriptor.
  int lifted[3];
  for (int k = 0; k < 3; ++k) {
    lifted[k] = fcntl(fds[k], F_DUPFD_CLOEXEC, 3);
    if (lifted[k] < 0) _exit(255);
  }
  for (int k = 0; k < 3; ++k) {
    if (dup2(lifted[k], k) < 0) _exit(255);
  }
  close_range(3, ~0U, 0);
  for (size_t i = 0; i < count; ++i) execve(candidates[i], argv, env);
  _exit(255);
}

}  // namespace

int LaunchChild(const std::vector<std::string>& args, int child_in, int child_out, int child_err) {
  std::vector<std::string> arg_storage = args;
  std::vector<char*> argv;
  for (std::string& arg : arg_storage) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const std::vector<std::string> candidates =
      args.empty() ? std::vector<std::string>{} : ProgramCandidates(args[0]);
  std::vector<const char*> candidate_ptrs;
  for (const std::string& c : candidates) candidate_ptrs.push_back(c.c_str());
  struct sigaction default_pipe = {};
  default_pipe.sa_handler = SIG_DFL;
  sigemptyset(&default_pipe.sa_mask);
  char* const* env = environ;
  const int fds[3] = {child_in, child_out, child_err};

  const pid_t pid = fork();
  if (pid == 0) ExecChild(fds, argv.data(), candidate_ptrs.data(), candidate_ptrs.size(), env, default_pipe);
  if (pid < 0) return -1;
  // Also from this side, so that signalling the group right after the start
  // cannot come before the child has made it.
  setpgid(pid, pid);
  return pid;
}
