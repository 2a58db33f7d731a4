// Feeds arbitrary bytes to the JPEG reader, alone and through the reader chain.
#include <cstddef>
#include <cstdint>

#include "media/jpeg_loader.h"
#include "media/ram_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InitJPGLoader();
  if (size > size_t(1) << 30) return 0;
  LoadPixmapJPeg(Ref<TStream>(CreateRamStream(data, int(size))));
  LoadPixmap(Ref<TStream>(CreateRamStream(data, int(size))));
  return 0;
}
