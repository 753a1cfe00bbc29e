/*
 * Checks how a port model loads and how it poses the level's approach and departure cameras.
 * CPortMesh reaches the level only through the PortSceneryHost passed to it, so two hosts stand in
 * for a level: one counts the calls that would change it, the other supplies real cameras and a
 * ship box. The failing load needs no game data, whereas the sample ports are read from the built
 * game folder.
 */
#include "ship/PortMesh.h"

#include <gtest/gtest.h>

#include "level/GenericCam.h"
#include "support/BuiltContent.h"
#include "support/TempDir.h"
#include "StructureFixtures.h"

namespace {

// Counts only the calls that would change the level. The getters are not counted, and both cameras
// are null.
class RecordingHost final : public PortSceneryHost {
 public:
  void AttachSceneryTo(CMeshInstance*) override { ++calls; }
  void SetShipIdle(bool) override { ++calls; }
  void SetStormIntensity(float) override { ++calls; }
  CGenericCam* GetApproachCamera() override { return nullptr; }
  CGenericCam* GetDepartureCamera() override { return nullptr; }
  TBox GetShipMeshBox() override { return TBox(); }
  TVector GetPortShift() override { return TVector(3.0f, 4.0f, 9.0f); }
  int calls = 0;
};

// A level with a ship of the sample ship's size lying at the berth.
class CameraHost final : public PortSceneryHost {
 public:
  void AttachSceneryTo(CMeshInstance*) override {}
  void SetShipIdle(bool) override {}
  void SetStormIntensity(float) override {}
  CGenericCam* GetApproachCamera() override { return &approach; }
  CGenericCam* GetDepartureCamera() override { return &departure; }
  TBox GetShipMeshBox() override { return ship; }
  TVector GetPortShift() override { return TVector(); }
  CObserverCam approach;
  CObserverCam departure;
  // The middle of this box is (0, 0, 8), the point that both cameras must look at.
  TBox ship{TVector(-30.0f, -7.0f, -4.0f), TVector(30.0f, 7.0f, 20.0f)};
};

// A game world that loads its meshes from the generated game folder.
class SamplePortTest : public ship_fixtures::WorldTest {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so missing data is reported once and
    // not as a row of failed loads.
    ASSERT_FALSE(testing_support::BuiltDataFiles().empty()) << "the build generates the game folder's data";
  }
  testing_support::ScopedWorkingDirectory inGame_{testing_support::BuiltGameFolder()};
};

}  // namespace

TEST(PortMeshTest, AModelThatDoesNotLoadLeavesNoModelAndTheSceneryAlone) {
  RecordingHost host;
  {
    CPortMesh port(&host);
    EXPECT_FALSE(port.Load("data/terrain/ports/nowhere/none.mesh"));
    // The file name is kept even when the load fails, while the model stays null and both nodes
    // stay -1.
    EXPECT_EQ(port.GetModelFile(), "data/terrain/ports/nowhere/none.mesh");
    EXPECT_EQ(port.GetModel(), nullptr);
    EXPECT_EQ(port.GetApproachNode(), -1);
    EXPECT_EQ(port.GetDepartureNode(), -1);
    port.AttachScenery(true);
    port.UpdateCameras();
  }
  EXPECT_EQ(host.calls, 0);
}

TEST_F(SamplePortTest, EachHasApproachAndDepartureCamerasOnTheShip) {
  for (const char* file :
       {"data/terrain/ports/tropic/tropic_c.MESH", "data/terrain/ports/lanternquay/lanternquay_c.MESH",
        "data/terrain/ports/brinecliff/brinecliff_c.MESH", "data/terrain/ports/saltmarrow/saltmarrow_c.MESH"}) {
    SCOPED_TRACE(file);
    CameraHost host;
    CPortMesh port(&host);
    ASSERT_TRUE(port.Load(file));
    // A node of -1 means none was found, so 0 is already a valid one.
    EXPECT_GE(port.GetApproachNode(), 0);
    EXPECT_GE(port.GetDepartureNode(), 0);
    const TVector centre = (host.ship.min + host.ship.max) * 0.5f;
    // The test does not call UpdateCameras, so the cameras must have been posed by the time Load
    // returns.
    for (const CObserverCam* camera : {&host.approach, &host.departure}) {
      const COrientation& frame = camera->view.frame;
      TVector toShip = centre - frame.position;
      toShip.Normalize();
      // Both vectors have unit length, so the product is the cosine of the angle between them;
      // 0.999 allows about 2.6 degrees.
      EXPECT_GT(frame.GetAxis(0).Dot(toShip), 0.999f) << "looks at the ship's middle";
      // Out on the sea side, with the quay behind the ship and no hull in
      // between.
      EXPECT_LT(frame.position.y, host.ship.min.y);
      // The hull reaches 30 from its middle along x, so this keeps the camera more than twice that
      // far away.
      EXPECT_GT((frame.position - centre).Length(), 60.0f);
    }
  }
}
