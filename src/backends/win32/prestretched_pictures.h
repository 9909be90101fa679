#pragma once

#include <span>

#include "backends/win32/gdi_handles.h"

namespace win32_backend {

// The first edition's artwork is stretched to the window's size at 96 DPI
// when the launcher is built (by the same code as on Linux) and carried as a
// resource of the executable, since most players see it at exactly that
// size: start-up then decodes and stretches nothing.
//
// A bitmap of those pixels, where the executable carries them for these very
// JPEG bytes at this size; otherwise null.
BitmapPtr prestretchedPicture(std::span<const unsigned char> encoded, int w, int h);

}  // namespace win32_backend
