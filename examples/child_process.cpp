// Starts another program with pipes to its input and output, feeds it lines
// and reads its answers without ever blocking: the pattern for driving a tool
// (a chess engine, a compiler, a shell) from a game's frame loop. Here the
// child is a small shell loop that answers each word with its length.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "core/core_module.h"
#include "process/process.h"
#include "process/process_module.h"

int main() {
  InitCore();
  InitProcesses();

  // Double quotes keep the script one argument.
  const Ref<TProcess> child = CreateProcess("sh -c \"while read w; do echo ${#w} $w; done\"");
  if (!child) {
    std::puts("cannot start sh");
    return 1;
  }
  // WriteLine ends lines with CR LF, as streams do; a Unix tool wants LF.
  for (const std::string word : {"pear", "apple", "quince", "fig"}) {
    const std::string line = word + "\n";
    child->pipe->Write(line.data(), int(line.size()));
  }

  // Poll as a frame loop would: take whatever complete lines have arrived.
  int lines = 0;
  for (int frame = 0; frame < 300 && lines < 4; ++frame) {
    for (std::string line = child->pipe->ReadLine(); !line.empty(); line = child->pipe->ReadLine()) {
      std::printf("%s\n", line.c_str());
      ++lines;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  TerminateProcess(child.get());
  return lines == 4 ? 0 : 1;
}
