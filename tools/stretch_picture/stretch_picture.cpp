// Build step: stretch_picture JPEG W H OUT writes the JPEG stretched to W × H
// by preparePicture(), as XRGB rows without padding, for the launcher to
// carry ready-made.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "raster/picture.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: stretch_picture JPEG WIDTH HEIGHT OUTPUT\n");
    return 2;
  }
  try {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot open ") + argv[1]);
    const std::vector<unsigned char> encoded(std::istreambuf_iterator<char>(in), {});
    const int w = std::stoi(argv[2]), h = std::stoi(argv[3]);
    const raster::PixelBuffer picture = raster::preparePicture(encoded, w, h);
    // Written beside the target and renamed: an interrupted build leaves no
    // short file that looks finished.
    const std::string partial = std::string(argv[4]) + ".partial";
    {
      std::ofstream out(partial, std::ios::binary | std::ios::trunc);
      for (int y = 0; y < h; ++y) {
        out.write(reinterpret_cast<const char*>(picture.row(y)), w * 4);
      }
      if (!out.flush()) throw std::runtime_error("cannot write " + partial);
    }
    if (std::rename(partial.c_str(), argv[4]) != 0)
      throw std::runtime_error("cannot rename " + partial);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "stretch_picture: %s\n", e.what());
    return 1;
  }
  return 0;
}
