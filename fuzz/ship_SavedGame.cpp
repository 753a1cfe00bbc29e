// Reads fuzz input as a saved game whose logic record is the economy record
// followed by the voyage record, and whose objects, interactions and use
// points are a u32 each under types 1 and 2.
#include <cstddef>
#include <cstdint>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "ship/BoatProfile.h"
#include "ship/RouteNavigation.h"
#include "ship/SavedGame.h"

namespace {

bool ReadEntry(uint32_t type, ByteReader& in) {
  in.U32();
  return in.Ok() && (type == 1 || type == 2);
}

class FuzzLevel final : public SavedLevelContent {
 public:
  SavedLevelInfo GetSavedInfo() const override { return info; }
  void SetSavedInfo(const SavedLevelInfo& value) override { info = value; }
  bool HasLogic() const override { return false; }
  void SaveLogic(ByteWriter&) const override {}
  void DropLogic() override {}
  bool LoadLogic(ByteReader& in) override { return economy.Load(in) && voyage.LoadVoyageRecord(in); }
  void SaveObjects(ByteWriter&) const override {}
  bool LoadObject(uint16_t type, ByteReader& in) override { return ReadEntry(type, in); }
  void SaveInteractions(ByteWriter&) const override {}
  bool LoadInteraction(uint16_t type, ByteReader& in) override { return ReadEntry(type, in); }
  void SaveUsePoints(ByteWriter&) const override {}
  void ClearUsePoints() override {}
  bool LoadUsePoint(uint32_t type, ByteReader& in) override { return ReadEntry(type, in); }

  SavedLevelInfo info;
  CBoatProfile economy;
  CRouteNavigation voyage;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzLevel level;
  ReadSavedGameData(data, size, [&level](const std::string&) { return &level; });
  if (CruiseRoute* route = level.voyage.GetRoute()) route->Advance(1.0f, ShipSailing{10.0f, 0.1f});
  return 0;
}
