/*
 * Starts, saves and loads a whole game by driving the world, its level and the level's logic in a
 * fixed order. Saving writes a header with the ship file and then the level part, which
 * CRunningLevelContent gathers from the running game; loading fills a fresh level through the same
 * adapter. Starting and loading both go through EndRunningGame first, because interactions, use
 * points and the structure catalogue are shared by the whole program. A load keeps the old game as
 * a save in memory, so that a file refused half-way can be undone.
 */
#include "ingame/GameSession.h"

#include <algorithm>
#include <memory>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/Player.h"
#include "framework/SessionManager.h"
#include "ingame/GameShutdown.h"
#include "ingame/IngameInterface.h"
#include "ingame/IngameLogic.h"
#include "level/GenericCam.h"
#include "people/InteractionBase.h"
#include "people/InteractionFactory.h"
#include "platform/Path.h"
#include "platform/FileReplace.h"
#include "platform/MessageBox.h"
#include "ship/AnimatedObject.h"
#include "ship/BoatLevel.h"
#include "ship/Ship.h"
#include "ship/UsePoint.h"

namespace {

constexpr uint32_t kTeamCount = 4;
constexpr uint32_t kLocalPlayerTeam = 1;
constexpr uint32_t kTopDeck = 99;
// Carries on the load screen's count from CIngameLogic::OnAdded, which reports steps 2 and 3.
constexpr uint32_t kLevelReadyLoadStep = 4;
constexpr uint32_t kFinalLoadStep = 5;

// Not null: InstallLoadFailureNotice turns a null notice back into the platform's message box.
LoadFailureNotice g_notice = platform::ShowMessageBox;

// Null without a level as well as for a level of another kind, so callers need a single check.
CBoatLevel* BoatLevelOf(CGameWorld& world) { return dynamic_cast<CBoatLevel*>(world.GetCurrentLevel()); }

CIngameLogic* LogicOf(const CBoatLevel& level) { return dynamic_cast<CIngameLogic*>(level.GetLogic()); }

// The level part as the running game holds it: the level's own fields, its
// logic, its objects and the program-wide interactions and use points.
class CRunningLevelContent final : public SavedLevelContent {
 public:
  // Keeps references only, so it must not be used once this level is unloaded; a load makes a new
  // one for the new level.
  CRunningLevelContent(CGameWorld& world, CBoatLevel& level) : world_(world), level_(level) {}

  SavedLevelInfo GetSavedInfo() const override {
    return {level_.routeNumber, level_.shipSize, level_.challengeLevel};
  }
  void SetSavedInfo(const SavedLevelInfo& info) override {
    level_.routeNumber = info.routeNumber;
    level_.shipSize = info.shipSize;
    level_.challengeLevel = info.challengeLevel;
  }

  bool HasLogic() const override { return LogicOf(level_) != nullptr; }
  // Needs HasLogic() to be true, as the logic is used without a check.
  void SaveLogic(ByteWriter& out) const override { LogicOf(level_)->Serialize(out); }
  void DropLogic() override {
    // The logic is a layer of the world, so it is marked for the world to delete; taking it off
    // the level at once keeps later look-ups from finding it.
    if (CIngameLogic* logic = LogicOf(level_)) logic->MarkForDestroy();
    level_.SetLogic(nullptr);
  }
  bool LoadLogic(ByteReader& in) override {
    auto* logic = new CIngameLogic();
    // Set before the read, because GetIngameLogic() finds the logic through the level and code
    // that runs during the read may ask for it.
    level_.SetLogic(logic);
    const bool read = logic->Deserialize(in);
    // Pushed even after a failed read: the world then owns the logic, and EndRunningGame can still
    // find it through the level and mark it.
    world_.PushLayer(logic);
    return read;
  }

