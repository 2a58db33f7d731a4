#include "media/jpeg_loader.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <exception>
#include <memory>

#include "media/media_module.h"

namespace {

// A JPEG cannot describe more than about 1400 bytes of pixels per byte of
// Huffman-coded data (one bit per 8 x 8 block at the widest subsampling);
// anything claiming more is declined before libjpeg allocates for it.
constexpr int64_t kMaxExpansion = 2048;
constexpr int64_t kExpansionSlack = 64 * 1024;
constexpr int kBufferBytes = 16384;
constexpr int kRowsPerCall = 16;

// libjpeg's errors end in a longjmp to the jump buffer armed by the function
// that made the failing call; its messages are not printed.
struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr info) { longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void OnMessage(j_common_ptr) {}

JpegError* ErrorOf(j_common_ptr info) { return reinterpret_cast<JpegError*>(info->err); }

// Pulls the data from the stream. The end of the data suspends the decoder
// (FALSE) rather than raising an error from inside libjpeg.
struct JpegSource {
  jpeg_source_mgr mgr;
  TStream* stream;
  std::exception_ptr error;
  JOCTET buffer[kBufferBytes];
};

// One Read; an exception from the stream is kept for later and counts as the end.
int Pull(JpegSource* src) {
  try {
    return src->stream->Read(src->buffer, kBufferBytes);
  } catch (...) {
    src->error = std::current_exception();
    return 0;
  }
}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr info) {
  auto* src = reinterpret_cast<JpegSource*>(info->src);
  const int n = src->error ? 0 : Pull(src);
  if (n <= 0) return FALSE;
  src->mgr.next_input_byte = src->buffer;
  src->mgr.bytes_in_buffer = size_t(n);
  return TRUE;
}

void SkipInput(j_decompress_ptr info, long count) {
  auto* src = reinterpret_cast<JpegSource*>(info->src);
  while (count > 0) {
    if (src->mgr.bytes_in_buffer == 0 && !FillInput(info)) return;  // the next fill suspends
    const size_t n = std::min(size_t(count), src->mgr.bytes_in_buffer);
    src->mgr.next_input_byte += n;
    src->mgr.bytes_in_buffer -= n;
    count -= long(n);
  }
}

void InstallSource(jpeg_decompress_struct* info, JpegSource* src, TStream* stream, int64_t left) {
  src->mgr.init_source = InitSource;
  src->mgr.fill_input_buffer = FillInput;
  src->mgr.skip_input_data = SkipInput;
  src->mgr.resync_to_restart = jpeg_resync_to_restart;
  src->mgr.term_source = TermSource;
  // A memory stream's bytes are decoded where they lie.
  const unsigned char* all = left > 0 ? ReadInPlace(stream, int(left)) : nullptr;
  src->mgr.next_input_byte = all;
  src->mgr.bytes_in_buffer = all ? size_t(left) : 0;
  src->stream = stream;
  info->src = &src->mgr;
}

// The functions that call libjpeg hold only trivially destructible locals
// (longjmp rule) and report failure, suspension included, as false.
bool CreateDecoder(jpeg_decompress_struct* info) {
  if (setjmp(ErrorOf(j_common_ptr(info))->jump)) return false;
  jpeg_create_decompress(info);
  return true;
}

bool ReadHeader(jpeg_decompress_struct* info) {
  if (setjmp(ErrorOf(j_common_ptr(info))->jump)) return false;
  if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) return false;
  jpeg_calc_output_dimensions(info);
  return true;
}

bool ReadRows(jpeg_decompress_struct* info, TPixmap* pixmap) {
  if (setjmp(ErrorOf(j_common_ptr(info))->jump)) return false;
  if (!jpeg_start_decompress(info)) return false;
  while (info->output_scanline < info->output_height) {
    JSAMPROW rows[kRowsPerCall];
    const int first = int(info->output_scanline);
    const int count = std::min(kRowsPerCall, pixmap->height - first);
    for (int i = 0; i < count; ++i) rows[i] = pixmap->PixelPtr(0, first + i);
    if (jpeg_read_scanlines(info, rows, JDIMENSION(count)) == 0) return false;
  }
  return true;
}

// `left`: the bytes the data had (-1: unknown), which bound the picture.
Ref<TPixmap> Decode(jpeg_decompress_struct* info, int64_t left) {
  if (!ReadHeader(info)) return nullptr;
  const int components = info->output_components;
  if (components != 1 && components != 3) return nullptr;
  const int64_t width = info->output_width, height = info->output_height;
  const int64_t bytes = width * height * components;  // each side is below 65536: no overflow
  const int64_t limit = left >= 0 ? left * kMaxExpansion + kExpansionSlack : kMaxUnsizedPictureBytes;
  if (width == 0 || height == 0 || bytes > limit) return nullptr;
  // Progressive pictures keep every coefficient (up to twice the pixels).
  info->mem->max_memory_to_use = long(std::min<int64_t>(bytes * 4 + (int64_t(16) << 20), LONG_MAX));
  Ref<TPixmap> pixmap = CreatePixmap(int(width), int(height), components == 1 ? PF_I8 : PF_RGB888, 4);
  if (!pixmap || !ReadRows(info, pixmap)) return nullptr;
  return pixmap;
}

