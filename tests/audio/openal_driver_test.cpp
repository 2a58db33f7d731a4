// The OpenAL driver on openal-soft's wave-file output, chosen through the
// library's own configuration (set here, in the test process): it mixes in
// real time like a sound card and writes what it plays to a WAV file.
#include "audio/openal_driver.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "audio/audio_module.h"
#include "audio/openal_channel.h"
#include "audio/openal_sound.h"
#include "media/media_module.h"
#include "tests/support/temp_dir.h"

namespace {

// The library reads its configuration once per process, at its first call;
// the file it writes is per process too, so that test processes running side
// by side do not share it.
const std::string& WaveFile() {
  static const TempDir dir;
  static const std::string path = [] {
    const std::string wave = dir.File("out.wav");
    std::ofstream(dir.File("alsoft.conf"))
        << "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\n"
           "frequency = 44100\n[wave]\nfile = "
        << wave << "\n";
    setenv("ALSOFT_CONF", dir.File("alsoft.conf").c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    return wave;
  }();
  return path;
}

// frames of mono 16-bit sound at 22050 Hz: a quiet square wave.
Ref<TAudioSample> MonoSample(int frames) {
  Ref<TAudioSample> s = CreateAudioSample(frames, 22050, SF_MONO16LE);
  auto* v = reinterpret_cast<int16_t*>(s->samples);
  for (int i = 0; i < frames; ++i) v[i] = int16_t((i / 20) % 2 ? 2000 : -2000);
  return s;
}

template <class Pred>
bool WaitFor(Pred pred) {
  for (int i = 0; i < 600 && !pred(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return pred();
}

TOpenALChannel* AL(TChannel* channel) { return dynamic_cast<TOpenALChannel*>(channel); }
ALuint SourceOf(TChannel* channel) { return AL(channel)->_source->_id; }

float SourceFloat(TChannel* channel, ALenum what) {
  float v = -99;
  alGetSourcef(SourceOf(channel), what, &v);
  return v;
}
int SourceInt(TChannel* channel, ALenum what) {
  ALint v = -99;
  alGetSourcei(SourceOf(channel), what, &v);
  return v;
}

struct OpenAL : ::testing::Test {
  void SetUp() override {
    WaveFile();
    InitMedia();
    InitAudio();
    InitMixwellAudio();
    InitOpenALAudio();
    ASSERT_EQ(SetAudioDriver("OpenAL"), 1);
  }
  void TearDown() override { SetAudioDriver("Null"); }
};

TEST_F(OpenAL, RegisteredAfterTheMixerAndNeverChosenByDefault) {
  // Newest first; EnableOpenALAudio (another test) may have added drivers
  // at the head.
  const std::vector<std::string> names = AudioDrivers();
  const std::vector<std::string> tail = {"OpenAL", "Mixwell", "Mixwell CoreAudio", "Null"};
  ASSERT_GE(names.size(), tail.size());
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), names.end() - long(tail.size())));
  EXPECT_EQ(AudioDriverExists("openal"), 1);
  InitOpenALAudio();  // idempotent
  EXPECT_EQ(AudioDrivers().size(), names.size());
  EXPECT_EQ(CurrentAudioDriver()->Name(), "OpenAL");
}

TEST_F(OpenAL, EnableRegistersOneDriverPerDevice) {
  const size_t before = AudioDrivers().size();
  EXPECT_EQ(EnableOpenALAudio(), 1);
  const std::vector<std::string> names = AudioDrivers();
  ASSERT_GE(names.size(), before + 2);
  // The library lists one device name here (its own); each is registered.
  const std::string device = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
  EXPECT_EQ(names[0], "OpenAL Default");
  EXPECT_EQ(names[1], "OpenAL " + device);
  EXPECT_EQ(EnableOpenALAudio(), 1);  // once only
  EXPECT_EQ(AudioDrivers().size(), names.size());
  EXPECT_EQ(SetAudioDriver("OpenAL " + device), 1);
  EXPECT_TRUE(LoadSound(Ref<TAudioSample>(MonoSample(100))));
  EXPECT_EQ(SetAudioDriver("OpenAL Default"), 1);
  EXPECT_EQ(SetAudioDriver("OpenAL"), 1);
}

TEST_F(OpenAL, DeviceThatCannotOpenLeavesTheSilentDriver) {
  TOpenALAudioDriver::Create("OpenAL Nowhere", "no such device");
  EXPECT_EQ(SetAudioDriver("OpenAL Nowhere"), 0);
  EXPECT_EQ(CurrentAudioDriver()->Name(), "Null");
  Ref<TSound> sound = LoadSound(Ref<TAudioSample>(MonoSample(100)));
  EXPECT_FALSE(dynamic_cast<TOpenALSound*>(sound.get()));
  // No OpenAL session runs: OpenAL sounds cannot be made.
  EXPECT_FALSE(TOpenALSound::Create(MonoSample(100), 0));
}

TEST_F(OpenAL, TwoPlaysWithoutChannelUseTwoSourcesThenOneIsReused) {
  Ref<TSound> sound = LoadSound(Ref<TAudioSample>(MonoSample(2205)));  // 0.1 s
  ASSERT_TRUE(dynamic_cast<TOpenALSound*>(sound.get()));
  Ref<TChannel> a = PlaySound(sound);
  Ref<TChannel> b = PlaySound(sound);
  ASSERT_TRUE(AL(a) && AL(b));
  EXPECT_NE(SourceOf(a), SourceOf(b));
  EXPECT_EQ(ChannelPlaying(a), 1);
  EXPECT_EQ(ChannelPlaying(b), 1);
  EXPECT_TRUE(WaitFor([&] { return !ChannelPlaying(a) && !ChannelPlaying(b); }));

  Ref<TChannel> c = PlaySound(sound);
  ASSERT_TRUE(AL(c));
  const bool took_a = AL(c)->_source == AL(a)->_source;
  EXPECT_TRUE(took_a || AL(c)->_source == AL(b)->_source);
  // The channel whose source was taken is no longer current.
  TChannel* old = took_a ? a.get() : b.get();
  EXPECT_FALSE(AL(old)->Current());
  EXPECT_EQ(ChannelPlaying(old), 0);
  EXPECT_EQ(ChannelPlaying(c), 1);
  SetChannelVolume(old, 0.25f);
  SetChannelRate(old, 2);
  PauseChannel(old);
  StopChannel(old);
  EXPECT_FLOAT_EQ(SourceFloat(c, AL_GAIN), 1);
  EXPECT_FLOAT_EQ(SourceFloat(c, AL_PITCH), 1);
  EXPECT_EQ(ChannelPlaying(c), 1);
}

TEST_F(OpenAL, AllocatedChannelKeepsItsSourceUntilStop) {
  Ref<TSound> sound = LoadSound(Ref<TAudioSample>(MonoSample(1102)));  // 50 ms
  Ref<TChannel> mine = AllocChannel();
  ASSERT_TRUE(AL(mine));
  EXPECT_EQ(PlaySound(sound, mine).get(), mine.get());
  EXPECT_EQ(ChannelPlaying(mine), 1);
  EXPECT_TRUE(WaitFor([&] { return ChannelPlaying(mine) == 0; }));
  Ref<TOpenALSource> kept = AL(mine)->_source;

  // Finished, but still its own: another play takes a different source.
  Ref<TChannel> other = PlaySound(sound);
  EXPECT_NE(AL(other)->_source, kept);
  EXPECT_TRUE(AL(mine)->Current());
  SetChannelVolume(mine, 0.5f);
  EXPECT_FLOAT_EQ(SourceFloat(mine, AL_GAIN), 0.5f);
  EXPECT_EQ(PlaySound(sound, mine).get(), mine.get());  // replays on it
  EXPECT_EQ(ChannelPlaying(mine), 1);

  StopChannel(mine);
  EXPECT_EQ(ChannelPlaying(mine), 0);
  EXPECT_EQ(kept->_released, 1);
  // The stopped source is at the head of the pool: the next channel gets it,
  // and the old channel's calls no longer reach it.
  Ref<TChannel> next = PlaySound(sound);
  EXPECT_EQ(AL(next)->_source, kept);
  SetChannelVolume(mine, 0.125f);
  SetChannelPan(mine, 1);
  PauseChannel(mine);
  EXPECT_FLOAT_EQ(SourceFloat(next, AL_GAIN), 1);
  EXPECT_EQ(ChannelPlaying(next), 1);
  EXPECT_EQ(ChannelPlaying(mine), 0);
}

TEST_F(OpenAL, SoundsGoWithTheirLastSourceAndTakeTheirBuffer) {
  Ref<TSound> first = LoadSound(Ref<TAudioSample>(MonoSample(22050)));
  const ALuint first_buffer = static_cast<TOpenALSound*>(first.get())->_buffer;
  Ref<TChannel> mine = AllocChannel();
  PlaySound(first, mine);
  first = nullptr;  // the playing source still holds it
  EXPECT_TRUE(alIsBuffer(first_buffer));
  Ref<TSound> second = LoadSound(Ref<TAudioSample>(MonoSample(22050)));
  PlaySound(second, mine);  // the first sound goes now, detached first
  EXPECT_FALSE(alIsBuffer(first_buffer));
  EXPECT_EQ(ChannelPlaying(mine), 1);
  const ALuint second_buffer = static_cast<TOpenALSound*>(second.get())->_buffer;
  second = nullptr;
  StopChannel(mine);
  EXPECT_FALSE(alIsBuffer(second_buffer));
}

TEST_F(OpenAL, VolumePanAndRateReadBackFromTheSource) {
  Ref<TSound> sound = LoadSound(Ref<TAudioSample>(MonoSample(22050)), SOUND_LOOPING);
  Ref<TChannel> ch = PlaySound(sound);
  ASSERT_TRUE(AL(ch));
  EXPECT_EQ(SourceInt(ch, AL_SOURCE_RELATIVE), AL_TRUE);
  struct Case {
    float pan, x, z;
  };
  const float h = float(std::sqrt(0.5));
  for (const Case& c :
       {Case{-1, -1, 0}, Case{0, 0, -1}, Case{1, 1, 0}, Case{0.5f, h, -h}, Case{-0.5f, -h, -h}}) {
    SetChannelPan(ch, c.pan);
    float p[3] = {9, 9, 9};
    alGetSource3f(SourceOf(ch), AL_POSITION, &p[0], &p[1], &p[2]);
    EXPECT_NEAR(p[0], c.x, 1e-6) << c.pan;
    EXPECT_NEAR(p[1], 0, 1e-6) << c.pan;
    EXPECT_NEAR(p[2], c.z, 1e-6) << c.pan;
  }
  SetChannelRate(ch, 1.5f);
  EXPECT_FLOAT_EQ(SourceFloat(ch, AL_PITCH), 1.5f);
  SetChannelVolume(ch, 0.25f);
  EXPECT_FLOAT_EQ(SourceFloat(ch, AL_GAIN), 0.25f);
  SetChannelDepth(ch, -1);  // nothing to do with this driver
  EXPECT_FLOAT_EQ(SourceFloat(ch, AL_GAIN), 0.25f);
  EXPECT_EQ(ChannelPlaying(ch), 1);
}

TEST_F(OpenAL, CuePauseAndResume) {
  Ref<TSound> sound = LoadSound(Ref<TAudioSample>(MonoSample(22050)));
  Ref<TChannel> ch = CueSound(sound);
  ASSERT_TRUE(AL(ch));
  EXPECT_EQ(SourceInt(ch, AL_SOURCE_STATE), AL_INITIAL);
  EXPECT_EQ(ChannelPlaying(ch), 0);
  ResumeChannel(ch);
  EXPECT_EQ(ChannelPlaying(ch), 1);
  PauseChannel(ch);
  EXPECT_EQ(SourceInt(ch, AL_SOURCE_STATE), AL_PAUSED);
  EXPECT_EQ(ChannelPlaying(ch), 0);
  ResumeChannel(ch);
  EXPECT_EQ(ChannelPlaying(ch), 1);
  // Resuming a playing source leaves it alone; a stopped one is not restarted.
  ResumeChannel(ch);
  EXPECT_EQ(ChannelPlaying(ch), 1);
  alSourceStop(SourceOf(ch));
  ResumeChannel(ch);
  EXPECT_EQ(ChannelPlaying(ch), 0);
}

TEST_F(OpenAL, LoopingFollowsTheLoopingFlag) {
  struct Case {
    int flags, loop;
  };
  for (const Case& c : {Case{0, 0}, Case{SOUND_LOOPING, 1}, Case{2, 0}, Case{3, 1}}) {
    Ref<TSound> sound = LoadSound(Ref<TAudioSample>(MonoSample(441)), c.flags);  // 20 ms
    EXPECT_EQ(static_cast<TOpenALSound*>(sound.get())->_loop, c.loop) << c.flags;
    Ref<TChannel> ch = PlaySound(sound);
    EXPECT_EQ(SourceInt(ch, AL_LOOPING), c.loop ? AL_TRUE : AL_FALSE) << c.flags;
    if (c.loop) {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      EXPECT_EQ(ChannelPlaying(ch), 1) << c.flags;
      StopChannel(ch);
    }
  }
}

TEST_F(OpenAL, SoundsWhoseBufferCannotBeFilledAreNull) {
  Ref<TAudioSample> bad_rate = MonoSample(100);
  bad_rate->hertz = 0;
  EXPECT_FALSE(LoadSound(bad_rate));
  EXPECT_FALSE(LoadSound(MakeRef<TAudioSample>()));  // no format
  Ref<TSound> empty = LoadSound(Ref<TAudioSample>(MonoSample(0)));
  EXPECT_TRUE(empty);
}

TEST_F(OpenAL, ChannelWithoutSourceIsNeverPlaying) {
  // A channel made while no OpenAL context runs gets no source.
  SetAudioDriver("Null");
  Ref<TOpenALChannel> ch = TOpenALChannel::Create(1);
  EXPECT_FALSE(ch->Current());
  ch->SetVolume(0.5f);
  ch->SetPaused(0);
  ch->Stop();
  EXPECT_EQ(ch->Playing(), 0);
}

TEST_F(OpenAL, SoundsAndChannelsOutliveTheirDriver) {
  Ref<TSound> sound = LoadSound(Ref<TAudioSample>(MonoSample(22050)));
  Ref<TChannel> ch = PlaySound(sound);
  Ref<TChannel> mine = AllocChannel();
  ASSERT_EQ(SetAudioDriver("OpenAL"), 1);  // a new context: the old names mean nothing
  EXPECT_EQ(ChannelPlaying(ch), 0);
  EXPECT_FALSE(PlaySound(sound));
  StopChannel(mine);
  // The new context hands out the same buffer names again: dropping the old
  // sound must not delete the new one's buffer.
  Ref<TSound> fresh = LoadSound(Ref<TAudioSample>(MonoSample(22050)));
  ASSERT_TRUE(fresh);
  sound = nullptr;
  EXPECT_TRUE(alIsBuffer(static_cast<TOpenALSound*>(fresh.get())->_buffer));
  Ref<TChannel> now = PlaySound(fresh);
  SetChannelVolume(ch, 0.5f);
  EXPECT_FLOAT_EQ(SourceFloat(now, AL_GAIN), 1);
  EXPECT_EQ(ChannelPlaying(now), 1);
}

// Reads the 16-bit stereo frames of the library's WAV output.
std::vector<int16_t> RecordedFrames() {
  const std::string bytes = ReadWholeFile(WaveFile());
  const size_t data = bytes.find("data");
  if (data == std::string::npos) return {};
  std::vector<int16_t> samples((bytes.size() - data - 8) / 2);
  std::memcpy(samples.data(), bytes.data() + data + 8, samples.size() * 2);
  return samples;
}

TEST_F(OpenAL, BigEndianStereoSamplePlaysConverted) {
  // Left 1000, right -1000, high byte first. Read with the bytes the wrong
  // way round they would be -6141 and 6396: the signs tell.
  Ref<TAudioSample> big = CreateAudioSample(4410, 44100, SF_STEREO16BE);
  for (int i = 0; i < 4410; ++i) {
    uint8_t* f = big->samples + 4 * i;
    f[0] = 0x03, f[1] = 0xE8, f[2] = 0xFC, f[3] = 0x18;
  }
  Ref<TSound> sound = LoadSound(big);
  ASSERT_TRUE(sound);
  ALint bits = 0, channels = 0, size = 0;
  const ALuint buffer = static_cast<TOpenALSound*>(sound.get())->_buffer;
  alGetBufferi(buffer, AL_BITS, &bits);
  alGetBufferi(buffer, AL_CHANNELS, &channels);
  alGetBufferi(buffer, AL_SIZE, &size);
  EXPECT_EQ(bits, 16);
  EXPECT_EQ(channels, 2);
  EXPECT_EQ(size, 4410 * 4);
  Ref<TChannel> ch = PlaySound(sound);
  EXPECT_TRUE(WaitFor([&] { return ChannelPlaying(ch) == 0; }));
  SetAudioDriver("Null");  // closes the device and its file

  const std::vector<int16_t> out = RecordedFrames();
  int64_t left = 0, right = 0;
  int sounding = 0;
  for (size_t i = 0; i + 1 < out.size(); i += 2) {
    if (out[i] == 0 && out[i + 1] == 0) continue;
    left += out[i];
    right += out[i + 1];
    ++sounding;
  }
  ASSERT_GT(sounding, 2000);
  EXPECT_GT(left / sounding, 300);
  EXPECT_LT(left / sounding, 1100);
  EXPECT_LT(right / sounding, -300);
  EXPECT_GT(right / sounding, -1100);
}

}  // namespace
