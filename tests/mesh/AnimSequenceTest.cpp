/*
 * Checks how animation sequence records wrap time, link to one another and survive serialising,
 * and how playing them moves a small tree of transform nodes. Tables are built in memory, written
 * to bytes and read back, so each test works on records that went through the real reader. Playing
 * a sequence creates operations that the root node owns and pushes them as operands on the nodes
 * they drive; UpdateOps then advances the clocks and deletes operations that no longer drive a
 * node. The tracks put x equal to the track frame, so an expected position tells which sequence,
 * time and blend factor produced it.
 */
#include "mesh/AnimSequence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "framework/Quaternion.h"
#include "mesh/KeySequenceXForm.h"
#include "mesh/KeyTrack.h"
#include "mesh/MarkerOperation.h"
#include "mesh/XFormAutoBlendOperation.h"
#include "mesh/XFormNode.h"
#include "platform/DebugSink.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDegrees = kPi / 180.0f;

// Builds one table record with a fixed rate of 10 frames per second, the same rate FrameTrack
// uses, so 0.1 s of sequence time is one frame and one unit of x. The meaning of argument depends
// on the type: for a group it is the number of records after it that belong to it, for an event
// the id it is asked for by.
AnimSequence Record(const char* name, uint32_t type, uint32_t loopMode, uint32_t startFrame, uint32_t frameCount,
                    float duration, uint32_t argument = 0) {
  AnimSequence record;
  std::strncpy(record.name, name, AnimSequence::kNameSize - 1);
  record.type = type;
  record.loopMode = loopMode;
  record.startFrame = startFrame;
  record.frameCount = frameCount;
  record.framesPerSecond = 10.0f;
  record.duration = duration;
  // The rate is derived from the duration, 2 s giving 0.5 cycles per second; a zero duration gives
  // 0 instead of a division by zero.
  record.cyclesPerSecond = duration != 0.0f ? 1.0f / duration : 0.0f;
  record.argument = argument;
  return record;
}

// Writes the records as they are given, without a check on group sizes, which lets the corrupt
// table test produce bytes that Read has to refuse.
std::vector<uint8_t> Serialize(const std::vector<AnimSequence>& records) {
  ByteWriter writer;
  AnimSequenceTable::Write(writer, records);
  return writer.Take();
}

// Goes through bytes on purpose, so the links between records are those set up by Read. The check
// is an EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
AnimSequenceTable MakeTable(const std::vector<AnimSequence>& records) {
  const std::vector<uint8_t> bytes = Serialize(records);
  ByteReader reader(bytes.data(), bytes.size());
  AnimSequenceTable table;
  EXPECT_TRUE(table.Read(reader));
  return table;
}

// A track on which position x equals the track frame (10 frames per second)
// and the rotation about z turns 0.9 degrees per frame.
KeyTrack FrameTrack() {
  // The first number of a key is its time in seconds, the second the reciprocal of the gap to the
  // next key: 0.1 for a gap of 10 s, 0 on the last key. At 10 frames per second the last key lies
  // at frame 100, hence x = 100 there and a quarter turn spread over 100 frames.
  KeyTrack track;
  track.SetFramesPerSecond(10.0f);
  track.PositionKeys() = {{0, 0.1f, 0, 0, 0}, {10, 0, 100, 0, 0}};
  TQuaternion quarter;
  quarter.FromAxisAngle(TVector(0, 0, 1), kPi / 2);
  track.RotationKeys() = {{0, 0.1f, 0, 0, 0, 1}, {10, 0, quarter.x, quarter.y, quarter.z, quarter.w}};
  return track;
}

// Valid only for a pure rotation about z, where the first two matrix elements are the cosine and
// sine of the angle. The result is in radians, and the angles tested stay well below the half turn
// at which atan2 changes sign.
float AngleAboutZ(const COrientation& o) { return std::atan2(o.matrix.m[1], o.matrix.m[0]); }

