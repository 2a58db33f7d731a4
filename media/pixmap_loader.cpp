/*
 * Keeps the picture readers in one singly linked chain with the newest at its head. LoadPixmap
 * walks that chain until a reader gives a picture, seeking back to the stream's starting position
 * before each attempt and treating a stream exception as declining. StreamBytesLeft lets readers
 * bound a picture by the data left, and ReadInPlace hands out a memory stream's bytes where they
 * lie by moving its position past them.
 */
#include "media/pixmap_loader.h"

#include <typeinfo>

#include "media/bank.h"
#include "media/ram_stream.h"
#include "media/stream_exception.h"
#include "media/stream_wrapper.h"

namespace {
TPixmapLoader* loaders = nullptr;
}

TPixmapLoader::TPixmapLoader() {
  // The chain holds one reference for the rest of the run.
  Retain();
  _succ = loaders;
  loaders = this;
}

TPixmapLoader::~TPixmapLoader() {
  // Walking the links by address unlinks the head and an inner reader the same way.
  for (TPixmapLoader** link = &loaders; *link; link = &(*link)->_succ) {
    if (*link == this) {
      *link = _succ;
      break;
    }
  }
}

int64_t StreamBytesLeft(TStream* stream) {
  const int pos = stream->Pos(), size = stream->Size();
  // An unknown position or size gives -1; a position past the end gives 0.
  if (pos < 0 || size <= 0) return -1;
  return size > pos ? int64_t(size) - pos : 0;
}

const unsigned char* ReadInPlace(TStream* stream, int count) {
  // Only the plain pass-through wrapper is looked through: others may change
  // the bytes.
  while (stream && typeid(*stream) == typeid(TStreamStream))
    stream = static_cast<TStreamStream*>(stream)->_stream;
  if (!stream || count < 0) return nullptr;
  if (auto* ram = dynamic_cast<TRamStream*>(stream)) {
    if (!ram->_read || ram->_size - ram->_pos < count) return nullptr;
    ram->_pos += count;
    return ram->_buf + (ram->_pos - count);
  }
  if (auto* bank = dynamic_cast<TBankStream*>(stream)) {
    if (bank->_bank->_size - bank->_pos < count) return nullptr;
    bank->_pos += count;
    return bank->_bank->_buf + (bank->_pos - count);
  }
  return nullptr;
}

TPixmapLoader* PixmapLoaders() { return loaders; }

Ref<TPixmap> LoadPixmap(const StreamLocation& url) {
  Ref<TStream> stream = ReadStream(url);
  if (!stream) return nullptr;
  const int start = stream->Pos();
  Ref<TPixmap> pixmap;
  if (start != -1) {
    for (TPixmapLoader* loader = loaders; loader && !pixmap; loader = loader->_succ) {
      stream->Seek(start);
      try {
        pixmap = loader->LoadPixmap(stream);
      } catch (const TStreamException&) {
        pixmap = nullptr;
      }
    }
  }
  stream->Close();
  return pixmap;
}
