#pragma once

namespace forms::mci {

// Automation dispatch identifiers of the multimedia control's properties.
inline constexpr int kDeviceType = 21;
inline constexpr int kFileName = 22;
inline constexpr int kCommand = 23;
inline constexpr int kNotify = 24;
inline constexpr int kWait = 25;
inline constexpr int kUpdateInterval = 39;

}  // namespace forms::mci
