// The generated cruise level's visibility network: the harbour on the eastern
// island is a region of its own that opens on the open sea through its
// mouth, so a level drawn on a recording device draws only the objects the
// camera can see from where it stands.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RasterizedWorld.h"
#include "actors/ActorFactory.h"
#include "framework/Camera.h"
#include "level/GameLevel.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstanceServices.h"
#include "mesh/MeshTerrainServices.h"
#include "render/TextureResources.h"
#include "scene/SceneFakes.h"
#include "scene/SceneServices.h"
#include "spatial/Octree.h"
#include "spatial/VisibilityCondition.h"
#include "spatial/OcclusionPolyhedron.h"
#include "spatial/VisibilityNetwork.h"
#include "support/BuiltContent.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

// About 75 degrees across: each probe a view leaves out lies well off its edge.
constexpr float kFieldOfView = 1.3f;

// An object of the level's octree that counts the frames it is drawn in.
class DrawProbe : public CBoundedObject {
 public:
  explicit DrawProbe(const TVector& at) {
    Bounds = TBox(at - TVector(1, 1, 1), at + TVector(1, 1, 1));
    SetQueryFlags(true, false, false, false, false);
  }
  void RenderVisible(CRenderContext& /*context*/) override { ++drawn; }
  int drawn = 0;
};

struct View {
  const char* name;
  TVector from;
  TVector towards;
};

class LevelRegionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(testing_support::BuiltDataFiles().empty()) << "the build generates the game folder's data";
    cwd_ = std::make_unique<testing_support::ScopedWorkingDirectory>(testing_support::BuiltGameFolder());
    InstallMeshInstanceServices();
    InstallMeshSurfaceServices();
    InstallSceneServices();
    InstallActorFactory();
    SetConditionEvaluator(&GetVisibilityConditionEvaluator());
    world_ = std::make_unique<RasterizedWorld>(rasterizer_);
    RegisterMeshLoader(*world_->World().GetResourceRegistry());
    RegisterTextureLoaders(*world_->World().GetResourceRegistry());
    level_ = world_->Load(testing_support::ReadText("data/levels/cruise/BigBoat.ini").c_str());
    ASSERT_NE(level_, nullptr);
    ASSERT_NE(level_->GetVisibilityNetwork(), nullptr);
  }

  void TearDown() override {
    for (auto& probe : probes_) {
      if (level_ != nullptr) level_->GetOctree()->RemoveObject(probe.get());
    }
    world_.reset();
    InstallLevelActorFactory(nullptr);
    SetConditionEvaluator(nullptr);
    cwd_.reset();
  }

  DrawProbe& AddProbe(const TVector& at) {
    probes_.push_back(std::make_unique<DrawProbe>(at));
    level_->GetOctree()->SetObjectEnabled(probes_.back().get(), true);
    return *probes_.back();
  }

  // One frame of the object pass from the view; the probes drawn in it.
  std::vector<bool> DrawFrom(const View& view) {
    for (auto& probe : probes_) probe->drawn = 0;
    camera_.frame.SetIdentity();
    camera_.frame.position = view.from;
    camera_.frame.TurnTowards(view.towards, true);
    camera_.farPlane = 2000.0f;
    camera_.SetFieldOfView(kFieldOfView);
    camera_.SetAspect(4.0f / 3.0f);
    world_->Context().SetCamera(&camera_, nullptr);
    level_->Render(world_->Context(), nullptr, kPassObjects);
    std::vector<bool> drawn;
    for (auto& probe : probes_) drawn.push_back(probe->drawn > 0);
    return drawn;
  }

  CRecordingRasterizer rasterizer_;
  std::unique_ptr<testing_support::ScopedWorkingDirectory> cwd_;
  std::unique_ptr<RasterizedWorld> world_;
  CGameLevel* level_ = nullptr;
  std::vector<std::unique_ptr<DrawProbe>> probes_;
  TCamera camera_;
};

TEST_F(LevelRegionsTest, TheHarbourIsARegionJoinedToTheOpenSeaByItsMouth) {
  const CVisibilityNetwork& network = *level_->GetVisibilityNetwork();
  ASSERT_EQ(network.regions.size(), 2u) << "the open sea (the world region) and the harbour";
  ASSERT_EQ(network.links.size(), 1u);
  const VisLink& mouth = *network.links[0];
  EXPECT_EQ(mouth.portals.size(), 1u);
  EXPECT_EQ(mouth.regionA, network.regions[1]);
  EXPECT_EQ(mouth.regionB, network.regions[0]);
  EXPECT_EQ(network.regions[1]->parents, std::vector<CVisRegion*>{network.regions[0]}) << "the harbour lies in the sea";
}

// Probes by the harbour gate and at sea: in line with the harbour's mouth,
// south of the harbour and north-west of it; each view lists what it draws.
TEST_F(LevelRegionsTest, EachViewDrawsOnlyWhatItsRegionAndTheMouthShow) {
  const TVector gate(800, 310, 30);
  const TVector inLine(550, 310, 20);
  const TVector south(800, 120, 20);
  AddProbe(gate);
  AddProbe(inLine);
  AddProbe(south);
  AddProbe(TVector(580, 430, 20));
  const struct {
    View view;
    std::vector<bool> drawn;  // gate, in line with the mouth, south, north-west
  } cases[] = {
      {{"at sea, into the mouth", TVector(450, 310, 25), gate}, {true, true, true, false}},
      {{"at sea, north of the harbour", TVector(800, 620, 30), gate}, {false, false, false, false}},
      {{"in the harbour, out through the mouth", TVector(780, 310, 30), inLine}, {false, true, false, false}},
      {{"in the harbour, at the gate", TVector(760, 310, 30), gate}, {true, false, false, false}},
      {{"in the harbour, south through its side", TVector(800, 300, 30), south}, {false, false, false, false}},
  };
  for (const auto& c : cases) EXPECT_EQ(DrawFrom(c.view), c.drawn) << c.view.name;
}

}  // namespace
