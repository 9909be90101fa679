#include "backends/x11/x11_box.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>

#include "forms/failure.h"

namespace x11_shell {
namespace {

constexpr long kBoxEvents = ExposureMask | StructureNotifyMask | FocusChangeMask | KeymapStateMask |
                            ButtonPressMask | ButtonReleaseMask | KeyPressMask | KeyReleaseMask;

// Where the owner is on the screen, or the monitor where there is none.
Area ownerArea(X11Display& display, Window owner) {
  Display* d = display.get();
  Window root = None, child = None;
  int x = 0, y = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  if (owner != None && XGetGeometry(d, owner, &root, &x, &y, &w, &h, &border, &depth) &&
      XTranslateCoordinates(d, owner, root, 0, 0, &x, &y, &child)) {
    return {x, y, int(w), int(h)};
  }
  return display.monitor();
}

}  // namespace

X11Box::X11Box(X11Display& display, Window owner, const std::string& title,
               const std::string& message, double scale)
    : display_(display), scale_(scale) {
  Display* d = display.get();
  try {
    panel_.emplace(title, message, scale, boxes::MessagePanel::Frame::OwnWindow);
    const forms::PixelRect size = panel_->ownWindowSize(scale);
    w_ = size.w;
    h_ = size.h;
  } catch (const forms::Failure&) {
    core_.emplace(d, display.visual(), message);
    w_ = core_->w();
    h_ = core_->h();
  }
  // Over the owner, and on the monitor where the owner is smaller than the box.
  const Area over = ownerArea(display, owner), monitor = display.monitor();
  const auto onMonitor = [](int at, int size, int from, int room) {
    return std::max(from, std::min(at, from + room - size));
  };
  const int x = onMonitor(over.x + (over.w - w_) / 2, w_, monitor.x, monitor.w);
  const int y = onMonitor(over.y + (over.h - h_) / 3, h_, monitor.y, monitor.h);
  window_ = display.makeWindow(x, y, w_, h_, kBoxEvents);
  const Atoms& atoms = display.atoms();
  // Asked for: not every window manager places a transient over its owner.
  display.name(window_, title, atoms.netWmWindowTypeDialog, w_, h_, Point{x, y});
  XChangeProperty(d, window_, atoms.netWmState, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&atoms.netWmStateModal), 1);
  if (owner != None) XSetTransientForHint(d, window_, owner);
  if (panel_) {
    put_.emplace(d, window_, display.visual(), display.depth());
    panel_->draw(raster::PixelView{put_->canvas(w_, h_), w_, h_, w_ * 4}, scale_);
  }
  XMapRaised(d, window_);
  XFlush(d);
}

X11Box::~X11Box() {
  put_.reset();
  XDestroyWindow(display_.get(), window_);
  XFlush(display_.get());
}

bool X11Box::okAt(int x, int y) const {
  return (panel_ ? panel_->okButton() : core_->okButton()).contains(x, y);
}

void X11Box::present(bool pressed, bool exposed) {
  if (!exposed && pressed == pressed_) return;
  pressed_ = pressed;
  if (core_) {
    core_->draw(window_, pressed);
    return;
  }
  panel_->setPressed(pressed);
  if (panel_->changed()) {
    panel_->draw(raster::PixelView{put_->canvas(w_, h_), w_, h_, w_ * 4}, scale_);
  }
  put_->put();
}

}  // namespace x11_shell
