/*
 * Builds a level without a world and checks that its shadow, reflection and light map managers
 * exist while it lives and that the global access points are empty after it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "level/GameLevel.h"
#include "scene/ReflectionManager.h"
#include "scene/lighting/DynamicLightMapManager.h"
#include "scene/shadows/ShadowManager.h"

TEST(LevelSceneGlueTest, LevelOwnsItsSceneManagersForItsLifetime) {
  {
    CGameLevel level;
    EXPECT_NE(level.GetShadowManager(), nullptr);
    EXPECT_EQ(level.shadowManager, level.GetShadowManager());
    EXPECT_EQ(level.reflectionManager, level.GetReflectionManager());
    EXPECT_EQ(CReflectionManager::GetCurrent(), level.GetReflectionManager());
    // The interface the world uses must lead to the same manager as the level's own field.
    LevelService& asTheWorldSeesIt = level;
    EXPECT_EQ(asTheWorldSeesIt.GetReflectionManager(), level.reflectionManager);
    EXPECT_NE(CDynamicLightMapManager::Get(), nullptr);
    level.SetUpShadowsAndReflections();  // no world: no casters, no maps
    EXPECT_TRUE(level.GetShadowManager()->GetCasters().empty());
    level.RefreshReflectionMaps();
  }
  // The level was destroyed at the end of the block, which must have cleared both globals.
  EXPECT_EQ(CReflectionManager::GetCurrent(), nullptr);
  EXPECT_EQ(CDynamicLightMapManager::Get(), nullptr);
}
