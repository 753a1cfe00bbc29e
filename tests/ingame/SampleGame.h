#pragma once
// A game started as the front end starts one, on the sample content the
// build generated: the coaster in the cruise level, its route, the guest and
// crew types, with the start-up services of the program. The data tree is a
// copy in a temporary folder, the working folder while the test runs. The
// world's sound service keeps every request so tests can see what played.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "framework/GameWorld.h"
#include "framework/ResourceRegistry.h"
#include "framework/WorldServices.h"
#include "ingame/GameSession.h"
#include "ingame/GameShutdown.h"
#include "ingame/IngameLogic.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstanceServices.h"
#include "particles/ParticleSystemDesc.h"
#include "particles/PrecipitationParticles.h"
#include "people/BoatCharacter.h"
#include "people/CharacterAttributes.h"
#include "people/Guest.h"
#include "people/InteractionUsePointServices.h"
#include "platform/DebugSink.h"
#include "platform/InputState.h"
#include "platform/Random.h"
#include "ship/BoatGameWorld.h"
#include "ship/BoatLevel.h"
#include "ship/GuestRoom.h"
#include "ship/PlaceableObject.h"
#include "support/BuiltContent.h"
#include "support/TempDir.h"

namespace sample_game {

inline constexpr const char* kShipFile = "data/ships/smallship.ini";
inline constexpr const char* kRouteFile = "data/objects/routes/CoralRing.ini";
// Heights of the coaster's deck floors (hold, sun deck) in its mesh.
inline constexpr float kHoldDeckHeight = 3.2f;
inline constexpr float kSunDeckHeight = 6.6f;

struct PlayedSound {
  std::string file;
  EffectSoundRequest request;
};

class RecordingSound : public SoundService {
 public:
  explicit RecordingSound(CResourceRegistry*& registry) : registry_(registry) {}
  bool Init(CResourceRegistry*, void*, CSettings*) override { return true; }
  void Update(float, const TCamera*, double) override {}
  void StopAndUnloadAll(bool) override { active.clear(); }
  void ReapplyAll() override {}
  void CallMusicRoutine(const char*) override {}
  int32_t PlayEffectSound(const EffectSoundRequest& request) override {
    const char* path = registry_ != nullptr ? registry_->GetPath(request.soundId) : nullptr;
    played.push_back({path != nullptr ? path : "", request});
    active.insert(next_);
    return next_++;
  }
  bool IsEffectSoundActive(int32_t handle) override { return active.count(handle) != 0; }
  void StopEffectSound(int32_t handle) override {
    stopped.push_back(handle);
    active.erase(handle);
  }
  // The files played since the last look, in order.
  std::vector<std::string> TakeFiles() {
    std::vector<std::string> files;
    for (const PlayedSound& sound : played) files.push_back(sound.file);
    played.clear();
    return files;
  }

  std::vector<PlayedSound> played;
  std::vector<int32_t> stopped;
  std::set<int32_t> active;

 private:
  CResourceRegistry*& registry_;
  int32_t next_ = 1;
};

inline std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SampleGameTest : public ::testing::Test {
 protected:
  SampleGameTest() : cwd_(dir_.Path()) {
    testing_support::CopyBuiltData(dir_.Path() / "data");
    std::error_code error;
    std::filesystem::create_directories(dir_.Path() / "data/savedgames", error);
    platform::KeyStateReset();
    InstallBoatCharacterHooks();
    InstallGuestHooks();
    InstallGuestRooms();
    InstallInteractionServices();
    MakeWorld();
  }
  // Ends the game as the program does, so the next test in this process
  // finds no character types, interactions or use points of this one.
  ~SampleGameTest() override {
    world_.reset();
    ForgetEndedGame();
    platform::KeyStateReset();
  }

  // Further services for the worlds MakeWorld makes from then on.
  virtual void AddServices(WorldServiceFactories& services) { (void)services; }

  void MakeWorld() {
    world_.reset();
    WorldServiceFactories services;
    services.makeSound = [this]() {
      auto made = std::make_unique<RecordingSound>(registry_);
      sound_ = made.get();
      return made;
    };
    AddServices(services);
    world_ = std::make_unique<CBoatGameWorld>(nullptr, nullptr, nullptr, services);
    registry_ = world_->GetResourceRegistry();
    RegisterMeshLoader(*registry_);
    InstallMeshInstanceServices();
    // The weather's rain, as the program installs it at start.
    RegisterParticleLoader(*registry_);
    InstallPrecipitationParticleFactory();
  }

  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(kShipFile)) << "the sample content is built by the game_data target";
    platform::SeedRandom(2024);
    ASSERT_NE(Start(), nullptr);
  }

  CIngameLogic* Start() {
    NewGameRequest request;
    request.shipFile = kShipFile;
    request.routeFile = kRouteFile;
    request.routeNumber = 1;
    platform::DebugCapture quiet;
    logic_ = StartNewGame(*world_, request);
    return logic_;
  }

  CBoatLevel* Level() { return dynamic_cast<CBoatLevel*>(world_->GetCurrentLevel()); }

  template <typename Character = CBoatCharacter>
  Character* Make(CCommonCharacterAttributes* type, const TVector& at) {
    if (type == nullptr || logic_ == nullptr) return nullptr;
    COrientation placement;
    placement.GetPosition() = at;
    return dynamic_cast<Character*>(type->CreateCharacter(logic_, placement));
  }
  CGuest* AddGuest(const TVector& at) { return Make<CGuest>(GuestCharacterTypes().at(0), at); }
  template <typename Crew>
  Crew* Hire(const char* type, const TVector& at) {
    return Make<Crew>(FindStaffAttributes(type), at);
  }

  // Places a structure of the type as the building screen does, its centre
  // at the point; null when the ship refuses the place.
  CPlaceableObject* Build(const char* type, const TVector& centre) {
    logic_->StartPlacingNew(type);
    auto* placed = dynamic_cast<CPlaceableObject*>(logic_->FindLiveObject(logic_->GetPlacedObject()));
    if (placed == nullptr) return nullptr;
    placed->MoveTo(centre, TVector(1.0f, 0.0f, 0.0f), true);
    if (logic_->TryPlaceBuilding()) return placed;
    logic_->CancelPlacement();
    return nullptr;
  }

  void Run(float seconds, float tick = 0.033f) {
    for (float done = 0.0f; done < seconds; done += tick) world_->Tick(tick);
  }

  std::string SaveBytes(const std::string& file) {
    if (!SaveWholeGame(*world_, file)) return {};
    return ReadWhole(file);
  }

  testing_support::TempDir dir_;
  testing_support::ScopedWorkingDirectory cwd_;
  CResourceRegistry* registry_ = nullptr;
  RecordingSound* sound_ = nullptr;
  std::unique_ptr<CBoatGameWorld> world_;
  CIngameLogic* logic_ = nullptr;
};

}  // namespace sample_game