// Each mode is tried inside, past and before its range. For example, ping-pong with duration 2 at
// time 2.5 is 0.5 into cycle 1, which runs backwards, so 2 - 0.5 = 1.5. At -0.5 the cycle is -1
// with phase 1.5, giving 0.5; this needs the cycle rounded down, not towards zero.
TEST(AnimSequenceTest, WrapModes) {
  const struct {
    uint32_t mode;
    float duration;
    float time;
    float wrapped;
  } cases[] = {
      {AnimSequence::kOnce, 1, 3.0f, 0.9f},  // holds the start of the last frame
      {AnimSequence::kOnce, 1, -1.0f, 0.0f},
      {AnimSequence::kOnce, 1, 0.5f, 0.5f},
      {AnimSequence::kLoop, 2, 5.0f, 1.0f},
      {AnimSequence::kLoop, 2, -0.5f, 1.5f},
      {AnimSequence::kPingPong, 2, 2.5f, 1.5f},  // odd cycle runs backwards
      {AnimSequence::kPingPong, 2, 4.5f, 0.5f},
      {AnimSequence::kPingPong, 2, -0.5f, 0.5f},  // cycle -1 is odd too
      {AnimSequence::kLoopBackwards, 2, 0.5f, 1.5f},
      {AnimSequence::kLoopBackwards, 2, 5.0f, 1.0f},
      {AnimSequence::kOnceBackwards, 1, 0.25f, 0.75f},
      {AnimSequence::kOnceBackwards, 1, 2.0f, 0.0f},
      {AnimSequence::kOnceBackwards, 1, -1.0f, 1.0f},
      {9, 1, 2.0f, 1.0f},  // unknown modes clamp to the duration
      {9, 1, -2.0f, 0.0f},
      {9, 1, 0.3f, 0.3f},
  };
  for (const auto& c : cases) {
    const AnimSequence record = Record("s", AnimSequence::kKeyRange, c.mode, 0, 10, c.duration);
    EXPECT_NEAR(record.WrapTime(c.time), c.wrapped, 1e-5f) << "mode " << c.mode << " time " << c.time;
  }
  // Playing once normally stops one frame short of the end, 1 - 1/10 = 0.9. Without a frame rate
  // there is no frame length to subtract, so the time clamps to the full duration and nothing is
  // divided by zero.
  AnimSequence noRate = Record("s", AnimSequence::kKeyRange, AnimSequence::kOnce, 0, 10, 1);
  noRate.framesPerSecond = 0.0f;
  EXPECT_FLOAT_EQ(noRate.WrapTime(3.0f), 1.0f);
}

