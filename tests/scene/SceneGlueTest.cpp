/*
 * Follows one mesh instance through the reflection hooks: before a manager exists, while one is
 * current, after the instance is destroyed and after the services are uninstalled.
 */
#include <gtest/gtest.h>

#include <memory>

#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "scene/ReflectionManager.h"
#include "scene/RenderContext.h"
#include "scene/SceneServices.h"

TEST(SceneGlueTest, InstancesRegisterWithTheCurrentReflectionManagerAndLeaveIt) {
  InstallSceneServices();
  MeshInstanceHooks& hooks = GetMeshInstanceHooks();
  MeshData mesh;
  auto instance = std::make_unique<CMeshInstance>();
  instance->Init(&mesh, nullptr, nullptr);
  EXPECT_EQ(hooks.registerReflection(*instance, 0, false), -1);  // no manager yet
  {
    CRenderContext context;
    CReflectionManager manager;
    manager.Init(&context, nullptr, nullptr);
    EXPECT_EQ(CReflectionManager::GetCurrent(), &manager);
    EXPECT_EQ(hooks.registerReflection(*instance, 0, false), 0);
    // A refractor is added here although the answer is -1, so the list's size is what proves it.
    EXPECT_EQ(hooks.registerReflection(*instance, 0, true), -1);
    ASSERT_EQ(manager.GetRefractors().size(), 1u);
    // Destruction clears the instance pointer in both lists but keeps the entries, so Update must
    // cope with null instances.
    instance.reset();
    EXPECT_EQ(manager.GetReflectors()[0].instance, nullptr);
    EXPECT_EQ(manager.GetRefractors()[0].instance, nullptr);
    manager.Update(false);  // nothing left to touch
  }
  EXPECT_EQ(CReflectionManager::GetCurrent(), nullptr);
  UninstallSceneServices();
  EXPECT_FALSE(hooks.registerReflection);
  EXPECT_FALSE(hooks.releaseRendererState);
}
