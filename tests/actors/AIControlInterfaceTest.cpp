/*
 * Checks the base AI actor: its neutral answers, its script stack, its base script and its trigger
 * rules, along with the sound table lookup and the search for a path node near a point. The fakes
 * stand in for game code: FakeScript finishes after a chosen number of updates and counts starts
 * and suspends, and CountingActor counts how often a predicate is asked. Most script tests hand a
 * script to the actor, tick it and read those counters.
 */
#include "actors/AIControlInterface.h"

#include <gtest/gtest.h>

#include <cstring>

#include "framework/ResourceRegistry.h"
#include "level/3DPath.h"
#include "platform/DebugSink.h"
#include "spatial/Octree.h"
#include "support/TempDir.h"

namespace {

using testing_support::ScopedWorkingDirectory;
using testing_support::TempDir;

// A script that finishes after a set number of updates and logs what it is told.
class FakeScript : public AIScriptInstance {
 public:
  FakeScript(const char* name, int updatesToFinish) : name_(name), left_(updatesToFinish) {}
  // Counts down before comparing, so 1 finishes at the first update and 2 at the second.
  bool Update(float) override { return --left_ <= 0; }
  const char* GetName() const override { return name_; }
  void Start(CAIControlInterface&) override { ++starts; }
  void Suspend() override { ++suspends; }
  int starts = 0;
  int suspends = 0;

