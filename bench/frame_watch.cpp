// Starts a program and times it from exec, as a user sees it: its window
// mapped, its finished picture on screen, a click answered by a started
// program, the CPU it takes while idle, its peak memory, and how long a click
// that ends it takes to take its window away and to end it. Prints "name
// value" lines.
//
// frame_watch [--title TITLE] [--calibrate PPM | --reference PPM [--unfinished]]
//             [--click X,Y | --key KEYSYM] [--stamp FILE] [--cpu FROM_MS-TO_MS]...
//             [--hold MS] [--memory] [--end-click X,Y] -- PROGRAM [ARG]...
//
// The program measured is the window's owner (its _NET_WM_PID): under Wine,
// the process that runs the .exe, not a wrapper that started it.
#include <getopt.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"
#include "clock.h"
#include "window_picture.h"
#include "x_watch.h"

namespace {

using namespace bench;

constexpr std::int64_t kMapTimeoutNs = 10'000 * kNsPerMs;
constexpr std::int64_t kFrameTimeoutNs = 10'000 * kNsPerMs;
constexpr std::int64_t kStampTimeoutNs = 5'000 * kNsPerMs;
// Long enough for any start-up work after the first frame to be over; and
// then the window must have been left alone this long, as some programs
// (under Wine) are still drawing by then.
constexpr std::int64_t kCalibrationDelayNs = 2'000 * kNsPerMs;
constexpr std::int64_t kCalibrationQuietNs = 1'000 * kNsPerMs;
constexpr std::int64_t kCalibrationTimeoutNs = 10'000 * kNsPerMs;
// Between pointing at a label and clicking it, so that the program has
// handled the pointer's arrival and is idle when the click comes.
constexpr std::int64_t kSettleNs = 300 * kNsPerMs;
constexpr int kEndTimeoutMs = 5'000;
// A program that hangs on its way out is reported as not ended after this.
constexpr std::int64_t kClickEndTimeoutNs = 10'000 * kNsPerMs;

struct Options {
  std::string title, calibrate, reference, key, stamp;
  bool unfinished = false, memory = false;
  std::optional<std::pair<int, int>> click, endClick;
  std::vector<std::pair<int, int>> cpuWindows;  // ms after exec
  int holdMs = 0;
  std::vector<std::string> program;
};

[[noreturn]] void usage() {
  std::fprintf(stderr,
               "usage: frame_watch [--title TITLE] [--calibrate PPM | --reference PPM "
               "[--unfinished]] [--click X,Y | --key KEYSYM] [--stamp FILE] [--cpu "
               "FROM_MS-TO_MS]... [--hold MS] [--memory] [--end-click X,Y] -- PROGRAM [ARG]...\n");
  std::exit(2);
}

std::pair<int, int> numberPair(const std::string& text, char separator) {
  const auto at = text.find(separator);
  if (at == std::string::npos) usage();
  return {std::stoi(text.substr(0, at)), std::stoi(text.substr(at + 1))};
}

Options parse(int argc, char** argv) {
  static const option longOptions[] = {{"title", required_argument, nullptr, 't'},
                                       {"calibrate", required_argument, nullptr, 'c'},
                                       {"reference", required_argument, nullptr, 'r'},
                                       {"click", required_argument, nullptr, 'k'},
                                       {"key", required_argument, nullptr, 'K'},
                                       {"stamp", required_argument, nullptr, 's'},
                                       {"cpu", required_argument, nullptr, 'u'},
                                       {"hold", required_argument, nullptr, 'h'},
                                       {"unfinished", no_argument, nullptr, 'U'},
                                       {"memory", no_argument, nullptr, 'm'},
                                       {"end-click", required_argument, nullptr, 'e'},
                                       {nullptr, 0, nullptr, 0}};
  Options o;
  // "+": the program's own options are not ours.
  for (int c; (c = getopt_long(argc, argv, "+", longOptions, nullptr)) != -1;) {
    switch (c) {
      case 't':
        o.title = optarg;
        break;
      case 'c':
        o.calibrate = optarg;
        break;
      case 'r':
        o.reference = optarg;
        break;
      case 'k':
        o.click = numberPair(optarg, ',');
        break;
      case 'K':
        o.key = optarg;
        break;
      case 's':
        o.stamp = optarg;
        break;
      case 'u':
        o.cpuWindows.push_back(numberPair(optarg, '-'));
        break;
      case 'h':
        o.holdMs = std::stoi(optarg);
        break;
      case 'U':
        o.unfinished = true;
        break;
      case 'm':
        o.memory = true;
        break;
      case 'e':
        o.endClick = numberPair(optarg, ',');
        break;
      default:
        usage();
    }
  }
  o.program.assign(argv + optind, argv + argc);
  const bool input = o.click || !o.key.empty();
  if (o.program.empty() || (!o.calibrate.empty() && !o.reference.empty()) ||
      (input && o.calibrate.empty() && o.reference.empty()) || (input != !o.stamp.empty()) ||
      (o.unfinished && o.reference.empty())) {
    usage();
  }
  return o;
}

void print(const char* name, double ms) {
  std::printf("%s %.2f\n", name, ms);
  std::fflush(stdout);
}

// The stub program's CLOCK_MONOTONIC nanoseconds, once it has written them.
std::optional<std::int64_t> waitForStamp(const std::string& path, std::int64_t deadlineNs) {
  while (nowNs() < deadlineNs) {
    std::ifstream in(path);
    long long stamp = 0;
    if (in >> stamp) return stamp;
    sleepUntilNs(nowNs() + kNsPerMs);
  }
  return std::nullopt;
}

struct Ending {
  std::int64_t unmappedNs, goneNs;  // after the click
};

// Clicks at (x, y) in the window and waits for the window to go from the
// screen and the program to end; its peak memory is read until then. Nullopt
// if that was not so by the time-out (the program is then killed).
std::optional<Ending> endByClick(XWatch& x, Window window, std::pair<int, int> at, Child& child,
                                 pid_t program, std::optional<long>& peakKiB) {
  const auto gone = [&] { return program == child.pid() ? !child.running() : ended(program); };
  x.pointInto(window, at.first, at.second);
  sleepUntilNs(nowNs() + kSettleNs);
  const std::int64_t sent = x.clickLeftButton();
  std::optional<std::int64_t> goneNs;
  for (;;) {
    const auto unmapped = x.unmappedAt(window);
    if (!goneNs && gone()) goneNs = nowNs();
    if (unmapped && goneNs) return Ending{*unmapped - sent, *goneNs - sent};
    if (nowNs() >= sent + kClickEndTimeoutNs) {
      std::fprintf(stderr, "frame_watch: the %s %.0f s after the click\n",
                   goneNs ? "window was still mapped" : "program had not ended",
                   toMs(kClickEndTimeoutNs) / 1000);
      if (!goneNs) ::kill(program, SIGKILL);
      return std::nullopt;
    }
    if (!goneNs) {
      if (const auto peak = peakResidentKiB(program)) peakKiB = peak;
    }
    sleepUntilNs(nowNs() + kNsPerMs);
  }
}

// Runs the measurements on a started program; false if one of them failed.
bool measure(const Options& o, const Picture& reference, XWatch& x, Child& child, std::int64_t t0,
             pid_t& program) {
  const auto mapped = x.waitForMap(
      child.pid(), t0 + kMapTimeoutNs, [&] { return child.running(); }, o.title);
  if (!mapped) {
    std::fprintf(stderr, "frame_watch: no window%s%s%s was mapped\n", o.title.empty() ? "" : " \"",
                 o.title.c_str(), o.title.empty() ? "" : "\"");
    return false;
  }
  // The window's owner, not a wrapper such as /usr/bin/time, is what we end and weigh.
  if (mapped->pid != 0) program = mapped->pid;
  print("map_ms", toMs(mapped->atNs - t0));

  if (!o.calibrate.empty()) {
    sleepUntilNs(mapped->atNs + kCalibrationDelayNs);
    if (!x.waitForQuiet(mapped->window, kCalibrationQuietNs, nowNs() + kCalibrationTimeoutNs)) {
      std::fprintf(stderr, "frame_watch: the window was never drawn, or never stopped changing\n");
      return false;
    }
    const auto picture = x.capture(mapped->window);
    if (!picture) return false;
    // An unpainted window is black: as a reference it would pass any run.
    if (looksBlack(*picture)) {
      std::fprintf(stderr, "frame_watch: the window settled black: nothing was drawn in it\n");
      return false;
    }
    writePpm(*picture, o.calibrate);
  } else if (!o.reference.empty()) {
    const auto shown =
        x.waitForPicture(mapped->window, reference, mapped->atNs + kFrameTimeoutNs, o.unfinished);
    if (!shown) {
      std::fprintf(stderr, "frame_watch: the window never showed the reference picture\n");
      return false;
    }
    print("frame_ms", toMs(shown->atNs - t0));
    if (o.unfinished) {
      std::printf("unfinished_black %d\nunfinished_other %d\n", shown->blackCaptures,
                  shown->otherCaptures);
    }
  }

  if (!o.stamp.empty()) {
    const auto [px, py] = o.click.value_or(std::pair{1, 1});
    x.pointInto(mapped->window, px, py);
    sleepUntilNs(nowNs() + kSettleNs);
    const std::int64_t sent = o.click ? x.clickLeftButton() : x.pressKey(o.key.c_str());
    const auto stamp = waitForStamp(o.stamp, sent + kStampTimeoutNs);
    if (!stamp) {
      std::fprintf(stderr, "frame_watch: the started program left no stamp\n");
      return false;
    }
    print("click_ms", toMs(*stamp - sent));
  }

  for (const auto& [from, to] : o.cpuWindows) {
    sleepUntilNs(t0 + from * kNsPerMs);
    const auto before = cpuMs(program);
    sleepUntilNs(t0 + to * kNsPerMs);
    const auto after = cpuMs(program);
    if (!before || !after) return false;
    std::printf("cpu_ms %d-%d %.0f\n", from, to, *after - *before);
  }
  sleepUntilNs(nowNs() + o.holdMs * kNsPerMs);

  std::optional<long> peakKiB = peakResidentKiB(program);
  bool endedInTime = true;
  if (o.endClick) {
    const auto ending = endByClick(x, mapped->window, *o.endClick, child, program, peakKiB);
    if (ending) {
      print("end_unmap_ms", toMs(ending->unmappedNs));
      print("end_ms", toMs(ending->goneNs));
    }
    endedInTime = ending.has_value();
  }
  if (o.memory) {
    if (!peakKiB) return false;
    std::printf("vmhwm_mib %.1f\n", static_cast<double>(*peakKiB) / 1024);
  }
  return endedInTime;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = parse(argc, argv);
    XWatch x;
    if (!options.stamp.empty()) {
      std::filesystem::remove(options.stamp);
      setenv("BENCH_STAMP", options.stamp.c_str(), 1);
    }
    // Read before the start: the program gets the machine to itself.
    const Picture reference = options.reference.empty() ? Picture{} : readPpm(options.reference);
    const std::int64_t t0 = nowNs();
    Child child(options.program);
    pid_t program = child.pid();
    const bool measured = measure(options, reference, x, child, t0, program);

    // Ended as a user's desktop would end it, unless a click did; SDL takes
    // this as a request to quit.
    if (child.running()) ::kill(program, SIGTERM);
    const auto status = child.waitFor(kEndTimeoutMs);
    std::printf("status %s\n", status ? describeStatus(*status).c_str() : "still running, killed");
    if (!status && program != child.pid()) ::kill(program, SIGKILL);
    return measured && status ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "frame_watch: %s\n", e.what());
    return 1;
  }
}
