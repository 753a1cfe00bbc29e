/*
 * Plays short runs of animation times into a sound trigger and checks on which call it fires, in
 * looping and backward playback and for a sequence of another name. The trigger compares each time
 * with the one it saw before, so the steps of a case must run in order on one instance, and each
 * case begins with a new one.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "level/SoundTriggerInstance.h"
#include "LevelObjectFixtures.h"
#include "mesh/AnimSequence.h"
#include "mesh/SoundTrigger.h"

namespace {

using level_objects::FakeEnvironment;

AnimSequence Sequence(const char* name) {
  AnimSequence sequence;
  std::strncpy(sequence.name, name, sizeof sequence.name - 1);
  return sequence;
}

TEST(SoundTriggerInstanceTest, FiresWhenTheAnimationPassesTheMoment) {
  FakeEnvironment environment;
  SoundTriggerDesc desc;
  desc.m_AnimationName = "walk";
  desc.m_LocalAnimationTriggerTime = 0.5f;
  const AnimSequence walk = Sequence("walk");
  struct Step {
    float t;
    bool fires;
  };
  struct Case {
    uint32_t mode;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {AnimSequence::kLoop, {{0.0f, false}, {0.4f, false}, {0.5f, true}, {0.55f, false}}},
      // A jump back (a loop wrap) re-arms without firing; the next pass fires again.
      {AnimSequence::kLoop, {{0.45f, false}, {0.6f, true}, {0.1f, false}, {0.55f, true}}},
      // Backwards: the first call only arms, then a downward pass fires.
      {AnimSequence::kOnceBackwards, {{0.9f, false}, {0.8f, false}, {0.5f, true}, {0.3f, false}}},
  };
  for (const Case& c : cases) {
    CSoundTriggerInstance trigger;
    trigger.SetDescriptor(&desc);
    for (const Step& step : c.steps) {
      // In the first case the step from 0.4 to 0.5 reaches the moment and fires, while 0.55 finds
      // it already passed.
      EXPECT_EQ(trigger.ShouldFire(walk, step.t, c.mode), step.fires) << c.mode << " at " << step.t;
    }
  }
  CSoundTriggerInstance trigger;
  trigger.SetDescriptor(&desc);
  // Another sequence's name blocks the fire even at the exact moment, and the last time still
  // reads -1 afterwards.
  EXPECT_FALSE(trigger.ShouldFire(Sequence("run"), 0.5f, AnimSequence::kLoop));
  EXPECT_EQ(trigger.GetLastTime(), -1.0f);
}

}  // namespace
