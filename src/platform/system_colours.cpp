#include "platform/system_colours.h"

namespace platform {
namespace {

constexpr ColourValue kSystemColourFlag = 0x80000000;
// The classic desktop scheme; only the colours our windows use are listed.
constexpr int kActiveBorder = 10;
constexpr Rgb kActiveBorderRgb{212, 208, 200};

Rgb systemColour(int number) {
  switch (number) {
    case kActiveBorder:
      return kActiveBorderRgb;
    default:
      return {0, 0, 0};
  }
}

}  // namespace

Rgb decodeColour(ColourValue value) {
  if (value & kSystemColourFlag) return systemColour(static_cast<int>(value & 0xFFFF));
  return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF),
          static_cast<std::uint8_t>((value >> 16) & 0xFF)};
}

}  // namespace platform
