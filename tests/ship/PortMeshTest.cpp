#include "ship/PortMesh.h"

#include <gtest/gtest.h>

namespace {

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

}  // namespace

TEST(PortMeshTest, AModelThatDoesNotLoadLeavesNoModelAndTheSceneryAlone) {
  RecordingHost host;
  {
    CPortMesh port(&host);
    EXPECT_FALSE(port.Load("data/terrain/ports/nowhere/none.mesh"));
    EXPECT_EQ(port.GetModelFile(), "data/terrain/ports/nowhere/none.mesh");
    EXPECT_EQ(port.GetModel(), nullptr);
    EXPECT_EQ(port.GetApproachNode(), -1);
    EXPECT_EQ(port.GetDepartureNode(), -1);
    port.AttachScenery(true);
    port.UpdateCameras();
  }
  EXPECT_EQ(host.calls, 0);
}
