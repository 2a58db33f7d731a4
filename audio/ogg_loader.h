// The Ogg Vorbis reader: decodes the first logical bitstream of an Ogg Vorbis
// file into one 16-bit little-endian sample (format 2 for mono, 5 for
// stereo), through libvorbisfile reading the stream with the four callbacks
// below.
//
// Choices for unusual or broken files:
//   - more than two channels: declined (null), nothing is decoded;
//   - a chained file: only the frames of its first bitstream;
//   - a frame total the library cannot give, or more frames than the stream's
//     bytes could possibly decode to (a packet of at least one byte yields at
//     most 4096 frames), or a rate outside 1..1000000 Hz: null, before the
//     sample is allocated;
//   - data that ends before the promised frames are decoded, a first
//     bitstream without its end-of-stream page (a file cut short), or a
//     decoding error part way: null; the partly filled sample is dropped.
#pragma once

#include <cstddef>
#include <cstdint>

#include "audio/audio_sample_loader.h"

class TAudioSampleLoaderOGG : public TAudioSampleLoader {
 public:
  Ref<TAudioSample> LoadAudioSample(TStream* stream) override;
};

// What the callbacks read: the stream, seen from the position where the
// reader was handed it (the library counts its offsets from there).
struct OggSource {
  TStream* stream = nullptr;
  int start = 0;
};

// Stream callbacks in libvorbisfile's shapes; the data source is an
// OggSource*. None of them lets an exception out: a stream error reads as the
// end of the data (with errno set) or as a failed seek.
using OggReadFunc = size_t (*)(void* ptr, size_t size, size_t count, void* source);
using OggSeekFunc = int (*)(void* source, int64_t offset, int whence);
using OggCloseFunc = int (*)(void* source);
using OggTellFunc = long (*)(void* source);

// Whole items read (bytes read / size).
size_t OggStreamRead(void* ptr, size_t size, size_t count, void* source);
// whence 0 from the start, 1 from the current position, 2 from the end. 0
// when the stream reached exactly the wanted position; -1 otherwise, also for
// a target outside the stream's 32-bit positions.
int OggStreamSeek(void* source, int64_t offset, int whence);
// Does nothing: LoadAudioSample closes the stream.
int OggStreamClose(void* source);
long OggStreamTell(void* source);

// One open decoder.
struct OggDecoder;

// Opens a decoder over the stream, from its current position, with the
// callbacks (no initial bytes). frames is set to -1 first; on success it is the PCM length of bitstream 0,
// and channels and rate come from the stream information. Null when the data
// is not Ogg Vorbis.
OggDecoder* Decode_Ogg(TStream* stream, OggReadFunc read, OggSeekFunc seek, OggCloseFunc close,
                       OggTellFunc tell, int64_t& frames, int& channels, int& rate);

// With a buffer: decodes 16-bit signed little-endian samples until `bytes` are
// filled; 0 when filled, -1 when the library moved to a bitstream other than
// 0, -2 on a decoding error or when the data ends first. With no buffer:
// closes the decoder and frees it; returns 0.
int Read_Ogg(OggDecoder* decoder, void* buffer, int bytes);
