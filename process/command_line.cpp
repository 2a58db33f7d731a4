/*
 * Splits a command string at spaces into arguments, taking a double-quoted run whole.
 */
#include "process/command_line.h"

std::vector<std::string> SplitCommandLine(const std::string& command) {
  std::vector<std::string> args;
  size_t i = 0;
  const size_t n = command.size();
  while (i < n) {
    if (command[i] == ' ') {
      ++i;
      continue;
    }
    if (command[i] == '"') {
      const size_t close = command.find('"', i + 1);
      const size_t end = close == std::string::npos ? n : close;
      args.push_back(command.substr(i + 1, end - i - 1));
      // After the closing quote a new argument starts: "ab"cd gives ab and cd, and an empty pair
      // "" gives an empty argument.
      i = close == std::string::npos ? n : close + 1;
      continue;
    }
    size_t end = command.find(' ', i);
    if (end == std::string::npos) end = n;
    args.push_back(command.substr(i, end - i));
    i = end;
  }
  return args;
}
