#include "forms/controller_input.h"

namespace forms {

std::optional<Navigation> StickSteps::move(int y) {
  const int side = y >= kPushed ? 1 : y <= -kPushed ? -1 : 0;
  if (side != 0 && side != held_) {
    held_ = side;  // also a flick straight across to the other side
    return side > 0 ? Navigation::Next : Navigation::Previous;
  }
  if (y > -kCentred && y < kCentred) held_ = 0;
  return std::nullopt;
}

}  // namespace forms
