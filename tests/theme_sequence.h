#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "forms/multimedia_properties.h"
#include "forms/runtime.h"

namespace testing_support {

struct ControlWrite {
  int dispatchId;
  forms::Variant value;
};

// The launcher's property writes to its multimedia control that play a theme,
// in its order: the tests write them as the launcher does, or expect them.
inline std::vector<ControlWrite> themeSequence(const std::string& file) {
  using namespace forms::mci;
  return {
      {kCommand, std::string("close")},
      {kDeviceType, std::string("MPEGVideo")},
      {kUpdateInterval, std::int32_t{0}},
      {kFileName, file},
      {kWait, true},
      {kCommand, std::string("Open")},
      {kNotify, true},
      {kWait, false},
      {kCommand, std::string("Play")},
  };
}

// The first writes of the sequence, up to "Open": the rest play the file.
inline constexpr std::size_t kWritesToOpen = 6;

// Writes the sequence, or its first `count` writes, to `control`.
template <class Control>
void writeThemeSequence(Control& control, const std::string& file, std::size_t count = SIZE_MAX) {
  const auto writes = themeSequence(file);
  for (std::size_t i = 0; i < count && i < writes.size(); ++i) {
    control.setProperty(writes[i].dispatchId, writes[i].value);
  }
}

}  // namespace testing_support