// The group "attack" has argument 3 and so covers records 2 to 4. "after" at index 5 lies just
// outside it, which is what makes the search for a second event come back empty.
TEST(AnimSequenceTest, TableRoundTripLookupAndGroups) {
  const AnimSequenceTable table = MakeTable({
      Record("Walk", AnimSequence::kKeyRange, AnimSequence::kLoop, 0, 10, 1),
      Record("attack", AnimSequence::kGroup, AnimSequence::kOnce, 0, 0, 1, 3),
      Record("attack_keys", AnimSequence::kKeyRange, AnimSequence::kOnce, 20, 10, 1),
      Record("hit", AnimSequence::kEvent, AnimSequence::kOnce, 23, 2, 1, 5),
      Record("swap", AnimSequence::kTextureSwap, AnimSequence::kOnce, 0, 4, 1, 0xFFFFFFFFu),
      Record("after", AnimSequence::kEvent, AnimSequence::kOnce, 0, 1, 1, 9),
  });
  ASSERT_EQ(table.Records().size(), 6u);
  // Names compare without regard to case. The result is a pointer into the table's own records, so
  // it holds only as long as the table keeps them.
  EXPECT_EQ(table.Find("walk"), &table.Records()[0]);
  EXPECT_EQ(table.Find("ATTACK_KEYS"), &table.Records()[2]);  // children are found by name too
  EXPECT_EQ(table.Find("run"), nullptr);
  EXPECT_EQ(table.Find(nullptr), nullptr);
  EXPECT_EQ(table.Records()[4].argument, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(table.Records()[0].cyclesPerSecond, 1.0f);

  const AnimSequence* walk = table.Find("walk");
  EXPECT_EQ(walk->FindChild(AnimSequence::kKeyRange, 0), walk);  // its own key range
  EXPECT_EQ(walk->FindChild(AnimSequence::kKeyRange, 1), nullptr);
  EXPECT_EQ(walk->FindChild(AnimSequence::kEvent, 0), nullptr);

  const AnimSequence* attack = table.Find("attack");
  EXPECT_EQ(attack->FindChild(AnimSequence::kKeyRange, 0), &table.Records()[2]);
  EXPECT_EQ(attack->FindChild(AnimSequence::kEvent, 0), &table.Records()[3]);
  EXPECT_EQ(attack->FindChild(AnimSequence::kEvent, 1), nullptr);  // beyond its three children
  EXPECT_EQ(attack->FindChild(AnimSequence::kGroup, 0), attack);
  // An event refers back to a record ahead of it in the table. The second case shows that this
  // need not be a key range: "after" gets the texture swap before it.
  EXPECT_EQ(table.Records()[3].FindEventReference(), &table.Records()[2]);
  EXPECT_EQ(table.Records()[5].FindEventReference(), &table.Records()[4]);

  // Moving a table keeps its records' links.
  AnimSequenceTable moved = MakeTable({Record("g", AnimSequence::kGroup, 0, 0, 0, 1, 1),
                                       Record("k", AnimSequence::kKeyRange, 0, 0, 0, 1)});
  // The records are linked to their neighbours, as FindChild walks from a record without being
  // handed the table. A move must therefore leave "g" and "k" next to each other and reachable,
  // with the lookup by name still agreeing.
  AnimSequenceTable target = std::move(moved);
  EXPECT_EQ(target.Find("g")->FindChild(AnimSequence::kKeyRange, 0), target.Find("k"));
}

TEST(AnimSequenceTest, CorruptTablesAreRefused) {
  const std::vector<uint8_t> good = Serialize({Record("a", 1, 0, 0, 1, 1), Record("b", 1, 0, 0, 1, 1)});
  // The layout is a 4-byte count followed by 100 bytes per record. The byte offset used for the
  // unterminated name below relies on these sizes, so a change of format is caught here first.
  ASSERT_EQ(good.size(), 4u + 2 * 100);
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  } cases[] = {
      {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1),
       "AnimSequenceTable: sequence table runs past the end of its data\n"},
      {"no count", {}, "AnimSequenceTable: sequence table runs past the end of its data\n"},
      {"group too long", Serialize({Record("g", AnimSequence::kGroup, 0, 0, 0, 1, 2), Record("k", 1, 0, 0, 1, 1)}),
       "AnimSequenceTable: group \"g\" runs past the end of the table\n"},
      {"unterminated name",
       [&] {
         std::vector<uint8_t> bytes = good;
         // Offset 104 is the 4-byte count plus one whole record, the start of the second record's
         // name. Filling all 64 bytes leaves no terminator, and the message counts records from
         // zero, so it names sequence 1.
         std::memset(bytes.data() + 104, 'x', 64);
         return bytes;
       }(),
       "AnimSequenceTable: sequence 1 has an unterminated name\n"},
  };
  for (const auto& c : cases) {
    platform::DebugCapture capture;
    // The table starts with a valid record, so the empty result after a failed Read shows that old
    // content is dropped too. The capture is already running, so this successful read must not
    // print anything, or the message comparison fails.
    AnimSequenceTable table = MakeTable({Record("old", 1, 0, 0, 1, 1)});
    ByteReader reader(c.bytes.data(), c.bytes.size());
    EXPECT_FALSE(table.Read(reader)) << c.what;
    EXPECT_EQ(capture.Text(), c.message) << c.what;
    EXPECT_TRUE(table.Records().empty()) << c.what;
  }
}

