#include "forms/key_input.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using forms::Navigation;
using forms::NavigationKey;

TEST(KeyInput, KeysAskForTheFocusOrACommand) {
  struct Case {
    NavigationKey key;
    bool shift, repeated;
    std::optional<Navigation> asked;
  };
  for (const Case& c : {
           Case{NavigationKey::Down, false, false, Navigation::Next},
           Case{NavigationKey::Up, false, false, Navigation::Previous},
           Case{NavigationKey::Tab, false, false, Navigation::Next},
           Case{NavigationKey::Tab, true, false, Navigation::Previous},
           Case{NavigationKey::Return, false, false, Navigation::Activate},
           Case{NavigationKey::Space, false, false, Navigation::Activate},
           Case{NavigationKey::Escape, false, false, Navigation::Cancel},
           // Held down: the focus goes on moving, a command runs once.
           Case{NavigationKey::Down, false, true, Navigation::Next},
           Case{NavigationKey::Tab, true, true, Navigation::Previous},
           Case{NavigationKey::Return, false, true, std::nullopt},
           Case{NavigationKey::Space, false, true, std::nullopt},
           Case{NavigationKey::Escape, false, true, std::nullopt},
       }) {
    EXPECT_EQ(forms::navigationForKey(c.key, c.shift, c.repeated), c.asked)
        << int(c.key) << " shift " << c.shift << " repeated " << c.repeated;
  }
}

}  // namespace
