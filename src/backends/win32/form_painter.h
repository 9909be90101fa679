#pragma once

#include <windows.h>

#include <future>
#include <map>
#include <string>
#include <vector>

#include "backends/win32/gdi_handles.h"
#include "forms/form_design.h"
#include "forms/form_state.h"

namespace win32_backend {

// Draws a form's client area with GDI: the background picture at its own
// size from the top-left, the visible pictures stretched to their
// rectangles, then the labels' text, back to front. Construction starts
// decoding the picture controls on worker threads, so that this overlaps the
// window's creation and the form's load; the background is decoded only once
// something leaves it visible. Used on the window's thread only.
class FormPainter {
 public:
  FormPainter(const forms::FormDesign& design, double scale);

  void paint(HDC target, int width, int height, const forms::FormState& state);

 private:
  bool coveredByPicture(int width, int height, const forms::FormState& state) const;
  HBITMAP background();
  HBITMAP picture(forms::ControlId id);
  HFONT font(const forms::FontDesign& design);
  void drawLabel(HDC target, forms::ControlId id, const std::string& caption);

  const forms::FormDesign& design_;
  double scale_;
  DcPtr source_;  // pictures are blitted from here
  BitmapPtr background_;
  std::vector<std::future<BitmapPtr>> pending_;  // waited for on first use
  std::vector<BitmapPtr> pictures_;
  std::map<std::pair<std::string, int>, FontPtr> fonts_;
};

}  // namespace win32_backend
