/*
 * Checks how an AI observer decides what it sees, hears, remembers and targets. Stub actors stand
 * at chosen points, and a perception object is built with one of them as its owner. Consider adds,
 * keeps or drops a record in the enemy list it is given, and PickTarget then chooses from the
 * enemies. The sight test is replaced by a switch, so no level has to be loaded.
 */
#include "actors/Perception.h"

#include <gtest/gtest.h>

#include "actors/AIControlInterface.h"
#include "framework/GameObject.h"

namespace {

// An actor standing at a point, looking along +x.
class PointActor : public CAIControlInterface {
 public:
  // One point serves as body, eye and view position, so there is no offset between them. The id is
  // the one that shows up as objectId in a record.
  PointActor(uint32_t id, const TVector& at) : at_(at) { object_.SetId(id); }
  COrientation& GetViewFrame(COrientation& out) override {
    out.SetIdentity();
    out.position = at_;
    return out;
  }
  TVector& GetBodyPoint(TVector& out) override { return out = at_; }
  TVector& GetEyePoint(TVector& out) override { return out = at_; }
  CGameObject* GetGameObject() override { return &object_; }
  float GetHealthFraction() override { return health; }
  float GetRadius() override { return radius; }
  float GetSpeedFraction() override { return speed; }
  void MoveTo(const TVector& at) { at_ = at; }

  float health = 1.0f;
  float radius = 0.5f;
  float speed = 0.0f;

 private:
  CGameObject object_;
  TVector at_;
};

// Sees every actor it considers, or none.
class TestPerception : public CAIPerception {
 public:
  using CAIPerception::CAIPerception;
  bool sees = true;

 protected:
  // Gives the same answer for every actor, and a case can change it between two calls.
  bool CanSeeBody(CAIControlInterface&) override { return sees; }
};

TEST(PerceptionTest, OctagonalLength) {
  // An estimate and not the true length, which would be about 4.9. Along a single axis the two
  // agree, as the next check shows.
  EXPECT_FLOAT_EQ(OctagonalLength(TVector(4, -2, 2)), 5.0f);
  EXPECT_FLOAT_EQ(OctagonalLength(TVector(0, 0, -3)), 3.0f);
}

TEST(PerceptionTest, ConsidersActorsWithinTheRange) {
  struct Case {
    float distance;
    float health;
    size_t records;
  };
  // The range of 40 excludes its limit: 39.9 makes a record and 40.0 does not. An actor without
  // health gets none even at 10.
  for (const Case& c : {Case{39.9f, 1.0f, 1}, Case{40.0f, 1.0f, 0}, Case{10.0f, 0.0f, 0}}) {
    PointActor owner(1, TVector());
    PointActor other(2, TVector(c.distance, 0, 0));
    other.health = c.health;
    TestPerception perception(&owner);
    perception.Consider(perception.GetEnemies(), other);
    EXPECT_EQ(perception.GetEnemies().size(), c.records) << c.distance;
  }
}

TEST(PerceptionTest, ViewAndHearing) {
  struct Case {
    TVector at;
    float radius;
    float speed;
    bool inView;
    bool heard;
  };
  // To be in view, an actor must be ahead, with its sideways offset less its radius under twice
  // the distance ahead. It is heard when (distance - 1) / 11 is below its speed fraction. At 13
  // and full speed that is 12 / 11, just too much; at 0.9 it is negative, so even an actor at rest
  // is heard.
  const Case cases[] = {
      {TVector(1.1f, 5.0f, 0), 1.2f, 0.0f, true, false},    // within the radius ahead
      {TVector(3.0f, 5.0f, 0), 0.5f, 0.0f, true, false},    // (5 - 0.5) / 3 below 2
      {TVector(-3.0f, 0.0f, 0), 0.5f, 0.0f, false, false},  // behind
      {TVector(-5.0f, 0.0f, 0), 0.5f, 0.5f, false, true},   // moving: (5 - 1) / 11 below 0.5
      {TVector(-0.9f, 0.0f, 0), 0.1f, 0.0f, false, true},   // very close is always heard
      {TVector(-13.0f, 0.0f, 0), 0.1f, 1.0f, false, false},
  };
  for (const Case& c : cases) {
    PointActor owner(1, TVector());
    PointActor other(2, c.at);
    other.radius = c.radius;
    other.speed = c.speed;
    TestPerception perception(&owner);
    EXPECT_EQ(perception.InView(other), c.inView) << c.at.x << "," << c.at.y;
    EXPECT_EQ(perception.Heard(other), c.heard) << c.at.x << "," << c.at.y;
  }
}

TEST(PerceptionTest, RecordsOutOfRangeAreForgottenAfterAMinute) {
  PointActor owner(1, TVector());
  PointActor other(2, TVector(5, 0, 0));
  TestPerception perception(&owner);
  perception.Consider(perception.GetEnemies(), other);
  ASSERT_EQ(perception.GetEnemies().size(), 1u);
  // 100 is beyond the range of 40, but leaving the range does not remove the record by itself. Its
  // age must also pass 60 seconds: exactly 60 keeps it, 60.5 drops it at the next Consider.
  other.MoveTo(TVector(100, 0, 0));
  perception.GetEnemies().front().timeSinceSeen = 60.0f;
  perception.Consider(perception.GetEnemies(), other);
  EXPECT_EQ(perception.GetEnemies().size(), 1u);
  perception.GetEnemies().front().timeSinceSeen = 60.5f;
  perception.Consider(perception.GetEnemies(), other);
  EXPECT_TRUE(perception.GetEnemies().empty());
}

TEST(PerceptionTest, TargetIsTheNearestSeenEnemyAndTheFirstOfEqualScores) {
  PointActor owner(1, TVector());
  // Left and right mirror each other across the line of view, so their scores tie and the order in
  // the list decides. The third enemy is straight ahead but loses by its distance.
  PointActor left(2, TVector(5, 3, 0));
  PointActor right(3, TVector(5, -3, 0));
  PointActor far(4, TVector(20, 0, 0));
  TestPerception perception(&owner);
  for (PointActor* actor : {&far, &left, &right}) perception.Consider(perception.GetEnemies(), *actor);
  perception.PickTarget();
  ASSERT_NE(perception.GetCurrentTarget(), nullptr);
  // Actors without a script go to the front: right, left, far.
  EXPECT_EQ(perception.GetCurrentTarget()->objectId, 3u);
  perception.sees = false;
  // With sight off and some time since the last sighting, no record counts as seen, so PickTarget
  // gives up the earlier target instead of keeping it.
  for (PerceptionRecord& record : perception.GetEnemies()) record.timeSinceSeen = 1.0f;
  perception.PickTarget();
  EXPECT_EQ(perception.GetCurrentTarget(), nullptr);
}

}  // namespace
