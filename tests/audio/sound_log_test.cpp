// Sounds that cannot be loaded say so in the debug log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio_driver.h"
#include "audio/audio_module.h"
#include "core/debug_log.h"
#include "media/media_module.h"

namespace {

TEST(SoundLog, MissingOrUnreadableSoundIsReportedWithItsLocation) {
  InitMedia();
  InitAudio();
  ASSERT_TRUE(SetAudioDriver("Null"));
  std::vector<std::string> lines;
  // The capturing sink is active only for the two loads; the sink it replaced is restored before
  // the check.
  DebugLogSink previous = SetDebugLogSink([&](const std::string& line) { lines.push_back(line); });
  EXPECT_EQ(LoadSound("no_such_folder/hit.wav"), nullptr);
  EXPECT_EQ(LoadSound("incbin::not_registered.wav"), nullptr);
  SetDebugLogSink(std::move(previous));
  // Each failed load gives one line, in call order, naming the path as given, whether a file path
  // or an incbin:: name.
  EXPECT_EQ(lines, (std::vector<std::string>{"ERROR: Cannot load sound: no_such_folder/hit.wav",
                                             "ERROR: Cannot load sound: incbin::not_registered.wav"}));
}

}  // namespace
