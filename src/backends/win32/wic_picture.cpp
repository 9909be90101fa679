#include "backends/win32/wic_picture.h"

#include <wincodec.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backends/win32/area_resample.h"
#include "backends/win32/com_ptr.h"
#include "backends/win32/late_system_calls.h"
#include "forms/failure.h"

namespace win32_backend {
namespace {

void check(HRESULT result, const char* step) {
  if (FAILED(result)) {
    throw forms::Failure(std::string("cannot decode picture (") + step + "): HRESULT " +
                         std::to_string(static_cast<unsigned long>(result)));
  }
}

}  // namespace

BitmapPtr decodePicture(std::span<const unsigned char> encoded, int width, int height) {
  ComPtr<IWICImagingFactory> factory;
  check(late::coCreateInstance(CLSID_WICImagingFactory, CLSCTX_INPROC_SERVER,
                               IID_IWICImagingFactory, reinterpret_cast<void**>(factory.put())),
        "factory");
  ComPtr<IWICStream> stream;
  check(factory->CreateStream(stream.put()), "stream");
  // WIC only reads through the pointer, whatever its type says.
  check(stream->InitializeFromMemory(const_cast<BYTE*>(encoded.data()),
                                     static_cast<DWORD>(encoded.size())),
        "stream");
  ComPtr<IWICBitmapDecoder> decoder;
  check(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                         decoder.put()),
        "decoder");
  ComPtr<IWICBitmapFrameDecode> frame;
  check(decoder->GetFrame(0, frame.put()), "frame");
  ComPtr<IWICFormatConverter> converter;
  check(factory->CreateFormatConverter(converter.put()), "converter");
  check(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone,
                              nullptr, 0.0, WICBitmapPaletteTypeCustom),
        "converter");

  UINT ownWidth = 0, ownHeight = 0;
  check(converter->GetSize(&ownWidth, &ownHeight), "size");
  const int w = width > 0 ? width : static_cast<int>(ownWidth);
  const int h = height > 0 ? height : static_cast<int>(ownHeight);

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // top-down, as WIC writes rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  BitmapPtr bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap) throw forms::Failure("cannot make a bitmap for the picture");
  const std::span<std::uint32_t> target(static_cast<std::uint32_t*>(bits),
                                        static_cast<std::size_t>(w) * h);

  if (w == static_cast<int>(ownWidth) && h == static_cast<int>(ownHeight)) {
    check(converter->CopyPixels(nullptr, ownWidth * 4, ownWidth * ownHeight * 4,
                                reinterpret_cast<BYTE*>(target.data())),
          "pixels");
  } else {
    std::vector<std::uint32_t> decoded(static_cast<std::size_t>(ownWidth) * ownHeight);
    check(converter->CopyPixels(nullptr, ownWidth * 4, ownWidth * ownHeight * 4,
                                reinterpret_cast<BYTE*>(decoded.data())),
          "pixels");
    areaResample({decoded.data(), static_cast<int>(ownWidth), static_cast<int>(ownHeight)}, target,
                 w, h);
  }
  return bitmap;
}

}  // namespace win32_backend
