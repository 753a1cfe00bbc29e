// Which commands of a frame the reuse puts off, where it keeps the image and
// when it puts it back: the fake frame draws a command by adding it to its
// image, so a wrong reuse shows as a wrong image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/FrameReuse.h"

using platform::gfx::FrameReuse;

namespace {

// The image is the run of commands drawn into it since the frame's clear; an
// area's redraw draws the frame's commands again (the fake has no pixels, so
// the area only shows in what is asked of it).
class FakeFrame : public FrameReuse::Frame {
 public:
  using Area = FrameReuse::Area;

  // The put-off commands are the frame's last ones.
  void RunDeferred(size_t end) override {
    const size_t first = frameCommands.size() - deferred.size();
    const size_t count = end > first ? std::min(end - first, deferred.size()) : 0;
    for (size_t i = 0; i < count; ++i) Draw(deferred[i]);
    deferred.erase(deferred.begin(), deferred.begin() + static_cast<std::ptrdiff_t>(count));
  }
  void DropDeferred(size_t count) override { deferred.erase(deferred.begin(), deferred.begin() + count); }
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
  bool KeepWhole(const std::optional<Area>& changed) override {
    if (!canKeep) return false;
    whole = image;
    keptAreas.push_back(changed);
    return true;
  }
  void PutBackWhole() override {
    ++wholePutBacks;
    image = whole;
  }
  void RunAllIn(const Area& area) override {
    image.clear();
    for (uint64_t command : frameCommands) Draw(command);
    deferred.clear();
    redrawnAreas.push_back(area);
  }
  std::optional<Area> ChangeArea(size_t index) override {
    changedAt.push_back(index);
    return index < areas.size() ? areas[index] : std::nullopt;
  }
  uint64_t FramePixels() override { return 100 * 100; }

  void Draw(uint64_t command) {
    if (command == kClear) image.clear();
    image.push_back(command);
    ++drawn;
  }

  static constexpr uint64_t kClear = 100;
  std::vector<uint64_t> image, kept, whole, deferred, frameCommands;
  std::vector<std::optional<Area>> areas;  // where each command of a frame draws: none, anywhere
  std::vector<std::optional<Area>> keptAreas;
  std::vector<Area> redrawnAreas;
  std::vector<size_t> changedAt;
  int drawn = 0, keeps = 0, putBacks = 0, wholePutBacks = 0;
  bool canKeep = true;
};

// Submits commands to the reuse as the device does: those it puts off wait,
// the others are drawn.
void Submit(FakeFrame& frame, FrameReuse& reuse, const std::vector<uint64_t>& commands) {
  for (uint64_t command : commands) {
    const bool deferred = reuse.Defer(command);
    frame.frameCommands.push_back(command);
    if (deferred) {
      frame.deferred.push_back(command);
    } else {
      frame.Draw(command);
    }
  }
}

// One frame of commands, presented; how many commands were drawn for it. A
// frame that starts with a clear must show its own commands whatever was
// reused.
int PresentFrame(FakeFrame& frame, FrameReuse& reuse, const std::vector<uint64_t>& commands) {
  const int before = frame.drawn;
  Submit(frame, reuse, commands);
  reuse.EndFrame();
  frame.frameCommands.clear();
  if (!commands.empty() && commands.front() == FakeFrame::kClear) EXPECT_EQ(frame.image, commands);
  return frame.drawn - before;
}

class FrameReuseTest : public ::testing::Test {
 protected:
  int Frame(const std::vector<uint64_t>& commands) { return PresentFrame(frame_, reuse_, commands); }
  void Submit(const std::vector<uint64_t>& commands) { ::Submit(frame_, reuse_, commands); }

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
  EXPECT_EQ(frame_.wholePutBacks, 0) << "a command that may draw anywhere leaves the whole image out";
}

// A frame that parts from the kept commands before their end draws them all
// and keeps the shorter image; one that matches further keeps the longer.
TEST_F(FrameReuseTest, TheKeptPointFollowsWhereFramesPart) {
  Frame({C, 1, 2, 3, 10});
  Frame({C, 1, 2, 3, 11});
  EXPECT_EQ(Frame({C, 1, 9, 3, 12}), 5);
  EXPECT_EQ(reuse_.KeptCommands(), 2u);
  EXPECT_EQ(Frame({C, 1, 9, 3, 12}), 0);  // a still frame is the whole kept image
  EXPECT_EQ(reuse_.KeptCommands(), 2u);    // and the parting point stays where frames part
  EXPECT_EQ(Frame({C, 1, 9, 3, 12}), 0);
  EXPECT_EQ(Frame({C, 1, 9, 3, 12, 7}), 4);  // a command that may draw anywhere: on from the parting point
  EXPECT_EQ(reuse_.KeptCommands(), 5u);
  EXPECT_EQ(Frame({C, 1, 9, 3, 12, 8}), 1);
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
    for (const auto* commands : {&c.first, &c.second}) PresentFrame(frame, reuse, *commands);
    EXPECT_EQ(reuse.KeptCommands(), c.kept) << c.second.size();
  }
}

