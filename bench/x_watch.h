#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "window_picture.h"

namespace bench {

// Our X client on $DISPLAY: sees top-level windows appear, reads their
// pixels and sends input as if from a user, through XTest.
class XWatch {
 public:
  XWatch();
  ~XWatch();
  XWatch(const XWatch&) = delete;
  XWatch& operator=(const XWatch&) = delete;

  struct Mapped {
    Window window;
    std::int64_t atNs;  // when its MapNotify reached us
    pid_t pid;          // its _NET_WM_PID, 0 where it has none
  };
  // The next top-level window mapped by `owner` or a process it started,
  // and titled `title` unless that is empty. Windows without _NET_WM_PID are
  // taken as ours. Gives up at `deadlineNs` or as soon as `ownerAlive` says so.
  std::optional<Mapped> waitForMap(pid_t owner, std::int64_t deadlineNs,
                                   const std::function<bool()>& ownerAlive,
                                   const std::string& title = {});

  std::optional<Picture> capture(Window window);

  struct Shown {
    std::int64_t atNs;  // the server's time of the drawing that completed it
    // Captures before it that showed the window unfinished.
    int blackCaptures = 0;
    int otherCaptures = 0;
  };
  // When `window` first showed `reference`: the server's time of its last
  // drawing before a capture that matched, watched through XDamage.
  // `captureAtOnce`: the first capture is taken now rather than after the
  // first drawing, to see what the window shows before the program draws.
  std::optional<Shown> waitForPicture(Window window, const Picture& reference,
                                      std::int64_t deadlineNs, bool captureAtOnce = false);

  // Waits until `window` has been drawn and then left alone for `quietNs`;
  // false if that is not so by `deadlineNs`.
  bool waitForQuiet(Window window, std::int64_t quietNs, std::int64_t deadlineNs);

  // When an UnmapNotify of top-level `window` reached us, if one has: a
  // look at the events so far, without waiting.
  std::optional<std::int64_t> unmappedAt(Window window);

  // Puts the pointer at (x, y) in the window and gives the window the keyboard.
  void pointInto(Window window, int x, int y);
  // Press and release, at the pointer or to the focused window; returns the
  // time just before the press was sent.
  std::int64_t clickLeftButton();
  std::int64_t pressKey(const char* keysymName);

 private:
  // Waits for X events up to `deadlineNs`; false on time-out.
  bool waitForEvents(std::int64_t deadlineNs);
  pid_t windowPid(Window window);
  std::string windowTitle(Window window);
  void note(const XEvent& event);
  // Notes the events XEventsQueued(queuedMode) counts.
  void noteEvents(int queuedMode);
  bool serverClockIsOurs();
  static std::int64_t serverTimeNs(Time serverMs, std::int64_t nowNs);

  Display* display_;
  Window root_;
  int damageEventBase_ = 0;
  // Whether event times can be read on our clock; otherwise an event's time
  // is when we read it.
  bool serverClockIsOurs_ = false;
  struct Drawings {
    std::uint64_t count = 0;
    std::int64_t lastNs = 0;
  };
  std::map<Window, Drawings> drawings_;
  std::map<Window, std::int64_t> unmapped_;
};

}  // namespace bench
