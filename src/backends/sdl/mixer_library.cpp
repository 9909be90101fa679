#include "backends/sdl/mixer_library.h"

#include <dlfcn.h>

namespace sdl_backend {
namespace {

// SDL_mixer 2's name for the dynamic linker, as the build linked it before.
constexpr const char* kMixerSoname = "libSDL2_mixer-2.0.so.0";

struct Loaded {
  MixerLibrary library{};
  std::string problem;  // empty: loaded
};

template <typename Function>
void find(void* handle, const char* name, Function& out, std::string& problem) {
  out = reinterpret_cast<Function>(::dlsym(handle, name));
  if (!out && problem.empty()) problem = std::string("SDL_mixer has no ") + name;
}

Loaded load() {
  Loaded loaded;
  // Lazy: only the functions that are called get resolved. Never unloaded.
  void* handle = ::dlopen(kMixerSoname, RTLD_LAZY | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    loaded.problem = std::string("cannot load SDL_mixer: ") + (why ? why : kMixerSoname);
    return loaded;
  }
  MixerLibrary& l = loaded.library;
  std::string& p = loaded.problem;
  find(handle, "Mix_Init", l.init, p);
  find(handle, "Mix_Quit", l.quit, p);
  find(handle, "Mix_OpenAudio", l.openAudio, p);
  find(handle, "Mix_CloseAudio", l.closeAudio, p);
  find(handle, "Mix_HookMusicFinished", l.hookMusicFinished, p);
  find(handle, "Mix_LoadMUSType_RW", l.loadMusicType, p);
  find(handle, "Mix_PlayMusic", l.playMusic, p);
  find(handle, "Mix_HaltMusic", l.haltMusic, p);
  find(handle, "Mix_FreeMusic", l.freeMusic, p);
  return loaded;
}

const Loaded& loadOnce() {
  static const Loaded loaded = load();
  return loaded;
}

}  // namespace

const MixerLibrary* mixerLibrary(std::string& problem) {
  const Loaded& loaded = loadOnce();
  if (!loaded.problem.empty()) {
    problem = loaded.problem;
    return nullptr;
  }
  return &loaded.library;
}

const MixerLibrary& loadedMixerLibrary() {
  return loadOnce().library;
}

}  // namespace sdl_backend
