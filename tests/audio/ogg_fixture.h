// Writes Ogg Vorbis files with libvorbisenc for the tests, the benchmark and
// the fuzz seeds, from signals worked out here.
#pragma once

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace oggtest {

// A sine per channel, channel c at (c + 1) × hertz_base Hz and amplitude
// 8000 / (c + 1), interleaved.
inline std::vector<int16_t> Tone(int frames, int channels, int rate, double hertz_base = 440) {
  std::vector<int16_t> pcm(size_t(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      const double phase = 2 * std::numbers::pi * hertz_base * (c + 1) * i / rate;
      pcm[size_t(i) * channels + c] = int16_t(std::lrint(8000.0 / (c + 1) * std::sin(phase)));
    }
  }
  return pcm;
}

struct EncodeOptions {
  int serial = 1;
  float quality = 0.4f;
  // Added to the granule position of the last packet: the stream then claims
  // more frames than it holds.
  int64_t granule_bonus = 0;
};

// One logical bitstream holding the interleaved 16-bit frames.
inline std::string EncodeOgg(const std::vector<int16_t>& pcm, int channels, int rate,
                             const EncodeOptions& options = {}) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, options.quality) != 0) {
    vorbis_info_clear(&vi);
    return {};
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, options.serial);

  std::string out;
  ogg_page og;
  auto append = [&] {
    out.append(reinterpret_cast<const char*>(og.header), size_t(og.header_len));
    out.append(reinterpret_cast<const char*>(og.body), size_t(og.body_len));
  };

  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  while (ogg_stream_flush(&os, &og)) append();

  const int frames = int(pcm.size() / size_t(channels));
  constexpr int kChunk = 1024;
  for (int done = 0;;) {
    const int n = std::min(kChunk, frames - done);
    if (n <= 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, n);
      for (int i = 0; i < n; ++i) {
        for (int c = 0; c < channels; ++c)
          buffer[c][i] = float(pcm[size_t(done + i) * channels + c]) / 32768.0f;
      }
      vorbis_analysis_wrote(&vd, n);
      done += n;
    }
    bool ended = false;
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        if (op.e_o_s) op.granulepos += options.granule_bonus;
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) append();
        ended = ended || op.e_o_s;
      }
    }
    if (n <= 0 || ended) break;
  }
  while (ogg_stream_flush(&os, &og)) append();

  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

// Signal-to-noise ratio in dB of channel c of the decoded frames against the
// source; both interleaved with the same channel count.
inline double SnrDb(const int16_t* decoded, const std::vector<int16_t>& source, int channels, int c) {
  double signal = 0, noise = 0;
  for (size_t i = size_t(c); i < source.size(); i += size_t(channels)) {
    const double s = source[i], d = decoded[i];
    signal += s * s;
    noise += (s - d) * (s - d);
  }
  return 10 * std::log10(signal / std::max(noise, 1e-9));
}

}  // namespace oggtest