  void SaveObjects(ByteWriter& out) const override {
    CIngameLogic* logic = LogicOf(level_);
    if (logic == nullptr) return;
    for (CAnimatedObject* object : logic->GetLevelObjects()) {
      // An object without a type number could not be made again: it is not saved.
      if (object->GetSaveTypeId() == 0 || object->IsMarkedForDestroy()) continue;
      // The type number goes ahead of the state, since LoadObject needs it to make an object of
      // the right class before that object can read its own fields.
      out.U16(object->GetSaveTypeId());
      object->SaveState(out);
    }
  }
  bool LoadObject(uint16_t typeId, ByteReader& in) override {
    std::unique_ptr<CAnimatedObject> made = CreateObjectByTypeId(typeId);
    if (!made || !made->LoadState(in)) return false;
    std::unique_ptr<CGameObject> object = std::move(made);
    // The ID is taken first, because AddObject empties the pointer when it accepts the object.
    const uint32_t id = object->GetId();
    world_.AddObject(object, id);
    // A second object under a taken ID stays with us and is refused.
    return object == nullptr;
  }

  void SaveInteractions(ByteWriter& out) const override {
    for (CInteractionBase* interaction : RegisteredInteractions()) {
      out.U16(interaction->GetTypeId());
      interaction->Save(out);
    }
  }
  bool LoadInteraction(uint16_t type, ByteReader& in) override {
    std::unique_ptr<CInteractionBase> interaction = CreateInteraction(type);
    if (!interaction || !interaction->Load(in)) return false;
    // Ownership leaves this function only after a complete read; an interaction that fails to load
    // is deleted here and never reaches the register.
    RegisterInteraction(interaction.release());
    return true;
  }

  void SaveUsePoints(ByteWriter& out) const override {
    std::vector<CUsePoint*> points;
    for (const auto& [id, point] : UsePointTable::Entries()) points.push_back(point.get());
    // Sorted by ID, so that the order in the file does not depend on the order in which the table
    // holds its entries.
    std::sort(points.begin(), points.end(), [](const CUsePoint* a, const CUsePoint* b) { return a->GetId() < b->GetId(); });
    for (const CUsePoint* point : points) {
      out.U32(point->GetType());
      point->SaveState(out);
    }
  }
  void ClearUsePoints() override { UsePointTable::Clear(); }
  bool LoadUsePoint(uint32_t type, ByteReader& in) override {
    std::unique_ptr<CUsePoint> point = CreateUsePointByType(type, false);
    if (!point || !point->LoadState(in)) return false;
    // A refusal by the table fails the load too, just like an unknown type or a state that cannot
    // be read.
    return UsePointTable::Add(std::move(point));
  }

