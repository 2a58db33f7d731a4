/*
 * Recognises the four text-encoding protocol names, opens the rest of the location again through
 * OpenStream, and wraps that stream in a TTextStream; InitTextStreams registers one factory, only
 * on its first call.
 */
#include "media/text_stream_factory.h"

#include "media/media_module.h"
#include "media/text_stream.h"

Ref<TStream> TTextStreamFactory::CreateStream(const StreamLocation&, const std::string& proto,
                                              const std::string& path, int readable, int writeable) {
  int encoding;
  if (proto == "latin1") {
    encoding = TTextStream::LATIN1;
  } else if (proto == "utf8") {
    encoding = TTextStream::UTF8;
  } else if (proto == "utf16be") {
    encoding = TTextStream::UTF16BE;
  } else if (proto == "utf16le") {
    encoding = TTextStream::UTF16LE;
  } else {
    return nullptr;
  }
  Ref<TStream> inner = OpenStream(path, readable, writeable);
  if (!inner) return nullptr;
  return TTextStream::Create(inner, encoding);
}

void InitTextStreams() {
  static bool done = false;
  if (done) return;
  done = true;
  InitMedia();
  new TTextStreamFactory;
}
