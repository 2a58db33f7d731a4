// Polling a pipe stream for a line, waiting on its descriptor between tries.
#pragma once

#include <poll.h>

#include <chrono>
#include <string>

#include "process/pipe_stream.h"

// The next non-empty line, or "" when none arrives within `timeout_ms`.
inline std::string WaitForLine(TPipeStream& stream, int timeout_ms = 10000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    std::string line = stream.ReadLine();
    if (!line.empty()) return line;
    if (std::chrono::steady_clock::now() >= deadline) return "";
    pollfd fd{stream.readhandle, POLLIN, 0};
    poll(&fd, 1, 20);
  }
}