 private:
  CGameWorld& world_;
  CBoatLevel& level_;
};

// Takes the first camera that is an observer camera; a level with none keeps the camera it has.
void SelectFirstObserverCamera(CBoatLevel& level) {
  for (uint32_t i = 0; i < level.GetCameraCount(); ++i) {
    if (dynamic_cast<CObserverCam*>(level.GetCamera(static_cast<int32_t>(i))) != nullptr) {
      level.SetCurrentCamera(static_cast<int32_t>(i));
      return;
    }
  }
}

void AttachInterface(CGameWorld& world, CIngameLogic& logic) {
  const IngameInterfaceMaker& maker = GetIngameInterfaceMaker();
  // No maker, or a maker that returns null, is no error: the game then runs without an interface.
  IngameInterfaceLink* link = maker ? maker(logic) : nullptr;
  if (link == nullptr) return;
  world.PushLayer(&link->GetLayer());
  logic.SetInterface(link);
}

// Ends the game in the world (a whole one, or what a half-read file left)
// before another takes its place, so that the two never run side by side nor
// share the catalogue and types the old one read. Its layers are only marked,
// the world deletes them in its next pass: safe from a layer's own update.
void EndRunningGame(CGameWorld& world) {
  if (CBoatLevel* level = BoatLevelOf(world)) {
    if (CIngameLogic* logic = LogicOf(*level)) {
      if (IngameInterfaceLink* link = logic->GetInterface()) link->GetLayer().MarkForDestroy();
      // The port model points into the level's meshes, which go now.
      logic->DeletePortModel();
      // The ship lives on inside the marked logic until the world's next pass, so it leaves the
      // tables now, before another game is made.
      logic->Ship().LeaveGameTables();
      logic->MarkForDestroy();
      level->SetLogic(nullptr);
    }
  }
  // Done even when no boat level was found, so whatever level there is goes. The shared tables are
  // emptied after it, because the level's objects point into them.
  world.UnloadLevel(false);
  ForgetEndedGame();
}

void TellLoadFailed() {
  if (g_notice != nullptr) g_notice(kLoadFailedCaption, kLoadFailedText);
}

// The running game as a saved game; false without one.
bool WriteRunningGame(CGameWorld& world, ByteWriter& out) {
  CBoatLevel* level = BoatLevelOf(world);
  CIngameLogic* logic = level != nullptr ? LogicOf(*level) : nullptr;
  // Nothing has been written to out at this point, so a caller without a game is left with an
  // empty buffer.
  if (logic == nullptr) return false;
  WriteSavedGameHeader(out, logic->Ship().GetShipFile());
  CRunningLevelContent content(world, *level);
  SaveLevelPart(content, out);
  return true;
}

// The two refusals differ in what the caller has to do: after kRefusedUntouched the old game still
// runs, after kRefusedHalfLoaded it is gone and the parts of the new one must be cleared away.
enum class LoadOutcome { kLoaded, kRefusedUntouched, kRefusedHalfLoaded };

// Reads a saved game into the world. A file refused before its level was
// made leaves the running game as it was; one refused later leaves parts.
LoadOutcome ReadWholeGame(CGameWorld& world, const uint8_t* data, size_t size) {
  // Declared outside the callback because ReadSavedGameData goes on using the returned pointer
  // after the callback has ended.
  std::unique_ptr<CRunningLevelContent> content;
  bool levelReplaced = false;
  const ScenarioLoader loadScenario = [&](const std::string& scenario) -> SavedLevelContent* {
    // Set before the old game is ended, so that a scenario whose level cannot be made also counts
    // as half loaded: the old game is lost by then.
    levelReplaced = true;
    EndRunningGame(world);
    world.LoadLevelFromFile(scenario.c_str(), 0);
    CBoatLevel* level = BoatLevelOf(world);
    if (level == nullptr) return nullptr;
    content = std::make_unique<CRunningLevelContent>(world, *level);
    return content.get();
  };
  if (ReadSavedGameData(data, size, loadScenario)) {
    // The camera is chosen last, and only for a file that was read to its end.
    if (CBoatLevel* level = BoatLevelOf(world)) SelectFirstObserverCamera(*level);
    return LoadOutcome::kLoaded;
  }
  return levelReplaced ? LoadOutcome::kRefusedHalfLoaded : LoadOutcome::kRefusedUntouched;
}

}  // namespace

void InstallLoadFailureNotice(LoadFailureNotice notice) {
  g_notice = notice != nullptr ? notice : platform::ShowMessageBox;
}

void BeginLocalSession(CGameWorld& world) {
  world.StartSession(kNetworkStandalone);
  // The session manager is asked for after StartSession. The player joins last, with team number 1
  // in a session of four teams.
  if (CSessionManager* session = world.GetSessionManager()) {
    session->BeginSession(kTeamCount, 1, true, false, false, nullptr, nullptr, false, false);
  }
  SendPlayerJoin(kLocalPlayerName, 0, kLocalPlayerTeam);
}

void SendLocalAvatarRequest(CGameWorld& world) {
  CSessionManager* session = world.GetSessionManager();
  // Does nothing without a session or before the session has a local player.
  if (CPlayer* player = session != nullptr ? session->GetLocalPlayer() : nullptr) player->SendAvatarRequest();
}