// A character: a root without a track, two animated nodes below it, and a
// child instance with its own sequences.
class SequencePlayTest : public ::testing::Test {
 protected:
  // The group "attack" covers the four records after it, up to "swap". Events give their start in
  // track frames, not relative to the key range: "hit" at 23 is 3 frames into "attack_keys", which
  // starts at 20.
  SequencePlayTest()
      : table_(MakeTable({
            Record("walk", AnimSequence::kKeyRange, AnimSequence::kLoop, 10, 10, 1),
            Record("run", AnimSequence::kKeyRange, AnimSequence::kLoop, 50, 20, 2),
            Record("jump", AnimSequence::kKeyRange, AnimSequence::kOnce, 80, 10, 1),
            Record("attack", AnimSequence::kGroup, AnimSequence::kOnce, 0, 0, 1, 4),
            Record("attack_keys", AnimSequence::kKeyRange, AnimSequence::kOnce, 20, 10, 1),
            Record("hit", AnimSequence::kEvent, AnimSequence::kOnce, 23, 2, 1, 5),
            Record("step", AnimSequence::kEvent, AnimSequence::kOnce, 20, 1, 1, 6),
            Record("swap", AnimSequence::kTextureSwap, AnimSequence::kOnce, 0, 4, 1, 0),
        })),
        trackA_(FrameTrack()),
        trackB_(FrameTrack()),
        trackInstance_(FrameTrack()) {
    body_.SetKeyTrack(&trackA_);
    arm_.SetKeyTrack(&trackB_);
    instance_.SetKeyTrack(&trackInstance_);
    // An animation root below another node is passed over when a key sequence is played from
    // above, while markers still reach it. It has a track of its own, so a lack of keys cannot be
    // the reason it stays still.
    instance_.SetAnimationRoot(true);
    root_.AttachChild(&body_, nullptr);
    body_.AttachChild(&arm_, nullptr);
    root_.AttachChild(&instance_, nullptr);
  }

  const AnimSequence* Sequence(const char* name) const { return table_.Find(name); }
  // Counts operations held by the root, wherever they were started. An operation that has stopped
  // driving nodes still counts until an UpdateOps call deletes it, so the tests read this number
  // both before and after an update.
  size_t OwnedOps() const { return root_.OperandStack().OwnedOps().size(); }
  int CountKind(const CXFormNode& node, uint32_t kind) const {
    int count = 0;
    for (const XFormOperand& operand : node.OperandStack().Operands()) {
      if (operand.operation->GetKind() == kind) ++count;
    }
    return count;
  }

  // The nodes are given raw pointers to the tracks and sequences. Members are destroyed in reverse
  // order, so declaring the table and tracks before the nodes keeps them alive until the nodes are
  // gone.
  AnimSequenceTable table_;
  KeyTrack trackA_;
  KeyTrack trackB_;
  KeyTrack trackInstance_;
  CXFormNode root_;
  CXFormNode body_;
  CXFormNode arm_;
  CXFormNode instance_;
};

TEST_F(SequencePlayTest, PlaySkipsAnimationRootsAndReplacesWithoutBlend) {
  // Starts at 0.25 s with no blend, on the whole subtree, at rate 1. The walk begins at frame 10,
  // so the frame is 10 + 0.25 x 10 = 12.5.
  body_.PlayKeySequence(Sequence("walk"), 0.25f, 0.0f, true, 1.0f);
  // Started below the root, owned by the root.
  ASSERT_EQ(OwnedOps(), 1u);
  auto* walk = static_cast<CKeySequenceXForm*>(root_.OperandStack().OwnedOps()[0].get());
  EXPECT_TRUE(walk->DrivesWholeSubtree());
  EXPECT_STREQ(walk->GetName(), "Key Sequence XForm, \"walk\"");
  EXPECT_NEAR(body_.GetLocal().position.x, 12.5f, 1e-4f);
  EXPECT_NEAR(arm_.GetLocal().position.x, 12.5f, 1e-4f);
  // The arm's own offset of 12.5 is turned by the body's rotation of 12.5 x 0.9 = 11.25 degrees
  // before the body's 12.5 is added, so only its cosine part counts along x.
  EXPECT_NEAR(arm_.GetWorld().position.x, 12.5f + 12.5f * std::cos(12.5f * 0.9f * kDegrees), 1e-3f);

  root_.PlayKeySequence(Sequence("run"), 0.0f, 0.0f, true, 1.0f);
  auto* run = static_cast<CKeySequenceXForm*>(root_.OperandStack().OwnedOps()[1].get());
  EXPECT_FALSE(run->DrivesWholeSubtree());  // the instance was skipped
  EXPECT_TRUE(instance_.OperandStack().Operands().empty());
  EXPECT_TRUE(root_.GetLocal().IsIdentity());  // no track: nothing to sample
  for (CXFormNode* node : {&body_, &arm_}) {
    ASSERT_EQ(node->OperandStack().Operands().size(), 1u);
    EXPECT_EQ(node->OperandStack().GetCurrentKeySequence(), run);
  }
  EXPECT_TRUE(walk->DrivenNodes().empty());
  // This update frees the operation behind walk, so that pointer must not be used from here on.
  // The run moves to frame 50 + 0.5 x 10 = 55.
  root_.UpdateOps(0.5f);
  EXPECT_EQ(OwnedOps(), 1u);  // the replaced sequence is deleted
  EXPECT_NEAR(body_.GetLocal().position.x, 55.0f, 1e-4f);
  EXPECT_NEAR(AngleAboutZ(body_.GetLocal()), 55 * 0.9f * kDegrees, 1e-4f);
}

