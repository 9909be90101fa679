// Loaded with LD_PRELOAD into a Wayland client: hides from it what
// WAYLAND_FALLBACK_HIDE names, as a compositor without it would be:
//   xdg_wm_base  the shell's global
//   xrgb8888     that format among wl_shm's
// It stands between libwayland-client and the listeners the client gives
// the registry and wl_shm; everything else passes untouched.
#include <dlfcn.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool hidden(std::string_view what) {
  const char* hide = std::getenv("WAYLAND_FALLBACK_HIDE");
  return hide && what == hide;
}

const wl_registry_listener* clientRegistry = nullptr;
void* clientRegistryData = nullptr;
const wl_shm_listener* clientShm = nullptr;
void* clientShmData = nullptr;

void onGlobal(void*, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
  if (hidden(interface)) return;
  clientRegistry->global(clientRegistryData, registry, name, interface, version);
}
void onGlobalRemove(void*, wl_registry* registry, std::uint32_t name) {
  clientRegistry->global_remove(clientRegistryData, registry, name);
}
const wl_registry_listener kRegistry{onGlobal, onGlobalRemove};

void onFormat(void*, wl_shm* shm, std::uint32_t format) {
  if (format == WL_SHM_FORMAT_XRGB8888 && hidden("xrgb8888")) return;
  clientShm->format(clientShmData, shm, format);
}
const wl_shm_listener kShm{onFormat};

using Implementation = void (**)(void);

}  // namespace

extern "C" int wl_proxy_add_listener(wl_proxy* proxy, Implementation implementation, void* data) {
  using AddListener = int (*)(wl_proxy*, Implementation, void*);
  static const auto real = reinterpret_cast<AddListener>(dlsym(RTLD_NEXT, "wl_proxy_add_listener"));
  const std::string_view kind = wl_proxy_get_class(proxy);
  if (kind == wl_registry_interface.name) {
    clientRegistry = reinterpret_cast<const wl_registry_listener*>(implementation);
    clientRegistryData = data;
    return real(proxy,
                reinterpret_cast<Implementation>(const_cast<wl_registry_listener*>(&kRegistry)),
                nullptr);
  }
  if (kind == wl_shm_interface.name) {
    clientShm = reinterpret_cast<const wl_shm_listener*>(implementation);
    clientShmData = data;
    return real(proxy, reinterpret_cast<Implementation>(const_cast<wl_shm_listener*>(&kShm)),
                nullptr);
  }
  return real(proxy, implementation, data);
}
