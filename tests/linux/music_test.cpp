// Plays the real theme through SDL's disk audio driver and reads back what
// reached the "device". This executable sits in a game folder of its own,
// beside launch_res/ with both themes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <fstream>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

#include "backends/offscreen/offscreen_runtime.h"
#include "backends/sound/mixer_music_device.h"
#include "forms/forwarding_music_device.h"
#include "forms/gated_music_device.h"
#include "forms/multimedia_control.h"
#include "forms/multimedia_properties.h"
#include "forms/window_shown.h"
#include "launcher/o_dark.h"
#include "launcher/o_dark_design.h"
#include "os/posix/files.h"
#include "temp_dir.h"
#include "theme_sequence.h"

namespace {

using namespace launcher::control;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WorkingDirectory;

constexpr int kRate = MIX_DEFAULT_FREQUENCY;
constexpr double kFirstThemeSeconds = 3.0;
constexpr double kSecondThemeSeconds = 4.0;

// Seconds between the first and the last audible sample of a 16-bit stereo
// recording, and the audible time in all.
struct Heard {
  double span = 0;
  double audible = 0;
};

Heard listen(const std::filesystem::path& raw) {
  std::vector<std::int16_t> samples(std::filesystem::file_size(raw) / 2);
  std::ifstream(raw, std::ios::binary)
      .read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * 2));
  constexpr int kThreshold = 300;
  std::size_t first = samples.size(), last = 0, loudFrames = 0;
  constexpr std::size_t kWindow = 441 * 2;  // 10 ms of stereo samples
  for (std::size_t start = 0; start + kWindow <= samples.size(); start += kWindow) {
    bool loud = false;
    for (std::size_t i = start; i < start + kWindow; ++i) loud |= std::abs(samples[i]) > kThreshold;
    if (!loud) continue;
    first = std::min(first, start);
    last = start + kWindow;
    ++loudFrames;
  }
  if (first >= last) return {};
  return {double(last - first) / 2 / kRate, double(loudFrames * kWindow) / 2 / kRate};
}

// Waits up to 20 s for the music to play out and the audio device to be let go.
bool waitForSilence(const forms::MultimediaControl& cmpc) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((cmpc.isPlaying() || SDL_WasInit(SDL_INIT_AUDIO)) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return !cmpc.isPlaying() && !SDL_WasInit(SDL_INIT_AUDIO);
}

class MusicTest : public ::testing::Test {
 protected:
  TempDir game_;
  TempDir output_;
  ScopedEnv audio_{"SDL_AUDIODRIVER", "disk"};
  ScopedEnv audioFile_{"SDL_DISKAUDIOFILE", (output_ / "heard.raw").c_str()};
  ScopedEnv audioDelay_{"SDL_DISKAUDIODELAY", "1"};  // far faster than real time

  // Starts the launcher in a game folder and lets the theme play out.
  Heard startAndListen(bool firstGameInstalled) {
    if (firstGameInstalled) game_.write("dvremar.exe", "MZ");
    {
      WorkingDirectory cwd(game_.path());
      offscreen::OffscreenRuntime runtime(launcher::oDarkDesign(), 1.0);
      launcher::oDark form(runtime.host());
      runtime.start(form);
      const auto* cmpc = runtime.host().multimediaControl(launcher::control::cmpc);
      EXPECT_NE(cmpc, nullptr);
      EXPECT_EQ(cmpc->error(), "");
      // A repeat would keep it playing, and then show in the span heard.
      EXPECT_TRUE(waitForSilence(*cmpc)) << "the theme never ended";
    }
    return listen(output_ / "heard.raw");
  }
};

TEST_F(MusicTest, FirstEditionPlaysItsThemeOnce) {
  const Heard heard = startAndListen(true);
  EXPECT_NEAR(heard.span, kFirstThemeSeconds, 0.25);
  EXPECT_GT(heard.audible, kFirstThemeSeconds * 0.8);
}

TEST_F(MusicTest, SecondEditionPlaysItsThemeOnce) {
  const Heard heard = startAndListen(false);
  EXPECT_NEAR(heard.span, kSecondThemeSeconds, 0.25);
  EXPECT_GT(heard.audible, kSecondThemeSeconds * 0.8);
}

