#pragma once

#include <cstdint>
#include <optional>

#include "boxes/message_panel.h"
#include "forms/key_input.h"

namespace wayland_shell {

// What the form and its box make of a key, by its XKB symbol.
std::optional<forms::NavigationKey> navigationKeyOf(std::uint32_t symbol);
boxes::MessagePanel::Key panelKeyOf(std::uint32_t symbol);

}  // namespace wayland_shell
