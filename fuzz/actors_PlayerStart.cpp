// A level's player start file as a game start reads it: the input is the
// file beside the level, written to a scratch game folder; the local player
// then asks for its avatar, which starts where the file says, and the world
// runs a few ticks with it.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "LevelWorld.h"
#include "SessionWorld.h"
#include "actors/Creature.h"
#include "framework/Player.h"

namespace {

constexpr const char* kLevelPath = "data/levels/fuzz/fuzz.ini";
constexpr const char* kStartPath = "data/levels/fuzz/fuzz_playerstart.bin";
constexpr char kLevelText[] = "NumTerrainMeshes = 0\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool creatures = RegisterCreatureType();
  (void)creatures;
  platform::DebugCapture quiet;
  std::unique_ptr<CGameWorld> world = LevelWorldWithFile("fuzz_PlayerStart", kStartPath, data, size);
  WriteScratchFile(kLevelPath, reinterpret_cast<const uint8_t*>(kLevelText), sizeof kLevelText - 1);
  StartFuzzSession(false, *world);
  world->LoadLevelFromFile(kLevelPath, 0);
  if (CPlayer* player = world->GetSessionManager()->GetLocalPlayer()) player->SendAvatarRequest();
  for (int tick = 0; tick < 3; ++tick) world->Tick(0.1f);
  return 0;
}
