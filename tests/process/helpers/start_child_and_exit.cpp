// Starts `sh -c <script>` for the script given as its argument, waits for the
// child's first line, prints the child's process id and returns from main: the
// module's exit handler must then end the child.
#include <cstdio>
#include <string>

#include "process/process.h"
#include "process/process_module.h"
#include "tests/process/pipe_wait.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  InitProcesses();
  Ref<TProcess> child = CreateProcess("sh -c \"" + std::string(argv[1]) + "\"");
  if (!child || WaitForLine(*child->pipe).empty()) return 1;
  std::printf("%d\n", child->handle);
  std::fflush(stdout);
  return 0;
}
