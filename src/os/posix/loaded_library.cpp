#include "os/posix/loaded_library.h"

#include <dlfcn.h>

namespace os {

LoadedLibrary::LoadedLibrary(const char* soname, std::string_view name) : name_(name) {
  // Lazy: only the functions that are called get resolved.
  handle_ = ::dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
  if (!handle_) {
    const char* why = ::dlerror();
    problem_ = "cannot load " + name_ + ": " + (why ? why : soname);
  }
}

void* LoadedLibrary::address(const char* symbol) {
  if (!handle_) return nullptr;
  void* found = ::dlsym(handle_, symbol);
  if (!found && problem_.empty()) problem_ = name_ + " has no " + symbol;
  return found;
}

}  // namespace os
