#include "backends/win32/form_painter.h"

#include <algorithm>
#include <cmath>

#include "backends/win32/late_system_calls.h"
#include "backends/win32/prestretched_pictures.h"
#include "backends/win32/system_colours.h"
#include "backends/win32/wic_picture.h"
#include "forms/colours.h"
#include "forms/failure.h"
#include "forms/geometry.h"
#include "os/win32/utf16.h"

namespace win32_backend {
namespace {

using forms::ControlDesign;
using forms::ControlKind;
using forms::PixelRect;

// Being called at all means the face exists; returning 0 ends the enumeration at the first match.
int CALLBACK noteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

// The query starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the name stays
// terminated. DEFAULT_CHARSET lets the face match in whatever character set it has.
bool fontInstalled(const std::wstring& face) {
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  face.copy(query.lfFaceName, LF_FACESIZE - 1);
  bool found = false;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(screen, &query, noteFound, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

// The designed face where it is installed; otherwise a serif face, which is
// what the design's face is.
std::wstring installedFace(std::string_view family) {
  std::wstring face = os::toUtf16(family);
  if (fontInstalled(face)) return face;
  for (const wchar_t* serif : {L"Times New Roman", L"Liberation Serif", L"DejaVu Serif"}) {
    if (fontInstalled(serif)) return serif;
  }
  return L"";  // GDI's own choice among the roman families
}

// WIC needs COM on the thread that decodes, for as long as it does. A thread
// that already has COM keeps it as it is.
class ComOnThisThread {
 public:
  ComOnThisThread() : result_(late::coInitializeEx(COINIT_MULTITHREADED)) {}
  ~ComOnThisThread() {
    if (SUCCEEDED(result_)) late::coUninitialize();
  }
  ComOnThisThread(const ComOnThisThread&) = delete;
  ComOnThisThread& operator=(const ComOnThisThread&) = delete;

 private:
  HRESULT result_;
};

int systemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // createFont() divides by this value, so it must not be zero.
  return dpi > 0 ? dpi : static_cast<int>(forms::kDesignDpi);
}

}  // namespace

FormPainter::FormPainter(const forms::FormDesign& design, double scale)
    : design_(design),
      scale_(scale),
      source_(CreateCompatibleDC(nullptr)),
      pending_(design.controls.size()),
      pictures_(design.controls.size()),
      pendingFonts_(std::async(std::launch::async,
                               [&design, scale] { return prepareFonts(design, scale); })) {
  if (!source_) throw forms::Failure("cannot draw: no device context");
  for (forms::ControlId id = 0; id < design.controls.size(); ++id) {
    const ControlDesign& c = design.controls[id];
    if (c.kind != ControlKind::Picture || c.picture.empty()) continue;
    const PixelRect r = pixelRect(c, scale);
    pending_[id] = std::async(std::launch::async, [&c, r] {
      if (BitmapPtr built = prestretchedPicture(c.picture, r.w, r.h)) return built;
      const ComOnThisThread com;
      return decodePicture(c.picture, r.w, r.h);
    });
  }
}

HBITMAP FormPainter::background() {
  if (!background_ && !design_.background.empty()) {
    // Only this picture is decoded on the painting thread.
    const ComOnThisThread com;
    if (scale_ == 1.0) {
      background_ = decodePicture(design_.background);
    } else {
      // Its own size in pixels, grown with the rest of the window.
      BitmapPtr own = decodePicture(design_.background);
      BITMAP size{};
      GetObjectW(own.get(), sizeof(size), &size);
      background_ =
          decodePicture(design_.background, static_cast<int>(std::lround(size.bmWidth * scale_)),
                        static_cast<int>(std::lround(size.bmHeight * scale_)));
    }
  }
  return background_.get();
}

HBITMAP FormPainter::picture(forms::ControlId id) {
  // get() waits for the decoding and leaves the future invalid, so later calls go straight to the
  // stored bitmap. An exception thrown in the task comes out here.
  if (pending_[id].valid()) pictures_[id] = pending_[id].get();
  return pictures_[id].get();
}

FontPtr FormPainter::createFont(const forms::FontDesign& design, double scale) {
  LOGFONTW font{};
  if (design.family.empty()) {
    // The platform's default font for dialogs and labels. Windows makes it
    // for the system's DPI: back to 96 DPI, then grown with the window.
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    // A height of -17 on a 144 DPI system becomes -17 * 96 / 144 = -11.3, so -11 at scale 1.
    font.lfHeight =
        static_cast<LONG>(std::lround(font.lfHeight * forms::kDesignDpi / systemDpi() * scale));
  } else {
    const double dpi = forms::kDesignDpi * scale;
    // A negative height asks GDI for the character height without internal leading, which is what
    // a point size means. 12 points at scale 1.5 give 12 * 144 / 72 = 24, so -24.
    font.lfHeight = -static_cast<LONG>(std::lround(design.points * dpi / 72.0));
    font.lfWeight = design.weight;
    font.lfCharSet = ANSI_CHARSET;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
    installedFace(design.family).copy(font.lfFaceName, LF_FACESIZE - 1);
  }
  FontPtr created(CreateFontIndirectW(&font));
  if (!created) throw forms::Failure("cannot create font " + std::string(design.family));
  return created;
}

// Every label's font, each measured once against its designed caption so
// that the system has loaded the face and its glyphs before the first frame
// is drawn.
FormPainter::Fonts FormPainter::prepareFonts(const forms::FormDesign& design, double scale) {
  Fonts fonts;
  DcPtr measure(CreateCompatibleDC(nullptr));
  for (const ControlDesign& c : design.controls) {
    if (c.kind != ControlKind::Label) continue;
    // font() looks fonts up by the same pair; if the two keys differed, the prepared fonts would
    // not be found.
    auto key = std::make_pair(std::string(c.font.family), c.font.points);
    auto it = fonts.find(key);
    if (it == fonts.end()) it = fonts.emplace(std::move(key), createFont(c.font, scale)).first;
    // The measured size is thrown away. Without a device context only this warming up is skipped;
    // the fonts are still created.
    if (measure && !c.content.empty()) {
      Selected selected(measure.get(), it->second.get());
      const std::wstring text = os::toUtf16(c.content);
      SIZE size{};
      GetTextExtentPoint32W(measure.get(), text.c_str(), static_cast<int>(text.size()), &size);
    }
  }
  return fonts;
}

// The first call takes over the prepared fonts, waiting for them if need be. A font missing from
// the map is created here and kept, and the map goes on owning the returned handle.
HFONT FormPainter::font(const forms::FontDesign& design) {
  if (pendingFonts_.valid()) fonts_ = pendingFonts_.get();
  auto key = std::make_pair(std::string(design.family), design.points);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
  return fonts_.emplace(std::move(key), createFont(design, scale_)).first->second.get();
}

// The drawing methods below use target_, so they work only while paintPlan runs.
void FormPainter::paint(HDC target, const forms::DrawPlan& plan) {
  target_ = target;
  forms::paintPlan(plan, *this);
  target_ = nullptr;
}

void FormPainter::fill(const forms::PixelRect& area, forms::Rgb colour) {
  // FillRect leaves out the right and bottom edges: x = 10 with w = 5 gives right = 15 and fills
  // columns 10 to 14.
  const RECT rect{area.x, area.y, area.x + area.w, area.y + area.h};
  const BrushPtr brush(CreateSolidBrush(RGB(colour.r, colour.g, colour.b)));
  FillRect(target_, &rect, brush.get());
}

void FormPainter::clip(const forms::PixelRect& area) {
  // Only one saved state is remembered, so each clip() needs its unclip() before the next clip().
  // The new area can only narrow the clipping already in force.
  savedState_ = SaveDC(target_);
  IntersectClipRect(target_, area.x, area.y, area.x + area.w, area.y + area.h);
}

void FormPainter::unclip() {
  RestoreDC(target_, savedState_);
}

void FormPainter::drawBackground(int x, int y) {
  if (HBITMAP picture = background()) {
    BITMAP size{};
    GetObjectW(picture, sizeof(size), &size);
    Selected selected(source_.get(), picture);
    BitBlt(target_, x, y, size.bmWidth, size.bmHeight, source_.get(), 0, 0, SRCCOPY);
  }
}

void FormPainter::drawPicture(forms::ControlId id, const forms::PixelRect& rect) {
  if (HBITMAP bitmap = picture(id)) {
    Selected selected(source_.get(), bitmap);
    // Copied without scaling: the constructor asked for the bitmap at the control's size in
    // pixels, so the rectangle has to match that size.
    BitBlt(target_, rect.x, rect.y, rect.w, rect.h, source_.get(), 0, 0, SRCCOPY);
  }
}

forms::TextExtent FormPainter::measureText(const forms::PlannedLabel& label) {
  // Selects the same font as drawText(), so that the extent fits what is drawn later.
  Selected selected(target_, font(label.font));
  const std::wstring text = os::toUtf16(label.text);
  SIZE extent{};
  GetTextExtentPoint32W(target_, text.c_str(), static_cast<int>(text.size()), &extent);
  return {extent.cx, extent.cy};
}

void FormPainter::drawText(const forms::PlannedLabel& label, int x, int y) {
  const forms::Rgb rgb = colour(label.colour);
  Selected selected(target_, font(label.font));
  SetTextColor(target_, RGB(rgb.r, rgb.g, rgb.b));
  SetBkMode(target_, TRANSPARENT);
  // Makes x and y the top left corner of the text, whatever alignment the target had before.
  SetTextAlign(target_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  const std::wstring text = os::toUtf16(label.text);
  TextOutW(target_, x, y, text.c_str(), static_cast<int>(text.size()));
}

forms::Rgb FormPainter::colour(forms::ColourValue value) const {
  return forms::decodeColour(value, windowsSystemColour);
}

}  // namespace win32_backend