TEST_F(SequencePlayTest, CurrentSequenceQueries) {
  const XFormOperandStack& stack = body_.OperandStack();
  EXPECT_EQ(stack.GetCurrentKeySequence(), nullptr);
  EXPECT_EQ(stack.GetPreviousKeySequence(), nullptr);
  EXPECT_FALSE(stack.IsSequenceFinished());
  EXPECT_FLOAT_EQ(stack.GetCurrentTime(), 0.0f);
  EXPECT_FLOAT_EQ(stack.GetCurrentDuration(), 0.0f);
  EXPECT_FLOAT_EQ(stack.GetEventWeight(5), 0.0f);
  EXPECT_TRUE(root_.IsAnimated());  // through its animated children

  // The rate of 2 scales the clock but not the duration: two updates of 0.5 s add up to 2.0 s of
  // sequence time, exactly one duration of "run".
  root_.PlayKeySequence(Sequence("run"), 0.0f, 0.0f, true, 2.0f);
  EXPECT_EQ(stack.GetCurrentSequence(), Sequence("run"));
  EXPECT_FLOAT_EQ(stack.GetCurrentDuration(), 2.0f);
  EXPECT_EQ(stack.GetPreviousKeySequence(), nullptr);  // a single operand
  root_.UpdateOps(0.5f);
  EXPECT_FLOAT_EQ(stack.GetCurrentTime(), 1.0f);  // rate 2
  EXPECT_FALSE(stack.IsSequenceFinished());
  root_.UpdateOps(0.5f);
  EXPECT_TRUE(stack.IsSequenceFinished());  // looping, yet past one duration
  EXPECT_NEAR(arm_.GetLocal().position.x, 50.0f, 1e-3f);  // wrapped to the start

  // The time belongs to the operation that body_ and arm_ share, so setting it through the body's
  // stack moves the arm as well, to frame 50 + 5. It also takes back the finished state.
  body_.OperandStack().SetCurrentTime(0.5f);
  EXPECT_NEAR(arm_.GetLocal().position.x, 55.0f, 1e-4f);  // setting the time invalidates
  EXPECT_FALSE(stack.IsSequenceFinished());

  // A marker on top: the sequence below is the previous one as well.
  body_.PushMarker(3, false, -1);
  EXPECT_EQ(stack.GetPreviousKeySequence(), stack.GetCurrentKeySequence());
  EXPECT_NE(stack.GetCurrentKeySequence(), nullptr);

  // A raw track play: no sequence, the time is the track time.
  arm_.PlayKeySequence(nullptr, 0.3f, 0.0f, false, 1.0f);
  EXPECT_EQ(arm_.OperandStack().GetCurrentSequence(), nullptr);
  EXPECT_FALSE(arm_.OperandStack().IsSequenceFinished());
  EXPECT_NEAR(arm_.GetLocal().position.x, 3.0f, 1e-4f);
  EXPECT_STREQ(arm_.OperandStack().GetCurrentKeySequence()->GetName(), "Key Sequence XForm");
}

