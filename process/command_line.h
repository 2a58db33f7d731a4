// Splitting a command line into a program's arguments.
//
// Runs of spaces separate arguments. An argument that begins with a double
// quote runs to the next double quote (or the end of the line) and keeps its
// spaces; the quotes are not part of it. There is no escape character: a quote
// inside an unquoted argument is an ordinary character.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> SplitCommandLine(const std::string& command);
