// The sample coaster's masthead lamp: a point light node of the hold deck's
// mesh that sails with the ship, lighting the foredeck round the mast and
// nothing far aft, owned by the instance that made it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CoasterParts.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshNode.h"
#include "scene/SceneServices.h"
#include "scene/lighting/Light.h"
#include "support/BuiltContent.h"
#include "support/TempDir.h"
#include "tools/content/output/ContentOutput.h"

namespace {

using content_testing::CoasterPart;

constexpr const char* kDeckWithMast = "coaster_hold_out";

class ShipLampContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(testing_support::BuiltDataFiles().empty()) << "the build has not generated its data tree";
    cwd_ = std::make_unique<testing_support::ScopedWorkingDirectory>(testing_support::BuiltGameFolder());
    deck_ = CoasterPart(kDeckWithMast);
    ASSERT_NE(deck_, nullptr);
  }

  std::unique_ptr<testing_support::ScopedWorkingDirectory> cwd_;
  std::unique_ptr<MeshData> deck_;
};

TEST_F(ShipLampContentTest, TheMastheadLampIsAPointLightThatSailsWithTheShip) {
  std::vector<LightNodeRecord> lamps;
  for (const MeshNode& node : deck_->nodes) {
    LightNodeRecord record;
    if (node.type == kNodeLight && record.Decode(node.Data(), node.DataSize())) lamps.push_back(record);
  }
  ASSERT_EQ(lamps.size(), 1u);
  const LightNodeRecord& lamp = lamps[0];
  EXPECT_EQ(lamp.kind, kLightPoint);
  EXPECT_NE(lamp.flags & kLightMovesWithInstance, 0u);
  EXPECT_NE(lamp.flags & light_flags::kExplicitExtents, 0u);
  EXPECT_FLOAT_EQ(lamp.range1, 14.0f);
  EXPECT_FLOAT_EQ(lamp.range2, 3.0f);

  // Placed at its node, it lights the deck at the mast's foot, fades with
  // distance and leaves the stern dark.
  LightNodeRecord placed = lamp;
  placed.frame.position = TVector(20.2f, 0.0f, 14.2f);
  std::unique_ptr<CLight> light(CreateLightFromNode(&placed));
  ASSERT_NE(light, nullptr);
  COrientation frame;
  frame.SetIdentity();
  frame.position = placed.frame.position;
  const TVector up(0.0f, 0.0f, 1.0f);
  const auto redAt = [&](const TVector& at) {
    light->LightSample(at, nullptr, frame, false, 0);
    return light->LightVertex(up, at, frame).x;
  };
  const float atTheMast = redAt(TVector(20.0f, 0.0f, 3.2f));
  const float withinReach = redAt(TVector(14.0f, 0.0f, 3.2f));
  EXPECT_GT(atTheMast, 0.0f);
  EXPECT_GT(withinReach, 0.0f) << "13 m off, inside the 14 m reach";
  EXPECT_LT(withinReach, atTheMast);
  EXPECT_EQ(redAt(TVector(-28.0f, 0.0f, 3.2f)), 0.0f) << "the stern";
}

TEST_F(ShipLampContentTest, TheDeckInstanceHoldsTheLampAndFreesItWithItself) {
  InstallSceneServices();
  {
    CMeshInstance deck;
    COrientation frame;
    frame.SetIdentity();
    deck.Init(deck_.get(), &frame, nullptr);
    ASSERT_EQ(deck.GetLightEntries().size(), 1u);
    std::vector<CLight*> lights;
    deck.CollectLights(lights);
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_EQ(lights[0]->kind, kLightPoint);
    EXPECT_EQ(lights[0]->GetParent(), static_cast<CXFormNode*>(&deck)) << "the lamp moves with the deck";
  }  // the sanitizer's leak check fails the run when the lamp is left behind
  UninstallSceneServices();
}

}  // namespace
