// Which commands of a frame the reuse puts off, where it keeps the image and
// when it puts it back: the fake frame draws a command by adding it to its
// image, so a wrong reuse shows as a wrong image.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/FrameReuse.h"

using platform::gfx::FrameReuse;

namespace {

// The image is the run of commands drawn into it since the frame's clear.
class FakeFrame : public FrameReuse::Frame {
 public:
  void RunDeferred() override {
    for (uint64_t command : deferred) Draw(command);
    deferred.clear();
  }
  void DropDeferred() override { deferred.clear(); }
  bool KeepImage() override {
    ++keeps;
    if (!canKeep) return false;
    kept = image;
    return true;
  }
  void PutBackImage() override {
    ++putBacks;
    image = kept;
  }

  void Draw(uint64_t command) {
    if (command == kClear) image.clear();
    image.push_back(command);
    ++drawn;
  }

  static constexpr uint64_t kClear = 100;
  std::vector<uint64_t> image, kept, deferred;
  int drawn = 0, keeps = 0, putBacks = 0;
  bool canKeep = true;
};

class FrameReuseTest : public ::testing::Test {
 protected:
  // Submits one frame of commands (a clear first) and presents it; returns
  // how many commands were drawn for it.
  int Frame(const std::vector<uint64_t>& commands) {
    const int before = frame_.drawn;
    Submit(commands);
    reuse_.EndFrame();
    EXPECT_EQ(frame_.image, commands);
    return frame_.drawn - before;
  }
  void Submit(const std::vector<uint64_t>& commands) {
    for (uint64_t command : commands) {
      if (reuse_.Defer(command)) {
        frame_.deferred.push_back(command);
      } else {
        frame_.Draw(command);
      }
    }
  }

  FakeFrame frame_;
  FrameReuse reuse_{frame_};
};

constexpr uint64_t C = FakeFrame::kClear;

TEST_F(FrameReuseTest, AFrameThatEndsInMotionDrawsOnlyFromWhereItFirstMoved) {
  EXPECT_EQ(Frame({C, 1, 2, 3, 10}), 5);
  EXPECT_EQ(Frame({C, 1, 2, 3, 11}), 5);  // parts at 4: the image up to it is kept
  EXPECT_EQ(reuse_.KeptCommands(), 4u);
  EXPECT_EQ(Frame({C, 1, 2, 3, 12}), 1);  // the kept image stands for the first four
  EXPECT_EQ(Frame({C, 1, 2, 3, 13}), 1);
  EXPECT_EQ(frame_.keeps, 1);
  EXPECT_EQ(frame_.putBacks, 2);
}

// A frame that parts from the kept commands before their end draws them all
// and keeps the shorter image; one that matches further keeps the longer.
TEST_F(FrameReuseTest, TheKeptPointFollowsWhereFramesPart) {
  Frame({C, 1, 2, 3, 10});
  Frame({C, 1, 2, 3, 11});
  EXPECT_EQ(Frame({C, 1, 9, 3, 12}), 5);
  EXPECT_EQ(reuse_.KeptCommands(), 2u);
  EXPECT_EQ(Frame({C, 1, 9, 3, 12}), 3);  // the two kept, then as the last frame to the present
  EXPECT_EQ(reuse_.KeptCommands(), 5u);
  EXPECT_EQ(Frame({C, 1, 9, 3, 12}), 0);  // a still frame is the kept image
  EXPECT_EQ(Frame({C, 1, 9, 3, 12, 7}), 1);
  // Parting right after the clear leaves too little to keep: the kept image
  // stays, and the next frame, held to the last one, keeps its own.
  EXPECT_EQ(Frame({C, 5, 6, 20}), 4);
  EXPECT_EQ(reuse_.KeptCommands(), 5u);
  EXPECT_EQ(Frame({C, 5, 6, 21}), 4);
  EXPECT_EQ(reuse_.KeptCommands(), 3u);
  EXPECT_EQ(Frame({C, 5, 6, 22}), 1);
  // Frames that take turns: the kept image serves the ones that start as it does.
  EXPECT_EQ(Frame({C, 7, 6, 23}), 4);
  EXPECT_EQ(Frame({C, 5, 6, 24}), 1);
}

TEST_F(FrameReuseTest, ASettledFrameDrawsWhatWasPutOffAndTheRestAsItComes) {
  Frame({C, 1, 2, 3});
  Submit({C, 1, 2});
  EXPECT_EQ(frame_.deferred.size(), 3u);
  reuse_.Settle();  // a lock of the frame: it must hold the clear and both draws now
  EXPECT_EQ(frame_.image, (std::vector<uint64_t>{C, 1, 2}));
  Submit({3});
  EXPECT_EQ(frame_.image, (std::vector<uint64_t>{C, 1, 2, 3}));
  reuse_.EndFrame();
}

// The fewest commands worth keeping an image for, at the limit and below it.
TEST_F(FrameReuseTest, AnImageIsKeptForAClearAndOneDrawAtTheLeast) {
  struct Case {
    std::vector<uint64_t> first, second;
    size_t kept;
  };
  const Case cases[] = {
      {{C, 1, 2}, {C, 1, 3}, 2u},  // parts after a clear and a draw: kept
      {{C, 1}, {C, 2}, 0u},        // parts right after the clear: nothing worth keeping
      {{C, 1}, {5, 1}, 0u},        // parts at once
  };
  for (const Case& c : cases) {
    FakeFrame frame;
    FrameReuse reuse(frame);
    for (const auto* commands : {&c.first, &c.second}) {
      for (uint64_t command : *commands) {
        if (reuse.Defer(command)) {
          frame.deferred.push_back(command);
        } else {
          frame.Draw(command);
        }
      }
      reuse.EndFrame();
    }
    EXPECT_EQ(reuse.KeptCommands(), c.kept) << c.second.size();
  }
}

TEST_F(FrameReuseTest, NothingIsReusedWhenTheImageCannotBeKeptOrIsForgotten) {
  frame_.canKeep = false;
  Frame({C, 1, 2, 10});
  Frame({C, 1, 2, 11});
  EXPECT_EQ(reuse_.KeptCommands(), 0u);
  EXPECT_EQ(Frame({C, 1, 2, 12}), 4);

  frame_.canKeep = true;
  Frame({C, 1, 2, 13});
  EXPECT_EQ(reuse_.KeptCommands(), 3u);
  reuse_.Forget();  // the frame was made anew
  EXPECT_EQ(Frame({C, 1, 2, 14}), 4);
  EXPECT_EQ(frame_.putBacks, 0);
}

}  // namespace
