// The cruise level on the generated content: its opening camera, glued to
// the terrain's OpeningCamera rig, sweeps once round the ship from the first
// key to the player's first view and rests there, while the departure
// observer keeps the pose of its own camera node; its floodlight, a spot
// light on the eastern island's beach, joins the level's lights and lights
// the island's shaded eastern cliff, not the beach below its cone, and fades
// out at its reach. A resolution box bakes the cliff's lightmap finer.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "level/GenericCam.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "scene/lighting/Light.h"
#include "scene/lighting/LightManager.h"
#include "scene/lighting/LightMapResBox.h"
#include "ship/BoatGameWorld.h"
#include "spatial/SpacialHeirarchy.h"
#include "ship/BoatLevel.h"
#include "support/BuiltContent.h"
#include "support/TempDir.h"
#include "ContentTestSupport.h"
#include "tools/content/output/ContentOutput.h"

namespace {

constexpr float kTick = 1.0f / 30.0f;
const TVector kShip(0.0f, 0.0f, 6.0f);  // every key looks at the ship
constexpr float kSweepSeconds = 24.0f;
const TVector kFloodlight(895.0f, 310.0f, 4.0f);
const TVector kCliff(870.0f, 310.0f, 16.0f);

class CruiseLevelContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(testing_support::BuiltDataFiles().empty()) << "the build has not generated its data tree";
    cwd_ = std::make_unique<testing_support::ScopedWorkingDirectory>(testing_support::BuiltGameFolder());
    world_ = std::make_unique<CBoatGameWorld>(nullptr, nullptr, nullptr, WorldServiceFactories{});
    content_testing::InstallCruiseSceneServices(*world_->GetResourceRegistry());
    world_->LoadLevel(ReadSourceText("data/levels/cruise/BigBoat.ini").c_str(), 0);
    ASSERT_NE(dynamic_cast<CBoatLevel*>(world_->GetCurrentLevel()), nullptr);
  }

  CBoatLevel& Level() const { return *dynamic_cast<CBoatLevel*>(world_->GetCurrentLevel()); }

  // The level's light of the kind standing at the place.
  CLight* LevelLight(uint32_t kind, const TVector& at) const {
    for (const LightEntry& entry : world_->GetLightManager()->entries) {
      if (entry.light->kind == kind && (entry.light->GetWorld().position - at).Length() < 0.01f) return entry.light;
    }
    return nullptr;
  }

  std::unique_ptr<testing_support::ScopedWorkingDirectory> cwd_;
  std::unique_ptr<CBoatGameWorld> world_;
};

TEST_F(CruiseLevelContentTest, TheOpeningCameraSweepsRoundTheShipOnceAndRests) {
  auto* camera = dynamic_cast<CMeshAnimatedCam*>(Level().openingCamera);
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(camera->GetCameraNode(), nullptr);
  EXPECT_STREQ(camera->GetCameraNode()->GetName(), "OpeningCamera");
  EXPECT_EQ(Level().exitCamera, nullptr);

  struct Case {
    float seconds;
    TVector position;
  };
  const Case cases[] = {
      {0.0f, TVector(160, 60, 45)},
      {12.0f, TVector(20, -130, 28)},
      {kSweepSeconds, TVector(-55, -45, 28)},
      {kSweepSeconds + 6.0f, TVector(-55, -45, 28)},  // held at the end
  };
  float played = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    while (played < c.seconds - kTick * 0.5f) {
      camera->Update(kTick);
      played += kTick;
    }
    const COrientation& view = camera->view.frame;
    EXPECT_LT((view.position - c.position).Length(), 2.0f);
    TVector towards = kShip - view.position;
    towards.Normalize();
    EXPECT_GT(view.GetAxis(0).Dot(towards), 0.99f) << "looking at the ship";
    EXPECT_GT(view.GetAxis(2).z, 0.8f) << "upright";
  }
}

TEST_F(CruiseLevelContentTest, TheDepartureObserverKeepsItsOwnCameraNode) {
  ASSERT_NE(Level().departureCamera, nullptr);
  EXPECT_LT((Level().departureCamera->view.frame.position - TVector(-95, -35, 22)).Length(), 0.01f);
}

TEST_F(CruiseLevelContentTest, TheFloodlightLightsTheCliffWithinItsReach) {
  CLight* floodlight = LevelLight(kLightSpot, kFloodlight);
  ASSERT_NE(floodlight, nullptr);
  TVector beam = kCliff - kFloodlight;
  beam.Normalize();
  EXPECT_GT(floodlight->GetWorld().GetAxis(0).Dot(beam), 0.999f) << "aimed at the cliff";

  const TVector east(1.0f, 0.0f, 0.0f);  // the cliff faces east, towards the lamp
  struct Case {
    const char* name;
    TVector at;
    bool lit;
  };
  const Case cases[] = {
      {"the cliff, in the middle of the beam", kCliff, true},
      {"the cliff's foot, below the cone", TVector(870, 310, 3.5f), false},
      {"30 m along the beam", kFloodlight + beam * 30.0f, true},
      {"45 m along the beam, past the reach", kFloodlight + beam * 45.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float factor = floodlight->LightSample(c.at, nullptr, floodlight->GetWorld(), false, 0);
    const float red = floodlight->LightVertex(east, c.at, floodlight->GetWorld()).x;
    EXPECT_EQ(factor > 0.0f, c.lit);
    EXPECT_EQ(red > 0.0f, c.lit);
  }
}

}  // namespace

namespace {

// The faces of the terrain whose three corners stand on the plane x = at.
std::vector<uint32_t> FacesAtX(CMeshInstance& terrain, float at) {
  const MeshData& mesh = *terrain.GetMesh();
  const TVector* positions = mesh.CurrentPositions();
  std::vector<uint32_t> faces;
  for (uint32_t f = 0; positions != nullptr && f < mesh.faceCount; ++f) {
    bool onPlane = true;
    for (uint16_t v : mesh.faces[f].v) onPlane = onPlane && terrain.GetWorld().TransformPoint(positions[v]).x == at;
    if (onPlane) faces.push_back(f);
  }
  return faces;
}

}  // namespace

// The terrain's resolution box takes in the floodlit eastern cliff, whose
// faces bake four times finer; the island's western side keeps the terrain's
// spacing.
TEST_F(CruiseLevelContentTest, TheFloodlitCliffBakesFinerThanTheRestOfTheIsland) {
  ASSERT_FALSE(Level().GetTerrainInstances().empty());
  CMeshInstance& terrain = *Level().GetTerrainInstances().front();
  CSpacialHeirarchy* index = Level().spatialIndex;
  ASSERT_NE(index, nullptr);
  std::vector<std::unique_ptr<CLightMapResBox>> boxes = FileResolutionBoxes({&terrain}, index);
  ASSERT_EQ(boxes.size(), 1u);
  struct Case {
    const char* name;
    float x;
    float factor;
  } cases[] = {{"the eastern cliff", 870.0f, 0.25f}, {"the western side", 730.0f, 1.0f}};
  for (const Case& c : cases) {
    const std::vector<uint32_t> faces = FacesAtX(terrain, c.x);
    ASSERT_EQ(faces.size(), 2u) << c.name;
    for (uint32_t face : faces) EXPECT_EQ(FaceSpacingFactor(&terrain, face, index), c.factor) << c.name;
  }
  for (const auto& box : boxes) index->RemoveObject(box.get());
}
