#include "backends/x11/x11_error_trap.h"

namespace x11_shell {
namespace {

Display* trapped = nullptr;
int firstError = 0;
XErrorHandler outerHandler = nullptr;

int noteError(Display* display, XErrorEvent* error) {
  if (display != trapped) return outerHandler ? outerHandler(display, error) : 0;
  if (!firstError) firstError = error->error_code;
  return 0;
}

}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* display) : display_(display) {
  // A round trip only where earlier requests may still fail.
  if (LastKnownRequestProcessed(display) != NextRequest(display) - 1) XSync(display, False);
  trapped = display;
  firstError = 0;
  outer_ = outerHandler = XSetErrorHandler(noteError);
}

X11ErrorTrap::~X11ErrorTrap() {
  if (!synced_) XSync(display_, False);
  XSetErrorHandler(outer_);
  trapped = nullptr;
}

bool X11ErrorTrap::failed() {
  XSync(display_, False);
  synced_ = true;
  return firstError != 0;
}

std::string X11ErrorTrap::error() const {
  char text[128] = {};
  XGetErrorText(display_, firstError, text, sizeof text);
  return text;
}

}  // namespace x11_shell