TEST_F(SequencePlayTest, MarkersReachAnimationRootsAndKeepSequencesBelow) {
  root_.PushMarker(4, true, -1);
  ASSERT_EQ(OwnedOps(), 1u);
  auto* marker = static_cast<CMarkerOperation*>(root_.OperandStack().OwnedOps()[0].get());
  EXPECT_EQ(marker->DrivenNodes().size(), 4u);  // the instance too
  EXPECT_EQ(instance_.OperandStack().Operands().size(), 1u);

  // Nothing below the marker to fade from: no blend is pushed anywhere.
  root_.PlayKeySequence(Sequence("walk"), 0.5f, 0.2f, true, 1.0f);
  for (CXFormNode* node : {&root_, &body_, &arm_}) {
    const auto& operands = node->OperandStack().Operands();
    ASSERT_EQ(operands.size(), 2u);
    EXPECT_EQ(operands[0].operation->GetKind(), CXFormControlOp::kKeySequence);
    EXPECT_EQ(operands[0].consumer, marker);
    EXPECT_EQ(operands[1].operation, marker);
  }
  EXPECT_NEAR(body_.GetLocal().position.x, 15.0f, 1e-4f);  // passed through the marker
  EXPECT_FLOAT_EQ(body_.EvaluateWeight(), 1.0f);
  EXPECT_EQ(OwnedOps(), 3u);
  // A step of zero leaves the clocks where they are and still deletes idle operations.
  root_.UpdateOps(0.0f);
  EXPECT_EQ(OwnedOps(), 2u);  // the unused blend is gone

  // The current sequence is found in the bottom layer, under the marker.
  EXPECT_EQ(body_.OperandStack().GetCurrentSequence(), Sequence("walk"));
  // The replacement takes place below the marker: the old walk goes, the marker stays on top, and
  // the two operations left are the marker and the run.
  root_.PlayKeySequence(Sequence("run"), 0.0f, 0.0f, true, 1.0f);
  root_.UpdateOps(0.0f);
  EXPECT_EQ(OwnedOps(), 2u);
  EXPECT_EQ(CountKind(body_, CXFormControlOp::kKeySequence), 1);
  EXPECT_NEAR(body_.GetLocal().position.x, 50.0f, 1e-4f);
}

TEST_F(SequencePlayTest, AutoBlendFadesThenRemovesItselfAndTheOldSequence) {
  root_.PlayKeySequence(Sequence("walk"), 0.0f, 0.0f, true, 1.0f);
  root_.PlayKeySequence(Sequence("run"), 0.0f, 0.2f, true, 1.0f);
  ASSERT_EQ(OwnedOps(), 3u);
  // Operations are stored in the order they were added: walk, run, blend. The blend deletes itself
  // once its time is up, so this pointer is good only until the second update below.
  auto* blend = static_cast<CXFormAutoBlendOperation*>(root_.OperandStack().OwnedOps()[2].get());
  EXPECT_STREQ(blend->GetName(), "Auto Blend XForm");
  // The root has no track: it took the new sequence without a blend.
  EXPECT_EQ(root_.OperandStack().Operands().size(), 1u);
  EXPECT_EQ(blend->DrivenNodes().size(), 2u);
  EXPECT_FALSE(blend->DrivesWholeSubtree());  // it does not sit on the root
  EXPECT_EQ(body_.OperandStack().GetCurrentSequence(), Sequence("run"));
  // The blend is the top operand, so the nearest sequence under it is reported as the previous
  // one. That is the run again, not the walk being faded out.
  EXPECT_EQ(body_.OperandStack().GetPreviousKeySequence()->GetSequence(), Sequence("run"));
  EXPECT_NEAR(body_.GetLocal().position.x, 10.0f, 1e-4f);  // factor 0: still walking

  root_.UpdateOps(0.1f);
  EXPECT_FLOAT_EQ(blend->GetBlendFactor(), 0.5f);
  // Halfway between walk (frame 11) and run (frame 51), rotation by slerp.
  EXPECT_NEAR(body_.GetLocal().position.x, 31.0f, 1e-3f);
  // Both rotations are about z, so slerp halves the angle exactly: frames 11 and 51 average to 31,
  // and 31 x 0.9 = 27.9 degrees.
  EXPECT_NEAR(AngleAboutZ(body_.GetLocal()), 31 * 0.9f * kDegrees, 1e-4f);
  EXPECT_NEAR(arm_.GetLocal().position.x, 31.0f, 1e-3f);

  root_.UpdateOps(0.1f);  // factor 1: the blend finishes and is deleted
  // Removal takes two updates. The finished blend goes first and takes the walk off the nodes, but
  // the walk itself is still owned until the following update finds it driving nothing.
  EXPECT_EQ(OwnedOps(), 2u);
  for (CXFormNode* node : {&body_, &arm_}) {
    ASSERT_EQ(node->OperandStack().Operands().size(), 1u);
    EXPECT_EQ(node->OperandStack().Operands()[0].consumer, nullptr);
    EXPECT_EQ(node->OperandStack().GetCurrentSequence(), Sequence("run"));
  }
  EXPECT_NEAR(body_.GetLocal().position.x, 52.0f, 1e-3f);
  root_.UpdateOps(0.1f);  // the old sequence drives nothing now
  EXPECT_EQ(OwnedOps(), 1u);
}