// Playback problems are the control's own business: they never raise, so the
// edition follows the installed game alone.
// Nor does it keep the audio device busy for music that cannot play. What
// is not a regular file is refused before it is opened: a FIFO (like storage
// that hangs) would otherwise hold the worker for ever.
TEST(MultimediaControl, RecordsUnplayableMusicWithoutRaisingAndLetsTheDeviceGo) {
  ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  TempDir dir;
  const auto notMusic = dir.write("noise.mp3", std::string(4096, '\x55'));
  const auto empty = dir.write("empty.mp3", "");
  ASSERT_EQ(::mkfifo((dir / "pipe.mp3").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder.mp3");
  for (const auto& file :
       {dir / "missing.mp3", notMusic, empty, dir / "pipe.mp3", dir / "folder.mp3"}) {
    SCOPED_TRACE(file);
    forms::MultimediaControl cmpc(std::make_unique<sound::MixerMusicDevice>());
    cmpc.setProperty(21, std::string("MPEGVideo"));
    cmpc.setProperty(22, file.string());
    EXPECT_NO_THROW(cmpc.setProperty(23, std::string("Open")));
    EXPECT_NE(cmpc.error(), "");
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO)) << "the audio device stays taken";
    EXPECT_NO_THROW(cmpc.setProperty(23, std::string("Play")));
    EXPECT_FALSE(cmpc.isPlaying());
  }
}

// Game folders from Windows media: "Launch_Res/DVREMAR1.MP3" below the game
// folder is the theme, while the exact name wins where both are there.
TEST(MultimediaControl, FindsTheThemeInOtherLetterCaseBelowTheGameFolder) {
  ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  const auto theme = std::filesystem::path(os::launcherDirectory()) / "launch_res/dvremar1.mp3";
  TempDir game;
  std::filesystem::create_directories(game / "Launch_Res");
  std::filesystem::copy_file(theme, game / "Launch_Res/DVREMAR1.MP3");
  forms::MultimediaControl cmpc(std::make_unique<sound::MixerMusicDevice>(game.path().string()));
  cmpc.setProperty(21, std::string("MPEGVideo"));
  cmpc.setProperty(22, (game / "launch_res/dvremar1.mp3").string());
  cmpc.setProperty(23, std::string("Open"));
  EXPECT_EQ(cmpc.error(), "");
  EXPECT_TRUE(cmpc.isOpen());

  game.write("launch_res/dvremar1.mp3", "not music");
  cmpc.setProperty(23, std::string("Open"));
  EXPECT_NE(cmpc.error(), "") << "the exact name must be taken first";
}

TEST(MultimediaControl, NoAudioDeviceIsRecordedNotRaised) {
  ScopedEnv audio("SDL_AUDIODRIVER", "no-such-driver");
  forms::MultimediaControl cmpc(std::make_unique<sound::MixerMusicDevice>());
  cmpc.setProperty(21, std::string("MPEGVideo"));
  cmpc.setProperty(22, os::launcherDirectory() + "/launch_res/dvremar1.mp3");
  EXPECT_NO_THROW(cmpc.setProperty(23, std::string("Open")));
  EXPECT_NE(cmpc.error(), "");
  EXPECT_FALSE(cmpc.isOpen());
}

// The launcher's own writes, with its commands in other letter cases.
TEST(MultimediaControl, CommandsIgnoreLetterCaseAndSettingsAreKept) {
  ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  forms::MultimediaControl cmpc(std::make_unique<sound::MixerMusicDevice>());
  for (auto& [id, value] :
       testing_support::themeSequence(os::launcherDirectory() + "/launch_res/dvremar1.mp3")) {
    if (id == forms::mci::kCommand) {
      // "close" to "CLOSE", "Open" to "oPEN", "Play" to "pLAY".
      for (char& letter : std::get<std::string>(value)) {
        letter = std::isupper(static_cast<unsigned char>(letter)) ? char(std::tolower(letter))
                                                                  : char(std::toupper(letter));
      }
    }
    cmpc.setProperty(id, value);
  }
  EXPECT_EQ(cmpc.error(), "");
  EXPECT_TRUE(cmpc.isOpen());
  EXPECT_TRUE(cmpc.isPlaying());
  EXPECT_EQ(cmpc.updateInterval(), 0);
  EXPECT_TRUE(cmpc.notify());
  EXPECT_FALSE(cmpc.wait());
  cmpc.setProperty(forms::mci::kCommand, std::string("cLoSe"));
  EXPECT_FALSE(cmpc.isOpen());
  EXPECT_FALSE(cmpc.isPlaying());
}

