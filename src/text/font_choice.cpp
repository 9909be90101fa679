/*
 * Tries candidate faces lazily, one at a time, a thrown Failure moving the search on to the next.
 */
#include "text/font_choice.h"

#include <string>

#include "forms/failure.h"

namespace text {

Font openFirstUsable(Fonts& fonts, const FaceSource& next, std::string_view family, int points,
                     unsigned dpi) {
  std::string refused;
  while (const std::optional<os::FontMatch> face = next()) {
    try {
      // An exception that is no Failure ends the search at once.
      return fonts.open(face->file, points, dpi);
    } catch (const forms::Failure& e) {
      refused = e.what();
    }
  }
  std::string problem = "no font found for " + std::string(family);
  // With no face offered at all, nothing was refused and the message stops at the family.
  if (!refused.empty()) problem += " that FreeType opens (" + refused + ")";
  throw forms::Failure(problem);
}

Font openFace(Fonts& fonts, std::string_view family, os::FontFallbacks fallbacks, int weight,
              int points, unsigned dpi) {
  os::FontCandidates candidates(family, fallbacks, weight);
  // Captured by reference: candidates outlives the search, which finishes within this call.
  return openFirstUsable(
      fonts, [&candidates] { return candidates.next(); }, family, points, dpi);
}

}  // namespace text
