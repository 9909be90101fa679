#include "platform/picture.h"

#include <turbojpeg.h>

#include <memory>
#include <string>

#include "platform/failure.h"

namespace platform {
namespace {

struct DecoderDeleter {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using DecoderPtr = std::unique_ptr<void, DecoderDeleter>;

struct Size {
  int w, h;
};

// The smallest of the decoder's M/8 scales that keeps both sides at least
// `wanted`. Scales other than 1/2, 1/4 and 1/8 have no SIMD inverse DCT, but
// at start-up the memory a picture occupies costs more than the arithmetic:
// 5/8 of the first edition's artwork starts up faster than the whole.
tjscalingfactor scaleFor(Size picture, Size wanted) {
  int count = 0;
  const tjscalingfactor* factors = tjGetScalingFactors(&count);
  tjscalingfactor best{1, 1};
  for (int i = 0; i < count; ++i) {
    const tjscalingfactor f = factors[i];
    if (TJSCALED(picture.w, f) < wanted.w || TJSCALED(picture.h, f) < wanted.h) continue;
    if (f.num * best.denom < best.num * f.denom) best = f;
  }
  return best;
}

SurfacePtr decode(std::span<const unsigned char> encoded, Size wanted, bool ownSize) {
  DecoderPtr decoder(tjInitDecompress());
  if (!decoder) throw Failure("cannot start the picture decoder");
  const auto size = static_cast<unsigned long>(encoded.size());
  Size picture{};
  int subsampling = 0, colourspace = 0;
  if (tjDecompressHeader3(decoder.get(), encoded.data(), size, &picture.w, &picture.h, &subsampling,
                          &colourspace) != 0) {
    throw Failure(std::string("not a picture: ") + tjGetErrorStr2(decoder.get()));
  }
  const tjscalingfactor f = ownSize ? tjscalingfactor{1, 1} : scaleFor(picture, wanted);
  const int w = TJSCALED(picture.w, f);
  const int h = TJSCALED(picture.h, f);
  SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kPictureFormat));
  if (!out) throw Failure(std::string("out of memory for a picture: ") + SDL_GetError());
  // XRGB8888 in a little-endian word is B, G, R, X in memory.
  static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN);
  if (tjDecompress2(decoder.get(), encoded.data(), size, static_cast<unsigned char*>(out->pixels),
                    w, out->pitch, h, TJPF_BGRX, 0) != 0 &&
      tjGetErrorCode(decoder.get()) == TJERR_FATAL) {
    throw Failure(std::string("cannot decode picture: ") + tjGetErrorStr2(decoder.get()));
  }
  return out;
}

}  // namespace

SurfacePtr decodePicture(std::span<const unsigned char> encoded) {
  return decode(encoded, {}, true);
}

SurfacePtr decodePictureAtLeast(std::span<const unsigned char> encoded, int w, int h) {
  return decode(encoded, {w, h}, false);
}

SurfacePtr stretchPicture(SDL_Surface* picture, int w, int h) {
  SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, picture->format->format));
  if (!out || SDL_SoftStretchLinear(picture, nullptr, out.get(), nullptr) != 0) {
    throw Failure(std::string("cannot stretch picture: ") + SDL_GetError());
  }
  return out;
}

SurfacePtr preparePicture(std::span<const unsigned char> encoded, int w, int h) {
  SurfacePtr decoded = decodePictureAtLeast(encoded, w, h);
  if (decoded->w == w && decoded->h == h) return decoded;
  return stretchPicture(decoded.get(), w, h);
}

}  // namespace platform
