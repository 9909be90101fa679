#pragma once

#include <string>
#include <string_view>

namespace os {

// A shared library opened while the program runs instead of linked before
// main, so that its cost (its own libraries, their relocations and
// constructors) is paid where it is first needed. Never closed: the functions
// found in it stay valid for the life of the process.
class LoadedLibrary {
 public:
  // `name` is what messages call the library ("SDL_mixer").
  LoadedLibrary(const char* soname, std::string_view name);

  // Looks `symbol` up into `function`; a missing one leaves it null and is
  // remembered in problem().
  template <typename Function>
  void find(const char* symbol, Function& function) {
    function = reinterpret_cast<Function>(address(symbol));
  }

  // Empty when the library and every function looked up were found.
  const std::string& problem() const { return problem_; }

 private:
  void* address(const char* symbol);

  void* handle_ = nullptr;
  std::string name_;
  std::string problem_;
};

// The functions of `Library`, a struct that finds them in its member `so`
// (a LoadedLibrary) as it is made: made on the first call and kept for the
// process's life, as the library is; null where the library or any of them
// is missing.
template <typename Library>
const Library* loadedOnce() {
  static const Library* loaded = [] {
    auto* made = new Library;
    return made->so.problem().empty() ? made : nullptr;
  }();
  return loaded;
}

}  // namespace os
