#include "audio/ogg_loader.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>
#include <type_traits>

#include "audio/audio_module.h"

static_assert(std::is_same_v<OggSeekFunc, decltype(ov_callbacks::seek_func)>);
static_assert(std::is_same_v<OggReadFunc, decltype(ov_callbacks::read_func)>);

struct OggDecoder {
  OggSource source;
  OggVorbis_File file;
};

namespace {

constexpr int kMaxHertz = 1000000;
// A Vorbis packet yields at most half of the longest block (8192) of frames,
// and every packet costs at least one byte of the stream.
constexpr int64_t kMaxFramesPerByte = 4096;

OggSource& Source(void* source) { return *static_cast<OggSource*>(source); }

struct CloseDecoder {
  void operator()(OggDecoder* decoder) const { Read_Ogg(decoder, nullptr, 0); }
};

}  // namespace

void InitOggAudioLoader() {
  static bool done = false;
  if (done) return;
  done = true;
  AddAudioSampleLoader(new TAudioSampleLoaderOGG());
}

size_t OggStreamRead(void* ptr, size_t size, size_t count, void* source) {
  if (size == 0 || count == 0) return 0;
  const size_t wanted = count > std::numeric_limits<int>::max() / size
                            ? std::numeric_limits<int>::max() / size * size
                            : size * count;
  try {
    const int read = Source(source).stream->Read(ptr, int(wanted));
    // The library takes a short read with errno set as an error, so a clean
    // end of data must leave errno clear.
    errno = 0;
    return read > 0 ? size_t(read) / size : 0;
  } catch (...) {
    errno = EIO;
    return 0;
  }
}

int OggStreamSeek(void* source, int64_t offset, int whence) {
  try {
    const OggSource& s = Source(source);
    int64_t target;
    switch (whence) {
      case SEEK_SET:
        target = int64_t{s.start} + offset;
        break;
      case SEEK_CUR:
        target = int64_t{s.stream->Pos()} + offset;
        break;
      case SEEK_END:
        target = int64_t{s.stream->Size()} + offset;
        break;
      default:
        return -1;
    }
    if (target < s.start) return -1;
    if (target > std::numeric_limits<int>::max()) return -1;
    return s.stream->Seek(int(target)) == target ? 0 : -1;
  } catch (...) {
    return -1;
  }
}

int OggStreamClose(void*) { return 0; }

long OggStreamTell(void* source) {
  try {
    const OggSource& s = Source(source);
    return s.stream->Pos() - s.start;
  } catch (...) {
    return -1;
  }
}

OggDecoder* Decode_Ogg(TStream* stream, OggReadFunc read, OggSeekFunc seek, OggCloseFunc close,
                       OggTellFunc tell, int64_t& frames, int& channels, int& rate) {
  frames = -1;
  auto* decoder = new OggDecoder();
  decoder->source = {stream, stream->Pos()};
  if (decoder->source.start < 0 || ov_open_callbacks(&decoder->source, &decoder->file, nullptr, 0,
                                                     ov_callbacks{read, seek, close, tell}) != 0) {
    delete decoder;  // the library has already cleared the handle
    return nullptr;
  }
  // Opening a chained file can leave the decoder at the end of the first
  // bitstream; its frames are wanted from the start.
  if (ov_pcm_tell(&decoder->file) != 0 && ov_raw_seek(&decoder->file, 0) != 0) {
    Read_Ogg(decoder, nullptr, 0);
    return nullptr;
  }
  const vorbis_info* info = ov_info(&decoder->file, -1);
  frames = ov_pcm_total(&decoder->file, 0);
  channels = info ? info->channels : 0;
  rate = info && info->rate > 0 && info->rate <= std::numeric_limits<int>::max() ? int(info->rate) : 0;
  return decoder;
}

int Read_Ogg(OggDecoder* decoder, void* buffer, int bytes) {
  if (!buffer) {
    ov_clear(&decoder->file);
    delete decoder;
    return 0;
  }
  char* out = static_cast<char*>(buffer);
  while (bytes > 0) {
    int bitstream = 0;
    const long got = ov_read(&decoder->file, out, bytes, 0, 2, 1, &bitstream);
    if (got < 0) return -2;
    if (bitstream != 0) return -1;
    if (got == 0) return -2;  // the data ended before the promised frames
    out += got;
    bytes -= int(got);
  }
  return 0;
}

Ref<TAudioSample> TAudioSampleLoaderOGG::LoadAudioSample(TStream* stream) {
  int64_t frames = 0;
  int channels = 0, rate = 0;
  const std::unique_ptr<OggDecoder, CloseDecoder> decoder(Decode_Ogg(
      stream, OggStreamRead, OggStreamSeek, OggStreamClose, OggStreamTell, frames, channels, rate));
  if (!decoder) return nullptr;

  Ref<TAudioSample> sample;
  const int64_t most_frames = kMaxFramesPerByte * std::max(stream->Size(), 0);
  if ((channels == 1 || channels == 2) && rate >= 1 && rate <= kMaxHertz && frames >= 0 &&
      frames <= most_frames && frames <= std::numeric_limits<int>::max()) {
    sample = CreateAudioSample(int(frames), rate, channels == 1 ? SF_MONO16LE : SF_STEREO16LE);
  }
  if (!sample || Read_Ogg(decoder.get(), sample->samples, sample->length * 2 * channels) != 0) return nullptr;
  // The first bitstream's frames are all there only when its end-of-stream
  // page has been read: a file cut short after a page boundary decodes
  // cleanly, but to fewer frames than it was made with.
  return decoder->file.os.e_o_s ? sample : nullptr;
}
