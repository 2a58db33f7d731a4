// The text-encoding protocols: "latin1::", "utf8::", "utf16be::" and
// "utf16le::" open the rest of the location and wrap it in a text stream of
// that encoding ("utf8::notes.txt").
#pragma once

#include "media/stream_factory.h"

class TTextStreamFactory : public TStreamFactory {
 public:
  Ref<TStream> CreateStream(const StreamLocation& url, const std::string& proto, const std::string& path,
                            int readable, int writeable) override;
};

// Makes the text-encoding factory (once) and starts the stream factories.
void InitTextStreams();
