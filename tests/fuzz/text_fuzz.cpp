// Feeds arbitrary bytes to the text decoders: every encoding through
// characters, lines, numbers and hexadecimal bytes, and LoadText.
#include <cstddef>
#include <cstdint>

#include "core/runtime_error.h"
#include "media/ram_stream.h"
#include "media/stream_exception.h"
#include "media/text_file.h"
#include "media/text_stream.h"

namespace {

void Decode(const uint8_t* data, int size, int encoding) {
  Ref<TTextStream> text = TTextStream::Create(CreateRamStream(data, size), encoding);
  text->ReadFile();
  text->Seek(0);
  for (int lines = 0; !text->Eof() && lines <= size; ++lines) text->ReadLine();
  text->Seek(0);
  try {
    text->ReadInt();
    text->ReadLong();
    text->ReadDouble();
    uint8_t bytes[48];
    text->Read(bytes, sizeof bytes);
    text->ReadChar();
    text->ReadString(8);
  } catch (const TStreamException&) {
    // The data ended: the documented error.
  } catch (const RuntimeError&) {
    // "Malformed line terminator" after hexadecimal digits.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > size_t(1) << 24) return 0;
  for (int encoding = 0; encoding <= 5; ++encoding) Decode(data, int(size), encoding);
  LoadText(Ref<TStream>(CreateRamStream(data, int(size))));
  return 0;
}
