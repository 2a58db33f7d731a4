#include "core/debug_log.h"

#include <utility>

namespace {

DebugLogSink& Sink() {
  static DebugLogSink sink;
  return sink;
}

}  // namespace

DebugLogSink SetDebugLogSink(DebugLogSink sink) { return std::exchange(Sink(), std::move(sink)); }

void DebugLog(const std::string& line) {
  if (!Sink()) return;
  // A copy, so that a sink replacing itself is not destroyed while it runs.
  DebugLogSink sink = Sink();
  sink(line);
}
