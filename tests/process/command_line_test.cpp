/*
 * SplitCommandLine splits at runs of spaces. A word that opens with a double quote runs to the
 * next quote or the end, and a closing quote ends the word. Quotes inside a word, backslashes and
 * UTF-8 bytes stay as they are.
 */
#include "process/command_line.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* command;
  std::vector<std::string> args;
};

const Case kCases[] = {
    {"", {}},
    {"   ", {}},
    {"ls", {"ls"}},
    {"  ls   -l  /tmp ", {"ls", "-l", "/tmp"}},
    {"echo \"a b  c\" d", {"echo", "a b  c", "d"}},
    {"echo \"\"", {"echo", ""}},
    {"echo \"open to the end", {"echo", "open to the end"}},
    {"echo \"a\"b", {"echo", "a", "b"}},
    {"echo a\"b c\"", {"echo", "a\"b", "c\""}},
    {"echo back\\slash", {"echo", "back\\slash"}},
    {"prog \xc3\xa9t\xc3\xa9", {"prog", "\xc3\xa9t\xc3\xa9"}},
};

TEST(SplitCommandLine, SplitsAtSpacesAndKeepsQuotedRuns) {
  for (const Case& c : kCases) EXPECT_EQ(SplitCommandLine(c.command), c.args) << c.command;
}

}  // namespace
