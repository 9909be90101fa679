#include "forms/multimedia_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "theme_sequence.h"

namespace {

using testing_support::writeThemeSequence;

// A music device that records what the control asks of it, from the control's
// worker thread, and fails where told to.
class RecordingDevice : public forms::MusicDevice {
 public:
  struct Log {
    std::mutex mutex;
    std::vector<std::string> calls;
    std::function<void()> finished;
    std::string failLoad;
    std::string failPlay;
    // While set, load() does not return: a device that does not answer.
    bool holdLoad = false;
    std::condition_variable loadReleased;
  };
  explicit RecordingDevice(std::shared_ptr<Log> log) : log_(std::move(log)) {}

  std::string load(const std::string& file) override {
    std::unique_lock lock(log_->mutex);
    log_->calls.push_back("load " + file);
    log_->loadReleased.wait(lock, [this] { return !log_->holdLoad; });
    return log_->failLoad;
  }
  std::string play(std::function<void()> finished) override {
    std::lock_guard lock(log_->mutex);
    log_->calls.push_back("play");
    log_->finished = std::move(finished);
    return log_->failPlay;
  }
  void unload() override { record("unload"); }
  void releaseAudioDevice() override { record("release"); }

 private:
  void record(std::string call) {
    std::lock_guard lock(log_->mutex);
    log_->calls.push_back(std::move(call));
  }
  std::shared_ptr<Log> log_;
};

struct ControlWithLog {
  std::shared_ptr<RecordingDevice::Log> log = std::make_shared<RecordingDevice::Log>();
  forms::MultimediaControl cmpc{std::make_unique<RecordingDevice>(log)};

