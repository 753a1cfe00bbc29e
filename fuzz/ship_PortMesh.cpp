// The port model a cruise level loads as the ship arrives: the input is the
// model file, written to a scratch game folder. Its "Joint_Top" joint takes
// the sky and water, and its camera nodes (read in place) aim the approach and
// departure cameras at the ship, each update.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "LevelWorld.h"
#include "level/GenericCam.h"
#include "platform/DebugSink.h"
#include "ship/PortMesh.h"

namespace {

constexpr const char* kModelPath = "data/terrain/ports/fuzz/fuzz.MESH";

class Host : public PortSceneryHost {
 public:
  void AttachSceneryTo(CMeshInstance* joint) override { attached = joint; }
  void SetShipIdle(bool) override {}
  void SetStormIntensity(float) override {}
  CGenericCam* GetApproachCamera() override { return &approach; }
  CGenericCam* GetDepartureCamera() override { return &departure; }
  TBox GetShipMeshBox() override { return TBox(TVector(-20, -5, 0), TVector(20, 5, 12)); }
  TVector GetPortShift() override { return TVector(40, -6, 0); }

  CMeshInstance* attached = nullptr;
  CObserverCam approach;
  CObserverCam departure;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::DebugCapture quiet;
  std::unique_ptr<CGameWorld> world = LevelWorldWithFile("fuzz_PortMesh", kModelPath, data, size);
  Host host;
  {
    CPortMesh port(&host);
    if (!port.Load(kModelPath)) return 0;
    for (int update = 0; update < 3; ++update) port.UpdateCameras();
    port.AttachScenery(false);
  }
  return 0;
}
