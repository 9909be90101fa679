#pragma once

#include <SDL_mixer.h>

#include <string>

namespace sound {

// SDL_mixer, loaded on first use rather than with the launcher: its own
// libraries (decoders, synthesizers, sound servers), a good score of them,
// would otherwise be linked before main on every start, while the window
// waits for them and the theme does not need them yet.
struct MixerLibrary {
  decltype(&::Mix_Init) init;
  decltype(&::Mix_Quit) quit;
  decltype(&::Mix_OpenAudio) openAudio;
  decltype(&::Mix_CloseAudio) closeAudio;
  decltype(&::Mix_HookMusicFinished) hookMusicFinished;
  decltype(&::Mix_LoadMUSType_RW) loadMusicType;
  decltype(&::Mix_PlayMusic) playMusic;
  decltype(&::Mix_HaltMusic) haltMusic;
  decltype(&::Mix_FreeMusic) freeMusic;
};

// Loads SDL_mixer once, on whichever thread asks first (the others wait for
// it). Null where it cannot be loaded, with the reason in `problem`.
const MixerLibrary* mixerLibrary(std::string& problem);

// Only once mixerLibrary() has succeeded.
const MixerLibrary& loadedMixerLibrary();

}  // namespace sound