  std::vector<std::string> calls() {
    cmpc.error();  // waits for the worker
    std::lock_guard lock(log->mutex);
    return log->calls;
  }
  // Until the worker is inside a load that came after `callsBefore` calls.
  void waitForLoad(std::size_t callsBefore) {
    for (;;) {
      {
        std::lock_guard lock(log->mutex);
        if (log->calls.size() > callsBefore && log->calls.back().starts_with("load ")) return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void releaseLoad() {
    {
      std::lock_guard lock(log->mutex);
      log->holdLoad = false;
    }
    log->loadReleased.notify_all();
  }
};

TEST(MultimediaControlProperties, TheStartUpSequenceOpensAndPlaysTheFileOnce) {
  ControlWithLog c;
  writeThemeSequence(c.cmpc, "/games/launch_res/dvremar1.mp3");
  EXPECT_EQ(c.calls(),
            (std::vector<std::string>{"unload", "unload", "load /games/launch_res/dvremar1.mp3",
                                      "load /games/launch_res/dvremar1.mp3", "play"}));
  EXPECT_EQ(c.cmpc.error(), "");
  EXPECT_TRUE(c.cmpc.isOpen());
  EXPECT_TRUE(c.cmpc.isPlaying());
  EXPECT_EQ(c.cmpc.updateInterval(), 0);
  EXPECT_TRUE(c.cmpc.notify());
  EXPECT_FALSE(c.cmpc.wait());
}

// Automation values arrive as any variant type: Booleans are -1 and 0, and
// numbers may come as strings.
TEST(MultimediaControlProperties, ValuesOfEveryVariantTypeAreDecoded) {
  ControlWithLog c;
  c.cmpc.setProperty(39, std::string("250"));
  c.cmpc.setProperty(24, std::int32_t{-1});
  c.cmpc.setProperty(25, std::string("0"));
  EXPECT_EQ(c.cmpc.updateInterval(), 250);
  EXPECT_TRUE(c.cmpc.notify());
  EXPECT_FALSE(c.cmpc.wait());
  c.cmpc.setProperty(39, true);
  EXPECT_EQ(c.cmpc.updateInterval(), -1);
}

// Playback problems are recorded and never raised, and music that cannot
// play must not keep the audio device busy all session.
TEST(MultimediaControlProperties, ProblemsAreRecordedNeverRaisedAndLetTheDeviceGo) {
  struct Case {
    const char* what;
    std::string deviceType;
    std::string command;
    std::string failLoad;
    std::string failPlay;
    bool opens;        // the file opens, and only playing it fails
    bool takesDevice;  // else the device is never asked for anything
  };
  const Case cases[] = {
      {"other device type", "CDAudio", "Open", "", "", false, true},
      {"unknown command", "MPEGVideo", "Rewind", "", "", false, false},
      {"file that cannot be loaded", "MPEGVideo", "Open", "cannot open", "", false, true},
      {"device that cannot play", "MPEGVideo", "Open", "", "cannot play", true, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ControlWithLog c;
    c.log->failLoad = k.failLoad;
    c.log->failPlay = k.failPlay;
    c.cmpc.setProperty(21, k.deviceType);
    c.cmpc.setProperty(22, std::string("/x.mp3"));
    EXPECT_NO_THROW(c.cmpc.setProperty(23, k.command));
    EXPECT_EQ(c.cmpc.error().empty(), k.opens);
    EXPECT_EQ(c.cmpc.isOpen(), k.opens);
    EXPECT_NO_THROW(c.cmpc.setProperty(23, std::string("Play")));
    EXPECT_NE(c.cmpc.error(), "");
    EXPECT_FALSE(c.cmpc.isPlaying());
    const auto calls = c.calls();
    if (k.takesDevice) {
      ASSERT_FALSE(calls.empty());
      EXPECT_EQ(calls.back(), "release");
    } else {
      EXPECT_TRUE(calls.empty());
    }
  }
  ControlWithLog c;
  EXPECT_NO_THROW(c.cmpc.setProperty(99, true));
  EXPECT_EQ(c.cmpc.error(), "unknown property 99");
}

// A played-out theme lets the device go; the file stays open and plays again.
TEST(MultimediaControlProperties, PlayedOutMusicReleasesTheDevice) {
  ControlWithLog c;
  writeThemeSequence(c.cmpc, "/t.mp3");
  c.calls();
  c.log->finished();
  EXPECT_FALSE(c.cmpc.isPlaying());
  EXPECT_EQ(c.calls().back(), "release");
  EXPECT_TRUE(c.cmpc.isOpen());
  c.cmpc.setProperty(23, std::string("play"));
  EXPECT_TRUE(c.cmpc.isPlaying());
  const auto calls = c.calls();
  EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
            (std::vector<std::string>{"load /t.mp3", "play"}));
}

TEST(MultimediaControlShutDown, StopsTheMusicAndLetsTheDeviceGo) {
  ControlWithLog c;
  writeThemeSequence(c.cmpc, "/t.mp3");
  EXPECT_TRUE(c.cmpc.shutDown(std::chrono::seconds(10)));
  std::lock_guard lock(c.log->mutex);
  EXPECT_EQ(std::vector<std::string>(c.log->calls.end() - 2, c.log->calls.end()),
            (std::vector<std::string>{"unload", "release"}));
}

// Ending must not wait for a device that does not answer; once it answers,
// the worker still stops the music and lets the device go. The stop is the
// worker's last work: a command sent while the device still holds the worker
// up must not run once the device was let go.
TEST(MultimediaControlShutDown, DoesNotWaitForAStuckDeviceAndRunsNothingSentAfter) {
  ControlWithLog c;
  c.log->holdLoad = true;
  c.cmpc.setProperty(21, std::string("MPEGVideo"));
  c.cmpc.setProperty(22, std::string("/hangs.mp3"));
  c.cmpc.setProperty(23, std::string("Open"));
  c.waitForLoad(0);
  EXPECT_FALSE(c.cmpc.shutDown(std::chrono::milliseconds(50)));
  c.cmpc.setProperty(22, std::string("/late.mp3"));
  c.cmpc.setProperty(23, std::string("Open"));
  c.cmpc.setProperty(23, std::string("Play"));
  c.releaseLoad();
  c.cmpc.error();  // the worker, once the load came back
  EXPECT_TRUE(c.cmpc.shutDown(std::chrono::seconds(10)));
  std::lock_guard lock(c.log->mutex);
  EXPECT_EQ(c.log->calls,
            (std::vector<std::string>{"unload", "load /hangs.mp3", "unload", "release"}));
}

// The ending does not wait for a load under way (nothing plays yet, and the
// program's end lets go what it took), and what was queued behind it never
// runs: no "play" reaches the device after the decision to end. Once the
// load comes back, the worker lets the device go.
TEST(MultimediaControlShutDown, DoesNotWaitForALoadAndPlaysNothingAfter) {
  struct Case {
    const char* what;
    bool openedBefore;  // else the load held is the "Open"'s, with "Play" queued
  };
  const Case cases[] = {{"the open's load", false}, {"the play's load", true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ControlWithLog c;
    if (k.openedBefore) {
      writeThemeSequence(c.cmpc, "/t.mp3", testing_support::kWritesToOpen);
      c.calls();
    }
    std::size_t callsBefore = 0;
    {
      std::lock_guard lock(c.log->mutex);
      c.log->holdLoad = true;
      callsBefore = c.log->calls.size();
    }
    if (k.openedBefore) {
      c.cmpc.setProperty(23, std::string("Play"));
    } else {
      writeThemeSequence(c.cmpc, "/t.mp3");
    }
    c.waitForLoad(callsBefore);
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_FALSE(c.cmpc.shutDown(std::chrono::seconds(20)));
    // Not the grace: at once (the bound only for a loaded machine).
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(10));
    c.releaseLoad();
    c.cmpc.error();  // the worker, once the load came back
    EXPECT_TRUE(c.cmpc.shutDown(std::chrono::seconds(10)));
    EXPECT_FALSE(c.cmpc.isPlaying());
    std::lock_guard lock(c.log->mutex);
    const auto& calls = c.log->calls;
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
              (std::vector<std::string>{"load /t.mp3", "unload", "release"}));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "play"), 0);
  }
}

// Whatever reaches the control once its worker has ended, the observers answer
// at once instead of waiting for work no worker will run.
TEST(MultimediaControlShutDown, ObserversDoNotWaitForAnEndedWorker) {
  struct Case {
    const char* what;
    std::function<void(ControlWithLog&)> late;
  };
  const Case cases[] = {
      {"a command", [](ControlWithLog& c) { c.cmpc.setProperty(23, std::string("Play")); }},
      {"an unknown property", [](ControlWithLog& c) { c.cmpc.setProperty(99, true); }},
      {"the device's finished hook", [](ControlWithLog& c) { c.log->finished(); }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ControlWithLog c;
    writeThemeSequence(c.cmpc, "/t.mp3");
    c.calls();
    ASSERT_TRUE(c.cmpc.shutDown(std::chrono::seconds(10)));
    k.late(c);
    EXPECT_FALSE(c.cmpc.isOpen());
    EXPECT_FALSE(c.cmpc.isPlaying());
    EXPECT_EQ(c.cmpc.error(), "");
    std::lock_guard lock(c.log->mutex);
    EXPECT_EQ(c.log->calls.back(), "release");
  }
}

}  // namespace
