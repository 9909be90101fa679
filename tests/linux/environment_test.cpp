// The launcher's own environment, as the libraries it starts read it.
#include "os/posix/environment.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>

namespace {

// The Compose table the launcher names is one that libxkbcommon (SDL's under
// Wayland) can read, and it holds no sequence: a dead key composes nothing.
TEST(LauncherEnvironment, ComposeTableIsReadableAndHoldsNoSequence) {
  os::settleLauncherEnvironment();
  const std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
      xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES), xkb_context_unref);
  ASSERT_NE(context, nullptr);
  for (const char* locale : {"C", "en_US.UTF-8"}) {
    const std::unique_ptr<xkb_compose_table, decltype(&xkb_compose_table_unref)> table(
        xkb_compose_table_new_from_locale(context.get(), locale, XKB_COMPOSE_COMPILE_NO_FLAGS),
        xkb_compose_table_unref);
    ASSERT_NE(table, nullptr) << locale << ": the table named by XCOMPOSEFILE cannot be read";
    const std::unique_ptr<xkb_compose_state, decltype(&xkb_compose_state_unref)> state(
        xkb_compose_state_new(table.get(), XKB_COMPOSE_STATE_NO_FLAGS), xkb_compose_state_unref);
    xkb_compose_state_feed(state.get(), XKB_KEY_dead_acute);
    EXPECT_EQ(xkb_compose_state_get_status(state.get()), XKB_COMPOSE_NOTHING) << locale;
  }
}

}  // namespace
