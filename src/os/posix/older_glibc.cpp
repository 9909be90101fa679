// Two functions that the static libstdc++ and libgcc of a glibc 2.36
// toolchain take from glibc 2.35 and 2.36, defined here from older ones so
// that the launcher still starts on glibc 2.34 (RHEL 9 and its rebuilds).
// Hidden: they stand in for glibc's only inside the launcher's own link, and
// no shared library that the launcher loads ever sees them.
//
// Linked only into an executable built with -static-libstdc++ -static-libgcc.

#include <dlfcn.h>
#include <link.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#pragma GCC visibility push(hidden)

namespace {

struct Search {
  std::uintptr_t pc;
  dl_find_object* result;
};

// The loaded object whose segments hold pc, and where its unwind table lies.
int findObject(dl_phdr_info* info, std::size_t /*size*/, void* data) {
  auto* search = static_cast<Search*>(data);
  std::uintptr_t start = UINTPTR_MAX, end = 0;
  bool holdsPc = false;
  const void* ehFrame = nullptr;
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    const std::uintptr_t at = info->dlpi_addr + segment.p_vaddr;
    if (segment.p_type == PT_LOAD) {
      if (at < start) start = at;
      if (at + segment.p_memsz > end) end = at + segment.p_memsz;
      if (search->pc >= at && search->pc < at + segment.p_memsz) holdsPc = true;
    } else if (segment.p_type == PT_GNU_EH_FRAME) {
      ehFrame = reinterpret_cast<const void*>(at);
    }
  }
  if (!holdsPc) return 0;
  *search->result = dl_find_object{};
  search->result->dlfo_map_start = reinterpret_cast<void*>(start);
  search->result->dlfo_map_end = reinterpret_cast<void*>(end);
  search->result->dlfo_eh_frame = const_cast<void*>(ehFrame);
  return 1;
}

}  // namespace

// libgcc's unwinder asks it for the unwind table of the code throwing an
// exception; glibc 2.34 has no such call, but dl_iterate_phdr answers the
// same question (as libgcc itself did before).
extern "C" int _dl_find_object(void* pc, dl_find_object* result) {
  Search search{reinterpret_cast<std::uintptr_t>(pc), result};
  return dl_iterate_phdr(findObject, &search) == 1 ? 0 : -1;
}

// std::random_device's "arc4random" source. As glibc's, it never fails: a
// kernel that cannot give random bytes ends the process.
extern "C" std::uint32_t arc4random() noexcept {
  std::uint32_t value = 0;
  for (;;) {
    const ssize_t got = getrandom(&value, sizeof value, 0);
    if (got == ssize_t(sizeof value)) return value;
    if (got < 0 && errno != EINTR) std::abort();
  }
}

#pragma GCC visibility pop
