// Starts a program and times it from exec, as a user sees it: its window
// mapped, its finished picture on screen, a click answered by a started
// program, and the CPU it takes while idle. Prints "name value" lines.
//
// frame_watch [--calibrate PPM | --reference PPM] [--click X,Y | --key KEYSYM]
//             [--stamp FILE] [--cpu FROM_MS-TO_MS]... [--hold MS] -- PROGRAM [ARG]...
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
// Long enough for any start-up work after the first frame to be over.
constexpr std::int64_t kCalibrationDelayNs = 2'000 * kNsPerMs;
// Between pointing at a label and clicking it, so that the program has
// handled the pointer's arrival and is idle when the click comes.
constexpr std::int64_t kSettleNs = 300 * kNsPerMs;
constexpr int kEndTimeoutMs = 5'000;

struct Options {
  std::string calibrate, reference, key, stamp;
  std::optional<std::pair<int, int>> click;
  std::vector<std::pair<int, int>> cpuWindows;  // ms after exec
  int holdMs = 0;
  std::vector<std::string> program;
};

[[noreturn]] void usage() {
  std::fprintf(stderr,
               "usage: frame_watch [--calibrate PPM | --reference PPM] [--click X,Y | --key "
               "KEYSYM] [--stamp FILE] [--cpu FROM_MS-TO_MS]... [--hold MS] -- PROGRAM [ARG]...\n");
  std::exit(2);
}

std::pair<int, int> numberPair(const std::string& text, char separator) {
  const auto at = text.find(separator);
  if (at == std::string::npos) usage();
  return {std::stoi(text.substr(0, at)), std::stoi(text.substr(at + 1))};
}

Options parse(int argc, char** argv) {
  static const option longOptions[] = {{"calibrate", required_argument, nullptr, 'c'},
                                       {"reference", required_argument, nullptr, 'r'},
                                       {"click", required_argument, nullptr, 'k'},
                                       {"key", required_argument, nullptr, 'K'},
                                       {"stamp", required_argument, nullptr, 's'},
                                       {"cpu", required_argument, nullptr, 'u'},
                                       {"hold", required_argument, nullptr, 'h'},
                                       {nullptr, 0, nullptr, 0}};
  Options o;
  // "+": the program's own options are not ours.
  for (int c; (c = getopt_long(argc, argv, "+", longOptions, nullptr)) != -1;) {
    switch (c) {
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
      default:
        usage();
    }
  }
  o.program.assign(argv + optind, argv + argc);
  const bool input = o.click || !o.key.empty();
  if (o.program.empty() || (!o.calibrate.empty() && !o.reference.empty()) ||
      (input && o.calibrate.empty() && o.reference.empty()) || (input != !o.stamp.empty())) {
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

// Runs the measurements on a started program; false if one of them failed.
bool measure(const Options& o, const Picture& reference, XWatch& x, Child& child, std::int64_t t0,
             pid_t& program) {
  const auto mapped =
      x.waitForMap(child.pid(), t0 + kMapTimeoutNs, [&] { return child.running(); });
  if (!mapped) {
    std::fprintf(stderr, "frame_watch: no window was mapped\n");
    return false;
  }
  // The window's owner, not a wrapper such as /usr/bin/time, is what we end and weigh.
  if (mapped->pid != 0) program = mapped->pid;
  print("map_ms", toMs(mapped->atNs - t0));

  if (!o.calibrate.empty()) {
    sleepUntilNs(mapped->atNs + kCalibrationDelayNs);
    const auto picture = x.capture(mapped->window);
    if (!picture) return false;
    writePpm(*picture, o.calibrate);
  } else if (!o.reference.empty()) {
    const auto shown = x.waitForPicture(mapped->window, reference, mapped->atNs + kFrameTimeoutNs);
    if (!shown) {
      std::fprintf(stderr, "frame_watch: the window never showed the reference picture\n");
      return false;
    }
    print("frame_ms", toMs(*shown - t0));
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
  return true;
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

    // Ended as a user's desktop would end it; SDL takes this as a request to quit.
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
