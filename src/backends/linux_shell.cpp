#include "backends/linux_shell.h"

#include <malloc.h>

#include <iostream>
#include <utility>

namespace backends {

namespace {
constexpr int kMappedFrom = 128 * 1024;  // glibc's own first threshold
}  // namespace

LinuxShell::LinuxShell(const forms::FormDesign& design,
                       std::unique_ptr<raster::FormRenderer> renderer)
    : design_(design), renderer_(std::move(renderer)) {}

void LinuxShell::startControllers() {
  controllersStarted_ = controllers_.startOrGoWithout([this] { wake_.wake(); });
}

std::optional<int> LinuxShell::turnWait(bool focused, std::optional<int> sooner) {
  if (!controllersStarted_) return sooner;
  std::optional<int> untilPoll = controllers_.untilPoll(focused);
  if (untilPoll == 0) {
    controllers_.poll();
    handleControllers();
    untilPoll = controllers_.untilPoll(focused);
  }
  if (untilPoll && (!sooner || *untilPoll < *sooner)) return untilPoll;
  return sooner;
}

void LinuxShell::readControllersNow(bool focused) {
  if (!controllersStarted_) return;
  if (controllers_.untilPoll(focused)) controllers_.poll();
  handleControllers();
}

void LinuxShell::handleControllers() {
  if (!controllersStarted_) return;
  forms::FormHost& host = this->host();
  SDL_Event event;
  while (!host.ended() && SDL_PollEvent(&event)) {
    if (const auto input = controllers_.navigation(event)) host.navigate(*input);
  }
  if (dirty_ && !host.ended()) present();
}

// A new scale: the old renderer's pictures and fonts go before the new ones
// come. Pictures of a scale (the artwork stretched, the background, a
// decoded JPEG) are megabytes each; glibc maps such blocks of their own and
// unmaps them when freed, until the first is freed: then it raises its
// threshold past that size, and the next ones stay in the arena of the
// worker that made them, whose free top neither free() nor malloc_trim gives
// back. From the first new scale on the threshold is fixed, so that a scale
// left is memory given back (the start, at one scale, is left as it was);
// once the new frame is drawn (its workers done), the free pages the old
// scale's fonts and captions left in the arenas go back too.
void LinuxShell::render(const raster::PixelView& target, const forms::DrawPlan& plan) {
  const bool rescaled = plan.scale != renderer_->scale();
  if (rescaled) {
    mallopt(M_MMAP_THRESHOLD, kMappedFrom);
    renderer_.reset();
    renderer_ = std::make_unique<raster::FormRenderer>(design_, plan.scale);
  }
  renderer_->draw(target, plan);
  if (rescaled) malloc_trim(0);
}

void LinuxShell::tellUndrawableBox(std::string_view title, std::string_view prompt) {
  std::cerr << title << ": " << prompt << '\n';
}

void LinuxShell::tellFailure(const std::exception& failure) {
  std::cerr << "launcher: " << failure.what() << '\n';
}

}  // namespace backends
