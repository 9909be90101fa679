#pragma once

#include <windows.h>

#include <future>
#include <map>
#include <string>
#include <vector>

#include "backends/win32/gdi_handles.h"
#include "forms/canvas.h"
#include "forms/draw_plan.h"
#include "forms/form_design.h"

namespace win32_backend {

// Draws a form's frames with GDI, as the host plans them. Construction starts
// preparing the picture controls (copied from those built in at their size,
// else decoded) and every label's font on worker threads, so that this
// overlaps the window's creation; the background is decoded only once a plan
// shows it.
//
// Threads: it is made and paints on one thread at a time (the first frame may
// be drawn on a worker, the later ones on the window's thread); each worker
// owns what it prepares (a picture's bitmap, the fonts) until paint() takes it.
class FormPainter : private forms::Canvas {
 public:
  FormPainter(const forms::FormDesign& design, double scale);

  void paint(HDC target, const forms::DrawPlan& plan);

 private:
  HBITMAP background();
  HBITMAP picture(forms::ControlId id);
  using Fonts = std::map<std::pair<std::string, int>, FontPtr>;
  static FontPtr createFont(const forms::FontDesign& design, double scale);
  static Fonts prepareFonts(const forms::FormDesign& design, double scale);
  HFONT font(const forms::FontDesign& design);

  void fill(const forms::PixelRect& area, forms::Rgb colour) override;
  void clip(const forms::PixelRect& area) override;
  void unclip() override;
  void drawBackground(int x, int y) override;
  void drawPicture(forms::ControlId id, const forms::PixelRect& rect) override;
  forms::TextExtent measureText(const forms::PlannedLabel& label) override;
  void drawText(const forms::PlannedLabel& label, int x, int y) override;
  forms::Rgb colour(forms::ColourValue value) const override;

  const forms::FormDesign& design_;
  double scale_;
  // What paint() draws on, while it does, and the state it restores after.
  HDC target_ = nullptr;
  int savedState_ = 0;
  DcPtr source_;  // pictures are blitted from here
  BitmapPtr background_;
  std::vector<std::future<BitmapPtr>> pending_;  // waited for on first use
  std::vector<BitmapPtr> pictures_;
  std::future<Fonts> pendingFonts_;  // waited for on first use
  Fonts fonts_;
};

}  // namespace win32_backend
