#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "os/posix/font_lookup.h"
#include "text/fonts.h"

namespace text {

// Where the faces to try come from, best first; nullopt when none is left.
using FaceSource = std::function<std::optional<os::FontMatch>()>;

// The first face of `next` that `fonts` opens at `points` on a display of
// `dpi`: a face FreeType refuses (a broken file, one overwritten in place
// since fontconfig's cache named it) is passed over, so that fonts never
// stop the launcher while any face is left. Throws Failure for `family`
// where none opens, with FreeType's last refusal.
Font openFirstUsable(Fonts& fonts, const FaceSource& next, std::string_view family, int points,
                     unsigned dpi);

// The first of fontconfig's faces for `family` (os::FontCandidates) that
// opens.
Font openFace(Fonts& fonts, std::string_view family, os::FontFallbacks fallbacks, int weight,
              int points, unsigned dpi);

}  // namespace text
