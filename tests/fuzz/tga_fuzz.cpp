// Feeds arbitrary bytes to the TGA reader, alone and through the reader chain.
#include <cstddef>
#include <cstdint>

#include "media/ram_stream.h"
#include "media/stream_exception.h"
#include "media/tga_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InitTGALoader();
  if (size > size_t(1) << 30) return 0;
  try {
    TPixmapLoaderTGA().LoadPixmap(CreateRamStream(data, int(size)));
  } catch (const TStreamException&) {
    // Data cut short: the reader's documented way of declining.
  }
  LoadPixmap(Ref<TStream>(CreateRamStream(data, int(size))));
  return 0;
}