// Sends the compressed bytes to the stream. A failed write is remembered and
// the rest of the output discarded, so that no exception enters libjpeg.
struct JpegDestination {
  jpeg_destination_mgr mgr;
  TStream* stream;
  bool failed;
  JOCTET buffer[kBufferBytes];
};

void Send(JpegDestination* dst, size_t count) {
  if (!dst->failed && count > 0) {
    try {
      dst->stream->WriteBytes(dst->buffer, int(count));
    } catch (...) {
      dst->failed = true;
    }
  }
  dst->mgr.next_output_byte = dst->buffer;
  dst->mgr.free_in_buffer = kBufferBytes;
}

void InitDestination(j_compress_ptr info) { Send(reinterpret_cast<JpegDestination*>(info->dest), 0); }

boolean EmptyOutput(j_compress_ptr info) {
  Send(reinterpret_cast<JpegDestination*>(info->dest), kBufferBytes);
  return TRUE;
}

void TermDestination(j_compress_ptr info) {
  auto* dst = reinterpret_cast<JpegDestination*>(info->dest);
  Send(dst, kBufferBytes - dst->mgr.free_in_buffer);
}

bool Encode(jpeg_compress_struct* info, const TPixmap* source, int quality) {
  if (setjmp(ErrorOf(j_common_ptr(info))->jump)) return false;
  info->image_width = JDIMENSION(source->width);
  info->image_height = JDIMENSION(source->height);
  info->input_components = source->format == PF_I8 ? 1 : 3;
  info->in_color_space = source->format == PF_I8 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(info);
  jpeg_set_quality(info, quality, TRUE);
  jpeg_start_compress(info, TRUE);
  while (info->next_scanline < info->image_height) {
    JSAMPROW row = source->PixelPtr(0, int(info->next_scanline));
    jpeg_write_scanlines(info, &row, 1);
  }
  jpeg_finish_compress(info);
  return true;
}

bool CreateEncoder(jpeg_compress_struct* info) {
  if (setjmp(ErrorOf(j_common_ptr(info))->jump)) return false;
  jpeg_create_compress(info);
  return true;
}

}  // namespace

Ref<TPixmap> LoadPixmapJPeg(const StreamLocation& url) {
  Ref<TStream> stream = ReadStream(url);
  if (!stream) return nullptr;
  jpeg_decompress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.mgr);
  error.mgr.error_exit = OnError;
  error.mgr.output_message = OnMessage;
  Ref<TPixmap> pixmap;
  auto source = std::make_unique<JpegSource>();
  if (CreateDecoder(&info)) {
    const int64_t left = StreamBytesLeft(stream);
    InstallSource(&info, source.get(), stream, left);
    pixmap = Decode(&info, left);
  }
  jpeg_destroy_decompress(&info);
  stream->Close();
  if (source->error) std::rethrow_exception(source->error);
  return pixmap;
}

Ref<TPixmap> TPixmapLoaderJPG::LoadPixmap(TStream* stream) { return LoadPixmapJPeg(stream); }

int SavePixmapJPeg(const TPixmap* pixmap, const StreamLocation& url, int quality) {
  if (PixelBytes(pixmap->format) == 0 || pixmap->width <= 0 || pixmap->height <= 0) return 0;
  const int format = pixmap->format == PF_I8 ? PF_I8 : PF_RGB888;
  Ref<TPixmap> source =
      pixmap->format == format ? Ref<TPixmap>(const_cast<TPixmap*>(pixmap)) : pixmap->Convert(format);
  if (!source) return 0;
  Ref<TStream> stream = WriteStream(url);
  if (!stream) return 0;
  jpeg_compress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.mgr);
  error.mgr.error_exit = OnError;
  error.mgr.output_message = OnMessage;
  auto destination = std::make_unique<JpegDestination>();
  destination->mgr.init_destination = InitDestination;
  destination->mgr.empty_output_buffer = EmptyOutput;
  destination->mgr.term_destination = TermDestination;
  destination->stream = stream;
  bool ok = false;
  if (CreateEncoder(&info)) {
    info.dest = &destination->mgr;
    ok = Encode(&info, source, std::clamp(quality, 0, 100));
  }
  jpeg_destroy_compress(&info);
  stream->Close();
  return ok && !destination->failed ? 1 : 0;
}

void InitJPGLoader() {
  static bool done = false;
  if (done) return;
  done = true;
  InitMedia();
  new TPixmapLoaderJPG;
}
