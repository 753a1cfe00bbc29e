/*
 * Checks splines loaded from binary records and the controller that leads a level through its
 * objectives. The spline tests build records byte by byte, load them, and place them with a frame,
 * which moves the points and recomputes the bounds. The controller tests call Tick on a scripted
 * subclass and follow State: 0 starts an objective, 1 runs it, 2 checks it, and 4 means that all
 * are done.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/ByteWriter.h"
#include "framework/Orientation.h"
#include "level/BezierSpline.h"
#include "level/ObjectiveController.h"
#include "platform/DebugSink.h"

namespace {

void WriteVector(ByteWriter& out, float x, float y, float z) {
  out.F32(x);
  out.F32(y);
  out.F32(z);
}

// Writes a header of 37 bytes and 40 bytes per point. count is what the header claims and
// storedCount what really follows, so different values make a truncated record.
std::vector<uint8_t> SplineRecord(uint32_t count, uint32_t storedCount) {
  ByteWriter out;
  out.U32(7);
  out.U8(3);
  out.U32(0x1234);
  WriteVector(out, -100.0f, -100.0f, -100.0f);
  WriteVector(out, 100.0f, 100.0f, 100.0f);
  out.U32(count);
  for (uint32_t i = 0; i < storedCount; ++i) {
    const float f = static_cast<float>(i);
    WriteVector(out, f, 0.0f, 0.0f);
    // Handles are given in the same space as the point, not relative to it: after a shift by 10
    // the largest x is 11, where added offsets would give 12.
    WriteVector(out, f, -2.0f, 0.0f);
    WriteVector(out, f, 0.0f, 5.0f);
    out.U32(0xABCD0000u + i);
  }
  return out.Take();
}

TEST(BezierSplineTest, LoadsAndPlacesPointsWithHandles) {
  CBezierSpline spline;
  const auto record = SplineRecord(2, 2);
  ASSERT_EQ(record.size(), kSplineHeaderSize + 2 * kSplinePointSize);
  ASSERT_TRUE(spline.Load(record.data(), record.size()));
  EXPECT_EQ(spline.Id, 7);
  EXPECT_EQ(spline.Flag, 3);
  EXPECT_EQ(spline.Value, 0x1234u);
  EXPECT_FLOAT_EQ(spline.Bounds.min.x, -100.0f);  // the record's box until placed
  ASSERT_EQ(spline.Points.size(), 2u);
  EXPECT_EQ(spline.Points[1].Extra, 0xABCD0001u);

  COrientation frame;
  frame.SetIdentity();
  frame.position.Set(10.0f, 0.0f, 0.0f);
  spline.Transform(frame);
  EXPECT_FLOAT_EQ(spline.Points[1].Position.x, 11.0f);
  EXPECT_FLOAT_EQ(spline.Points[1].FirstHandle.y, -2.0f);
  // The box covers both handles as well as the points.
  EXPECT_FLOAT_EQ(spline.Bounds.min.x, 10.0f);
  EXPECT_FLOAT_EQ(spline.Bounds.max.x, 11.0f);
  EXPECT_FLOAT_EQ(spline.Bounds.min.y, -2.0f);
  EXPECT_FLOAT_EQ(spline.Bounds.max.z, 5.0f);
  EXPECT_TRUE(spline.HasFlags(0x200 | 0x1000000));
}

// Without points there is nothing to enclose. The box must become zero, neither keeping the
// record's box of -100 to 100 nor moving to the frame's position.
TEST(BezierSplineTest, NoPointsGiveTheZeroBoxAfterPlacement) {
  CBezierSpline spline;
  const auto record = SplineRecord(0, 0);
  ASSERT_TRUE(spline.Load(record.data(), record.size()));
  COrientation frame;
  frame.SetIdentity();
  frame.position.Set(5.0f, 5.0f, 5.0f);
  spline.Transform(frame);
  EXPECT_FLOAT_EQ(spline.Bounds.min.x, 0.0f);
  EXPECT_FLOAT_EQ(spline.Bounds.max.z, 0.0f);
}

TEST(BezierSplineTest, ShortRecordIsRefused) {
  platform::DebugCapture capture;
  CBezierSpline spline;
  // Three points are claimed and two stored: 117 bytes where 157 are needed. The second call, with
  // 20 bytes, does not even cover the header.
  const auto record = SplineRecord(3, 2);
  EXPECT_FALSE(spline.Load(record.data(), record.size()));
  EXPECT_FALSE(spline.Load(record.data(), 20));
  EXPECT_TRUE(spline.Points.empty());
  // A refused record leaves no trace; the id 7 from its header must not show up.
  EXPECT_EQ(spline.Id, -1);
  EXPECT_TRUE(capture.Contains("CBezierSpline: spline record is truncated\n"));
}

TEST(BezierSplineTest, RegistryListsLiveSplines) {
  // Counted relative to the current size, so splines alive elsewhere do not disturb the test.
  const size_t before = SplineRegistry().size();
  auto first = std::make_unique<CBezierSpline>();
  auto second = std::make_unique<CBezierSpline>();
  ASSERT_EQ(SplineRegistry().size(), before + 2);
  EXPECT_EQ(SplineRegistry().back(), second.get());
  // Destroying a spline takes it out of the list, and the later one must stay listed exactly once.
  first.reset();
  ASSERT_EQ(SplineRegistry().size(), before + 1);
  EXPECT_EQ(std::count(SplineRegistry().begin(), SplineRegistry().end(), second.get()), 1);
}

// Objectives scripted by a table: what StartObjective answers, how many ticks
// an objective runs, and whether it is met.
class ScriptedObjectives : public CObjectiveController {
 public:
  int32_t GetObjectiveCount() override { return count; }
  bool StartObjective(int32_t) override { return startAnswer; }
  // updates is never reset between objectives, so ticksToFinish counts over the whole run.
  bool UpdateObjective(int32_t, float) override { return ++updates >= ticksToFinish; }
  // Objectives from failUntilIndex on are met at once. Earlier ones fail until more than
  // failChecks checks were made; with 1 and 2, objective 0 passes at its third check.
  bool IsObjectiveMet(int32_t index) override {
    ++metChecks;
    return index >= failUntilIndex || metChecks > failChecks;
  }
  void OnObjectiveNotMet(int32_t) override { ++notMet; }
  void OnAllObjectivesDone() override { ++allDone; }
  void UpdateAllDone(float) override { ++allDoneTicks; }

  int32_t count = 2;
  bool startAnswer = true;
  int ticksToFinish = 1;
  int failUntilIndex = 0;
  int failChecks = 0;
  int updates = 0;
  int metChecks = 0;
  int notMet = 0;
  int allDone = 0;
  int allDoneTicks = 0;
};

TEST(ObjectiveControllerTest, RunsObjectivesInTurn) {
  ScriptedObjectives objectives;
  // Each objective takes three ticks: start, run, check. After the second one the state goes to 4
  // instead of back to 0, and the index stays on the last objective.
  const int32_t expected[] = {1, 2, 0, 1, 2, 4, 4};
  for (int32_t state : expected) {
    objectives.Tick(0.5f);
    EXPECT_EQ(objectives.State, state);
  }
  EXPECT_EQ(objectives.ObjectiveIndex, 1);
  EXPECT_EQ(objectives.allDone, 1);
  // The tick that enters state 4 calls OnAllObjectivesDone only; UpdateAllDone begins with the
  // next tick. The total time still counts all seven ticks of 0.5.
  EXPECT_EQ(objectives.allDoneTicks, 1);
  EXPECT_FLOAT_EQ(objectives.TotalTime, 3.5f);
}

// A refused start skips the running state, but the check waits for the following tick.
TEST(ObjectiveControllerTest, RefusedStartIsCheckedNextTick) {
  ScriptedObjectives objectives;
  objectives.startAnswer = false;
  objectives.Tick(0.1f);
  EXPECT_EQ(objectives.State, 2);
  EXPECT_EQ(objectives.metChecks, 0);
  objectives.Tick(0.1f);
  EXPECT_EQ(objectives.metChecks, 1);
}

TEST(ObjectiveControllerTest, UnmetObjectiveRepeatsItsCheck) {
  ScriptedObjectives objectives;
  objectives.failUntilIndex = 1;
  objectives.failChecks = 2;
  objectives.Tick(0.1f);  // running
  objectives.Tick(0.1f);  // finished
  for (int i = 0; i < 2; ++i) {
    objectives.Tick(0.1f);
    EXPECT_EQ(objectives.State, 2);
  }
  EXPECT_EQ(objectives.notMet, 2);
  objectives.Tick(0.1f);
  EXPECT_EQ(objectives.State, 0);
  EXPECT_EQ(objectives.ObjectiveIndex, 1);
}

// With a count of 0 the controller neither starts anything nor reports that all is done.
TEST(ObjectiveControllerTest, NoObjectivesStayInStart) {
  ScriptedObjectives objectives;
  objectives.count = 0;
  for (int i = 0; i < 5; ++i) objectives.Tick(0.1f);
  EXPECT_EQ(objectives.State, 0);
  EXPECT_EQ(objectives.updates, 0);
}

TEST(ObjectiveControllerTest, ReportsWhenAsked) {
  struct Reporting : ScriptedObjectives {
    bool ShouldReport() override { return true; }
  } objectives;
  platform::DebugCapture capture;
  objectives.Tick(0.1f);
  // The report shows the state as it was before this tick moved it on to 1.
  EXPECT_TRUE(capture.Contains("Objective No. 0, State = 0\n"));
}

}  // namespace
