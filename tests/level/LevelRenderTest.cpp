#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "level/GameLevel.h"
#include "mesh/MeshInstance.h"

namespace {

TEST(LevelRenderTest, DepthSpanSplitsIntoNearSceneAndSky) {
  const float viewport[6] = {10, 20, 0, 650, 500, 1};
  DepthSlices slices;
  ComputeDepthSlices(viewport, slices);
  EXPECT_FLOAT_EQ(slices.nearSlice[2], 0.0f);
  EXPECT_FLOAT_EQ(slices.nearSlice[5], 0.05f);
  EXPECT_FLOAT_EQ(slices.scene[2], 0.05f);
  EXPECT_FLOAT_EQ(slices.scene[5], 0.95f);
  EXPECT_FLOAT_EQ(slices.sky[2], 0.95f);
  EXPECT_FLOAT_EQ(slices.sky[5], 1.0f);
  for (const float* slice : {slices.nearSlice, slices.scene, slices.sky}) {
    EXPECT_EQ(slice[0], 10.0f);
    EXPECT_EQ(slice[4], 500.0f);
  }
}

class Box : public CBoundedObject {
 public:
  Box(float x, CMeshInstance* mesh) {
    SetBounds(TBox(TVector(x, 0, 0), TVector(x + 1, 1, 1)));
    Mesh = mesh;
  }
};

TEST(LevelRenderTest, DrawListGroupsByMeshThenRunsFrontToBack) {
  Box far(50, nullptr);
  Box nearer(5, nullptr);
  Box middle(20, nullptr);
  BoundedObjectList list = {&far, &nearer, &middle};
  SortDrawList(list, TVector(1, 0, 0));
  EXPECT_EQ(list, (BoundedObjectList{&nearer, &middle, &far}));
  SortDrawList(list, TVector(-1, 0, 0));
  EXPECT_EQ(list, (BoundedObjectList{&far, &middle, &nearer}));
}

}  // namespace