TEST(AutoBlendTest, PausedBlendReachesEveryNodeItDrives) {
  // The blend sits on two sibling nodes but not on their root, so one
  // recursive invalidation from its first node would miss the other.
  const AnimSequenceTable table = MakeTable({Record("walk", AnimSequence::kKeyRange, AnimSequence::kLoop, 10, 10, 1),
                                             Record("run", AnimSequence::kKeyRange, AnimSequence::kLoop, 50, 20, 2)});
  KeyTrack trackA = FrameTrack();
  KeyTrack trackB = FrameTrack();
  CXFormNode root;
  CXFormNode a;
  CXFormNode b;
  a.SetKeyTrack(&trackA);
  b.SetKeyTrack(&trackB);
  root.AttachChild(&a, nullptr);
  root.AttachChild(&b, nullptr);
  // With rate 0 both sequences stand still at frames 10 and 50, so any change in position comes
  // from the blend factor alone.
  root.PlayKeySequence(table.Find("walk"), 0.0f, 0.0f, true, 0.0f);
  root.PlayKeySequence(table.Find("run"), 0.0f, 0.2f, true, 0.0f);
  // Reading the positions first matters: it makes both nodes compute their transforms, so the
  // later values are right only if the blend invalidates each of them. At factor 0.5 the result is
  // (10 + 50) / 2 = 30.
  EXPECT_NEAR(a.GetLocal().position.x, 10.0f, 1e-3f);
  EXPECT_NEAR(b.GetLocal().position.x, 10.0f, 1e-3f);
  root.UpdateOps(0.1f);
  EXPECT_NEAR(a.GetLocal().position.x, 30.0f, 1e-3f);
  EXPECT_NEAR(b.GetLocal().position.x, 30.0f, 1e-3f);
}

TEST_F(SequencePlayTest, NestedBlendsUnwindCompletely) {
  root_.PlayKeySequence(Sequence("walk"), 0.0f, 0.0f, true, 1.0f);
  root_.PlayKeySequence(Sequence("run"), 0.0f, 0.2f, true, 1.0f);
  root_.UpdateOps(0.1f);
  root_.PlayKeySequence(Sequence("jump"), 0.0f, 0.2f, true, 1.0f);
  // [walk, run, blend, jump, blend]: the running blend is input 1 of the new one.
  const auto& operands = body_.OperandStack().Operands();
  ASSERT_EQ(operands.size(), 5u);
  // Input 0 of a blend is the newer side, here jump at index 3, and input 1 the side being faded
  // out, here the inner blend at index 2 with walk and run beneath it.
  EXPECT_EQ(body_.FindInputOperand(4, 0), 3);
  EXPECT_EQ(body_.FindInputOperand(4, 1), 2);
  EXPECT_EQ(CountKind(body_, CXFormControlOp::kAutoBlend), 2);
  // Outer factor 0 passes the inner blend (halfway walk/run) through.
  EXPECT_NEAR(body_.GetLocal().position.x, 31.0f, 1e-3f);

  // Two steps cover the outer blend's 0.2 s; the others give the operations that have become idle
  // their turn to be deleted. The reference operands follows the live stack, so its size can be
  // checked again afterwards.
  for (int i = 0; i < 4; ++i) root_.UpdateOps(0.1f);
  EXPECT_EQ(OwnedOps(), 1u);
  ASSERT_EQ(operands.size(), 1u);
  EXPECT_EQ(body_.OperandStack().GetCurrentSequence(), Sequence("jump"));
  EXPECT_NEAR(body_.GetLocal().position.x, 84.0f, 1e-3f);  // frame 80 + 0.4 s x 10
}