CIngameLogic* StartNewGame(CGameWorld& world, const NewGameRequest& request, std::string* unloadedMesh) {
  // The old game goes first, so its tables are empty before the new ship fills them.
  EndRunningGame(world);
  BeginLocalSession(world);
  const std::string scenario = ReadScenarioFile(request.shipFile);
  world.LoadLevelFromFile(scenario.c_str(), 0);
  CBoatLevel* level = BoatLevelOf(world);
  if (level == nullptr) return nullptr;
  SendLocalAvatarRequest(world);
  SelectFirstObserverCamera(*level);
  auto* logic = new CIngameLogic();
  // The logic is on the level and in the world's stack before the ship is loaded, since
  // GetIngameLogic() reaches it through the level and being added is what makes it read the
  // structure catalogue.
  level->SetLogic(logic);
  world.PushLayer(logic);
  AttachInterface(world, *logic);
  logic->LoadShip(request.shipFile.c_str());
  // Callers that do not set needsShipMesh get their game even when the mesh did not load.
  if (request.needsShipMesh && logic->Ship().GetShipMesh() == nullptr) {
    // The file name is copied out before the game that holds it is ended.
    if (unloadedMesh != nullptr) *unloadedMesh = logic->Ship().GetMeshFile();
    EndRunningGame(world);
    return nullptr;
  }
  logic->Voyage().LoadRoute(request.routeFile);
  logic->Voyage().SetState(CVoyage::kDocked);
  level->shipSize = request.shipSize;
  level->routeNumber = request.routeNumber;
  level->challengeLevel = request.challengeLevel;
  level->UpdateLoadScreen(kLevelReadyLoadStep);
  level->RefreshReflectionMaps();
  logic->Ship().ChangeDeck(kTopDeck, false);
  level->UpdateLoadScreen(kFinalLoadStep);
  return logic;
}

bool SaveWholeGame(CGameWorld& world, const std::string& fileName, platform::WriteFault* fault) {
  ByteWriter out;
  // Set in advance, so that a refusal before any file is touched, for an empty name or without a
  // running game, also leaves a reason behind.
  if (fault != nullptr) *fault = platform::WriteFault::kOther;
  if (fileName.empty() || !WriteRunningGame(world, out)) return false;
  // The whole game is in memory by now, so a game that cannot be written out never gets as far as
  // the file.
  return WriteSavedGameFile(fileName, out.Buffer(), fault);
}

bool LoadWholeGame(CGameWorld& world, const std::string& fileName) {
  uint32_t size = 0;
  // A name that IsConfinedPath refuses gives an empty buffer and so ends like a file that cannot
  // be read: the player is told once and the running game is not touched.
  FileBuffer data = platform::IsConfinedPath(fileName) ? LoadFile(fileName.c_str(), &size) : FileBuffer();
  if (!data) {
    TellLoadFailed();
    return false;
  }
  return LoadWholeGameData(world, reinterpret_cast<const uint8_t*>(data.get()), size);
}

bool LoadWholeGameData(CGameWorld& world, const uint8_t* data, size_t size) {
  // The game being played, kept so that a file found broken half-way does
  // not cost the player it: it is put back as it was.
  ByteWriter previous;
  // Taken before the read, because ReadWholeGame ends the running game as soon as the file asks
  // for its level.
  const bool hadGame = WriteRunningGame(world, previous);
  const LoadOutcome outcome = ReadWholeGame(world, data, size);
  if (outcome == LoadOutcome::kLoaded) return true;
  if (outcome == LoadOutcome::kRefusedHalfLoaded) {
    // Clears what the broken file left before the old game is read back in.
    EndRunningGame(world);
    const std::vector<uint8_t>& kept = previous.Buffer();
    // If even the game's own save is refused, its parts are cleared as well, so the world ends up
    // with either a whole game or none.
    if (hadGame && ReadWholeGame(world, kept.data(), kept.size()) != LoadOutcome::kLoaded) EndRunningGame(world);
  }
  // Reached even when the old game was put back: false means that the requested file was not
  // loaded.
  TellLoadFailed();
  return false;
}
