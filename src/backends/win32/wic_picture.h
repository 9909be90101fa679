#pragma once

#include <span>

#include "backends/win32/gdi_handles.h"

namespace win32_backend {

// Decodes an encoded picture (JPEG) with the Windows Imaging Component into a
// 32-bit top-down bitmap of `width` x `height` pixels, area-averaged;
// 0 x 0 keeps the picture's own size. The calling thread must have COM
// initialised. Throws Failure.
BitmapPtr decodePicture(std::span<const unsigned char> encoded, int width = 0, int height = 0);

}  // namespace win32_backend
