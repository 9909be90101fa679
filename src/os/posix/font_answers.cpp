#include "os/posix/font_answers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace os {
namespace {

constexpr const char* kHeader = "dvremar-launcher font answers 1";

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// $VARIABLE, or $HOME/fallback where it is unset or empty.
std::string xdgFolder(const char* variable, const char* fallback) {
  std::string folder = environment(variable);
  if (folder.empty() && !environment("HOME").empty()) folder = environment("HOME") + fallback;
  return folder;
}

// A path's identity and time, or "-" where there is none.
std::string stamp(const std::string& path) {
  struct stat s {};
  if (path.empty() || ::stat(path.c_str(), &s) != 0) return "-";
  std::ostringstream out;
  out << s.st_ino << ':' << s.st_size << ':' << s.st_mtim.tv_sec << '.' << s.st_mtim.tv_nsec;
  return out.str();
}

bool exists(const std::string& path) {
  struct stat s {};
  return ::stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

}  // namespace

std::string fontconfigStamp() {
  std::string line;
  for (const char* name :
       {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FC_LANG", "LC_ALL", "LC_CTYPE",
        "LANG", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
    line += std::string(name) + '=' + environment(name) + ' ';
  }
  const std::string config = xdgFolder("XDG_CONFIG_HOME", "/.config");
  const std::string data = xdgFolder("XDG_DATA_HOME", "/.local/share");
  const std::string cache = xdgFolder("XDG_CACHE_HOME", "/.cache");
  const std::string home = environment("HOME");
  // A font installed changes its folder and, once fontconfig has seen it,
  // fontconfig's cache folders; a setting changes its file or conf.d.
  for (const std::string& path :
       {std::string("/etc/fonts"), std::string("/etc/fonts/fonts.conf"),
        std::string("/etc/fonts/conf.d"), std::string("/var/cache/fontconfig"),
        std::string("/usr/share/fonts"), std::string("/usr/local/share/fonts"),
        config + "/fontconfig", config + "/fontconfig/fonts.conf", config + "/fontconfig/conf.d",
        cache + "/fontconfig", data + "/fonts", home + "/.fonts", home + "/.fonts.conf",
        home + "/.fonts.conf.d", home + "/.fontconfig", environment("FONTCONFIG_FILE")}) {
    line += stamp(path) + ' ';
  }
  return line;
}

std::string fontAnswersPath() {
  const std::string cache = xdgFolder("XDG_CACHE_HOME", "/.cache");
  if (cache.empty() || cache.front() != '/') return {};
  return cache + "/dvremar-launcher/font-answers";
}

FontAnswers::FontAnswers(std::string path, std::string stamp)
    : path_(std::move(path)), stamp_(std::move(stamp)) {
  if (path_.empty()) return;
  std::ifstream in(path_);
  std::string line;
  if (!std::getline(in, line) || line != kHeader) return;
  if (!std::getline(in, line) || line != stamp_) return;
  std::map<Question, FontMatch> answers;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Question q;
    FontMatch m;
    std::string weight;
    if (!std::getline(fields, q.family, '\t') || !std::getline(fields, q.fallbacks, '\t') ||
        !std::getline(fields, weight, '\t') || !std::getline(fields, m.file, '\t') ||
        !std::getline(fields, m.family) || weight.empty()) {
      return;  // not of this format: asked anew
    }
    q.weight = std::atoi(weight.c_str());
    answers.emplace(std::move(q), std::move(m));
  }
  answers_ = std::move(answers);
}

std::optional<FontMatch> FontAnswers::find(const Question& question) const {
  const auto found = answers_.find(question);
  if (found == answers_.end() || !exists(found->second.file)) return std::nullopt;
  return found->second;
}

void FontAnswers::add(const Question& question, const FontMatch& answer) {
  // Tabs and line ends would not read back.
  for (const std::string* text :
       {&question.family, &question.fallbacks, &answer.file, &answer.family}) {
    if (text->find_first_of("\t\n") != std::string::npos) return;
  }
  answers_[question] = answer;
  save();
}

void FontAnswers::save() const {
  if (path_.empty()) return;
  const std::string folder = path_.substr(0, path_.rfind('/'));
  ::mkdir(folder.substr(0, folder.rfind('/')).c_str(), 0700);
  ::mkdir(folder.c_str(), 0700);
  const std::string temporary = path_ + "." + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << kHeader << '\n' << stamp_ << '\n';
    for (const auto& [q, m] : answers_) {
      out << q.family << '\t' << q.fallbacks << '\t' << q.weight << '\t' << m.file << '\t'
          << m.family << '\n';
    }
    if (!out.flush()) {
      ::unlink(temporary.c_str());
      return;
    }
  }
  if (::rename(temporary.c_str(), path_.c_str()) != 0) ::unlink(temporary.c_str());
}

}  // namespace os
