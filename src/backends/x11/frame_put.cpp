#include "backends/x11/frame_put.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <cstddef>
#include <optional>
#include <string_view>

#include "backends/x11/x11_error_trap.h"
#include "os/posix/loaded_library.h"

namespace x11_shell {
namespace {

// MIT-SHM's client side, loaded rather than linked: the launcher names no
// library of X's but libX11.
struct Shm {
  decltype(&::XShmQueryExtension) queryExtension = nullptr;
  decltype(&::XShmCreateImage) createImage = nullptr;
  decltype(&::XShmAttach) attach = nullptr;
  decltype(&::XShmPutImage) putImage = nullptr;
  decltype(&::XShmDetach) detach = nullptr;
};

const Shm* shm() {
  static const std::optional<Shm> loaded = []() -> std::optional<Shm> {
    os::LoadedLibrary library("libXext.so.6", "libXext");
    Shm functions;
    library.find("XShmQueryExtension", functions.queryExtension);
    library.find("XShmCreateImage", functions.createImage);
    library.find("XShmAttach", functions.attach);
    library.find("XShmPutImage", functions.putImage);
    library.find("XShmDetach", functions.detach);
    if (!library.problem().empty()) return std::nullopt;
    return functions;
  }();
  return loaded ? &*loaded : nullptr;
}

// A segment is this machine's: a server reached through the network (ssh's
// forwarding too) could find another segment under the same id.
bool onThisMachine(Display* display) {
  const std::string_view name = DisplayString(display);
  const std::size_t colon = name.rfind(':');
  const std::string_view host = name.substr(0, colon == std::string_view::npos ? 0 : colon);
  return host.empty() || host == "unix" || host.front() == '/';
}

// The server tells of a segment it cannot reach by an error, which Xlib's own
// handler would end the process for.
bool attached(Display* display, XShmSegmentInfo& info) {
  X11ErrorTrap trap(display);
  const bool sent = shm()->attach(display, &info);
  return !trap.failed() && sent;
}

// An image whose pixels and segment are ours, not Xlib's to free.
void forget(XImage* image) {
  image->data = nullptr;
  image->obdata = nullptr;
  XDestroyImage(image);
}

int bitsPerPixel(Display* display, int depth) {
  int count = 0, bits = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  for (int i = 0; i < count; ++i) {
    if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
  }
  if (formats) XFree(formats);
  return bits;
}

}  // namespace

struct FramePut::Segment {
  XShmSegmentInfo info{};
};

FramePut::FramePut(Display* display, Window window, Visual* visual, int depth)
    : display_(display),
      window_(window),
      visual_(visual),
      depth_(depth),
      gc_(XCreateGC(display, window, 0, nullptr)),
      format_{static_cast<std::uint32_t>(visual->red_mask),
              static_cast<std::uint32_t>(visual->green_mask),
              static_cast<std::uint32_t>(visual->blue_mask), bitsPerPixel(display, depth),
              ImageByteOrder(display) == MSBFirst},
      native_(raster::isNative32(format_)),
      shareable_(onThisMachine(display) && shm() && shm()->queryExtension(display)) {}

FramePut::~FramePut() {
  release();
  XFreeGC(display_, gc_);
  // The detach goes now, not with whatever the display sends next.
  XFlush(display_);
}

std::uint32_t* FramePut::canvas(int w, int h) {
  if (image_ && w == w_ && h == h_) return canvas_;
  release();
  w_ = w;
  h_ = h;
  const bool shared = shareable_ && makeShared(w, h);
  if (shared && native_) {
    // Drawn straight into what the server reads.
    canvas_ = reinterpret_cast<std::uint32_t*>(image_->data);
    pixels_ = {};
    return canvas_;
  }
  pixels_.resize(std::size_t(w) * std::size_t(h));
  canvas_ = pixels_.data();
  if (!shared) makePlain(w, h);
  return canvas_;
}

void FramePut::put() {
  if (!image_) return;
  if (!native_) {
    auto* to = reinterpret_cast<unsigned char*>(image_->data);
    for (int y = 0; y < h_; ++y) {
      raster::convertRow(canvas_ + std::size_t(y) * std::size_t(w_),
                         to + std::size_t(y) * std::size_t(image_->bytes_per_line), w_, format_);
    }
  }
  if (segment_) {
    shm()->putImage(display_, window_, gc_, image_, 0, 0, 0, 0, unsigned(w_), unsigned(h_), False);
  } else {
    XPutImage(display_, window_, gc_, image_, 0, 0, 0, 0, unsigned(w_), unsigned(h_));
  }
  // Requests are done in order: once the server answers, it has read the pixels.
  XSync(display_, False);
}

bool FramePut::makeShared(int w, int h) {
  auto segment = std::make_unique<Segment>();
  XShmSegmentInfo& info = segment->info;
  XImage* image = shm()->createImage(display_, visual_, unsigned(depth_), ZPixmap, nullptr, &info,
                                     unsigned(w), unsigned(h));
  if (!image) return false;
  info.shmid =
      ::shmget(IPC_PRIVATE, std::size_t(image->bytes_per_line) * std::size_t(h), IPC_CREAT | 0600);
  void* memory = info.shmid < 0 ? nullptr : ::shmat(info.shmid, nullptr, 0);
  if (memory == reinterpret_cast<void*>(-1)) memory = nullptr;
  bool ok = false;
  if (memory) {
    info.shmaddr = image->data = static_cast<char*>(memory);
    // The frame is drawn into all of it next: its pages are made in one go,
    // not one fault at a time (a shared page's first write costs some 10 µs
    // under virtualisation, 8 ms for an 800 × 598 frame). Older kernels
    // refuse the advice, and the pages come with the faults as before.
    ::madvise(memory, std::size_t(image->bytes_per_line) * std::size_t(h), MADV_POPULATE_WRITE);
    // The server only reads it.
    info.readOnly = True;
    ok = attached(display_, info);
    // A server that cannot reach one segment reaches none.
    if (!ok) shareable_ = false;
  }
  // Gone with the last detach, however the process ends.
  if (info.shmid >= 0) ::shmctl(info.shmid, IPC_RMID, nullptr);
  if (!ok) {
    if (memory) ::shmdt(memory);
    forget(image);
    return false;
  }
  image_ = image;
  segment_ = std::move(segment);
  return true;
}

void FramePut::makePlain(int w, int h) {
  image_ = XCreateImage(display_, visual_, unsigned(depth_), ZPixmap, 0, nullptr, unsigned(w),
                        unsigned(h), 32, 0);
  if (!image_) return;
  if (native_) {
    image_->data = reinterpret_cast<char*>(canvas_);
  } else {
    converted_.resize(std::size_t(image_->bytes_per_line) * std::size_t(h));
    image_->data = reinterpret_cast<char*>(converted_.data());
  }
}

void FramePut::release() {
  if (segment_) {
    shm()->detach(display_, &segment_->info);
    ::shmdt(segment_->info.shmaddr);
  }
  if (image_) forget(image_);
  image_ = nullptr;
  segment_.reset();
  canvas_ = nullptr;
}

}  // namespace x11_shell
