// FIFOs stand in for a controller's device nodes: like evdev and hidraw nodes
// they poll readable when written to, and hang up when their writer goes (as
// an unplugged device's node does).
#include "os/posix/device_input_watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "call_count.h"
#include "temp_dir.h"

namespace {

using testing_support::CallCount;

// A FIFO whose writing end the test holds: the device's side.
class Fifo {
 public:
  Fifo(const testing_support::TempDir& dir, const std::string& name)
      : path_((dir / name).string()) {
    mkfifo(path_.c_str(), 0600);
  }
  ~Fifo() { hangUp(); }
  Fifo(const Fifo&) = delete;
  Fifo& operator=(const Fifo&) = delete;

  const std::string& path() const { return path_; }
  // Opens the writing end: only once a reader (the watch) has the FIFO open.
  bool plugIn() {
    writer_ = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    return writer_ >= 0;
  }
  // Whether a report could be written: not once no reader has the FIFO open.
  bool report() { return write(writer_, "r", 1) == 1; }
  void hangUp() {
    if (writer_ >= 0) close(writer_);
    writer_ = -1;
  }

 private:
  std::string path_;
  int writer_ = -1;
};

class DeviceInputWatchTest : public ::testing::Test {
 protected:
  // Writing to a FIFO that nobody reads fails (EPIPE) instead of ending the test.
  void SetUp() override { std::signal(SIGPIPE, SIG_IGN); }

  // Whether the watch has closed its end of `fifo` within 5 s.
  static bool closedWithin5s(Fifo& fifo) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      if (!fifo.report() && errno == EPIPE) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  testing_support::TempDir dir_;
  CallCount calls_;
};

// A stick in motion: one call until it is answered; what came meanwhile is
// told once answered, and nothing more once that has been read.
TEST_F(DeviceInputWatchTest, InputCallsOnceUntilAcknowledged) {
  Fifo pad(dir_, "event3");
  os::DeviceInputWatch watch([&] { calls_.add(); });
  ASSERT_TRUE(watch.add(pad.path()));
  EXPECT_TRUE(watch.watches(pad.path()));
  ASSERT_TRUE(pad.plugIn());
  ASSERT_TRUE(calls_.staysAt(0)) << "called with no input";

  ASSERT_TRUE(pad.report());
  ASSERT_TRUE(calls_.moreThan(0));
  ASSERT_TRUE(pad.report());
  ASSERT_TRUE(pad.report());
  EXPECT_TRUE(calls_.staysAt(1)) << "called again before the answer";

  watch.acknowledge();
  EXPECT_TRUE(calls_.moreThan(1)) << "input that came before the answer was not told";
  watch.acknowledge();
  EXPECT_TRUE(calls_.staysAt(2)) << "input told twice";
  EXPECT_TRUE(watch.watches(pad.path()));
}

// An unplugged pad: its node is no longer watched, and the watch says so by a
// call, so that its reader turns to asking by itself.
TEST_F(DeviceInputWatchTest, ANodeThatHangsUpIsDroppedAndTold) {
  Fifo pad(dir_, "event3"), other(dir_, "event4");
  os::DeviceInputWatch watch([&] { calls_.add(); });
  ASSERT_TRUE(watch.add(pad.path()));
  ASSERT_TRUE(watch.add(other.path()));
  ASSERT_TRUE(pad.plugIn());
  ASSERT_TRUE(other.plugIn());

  pad.hangUp();
  ASSERT_TRUE(calls_.moreThan(0));
  EXPECT_FALSE(watch.watches(pad.path()));
  EXPECT_TRUE(watch.watches(other.path()));

  watch.acknowledge();
  ASSERT_TRUE(other.report());
  EXPECT_TRUE(calls_.moreThan(1)) << "the other pad is no longer told of";
}

// A node that is not there, or no node at all (libusb's "bus:address:
// interface", an empty name): none is watched, and a node watched beside them
// still is.
TEST_F(DeviceInputWatchTest, ANodeThatCannotBeOpenedIsNotWatched) {
  Fifo pad(dir_, "event3");
  Fifo here(dir_, "0003:0005:00");
  const testing_support::WorkingDirectory inDir(dir_.path());
  os::DeviceInputWatch watch([&] { calls_.add(); });
  ASSERT_TRUE(watch.add(pad.path()));
  for (const std::string& node :
       {(dir_ / "absent").string(), std::string("0003:0005:00"), std::string()}) {
    EXPECT_FALSE(watch.add(node)) << node;
    EXPECT_FALSE(watch.watches(node)) << node;
  }
  ASSERT_TRUE(pad.plugIn());
  ASSERT_TRUE(pad.report());
  EXPECT_TRUE(calls_.moreThan(0));
}

// A controller closed: its node wakes no more and the watch's descriptor for
// it is closed; the same node added again (the pad plugged in again) wakes.
TEST_F(DeviceInputWatchTest, ARemovedNodeWakesNoMoreUntilAddedAgain) {
  Fifo pad(dir_, "event3");
  os::DeviceInputWatch watch([&] { calls_.add(); });
  ASSERT_TRUE(watch.add(pad.path()));
  ASSERT_TRUE(pad.plugIn());

  watch.remove(pad.path());
  EXPECT_FALSE(watch.watches(pad.path()));
  EXPECT_TRUE(closedWithin5s(pad)) << "the watch's descriptor was left open";
  EXPECT_TRUE(calls_.staysAt(0));

  pad.hangUp();
  ASSERT_TRUE(watch.add(pad.path()));
  ASSERT_TRUE(pad.plugIn());
  ASSERT_TRUE(pad.report());
  EXPECT_TRUE(calls_.moreThan(0));
}

// The watch ends with its owner, whether its last call was answered or not,
// and closes what it opened.
TEST_F(DeviceInputWatchTest, DestructionEndsTheWatchPromptly) {
  for (const bool answered : {false, true}) {
    Fifo pad(dir_, answered ? "event3" : "event4");
    CallCount calls;
    auto watch = std::make_unique<os::DeviceInputWatch>([&] { calls.add(); });
    ASSERT_TRUE(watch->add(pad.path()));
    ASSERT_TRUE(pad.plugIn());
    ASSERT_TRUE(pad.report());
    ASSERT_TRUE(calls.moreThan(0));
    if (answered) watch->acknowledge();

    // On a thread of its own: a destruction that hangs fails the test.
    std::promise<void> ended;
    auto done = ended.get_future();
    std::thread([watch = std::move(watch), ended = std::move(ended)]() mutable {
      watch.reset();
      ended.set_value();
    }).detach();
    ASSERT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready)
        << "answered: " << answered;
    EXPECT_FALSE(pad.report()) << "answered: " << answered;
  }
}

}  // namespace
