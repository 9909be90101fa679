#include "os/posix/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <mutex>

#include "base/failure.h"
#include "base/ignoring_case.h"
#include "os/posix/loaded_library.h"
#include "os/posix/missing_library.h"

namespace os {

using base::Failure;
using base::sameIgnoringCase;
namespace {

// Fontconfig, loaded by the first lookup: it and its libraries then load on
// the thread that needs fonts, not before main while the window waits.
struct Fontconfig {
  decltype(&::FcPatternCreate) patternCreate;
  decltype(&::FcPatternDestroy) patternDestroy;
  decltype(&::FcPatternAddString) patternAddString;
  decltype(&::FcPatternAddInteger) patternAddInteger;
  decltype(&::FcPatternGetString) patternGetString;
  decltype(&::FcWeightFromOpenType) weightFromOpenType;
  decltype(&::FcConfigSubstitute) configSubstitute;
  decltype(&::FcDefaultSubstitute) defaultSubstitute;
  decltype(&::FcFontMatch) fontMatch;
  decltype(&::FcFontSort) fontSort;
  decltype(&::FcFontSetDestroy) fontSetDestroy;
  std::string problem;  // empty: loaded
};

Fontconfig load() {
  Fontconfig fc{};
  LoadedLibrary found("libfontconfig.so.1", "fontconfig");
  found.find("FcPatternCreate", fc.patternCreate);
  found.find("FcPatternDestroy", fc.patternDestroy);
  found.find("FcPatternAddString", fc.patternAddString);
  found.find("FcPatternAddInteger", fc.patternAddInteger);
  found.find("FcPatternGetString", fc.patternGetString);
  found.find("FcWeightFromOpenType", fc.weightFromOpenType);
  found.find("FcConfigSubstitute", fc.configSubstitute);
  found.find("FcDefaultSubstitute", fc.defaultSubstitute);
  found.find("FcFontMatch", fc.fontMatch);
  found.find("FcFontSort", fc.fontSort);
  found.find("FcFontSetDestroy", fc.fontSetDestroy);
  fc.problem = found.problem();
  return fc;
}

const Fontconfig& fontconfig() {
  static const Fontconfig fc = load();
  if (!fc.problem.empty()) {
    throw MissingLibrary(fc.problem, "fontconfig", "finds the fonts of its text",
                         {"libfontconfig1", "fontconfig", "fontconfig"});
  }
  return fc;
}

// fontconfig's start (its configuration and caches read, on the first
// question) is made once, by whichever worker asks first.
std::mutex asking;

struct PatternDeleter {
  void operator()(FcPattern* p) const { fontconfig().patternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

struct FontSetDeleter {
  void operator()(FcFontSet* s) const { fontconfig().fontSetDestroy(s); }
};
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;

PatternPtr question(const Fontconfig& fc, const std::string& family, int weight) {
  PatternPtr pattern(fc.patternCreate());
  fc.patternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  fc.patternAddInteger(pattern.get(), FC_WEIGHT, static_cast<int>(fc.weightFromOpenType(weight)));
  fc.patternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
  fc.configSubstitute(nullptr, pattern.get(), FcMatchPattern);
  fc.defaultSubstitute(pattern.get());
  return pattern;
}

std::optional<FontMatch> answer(const Fontconfig& fc, FcPattern* font) {
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  if (!font || fc.patternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
  fc.patternGetString(font, FC_FAMILY, 0, &family);
  return FontMatch{reinterpret_cast<const char*>(file),
                   family ? reinterpret_cast<const char*>(family) : ""};
}

std::optional<FontMatch> match(const std::string& family, int weight) {
  const Fontconfig& fc = fontconfig();
  const std::lock_guard held(asking);
  const PatternPtr pattern = question(fc, family, weight);
  FcResult result = FcResultNoMatch;
  const PatternPtr found(fc.fontMatch(nullptr, pattern.get(), &result));
  return answer(fc, found.get());
}

// Every face fontconfig has, in its order for `family` (untrimmed: the
// family's other weights add no letters, yet may be what is left).
std::vector<FontMatch> sorted(const std::string& family, int weight) {
  const Fontconfig& fc = fontconfig();
  const std::lock_guard held(asking);
  const PatternPtr pattern = question(fc, family, weight);
  FcResult result = FcResultNoMatch;
  const FontSetPtr set(fc.fontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
  std::vector<FontMatch> faces;
  for (int i = 0; set && i < set->nfont; ++i) {
    if (std::optional<FontMatch> face = answer(fc, set->fonts[i])) faces.push_back(*face);
  }
  return faces;
}

}  // namespace

FontCandidates::FontCandidates(std::string_view family, FontFallbacks fallbacks, int weight)
    : fallbacks_(!fallbacks.empty()), weight_(weight) {
  if (!family.empty()) names_.emplace_back(family);
  for (std::string_view fallback : fallbacks) names_.emplace_back(fallback);
}

// The generic family takes whatever fontconfig answers; a named one only
// its own faces.
bool FontCandidates::generic(std::size_t name) const {
  return fallbacks_ && name + 1 == names_.size();
}

std::optional<FontMatch> FontCandidates::next() {
  while (name_ < names_.size()) {
    const std::string& name = names_[name_];
    const bool anyFamily = generic(name_);
    if (!matched_) {
      matched_ = true;
      const std::optional<FontMatch> found = match(name, weight_);
      // Another family's face: fontconfig has none of this one.
      if (found && (anyFamily || sameIgnoringCase(found->family, name))) {
        if (named_.insert(found->file).second) return found;
        continue;
      }
    } else {
      if (!sorted_) {
        sorted_ = true;
        rest_ = sorted(name, weight_);
        restAt_ = 0;
      }
      while (restAt_ < rest_.size()) {
        const FontMatch& face = rest_[restAt_++];
        if ((anyFamily || sameIgnoringCase(face.family, name)) && named_.insert(face.file).second) {
          return face;
        }
      }
    }
    ++name_;
    matched_ = sorted_ = false;
    rest_.clear();
  }
  return std::nullopt;
}

FontMatch findFont(std::string_view family, FontFallbacks fallbacks, int weight) {
  if (std::optional<FontMatch> found = FontCandidates(family, fallbacks, weight).next()) {
    return *found;
  }
  throw Failure("no font found for " + std::string(family));
}

}  // namespace os