// An idle launcher must not keep the sound card busy mixing silence.
TEST_F(MusicTest, AudioDeviceIsLetGoOnceTheThemeHasPlayed) {
  forms::MultimediaControl cmpc(std::make_unique<sound::MixerMusicDevice>());
  cmpc.setProperty(21, std::string("MPEGVideo"));
  cmpc.setProperty(22, os::launcherDirectory() + "/launch_res/dvremar1.mp3");
  cmpc.setProperty(23, std::string("Open"));
  cmpc.setProperty(23, std::string("Play"));
  EXPECT_TRUE(cmpc.isPlaying());
  EXPECT_TRUE(SDL_WasInit(SDL_INIT_AUDIO));
  EXPECT_TRUE(waitForSilence(cmpc));
  EXPECT_TRUE(cmpc.isOpen());
  cmpc.setProperty(23, std::string("Play"));  // the file is still open: it plays again
  EXPECT_EQ(cmpc.error(), "");
  EXPECT_TRUE(cmpc.isPlaying());
}

void openAndPlayTheFirstTheme(forms::MultimediaControl& cmpc) {
  cmpc.setProperty(21, std::string("MPEGVideo"));
  cmpc.setProperty(22, os::launcherDirectory() + "/launch_res/dvremar1.mp3");
  cmpc.setProperty(23, std::string("Open"));
  cmpc.setProperty(23, std::string("Play"));
}

// Passes all on to the device below, and tells when a load first came: the
// moment the control's worker reached that device.
class LoadArrival : public forms::ForwardingMusicDevice {
 public:
  using ForwardingMusicDevice::ForwardingMusicDevice;
  std::shared_future<void> arrived() const { return arrived_; }

  std::string load(const std::string& file) override {
    std::call_once(once_, [this] { arrival_.set_value(); });
    return ForwardingMusicDevice::load(file);
  }

 private:
  std::once_flag once_;
  std::promise<void> arrival_;
  std::shared_future<void> arrived_ = arrival_.get_future().share();
};

// At start-up the theme's library and the audio device wait for the window:
// then the theme plays, once and whole.
TEST_F(MusicTest, ThemeWaitsForTheWindowThenPlaysOnce) {
  forms::WindowShown shown;
  {
    auto device = std::make_unique<LoadArrival>(std::make_unique<forms::GatedMusicDevice>(
        std::make_unique<sound::MixerMusicDevice>(), shown.future()));
    const auto arrived = device->arrived();
    forms::MultimediaControl cmpc(std::move(device));
    openAndPlayTheFirstTheme(cmpc);
    EXPECT_EQ(arrived.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the worker never came to load the theme";
    // Nothing marks a worker that waits: only time can show it does not go on.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO)) << "the audio device was opened before the window";
    shown.resolve(true);
    EXPECT_EQ(cmpc.error(), "");
    EXPECT_TRUE(cmpc.isPlaying());
    EXPECT_TRUE(waitForSilence(cmpc)) << "the theme never ended";
  }
  EXPECT_NEAR(listen(output_ / "heard.raw").span, kFirstThemeSeconds, 0.25);
}

// A program that ends before its window shows plays nothing, and nothing
// waits for ever.
TEST(MultimediaControl, NothingPlaysWhenTheProgramEndsBeforeTheWindowShows) {
  ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  std::optional<forms::WindowShown> shown(std::in_place);
  forms::MultimediaControl cmpc(std::make_unique<forms::GatedMusicDevice>(
      std::make_unique<sound::MixerMusicDevice>(), shown->future()));
  openAndPlayTheFirstTheme(cmpc);
  shown.reset();
  EXPECT_FALSE(cmpc.isPlaying());
  EXPECT_NE(cmpc.error(), "");
  EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
}

// SDL_mixer runs the finished hook on its own thread while the control's
// worker may already be starting the music again, which replaces the hook.
// The two are linked by timing alone (relaxed flags, on purpose): only the
// device's own hand-over may order them.
TEST_F(MusicTest, PlayingAgainWhileTheFinishedHookRunsIsSafe) {
  struct Hook {
    std::atomic<bool> running = false;
    std::atomic<bool> mayReturn = false;
    void operator()() {
      running.store(true, std::memory_order_relaxed);
      while (!mayReturn.load(std::memory_order_relaxed)) std::this_thread::yield();
    }
  } hook;
  sound::MixerMusicDevice device;
  ASSERT_EQ(device.load(os::launcherDirectory() + "/launch_res/dvremar1.mp3"), "");
  ASSERT_EQ(device.play([&hook] { hook(); }), "");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!hook.running.load(std::memory_order_relaxed) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(hook.running.load(std::memory_order_relaxed)) << "the theme never ended";
  // The mixer's thread holds the audio device while the hook runs: this play
  // gets as far as handing its hook over, then waits for the device.
  std::thread again([&] { EXPECT_EQ(device.play([&hook] { hook(); }), ""); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  hook.mayReturn.store(true, std::memory_order_relaxed);
  again.join();
}

}  // namespace