 private:
  const char* name_;
  int left_;
};

// An actor whose predicates all hold, counting how often they are asked.
class CountingActor : public CAIControlInterface {
 public:
  bool EvaluatePredicate(uint32_t) override {
    ++evaluations;
    return true;
  }
  int evaluations = 0;
};

TEST(AIControlInterfaceTest, BaseAnswersAreNeutral) {
  CAIControlInterface actor;
  EXPECT_EQ(actor.GetAIName(), "NoNameDude");
  TVector eye;
  EXPECT_FLOAT_EQ(actor.GetEyePoint(eye).z, 1.5f);
  EXPECT_EQ(actor.GetControllingTeamId(), -1);
  EXPECT_EQ(actor.GetInventory(), nullptr);
  EXPECT_FALSE(actor.FireAt(0, TVector()));
  EXPECT_EQ(actor.GetCurrentScript(), nullptr);
}

TEST(AIControlInterfaceTest, FinishedScriptLeavesStackOnlyWhenAnotherIsBelow) {
  struct Case {
    int scripts;
    size_t expectedCount;
  };
  for (const Case& c : {Case{1, 1}, Case{2, 1}}) {
    platform::DebugCapture capture;
    CAIControlInterface actor;
    auto bottom = std::make_unique<FakeScript>("bottom", 1);
    // The actor takes ownership below; this raw view is valid only as long as the actor keeps the
    // script.
    FakeScript* bottomView = bottom.get();
    actor.PushScript(std::move(bottom), 3);
    if (c.scripts == 2) actor.PushScript(std::make_unique<FakeScript>("top", 1), 5);
    // The first push has nothing to suspend; the second suspends the script beneath it, once.
    EXPECT_EQ(bottomView->suspends, c.scripts - 1);
    // Drops what the pushes logged, so that only the tick's output is checked.
    capture.Clear();
    actor.AITick(0.1f, true);
    EXPECT_EQ(actor.GetScriptCount(), c.expectedCount);
    EXPECT_EQ(actor.GetCurrentScript(), bottomView);
    // The line is expected only when the finished top script gives way to the one below.
    EXPECT_EQ(capture.Contains("CURRENT AI SCRIPT: bottom\n"), c.scripts == 2);
  }
}

TEST(AIControlInterfaceTest, RulesFireOnlyAboveTheRunningPriorityAndWhileAlive) {
  struct Case {
    int32_t scriptPriority;  // -1: no script
    int32_t rulePriority;
    bool alive;
    int expectedEvaluations;
  };
  // An equal priority is not enough (5 against 5). Without a script the bar acts like 0: rule 0 is
  // not asked, rule 1 is. A dead actor asks nothing, even at priority 9.
  const Case cases[] = {
      {5, 5, true, 0}, {5, 6, true, 1}, {-1, 0, true, 0}, {-1, 1, true, 1}, {-1, 9, false, 0},
  };
  for (const Case& c : cases) {
    CountingActor actor;
    // A hundred updates keep the script running through the single tick.
    if (c.scriptPriority >= 0) actor.PushScript(std::make_unique<FakeScript>("s", 100), c.scriptPriority);
    AITriggerRule rule;
    rule.priority = c.rulePriority;
    actor.GetTriggerRules().push_back(rule);
    // The same rule twice: the expected count stays at 1, so once the first holds, the second must
    // not be asked in that tick.
    actor.GetTriggerRules().push_back(rule);
    actor.AITick(0.1f, c.alive);
    EXPECT_EQ(actor.evaluations, c.expectedEvaluations) << c.scriptPriority << " " << c.rulePriority;
  }
}

TEST(AIControlInterfaceTest, BaseScriptIsDeletedWhenFinished) {
  CAIControlInterface actor;
  auto base = std::make_unique<FakeScript>("base", 2);
  FakeScript* view = base.get();
  actor.SetBaseScript(std::move(base));
  EXPECT_EQ(view->starts, 1);
  EXPECT_EQ(actor.GetCurrentScript(), view);
  actor.AITick(0.1f, true);  // base update 1, then as current update 2 -> finished but alone
  actor.AITick(0.1f, true);
  // The script is gone by now, so view must not be dereferenced here.
  EXPECT_EQ(actor.GetBaseScript(), nullptr);
}

// Appends one zero-filled entry of fixed size. Name and file must be shorter than their fields, so
// that the zeros left behind end the strings.
void AddSoundEntry(std::vector<uint8_t>& table, const char* name, const char* file) {
  const size_t at = table.size();
  table.resize(at + kSoundTableEntrySize, 0);
  std::memcpy(&table[at], name, std::strlen(name));
  std::memcpy(&table[at + kSoundTableNameSize], file, std::strlen(file));
}

TEST(AIControlInterfaceTest, FindSoundResourceMatchesNamesExactly) {
  TempDir dir;
  dir.Write("data/sounds/engine.wav", "RIFF");
  ScopedWorkingDirectory cwd(dir.Path());
  CResourceRegistry registry;
  std::vector<uint8_t> table;
  AddSoundEntry(table, "horn", "missing_is_fine.wav");
  AddSoundEntry(table, "engine", "engine.wav");
  AddSoundEntry(table, "escape", "../../etc/passwd");
  EXPECT_GE(FindSoundResource(table.data(), table.size(), "engine", registry), 0);
  EXPECT_EQ(FindSoundResource(table.data(), table.size(), "Engine", registry), -1);
  EXPECT_EQ(FindSoundResource(table.data(), table.size(), "escape", registry), -1);
  EXPECT_EQ(FindSoundResource(nullptr, 0, "engine", registry), -1);
  // One byte short of a whole entry, so even the first name must not be found.
  EXPECT_EQ(FindSoundResource(table.data(), kSoundTableEntrySize - 1, "horn", registry), -1);
}

TEST(AIControlInterfaceTest, FindVisiblePathNodeTriesOneNodeEvenWithNoRetries) {
  COctree octree;
  octree.NewRoot(TBox(TVector(-100, -100, -100), TVector(100, 100, 100)));
  C3DPath path;
  // Gives node 0 at x = 10 and node 1 at x = 2. From x = 0 node 1 is nearer (2 against 10); from x
  // = 100 node 0 is (90 against 98).
  path.AddSegment(TVector(10, 0, 0), TVector(2, 0, 0), "", 0.01f, true);
  EXPECT_EQ(FindVisiblePathNodeIn(&octree, path, TVector(0, 0, 0), 0), 1);
  EXPECT_EQ(FindVisiblePathNodeIn(&octree, path, TVector(100, 0, 0), 0), 0);  // bounds included
  // Half a unit outside the root box; the three retries do not help.
  EXPECT_EQ(FindVisiblePathNodeIn(&octree, path, TVector(100.5f, 0, 0), 3), -1);
  EXPECT_EQ(FindVisiblePathNodeIn(nullptr, path, TVector(), 3), -1);
  C3DPath empty;
  EXPECT_EQ(FindVisiblePathNodeIn(&octree, empty, TVector(), 3), -1);
}

}  // namespace
