#include "window_picture.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace bench {
namespace {

constexpr int kChannelTolerance = 8;
// One pixel in 20000: about 24 in the launcher's window, far fewer than the
// glyphs of its smallest caption.
constexpr int kStrayPixelsPer = 20000;

}  // namespace

void writePpm(const Picture& picture, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << picture.width << ' ' << picture.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(picture.rgb.data()),
            static_cast<std::streamsize>(picture.rgb.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

Picture readPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  Picture picture;
  in >> magic >> picture.width >> picture.height >> maxValue;
  in.get();  // the one whitespace byte before the pixels
  if (!in || magic != "P6" || maxValue != 255 || picture.width <= 0 || picture.height <= 0) {
    throw std::runtime_error(path + " is not an 8-bit binary PPM");
  }
  picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
  in.read(reinterpret_cast<char*>(picture.rgb.data()),
          static_cast<std::streamsize>(picture.rgb.size()));
  if (!in) throw std::runtime_error(path + " is cut short");
  return picture;
}

bool looksSame(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size()) return false;
  const int allowed = a.width * a.height / kStrayPixelsPer;
  int differing = 0;
  for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
    for (std::size_t c = i; c < i + 3; ++c) {
      if (std::abs(a.rgb[c] - b.rgb[c]) > kChannelTolerance) {
        if (++differing > allowed) return false;
        break;
      }
    }
  }
  return true;
}

bool looksBlack(const Picture& picture) {
  const int allowed = picture.width * picture.height / kStrayPixelsPer;
  int lit = 0;
  for (std::size_t i = 0; i < picture.rgb.size(); i += 3) {
    if (picture.rgb[i] > kChannelTolerance || picture.rgb[i + 1] > kChannelTolerance ||
        picture.rgb[i + 2] > kChannelTolerance) {
      if (++lit > allowed) return false;
    }
  }
  return true;
}

}  // namespace bench
