/*
 * Checks the global debug-log sink. SetDebugLogSink installs a callback and returns the one it
 * replaced, and DebugLog hands each line to the installed sink or drops it when there is none.
 * Collect installs a sink that appends to lines, and TearDown puts the replaced sink back.
 */
#include "core/debug_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts the previous sink back when a test ends.
class DebugLogTest : public testing::Test {
 protected:
  void TearDown() override { SetDebugLogSink(std::move(previous_)); }
  void Collect() {
    previous_ = SetDebugLogSink([this](const std::string& line) { lines.push_back(line); });
  }

  std::vector<std::string> lines;
  DebugLogSink previous_;
};

TEST_F(DebugLogTest, WithoutASinkLinesAreDropped) {
  // The line is logged while no sink is installed and collecting starts only afterwards, so an
  // empty lines shows the line was dropped rather than held back.
  previous_ = SetDebugLogSink(nullptr);
  DebugLog("ERROR: nobody listens");
  Collect();
  EXPECT_TRUE(lines.empty());
}

TEST_F(DebugLogTest, SinkReceivesEachLineInOrder) {
  Collect();
  DebugLog("first");
  DebugLog("");
  DebugLog("third line");
  EXPECT_EQ(lines, (std::vector<std::string>{"first", "", "third line"}));
}

TEST_F(DebugLogTest, ReplacingGivesBackThePreviousSinkAndEmptyDiscardsAgain) {
  Collect();
  std::vector<std::string> other;
  DebugLogSink mine = SetDebugLogSink([&](const std::string& line) { other.push_back(line); });
  DebugLog("to the other");
  SetDebugLogSink(std::move(mine));
  DebugLog("to mine");
  EXPECT_EQ(lines, std::vector<std::string>{"to mine"});
  EXPECT_EQ(other, std::vector<std::string>{"to the other"});
  // A default-constructed DebugLogSink discards lines just as nullptr does.
  DebugLogSink back = SetDebugLogSink(DebugLogSink());
  DebugLog("dropped");
  SetDebugLogSink(std::move(back));
  EXPECT_EQ(lines, std::vector<std::string>{"to mine"});
}

TEST_F(DebugLogTest, SinkMayLogAgainAndReplaceItselfWhileRunning) {
  Collect();
  std::vector<std::string> seen;
  DebugLogSink collector = SetDebugLogSink(nullptr);
  const std::string tag = "still running";
  SetDebugLogSink([&, tag](const std::string& line) {
    seen.push_back(line);
    // Replaces itself (its own state must survive until it returns), then
    // logs into the sink it installed.
    SetDebugLogSink(collector);
    DebugLog("again: " + line);
    seen.push_back(tag);
  });
  // 'one' reaches this sink, which installs collector and logs 'again: one' into it; 'two' then
  // goes straight to collector, so this sink runs only once.
  DebugLog("one");
  DebugLog("two");
  EXPECT_EQ(seen, (std::vector<std::string>{"one", "still running"}));
  EXPECT_EQ(lines, (std::vector<std::string>{"again: one", "two"}));
}

}  // namespace
