#include "backends/wayland/shm_buffers.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "forms/failure.h"

namespace wayland_shell {
namespace {

[[noreturn]] void noSharedMemory(int error) {
  throw forms::Failure(std::string("no shared memory for the window: ") + std::strerror(error));
}

}  // namespace

ShmBuffers::~ShmBuffers() = default;

// A buffer the compositor still reads may be destroyed: it keeps what it has
// until the surface is given new pixels.
ShmBuffers::Buffer::~Buffer() {
  if (buffer) wl_buffer_destroy(buffer);
  if (pixels) munmap(pixels, bytes);
}

bool ShmBuffers::holds(int w, int h) const {
  return current_ && current_->w == w && current_->h == h;
}

raster::PixelView ShmBuffers::drawable(int w, int h) {
  if (!current_ || current_->busy || !holds(w, h)) {
    current_ = nullptr;
    dropOtherSizes(w, h);
    const auto free = std::find_if(buffers_.begin(), buffers_.end(),
                                   [](const std::unique_ptr<Buffer>& b) { return !b->busy; });
    if (free != buffers_.end()) {
      current_ = free->get();
    } else {
      buffers_.push_back(allocate(w, h));
      current_ = buffers_.back().get();
    }
  }
  return {static_cast<std::uint32_t*>(current_->pixels), w, h, w * 4};
}

wl_buffer* ShmBuffers::handOver() {
  if (!current_) return nullptr;
  current_->busy = true;
  return current_->buffer;
}

// Buffers of another size are of no more use.
void ShmBuffers::dropOtherSizes(int w, int h) {
  std::erase_if(buffers_, [&](const std::unique_ptr<Buffer>& b) {
    return !b->busy && (b->w != w || b->h != h);
  });
}

std::unique_ptr<ShmBuffers::Buffer> ShmBuffers::allocate(int w, int h) {
  if (w <= 0 || h <= 0) throw forms::Failure("the window has no size");
  // wl_shm takes the pool's size as an int32.
  if (std::size_t(w) * std::size_t(h) > std::size_t(INT32_MAX) / 4) {
    throw forms::Failure("the window is too large for shared memory");
  }
  auto made = std::make_unique<Buffer>();
  made->owner = this;
  const int stride = w * 4;
  made->bytes = std::size_t(stride) * std::size_t(h);
  made->w = w;
  made->h = h;
  const int fd = memfd_create("launcher-window", MFD_CLOEXEC);
  if (fd < 0) noSharedMemory(errno);
  void* pixels = MAP_FAILED;
  if (ftruncate(fd, off_t(made->bytes)) == 0) {
    pixels = mmap(nullptr, made->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  if (pixels == MAP_FAILED) {
    const int error = errno;
    close(fd);
    noSharedMemory(error);
  }
  made->pixels = pixels;
  // The pages made in one go before the frame is drawn into them, not one
  // fault at a time; kernels before 5.14 refuse and fault them in as before.
#ifdef MADV_POPULATE_WRITE
  madvise(pixels, made->bytes, MADV_POPULATE_WRITE);
#endif
  wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, int(made->bytes));
  made->buffer = wl_shm_pool_create_buffer(pool, 0, w, h, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);  // the compositor has its own
  static constexpr wl_buffer_listener kBufferListener{&ShmBuffers::onRelease};
  wl_buffer_add_listener(made->buffer, &kBufferListener, made.get());
  return made;
}

// The last frame of an old scale is let go once the new one shows: freed
// then, not when the next frame is drawn, which may be never.
void ShmBuffers::onRelease(void* data, wl_buffer*) {
  Buffer* released = static_cast<Buffer*>(data);
  released->busy = false;
  ShmBuffers& owner = *released->owner;
  if (owner.current_ && released != owner.current_) {
    owner.dropOtherSizes(owner.current_->w, owner.current_->h);
  }
}

}  // namespace wayland_shell