TEST_F(SequencePlayTest, BlendsWaitForAWholeFactor) {
  // Weights that end halfway leave the blend running after its time.
  auto* run = new CKeySequenceXForm();
  auto* walk = new CKeySequenceXForm();
  // The three weights are spread over the 0.2 s: 0 at the start, 1 in the middle, 0.5 at the end.
  // Reaching 1 halfway must not end the blend either.
  auto* blend = new CXFormAutoBlendOperation(0.2f, {0.0f, 1.0f, 0.5f});
  // The root takes ownership of the three allocations, so the test does not delete them, even
  // though they are pushed only on the body.
  for (CXFormControlOp* op : std::initializer_list<CXFormControlOp*>{run, walk, blend}) root_.AddOwnedOp(op);
  run->Start(Sequence("run"), 0.0f, 0.0f);
  walk->Start(Sequence("walk"), 0.0f, 0.0f);
  body_.PushOperand(run, -1, false, false);
  body_.PushOperand(walk, -1, false, false);
  body_.PushOperand(blend, -1, false, false);  // input 0 walk, input 1 run
  root_.UpdateOps(0.1f);
  EXPECT_FLOAT_EQ(blend->GetBlendFactor(), 1.0f);
  EXPECT_NEAR(body_.GetLocal().position.x, 10.0f, 1e-3f);
  // The time is now 0.3 s, past the end, and the factor holds the last weight of 0.5. Both inputs
  // still contribute, (10 + 50) / 2 = 30, so removing the blend now would make the pose jump.
  root_.UpdateOps(0.2f);
  EXPECT_FLOAT_EQ(blend->GetBlendFactor(), 0.5f);
  EXPECT_EQ(blend->DrivenNodes().size(), 1u);
  EXPECT_EQ(OwnedOps(), 3u);
  EXPECT_NEAR(body_.GetLocal().position.x, 30.0f, 1e-3f);
  EXPECT_FLOAT_EQ(body_.EvaluateWeight(), 1.0f);
}

// Event times are counted from the start of the group's key range at frame 20. "hit" covers frames
// 23 and 24, so it fires from 0.3 s up to 0.5 s; "step" covers frame 20 alone, up to 0.1 s. Id 7
// belongs to no event in the group and weighs 0.
TEST_F(SequencePlayTest, EventRanges) {
  root_.PlayKeySequence(Sequence("attack"), 0.0f, 0.0f, true, 1.0f);
  const XFormOperandStack& stack = root_.OperandStack();
  const struct {
    float time;
    uint32_t event;
    float weight;
  } cases[] = {
      {0.02f, 6, 0.0f},  // nothing fires in the first 0.05 s, even at frame 0 of the range
      {0.06f, 6, 1.0f}, {0.15f, 6, 0.0f}, {0.25f, 5, 0.0f}, {0.35f, 5, 1.0f},
      {0.45f, 5, 1.0f}, {0.55f, 5, 0.0f}, {0.35f, 7, 0.0f},
  };
  for (const auto& c : cases) {
    root_.OperandStack().SetCurrentTime(c.time);
    EXPECT_FLOAT_EQ(stack.GetEventWeight(c.event), c.weight) << c.time << " event " << c.event;
  }
  // The group's key range drives the track, clamped by the group's own mode.
  root_.OperandStack().SetCurrentTime(5.0f);
  EXPECT_NEAR(body_.GetLocal().position.x, 29.0f, 1e-3f);
}

}  // namespace
