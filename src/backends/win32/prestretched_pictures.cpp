#include "backends/win32/prestretched_pictures.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "assets.h"

namespace win32_backend {
namespace {

struct Prestretched {
  std::span<const unsigned char> source;  // the JPEG they were made from
  int w, h;
  const wchar_t* resource;  // XRGB rows without padding, as a DIB's
};

bool sameBytes(std::span<const unsigned char> a, std::span<const unsigned char> b) {
  return a.size() == b.size() && (a.data() == b.data() || std::ranges::equal(a, b));
}

std::span<const unsigned char> resourceBytes(const wchar_t* name) {
  const HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, name, MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  if (!found) return {};
  HGLOBAL loaded = LoadResource(module, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return {};
  return {static_cast<const unsigned char*>(bytes), SizeofResource(module, found)};
}

}  // namespace

BitmapPtr prestretchedPicture(std::span<const unsigned char> encoded, int w, int h) {
  const Prestretched built[] = {
      {assets::edition1_jpg, EDITION1_STRETCHED_WIDTH, EDITION1_STRETCHED_HEIGHT,
       L"EDITION1_STRETCHED"},
  };
  for (const Prestretched& p : built) {
    if (p.w != w || p.h != h || !sameBytes(p.source, encoded)) continue;
    const std::span<const unsigned char> pixels = resourceBytes(p.resource);
    if (pixels.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) continue;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    BitmapPtr bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap) return nullptr;
    std::memcpy(bits, pixels.data(), pixels.size());
    return bitmap;
  }
  return nullptr;
}

}  // namespace win32_backend
