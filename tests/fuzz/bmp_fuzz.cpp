// The BMP reader, alone in the picture reader chain, through LoadPixmap from a
// memory stream.
#include <cstddef>
#include <cstdint>

#include "media/bmp_loader.h"
#include "tests/fuzz/pixmap_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InitBMPLoader();
  CheckPixmapLoad(data, size);
  return 0;
}
