// Feeds arbitrary bytes to the HTTP response head reader, then reads the body
// the way a caller of the "http" protocol would.
#include <cstddef>
#include <cstdint>

#include "media/ram_stream.h"
#include "net/http_stream.h"
#include "net/net_module.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InitNet();
  if (size > size_t(1) << 30) return 0;
  Ref<TRamStream> stream = CreateRamStream(data, int(size));
  const HttpResponseHead head = ReadHttpResponseHead(*stream);
  if (head.complete) {
    char body[512];
    while (!stream->Eof() && stream->Read(body, sizeof body) > 0) {
    }
  }
  return 0;
}
