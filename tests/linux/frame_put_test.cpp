// Frames put into a real window of the display's default visual and read
// back. Run by frame_put_test.sh, which starts an Xvfb of the depth asked for
// and names the way the frames must go in FRAME_PUT_PATH: "direct" (drawn
// into the segment the server reads), "converted" (converted into it) or
// "plain" (XPutImage).
// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>
// clang-format off
#include "backends/x11/frame_put.h"
// clang-format on

#include <X11/Xutil.h>
#include <sys/shm.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string expectedPath() {
  const char* path = std::getenv("FRAME_PUT_PATH");
  return path ? path : "";
}

// A pattern in which each channel takes each of its values, different for each seed.
std::uint32_t patternAt(int x, int y, int seed) {
  const auto r = std::uint32_t(x + seed) & 255, g = std::uint32_t(y * 5 + x * 3 + seed) & 255,
             b = std::uint32_t(x * 7 + y * 11 + seed * 3) & 255;
  return 0xFF000000 | r << 16 | g << 8 | b;
}

void draw(std::uint32_t* canvas, int w, int h, int seed) {
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) canvas[y * w + x] = patternAt(x, y, seed);
  }
}

// The 8-bit value c as a channel of this mask holds it, to the nearest step.
unsigned long nearest(std::uint32_t c, unsigned long mask) {
  const int shift = std::countr_zero(mask);
  const double max = double(mask >> shift);
  return (unsigned long)std::lround(c * max / 255.0) << shift;
}

// The segments this process made that are still there, by their permissions.
std::vector<unsigned> ownSegments() {
  std::ifstream table("/proc/sysvipc/shm");
  std::string line;
  std::getline(table, line);
  std::vector<unsigned> found;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    long key = 0, id = 0, size = 0;
    unsigned perms = 0;
    pid_t creator = 0;
    fields >> key >> id >> std::oct >> perms >> std::dec >> size >> creator;
    if (creator == ::getpid()) found.push_back(perms);
  }
  return found;
}

// Whether the address is in a System V segment this process has attached.
bool inSegment(const void* address) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  while (std::getline(maps, line)) {
    std::uintptr_t from = 0, to = 0;
    if (line.find("SYSV") != std::string::npos &&
        std::sscanf(line.c_str(), "%zx-%zx", &from, &to) == 2 && at >= from && at < to) {
      return true;
    }
  }
  return false;
}

class FramePutTest : public testing::Test {
 protected:
  static constexpr int kW = 301, kH = 67;  // odd: 16-bit rows end padded

  void SetUp() override {
    ASSERT_NE(expectedPath(), "") << "FRAME_PUT_PATH unset: run through frame_put_test.sh";
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "no display";
    const int screen = DefaultScreen(display_);
    visual_ = DefaultVisual(display_, screen);
    depth_ = DefaultDepth(display_, screen);
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0, 400, 200, 0, 0, 0);
    XSelectInput(display_, window_, StructureNotifyMask);
    XMapWindow(display_, window_);
    XEvent event;
    do XWindowEvent(display_, window_, StructureNotifyMask, &event);
    while (event.type != MapNotify);
  }

  void TearDown() override {
    if (!display_) return;
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }

  x11_shell::FramePut make() { return x11_shell::FramePut(display_, window_, visual_, depth_); }

  // The window's first pixel that is not the pattern, rounded to the visual; "" if none.
  std::string firstDifference(int w, int h, int seed) {
    XImage* image =
        XGetImage(display_, window_, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!image) return "nothing read back";
    std::string difference;
    for (int y = 0; y < h && difference.empty(); ++y) {
      for (int x = 0; x < w && difference.empty(); ++x) {
        const std::uint32_t p = patternAt(x, y, seed);
        const unsigned long expected = nearest(p >> 16 & 0xff, visual_->red_mask) |
                                       nearest(p >> 8 & 0xff, visual_->green_mask) |
                                       nearest(p & 0xff, visual_->blue_mask);
        const unsigned long got = XGetPixel(image, x, y);
        if (got != expected) {
          char text[120];
          std::snprintf(text, sizeof text, "at (%d, %d): 0x%lx for 0x%lx (drawn 0x%08x)", x, y, got,
                        expected, unsigned(p));
          difference = text;
        }
      }
    }
    XDestroyImage(image);
    return difference;
  }

  Display* display_ = nullptr;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  Window window_ = None;
};

TEST_F(FramePutTest, PutsTheFrameAsTheVisualShowsIt) {
  x11_shell::FramePut put = make();
  std::uint32_t* canvas = put.canvas(kW, kH);
  const std::string path = expectedPath();
  EXPECT_EQ(put.sharedMemory(), path != "plain") << path << " at depth " << depth_;
  // No copy where the server takes the words as drawn.
  EXPECT_EQ(inSegment(canvas), path == "direct") << path << " at depth " << depth_;
  draw(canvas, kW, kH, 0);
  put.put();
  EXPECT_EQ(firstDifference(kW, kH, 0), "");
}

TEST_F(FramePutTest, TheCanvasIsFreeOnceThePutReturnsAndItsNextFrameShows) {
  x11_shell::FramePut put = make();
  std::uint32_t* first = put.canvas(kW, kH);
  draw(first, kW, kH, 1);
  put.put();
  std::uint32_t* second = put.canvas(kW, kH);
  EXPECT_EQ(second, first);
  // The server has read the first frame: drawing the next one shows nothing yet.
  draw(second, kW, kH, 2);
  EXPECT_EQ(firstDifference(kW, kH, 1), "");
  put.put();
  EXPECT_EQ(firstDifference(kW, kH, 2), "");
}

TEST_F(FramePutTest, AResizeReplacesTheSegmentAndNoneOutlivesThePut) {
  {
    x11_shell::FramePut put = make();
    draw(put.canvas(kW, kH), kW, kH, 3);
    put.put();
    // Narrower and taller: rows of another length, more of them.
    constexpr int kW2 = 160, kH2 = 90;
    draw(put.canvas(kW2, kH2), kW2, kH2, 4);
    put.put();
    EXPECT_EQ(firstDifference(kW2, kH2, 4), "");
    const std::vector<unsigned> segments = ownSegments();
    if (put.sharedMemory()) {
      ASSERT_EQ(segments.size(), 1u);
      // Removed already, so that it goes with the last detach even if the process dies.
      EXPECT_NE(segments[0] & SHM_DEST, 0u);
    } else {
      EXPECT_TRUE(segments.empty());
    }
  }
  // The server lets go of it too.
  XSync(display_, False);
  EXPECT_TRUE(ownSegments().empty());
}

}  // namespace
