/*
 * Looks up nine SDL_mixer functions by name and keeps them in one table for the whole process.
 * mixerLibrary() hands the table out only while the problem text stored beside it is empty;
 * loadedMixerLibrary() skips that check.
 */
#include "backends/sound/mixer_library.h"

#include "os/posix/loaded_library.h"

namespace sound {
namespace {

// SDL_mixer 2's name for the dynamic linker, as the build linked it before.
constexpr const char* kMixerSoname = "libSDL2_mixer-2.0.so.0";

struct Loaded {
  MixerLibrary library{};
  std::string problem;  // empty: loaded
};

Loaded load() {
  Loaded loaded;
  os::LoadedLibrary found(kMixerSoname, "SDL_mixer");
  MixerLibrary& l = loaded.library;
  found.find("Mix_Init", l.init);
  found.find("Mix_Quit", l.quit);
  found.find("Mix_OpenAudio", l.openAudio);
  found.find("Mix_CloseAudio", l.closeAudio);
  found.find("Mix_HookMusicFinished", l.hookMusicFinished);
  found.find("Mix_LoadMUSType_RW", l.loadMusicType);
  found.find("Mix_PlayMusic", l.playMusic);
  found.find("Mix_HaltMusic", l.haltMusic);
  found.find("Mix_FreeMusic", l.freeMusic);
  loaded.problem = found.problem();
  return loaded;
}

// The static is initialised once even when threads arrive together. A failed load is kept as well:
// later callers get the same problem text, and nothing is tried again.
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

}  // namespace sound
