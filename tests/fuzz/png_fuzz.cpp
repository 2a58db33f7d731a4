// The PNG reader, alone in the picture reader chain, through LoadPixmap from a
// memory stream.
//
// Before the load every chunk whose length fits the input gets its correct
// CRC, so that mutations inside chunks reach the decoder instead of stopping
// at the checksum (the checksum test itself is a plain unit test).
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/png_loader.h"
#include "tests/fuzz/pixmap_check.h"

namespace {

uint32_t Be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void RepairChunkCrcs(std::vector<uint8_t>& file) {
  size_t at = 8;  // after the signature
  while (file.size() - at >= 12) {
    const uint32_t length = Be32(&file[at]);
    if (length > file.size() - at - 12) break;
    const uint32_t crc = uint32_t(crc32(0, &file[at + 4], uInt(length + 4)));
    uint8_t* out = &file[at + 8 + length];
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(crc >> (24 - 8 * i));
    at += 12 + size_t(length);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InitPNGLoader();
  std::vector<uint8_t> file(data, data + size);
  if (file.size() >= 8) RepairChunkCrcs(file);
  CheckPixmapLoad(file.data(), file.size());
  return 0;
}