// Commands that change inside a small area: the whole kept frame comes back
// and every command is drawn again in the area where the changed ones drew.
TEST_F(FrameReuseTest, AFrameThatChangesInASmallAreaIsDrawnAgainOnlyThere) {
  using Area = FrameReuse::Area;
  frame_.areas.assign(6, std::nullopt);
  frame_.areas[4] = Area{10, 10, 20, 20};
  frame_.areas[5] = Area{30, 10, 40, 30};
  Frame({C, 1, 2, 3, 10, 20});
  Frame({C, 1, 2, 3, 11, 21});  // like the first: kept whole
  frame_.changedAt.clear();
  frame_.redrawnAreas.clear();
  EXPECT_EQ(Frame({C, 1, 2, 3, 12, 22}), 6);  // all six, cut to the area
  EXPECT_EQ(frame_.changedAt, (std::vector<size_t>{4, 5}));
  ASSERT_EQ(frame_.redrawnAreas.size(), 1u);
  const Area area = frame_.redrawnAreas.back();
  EXPECT_EQ(std::vector<uint32_t>({area.left, area.top, area.right, area.bottom}), (std::vector<uint32_t>{10, 10, 40, 30}));
  EXPECT_EQ(frame_.wholePutBacks, 1);
  ASSERT_TRUE(frame_.keptAreas.back().has_value());
  EXPECT_EQ(frame_.keptAreas.back()->Pixels(), area.Pixels()) << "only the area of the kept image changes";

  // A frame shorter than the kept one: the commands it lacks drew somewhere too.
  frame_.changedAt.clear();
  Frame({C, 1, 2, 3, 12});
  EXPECT_EQ(frame_.changedAt, (std::vector<size_t>{5}));
}

// The area's limit is half the frame: at it the area is drawn again, one
// pixel past it the frame is drawn as it comes (it parts right after its
// clear, too early for a parting point's image). A change that may draw
// anywhere is drawn so too.
TEST_F(FrameReuseTest, ChangesOverHalfTheFrameOrAnywhereFallBackToThePartingPoint) {
  using Area = FrameReuse::Area;
  const struct {
    std::optional<Area> area;
    bool redrawnInArea;
  } cases[] = {
      {Area{0, 0, 100, 50}, true},   // 5000 of 10000 pixels
      {Area{0, 0, 100, 51}, false},  // 5100
      {std::nullopt, false},
  };
  for (const auto& c : cases) {
    FakeFrame frame;
    FrameReuse reuse(frame);
    frame.areas.assign(4, std::nullopt);
    frame.areas[1] = c.area;
    for (uint64_t last : std::vector<uint64_t>{10, 11, 12}) PresentFrame(frame, reuse, {C, last, 1, 2});
    EXPECT_EQ(frame.redrawnAreas.size(), c.redrawnInArea ? 1u : 0u);  // the first frame has none before it
    EXPECT_EQ(frame.wholePutBacks, c.redrawnInArea ? 1 : 0);
  }
}

// Where both serve, the parting point's image wins when the few commands
// after it cost less than drawing them all again in a large area.
TEST_F(FrameReuseTest, ThePartingPointServesWhenLittleFollowsIt) {
  using Area = FrameReuse::Area;
  frame_.areas.assign(5, std::nullopt);
  frame_.areas[4] = Area{0, 0, 100, 30};  // 30 % of the frame; 1 of 5 commands follows the parting point
  Frame({C, 1, 2, 3, 10});
  Frame({C, 1, 2, 3, 11});
  EXPECT_EQ(Frame({C, 1, 2, 3, 12}), 1);
  EXPECT_TRUE(frame_.redrawnAreas.empty());
  EXPECT_EQ(frame_.putBacks, 1);
}

// A frame most of whose commands differ from the last one's is not kept
// whole: at half of them it is, one past half it is not.
TEST_F(FrameReuseTest, AFrameMostlyUnlikeTheLastIsNotKeptWhole) {
  EXPECT_EQ(reuse_.WholeCommands(), 0u);
  Frame({C, 1, 2, 3});
  EXPECT_EQ(reuse_.WholeCommands(), 0u);  // nothing before it
  Frame({C, 1, 5, 6});
  EXPECT_EQ(reuse_.WholeCommands(), 4u);  // two of four differ
  Frame({C, 7, 8, 9});
  EXPECT_EQ(reuse_.WholeCommands(), 0u);  // three of four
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
