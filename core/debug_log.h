// The debug log: where the engine and the audio layer send their diagnostic
// lines ("ERROR: Cannot find texture: ..."). Nothing is written anywhere
// unless a program installs a sink, a function that receives each line; the
// game installs none, so its runs stay silent.
//
// Main thread only: nothing on the audio thread logs (it may not allocate).
#pragma once

#include <functional>
#include <string>

using DebugLogSink = std::function<void(const std::string& line)>;

// Installs sink (an empty function: discard again) and returns the one it
// replaces, so a test or tool can put the previous sink back.
DebugLogSink SetDebugLogSink(DebugLogSink sink);

// Hands the line to the installed sink, or drops it. A sink may log again or
// replace itself while it runs.
void DebugLog(const std::string& line);
