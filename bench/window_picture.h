#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// A window's pixels as 8-bit RGB, row by row.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// Binary PPM (P6), which any image viewer opens.
void writePpm(const Picture& picture, const std::string& path);
Picture readPpm(const std::string& path);

// Same size and the same pixels, but for a handful that differ by more than
// rounding: the finished window, not one still missing its captions.
bool looksSame(const Picture& a, const Picture& b);

// Black but for as many stray pixels as looksSame allows: a window shown
// before anything was drawn in it.
bool looksBlack(const Picture& picture);

}  // namespace bench
