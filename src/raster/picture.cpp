#include "raster/picture.h"

// jpeglib.h needs FILE and size_t declared first.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on
#include <turbojpeg.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "forms/failure.h"

namespace raster {
namespace {

struct DecoderDeleter {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using DecoderPtr = std::unique_ptr<void, DecoderDeleter>;

// 0xAARRGGBB in a little-endian word is B, G, R, A in memory: the decoder's
// BGRX, whose X it sets to 0xFF.
static_assert(std::endian::native == std::endian::little);
constexpr int kBytesPerPixel = 4;

unsigned char* bytesOf(PixelBuffer& picture, int y) {
  return reinterpret_cast<unsigned char*>(picture.row(y));
}
const unsigned char* bytesOf(const PixelBuffer& picture, int y) {
  return reinterpret_cast<const unsigned char*>(picture.row(y));
}

// libjpeg reports fatal errors through a callback that must not return.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf escape;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void escapeFromJpeg(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  info->err->format_message(info, errors->message);
  std::longjmp(errors->escape, 1);
}

// A damaged picture decodes as far as it can, silently: it is ours, embedded.
void ignoreJpegMessage(j_common_ptr) {}

// Makes one libjpeg call; false when it failed (the message is in `errors`).
// The jump lands here, in a frame that holds nothing with a destructor and
// changes nothing after setjmp, so no C++ object lives across the jump or
// comes back from it with an indeterminate value.
template <typename Call>
bool jpegCall(JpegErrors& errors, const Call& call) {
  if (setjmp(errors.escape) != 0) return false;
  call();
  return true;
}

// A JPEG being decoded from memory. Each libjpeg call that can fail goes
// through call(), which turns a fatal error into a Failure once the jump is over.
class JpegDecoder {
 public:
  explicit JpegDecoder(std::span<const unsigned char> encoded) {
    info_.err = jpeg_std_error(&errors_.manager);
    errors_.manager.error_exit = escapeFromJpeg;
    errors_.manager.output_message = ignoreJpegMessage;
    const bool started = jpegCall(errors_, [&] {
      jpeg_create_decompress(&info_);
      jpeg_mem_src(&info_, encoded.data(), static_cast<unsigned long>(encoded.size()));
    });
    if (!started) {
      jpeg_destroy_decompress(&info_);
      throw failure();
    }
  }
  // Valid at any stage, mid-picture too: the rows below the last one used are
  // never decoded.
  ~JpegDecoder() { jpeg_destroy_decompress(&info_); }
  JpegDecoder(const JpegDecoder&) = delete;
  JpegDecoder& operator=(const JpegDecoder&) = delete;

  jpeg_decompress_struct& info() { return info_; }

  template <typename Call>
  void call(const Call& call) {
    if (!jpegCall(errors_, call)) throw failure();
  }

 private:
  forms::Failure failure() const {
    return forms::Failure(std::string("cannot decode picture: ") + errors_.message);
  }

