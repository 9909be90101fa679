#include "os/posix/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <memory>

#include "forms/failure.h"
#include "forms/ignoring_case.h"

namespace os {

using forms::Failure;
using forms::sameIgnoringCase;
namespace {

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

FontMatch match(std::string_view family, int weight) {
  PatternPtr pattern(FcPatternCreate());
  const std::string name(family);
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, static_cast<int>(FcWeightFromOpenType(weight)));
  FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  PatternPtr found(FcFontMatch(nullptr, pattern.get(), &result));
  FcChar8* file = nullptr;
  FcChar8* foundFamily = nullptr;
  if (!found || FcPatternGetString(found.get(), FC_FILE, 0, &file) != FcResultMatch) {
    throw Failure("no font found for " + name);
  }
  FcPatternGetString(found.get(), FC_FAMILY, 0, &foundFamily);
  return {reinterpret_cast<const char*>(file),
          foundFamily ? reinterpret_cast<const char*>(foundFamily) : ""};
}

}  // namespace

FontMatch findFont(std::string_view family, std::string_view fallback, int weight) {
  if (!family.empty()) {
    FontMatch m = match(family, weight);
    if (sameIgnoringCase(m.family, family)) return m;
  }
  return match(fallback, weight);
}

}  // namespace os
