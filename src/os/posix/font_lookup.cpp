#include "os/posix/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <mutex>
#include <optional>

#include "base/failure.h"
#include "base/ignoring_case.h"
#include "os/posix/font_answers.h"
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

struct PatternDeleter {
  void operator()(FcPattern* p) const { fontconfig().patternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

FontMatch match(std::string_view family, int weight) {
  const Fontconfig& fc = fontconfig();
  PatternPtr pattern(fc.patternCreate());
  const std::string name(family);
  fc.patternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  fc.patternAddInteger(pattern.get(), FC_WEIGHT, static_cast<int>(fc.weightFromOpenType(weight)));
  fc.patternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
  fc.configSubstitute(nullptr, pattern.get(), FcMatchPattern);
  fc.defaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  PatternPtr found(fc.fontMatch(nullptr, pattern.get(), &result));
  FcChar8* file = nullptr;
  FcChar8* foundFamily = nullptr;
  if (!found || fc.patternGetString(found.get(), FC_FILE, 0, &file) != FcResultMatch) {
    throw Failure("no font found for " + name);
  }
  fc.patternGetString(found.get(), FC_FAMILY, 0, &foundFamily);
  return {reinterpret_cast<const char*>(file),
          foundFamily ? reinterpret_cast<const char*>(foundFamily) : ""};
}

}  // namespace

namespace {

FontMatch askFontconfig(std::string_view family, FontFallbacks fallbacks, int weight) {
  if (!family.empty()) {
    FontMatch m = match(family, weight);
    if (sameIgnoringCase(m.family, family)) return m;
  }
  for (std::size_t i = 0; i < fallbacks.size(); ++i) {
    FontMatch m = match(fallbacks[i], weight);
    if (i + 1 == fallbacks.size() || sameIgnoringCase(m.family, fallbacks[i])) return m;
  }
  throw Failure("no font found for " + std::string(family));
}

}  // namespace

// fontconfig is asked only what it has not answered under the same stamp.
FontMatch findFont(std::string_view family, FontFallbacks fallbacks, int weight) {
  static std::mutex lock;
  const std::lock_guard held(lock);
  static FontAnswers answers(fontAnswersPath(), fontconfigStamp());
  FontAnswers::Question question{std::string(family), {}, weight};
  for (std::string_view fallback : fallbacks) {
    if (!question.fallbacks.empty()) question.fallbacks += ',';
    question.fallbacks += fallback;
  }
  if (std::optional<FontMatch> known = answers.find(question)) return *known;
  FontMatch found = askFontconfig(family, fallbacks, weight);
  answers.add(question, found);
  return found;
}

}  // namespace os