  jpeg_decompress_struct info_{};
  JpegErrors errors_{};
};

// Source positions of a linear stretch: for each destination index, the
// first of the two source samples and the weight (0..256) of the second.
struct Taps {
  std::vector<int> first;
  std::vector<int> weight;
};

Taps linearTaps(int from, int to) {
  Taps taps{std::vector<int>(static_cast<std::size_t>(to)),
            std::vector<int>(static_cast<std::size_t>(to))};
  for (int i = 0; i < to; ++i) {
    // Pixel centres map onto pixel centres.
    const double at = std::max(0.0, (i + 0.5) * from / to - 0.5);
    const int first = std::min(static_cast<int>(at), from - 1);
    taps.first[static_cast<std::size_t>(i)] = first;
    taps.weight[static_cast<std::size_t>(i)] =
        first + 1 < from ? static_cast<int>((at - first) * 256 + 0.5) : 0;
  }
  return taps;
}

void blendRows(const unsigned char* upper, const unsigned char* lower, int rowWeight,
               const Taps& columns, unsigned char* out, int w, int sourceW) {
  for (int x = 0; x < w; ++x) {
    const int first = columns.first[static_cast<std::size_t>(x)];
    const int second = std::min(first + 1, sourceW - 1);
    const int weight = columns.weight[static_cast<std::size_t>(x)];
    for (int c = 0; c < kBytesPerPixel; ++c) {
      const int a = upper[first * kBytesPerPixel + c] * (256 - weight) +
                    upper[second * kBytesPerPixel + c] * weight;
      const int b = lower[first * kBytesPerPixel + c] * (256 - weight) +
                    lower[second * kBytesPerPixel + c] * weight;
      out[x * kBytesPerPixel + c] =
          static_cast<unsigned char>((a * (256 - rowWeight) + b * rowWeight + 32768) >> 16);
    }
  }
}

}  // namespace

DecodeScale decodeScaleFor(int pictureW, int pictureH, int w, int h) {
  int count = 0;
  const tjscalingfactor* factors = tjGetScalingFactors(&count);
  DecodeScale best{1, 1};
  for (int i = 0; i < count; ++i) {
    const tjscalingfactor f = factors[i];
    if (TJSCALED(pictureW, f) < w || TJSCALED(pictureH, f) < h) continue;
    if (f.num * best.denom < best.num * f.denom) best = {f.num, f.denom};
  }
  return best;
}

PixelBuffer decodePicture(std::span<const unsigned char> encoded) {
  DecoderPtr decoder(tjInitDecompress());
  if (!decoder) throw forms::Failure("cannot start the picture decoder");
  const auto size = static_cast<unsigned long>(encoded.size());
  int w = 0, h = 0, subsampling = 0, colourspace = 0;
  if (tjDecompressHeader3(decoder.get(), encoded.data(), size, &w, &h, &subsampling,
                          &colourspace) != 0) {
    throw forms::Failure(std::string("not a picture: ") + tjGetErrorStr2(decoder.get()));
  }
  PixelBuffer out(w, h);
  if (tjDecompress2(decoder.get(), encoded.data(), size, bytesOf(out, 0), w, w * kBytesPerPixel, h,
                    TJPF_BGRX, 0) != 0 &&
      tjGetErrorCode(decoder.get()) == TJERR_FATAL) {
    throw forms::Failure(std::string("cannot decode picture: ") + tjGetErrorStr2(decoder.get()));
  }
  return out;
}

PixelBuffer stretchPicture(const PixelBuffer& picture, int w, int h) {
  PixelBuffer out(w, h);
  if (out.empty() || picture.empty()) return out;
  const Taps rows = linearTaps(picture.h(), h);
  const Taps columns = linearTaps(picture.w(), w);
  for (int y = 0; y < h; ++y) {
    const int first = rows.first[static_cast<std::size_t>(y)];
    blendRows(bytesOf(picture, first), bytesOf(picture, std::min(first + 1, picture.h() - 1)),
              rows.weight[static_cast<std::size_t>(y)], columns, bytesOf(out, y), w, picture.w());
  }
  return out;
}

// Row by row: the decoded picture is never held whole, only the two source
// rows the current destination row blends. At start-up, fresh memory costs
// more than the decoding itself.
PixelBuffer preparePicture(std::span<const unsigned char> encoded, int w, int h) {
  PixelBuffer out(w, h);
  JpegDecoder jpeg(encoded);
  jpeg_decompress_struct& info = jpeg.info();
  jpeg.call([&] { jpeg_read_header(&info, TRUE); });
  const DecodeScale scale =
      decodeScaleFor(static_cast<int>(info.image_width), static_cast<int>(info.image_height), w, h);
  info.scale_num = static_cast<unsigned>(scale.num);
  info.scale_denom = static_cast<unsigned>(scale.denom);
  info.out_color_space = JCS_EXT_BGRX;
  jpeg.call([&] { jpeg_start_decompress(&info); });
  const int sourceW = static_cast<int>(info.output_width);
  const int sourceH = static_cast<int>(info.output_height);
  std::vector<unsigned char> upper(static_cast<std::size_t>(sourceW) * kBytesPerPixel);
  std::vector<unsigned char> lower(upper.size());
  const Taps rows = linearTaps(sourceH, h);
  const Taps columns = linearTaps(sourceW, w);

  int upperRow = -1, lowerRow = -1;  // source rows held in upper and lower
  auto readRow = [&] {
    std::swap(upper, lower);
    upperRow = lowerRow;
    JSAMPROW row = lower.data();
    jpeg.call([&] { jpeg_read_scanlines(&info, &row, 1); });
    lowerRow = static_cast<int>(info.output_scanline) - 1;
  };
  for (int y = 0; y < h; ++y) {
    const int first = rows.first[static_cast<std::size_t>(y)];
    const int second = std::min(first + 1, sourceH - 1);
    while (lowerRow < second) readRow();
    if (upperRow != first) upper = lower;  // only at the last row: first == second
    blendRows(upper.data(), lower.data(), rows.weight[static_cast<std::size_t>(y)], columns,
              bytesOf(out, y), w, sourceW);
  }
  return out;
}

}  // namespace raster
