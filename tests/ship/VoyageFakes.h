/*
 * Lets a test play both sides of a voyage: some public fields are the answers the voyage will
 * receive, the others collect the calls it made. FakeScreens installs itself as the screen
 * factory, gives each new layer away and keeps a bare pointer to it, while FakeHost answers for
 * the ship, port, guests and game. Answers stay as set until the test changes them, so a flag left
 * true is reported again on each query. Guests are real characters in the game world, which lets
 * their ids be looked up again.
 */
#pragma once
// A voyage host and screens that record what the voyage asks of them.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/GameActionLayer.h"
#include "framework/GameWorld.h"
#include "ship/Voyage.h"
#include "ship/VoyageScreens.h"
#include "StructureFixtures.h"

namespace voyage_fakes {

// Is both the layer and the bookings interface, so one object with one lifetime serves both roles.
// The flags below steer the voyage from state to state.
class FakeBookings final : public CGameActionLayer, public CBookingsScreen {
 public:
  CGameActionLayer& GetLayer() override { return *this; }
  bool UpdateDepartureCountdown(float countdown, bool) override {
    shownCountdown = countdown;
    return openPanel;
  }
  bool CheckBookNow() override { return bookNow; }
  bool UpdateBoardingTimer(float) override { return boardingOver; }
  bool CheckSetSail() override { return setSail; }
  void ResetPanel() override { ++resets; }
  // Keeps the sizes only, so no pointer to a cabin outlives the call.
  void OpenRoomBooking(const std::vector<CAnimatedObject*>& all, const std::vector<CAnimatedObject*>& free) override {
    cabinsShown = all.size();
    freeShown = free.size();
  }
  int32_t GetAdvertisingSpend() override { return advertising; }
  // An unknown name gives -1. That value must not go on to the two price lookups, which index
  // their arrays directly and accept 0 to 9.
  int32_t FindRoomTypeIndex(const std::string& name) override {
    auto found = roomTypes.find(name);
    return found == roomTypes.end() ? -1 : found->second;
  }
  float GetPriceFactor(int32_t type) override { return priceFactor[type]; }
  float GetBaseFare(int32_t type) override { return baseFare[type]; }

  bool openPanel = false, bookNow = false, boardingOver = false, setSail = false;
  int resets = 0;
  size_t cabinsShown = 0, freeShown = 0;
  float shownCountdown = 0.0f;
  int32_t advertising = 0;
  std::map<std::string, int32_t> roomTypes;
  // Factors of 1 leave fares unchanged, and each base fare differs, so a fare reveals its type:
  // type 3 costs 400.
  float priceFactor[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  float baseFare[10] = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
};

// Installs itself for as long as it lives and clears the factory at the end, so it has to be built
// before a voyage asks for screens and only one should exist at a time.
class FakeScreens final : public VoyageScreenFactory {
 public:
  FakeScreens() { InstallVoyageScreenFactory(this); }
  ~FakeScreens() override { InstallVoyageScreenFactory(nullptr); }
  std::unique_ptr<CBookingsScreen> MakeBookings(CVoyage&) override {
    auto made = std::make_unique<FakeBookings>();
    // The bare pointer is taken before ownership passes to the caller. It names the latest
    // bookings only and is valid just as long as the new owner keeps them.
    bookings = made.get();
    return made;
  }
  // The pointer shows that a dialog was made, not that it was put on screen; a test has to look
  // for it among the world's layers.
  std::unique_ptr<CGameActionLayer> MakeArrivalDialog(CVoyage&) override {
    auto made = std::make_unique<CGameActionLayer>();
    dialog = made.get();
    return made;
  }
  std::unique_ptr<CGameActionLayer> MakeEndGame(int32_t cause, CVoyage&) override {
    endCauses.push_back(cause);
    return std::make_unique<CGameActionLayer>();
  }
  FakeBookings* bookings = nullptr;
  CGameActionLayer* dialog = nullptr;
  std::vector<int32_t> endCauses;
};

// Pairs the name a guest was created under with the id it received, in order of creation.
struct MadeGuest {
  std::string pick;
  uint32_t id = 0;
};

// Holds the state that the calls of the voyage read and change, with no rules of its own: nothing
// is clamped, and saving and loading a port model succeed at once.
class FakeHost : public VoyageHost {
 public:
  void SetShipIdle(bool idle) override { shipIdle = idle; }
  void SelectCamera(VoyageCamera camera) override { this->camera = camera; }
  int32_t GetChallengeLevel() override { return challengeLevel; }
  std::vector<CAnimatedObject*> GetLevelObjects() override { return objects; }
  bool LoadPortModel(const std::string& file) override {
    portModel = file;
    return hasPortModel = true;
  }
  bool HasPortModel() override { return hasPortModel; }
  void PlayPortAnimation(const char* name, bool) override { animations.push_back(name); }
  // Stays false until the test sets it, which holds a port animation open for as many ticks as
  // needed.
  bool PortAnimationFinished() override { return animationFinished; }
  void UpdatePortModel(float) override {}
  void UpdatePortCameras() override {}
  void DeletePortModel() override { hasPortModel = false; }
  void SetInterfaceActive(bool active) override { interfaceActive = active; }
  void HideBuildWindow() override {}
  void CloseStatsWindows() override { ++statsClosed; }
  void ShowMessage(const char* text) override { messages.emplace_back(text); }
  bool CheckChallengeEnd() override {
    ++challengeChecks;
    return challengeOver;
  }
  void PlaySound2D(const char* file, float) override { sounds.emplace_back(file); }
  // Reports the script as loaded so that a voyage which asks first goes on to name its routine.
  bool IsMusicScriptLoaded() override { return true; }
  void CallMusicRoutine(const char* routine) override { routines.emplace_back(routine); }
  void SetMusicVariable(const char*, float) override {}
  uint32_t GetCurrentDeck() override { return deck; }
  // A relative change is stored as 99 whatever its offset, so a test can tell it from a change to
  // a given deck.
  void ChangeDeck(uint32_t to, bool relative) override { deck = relative ? 99 : to; }
  uint32_t CountGuests() override { return guestCount; }
  ShipSailing GetShipSailing() override { return {10.0f, 1.0f}; }
  void CompleteBuildings() override {}
  void SpawnGuestAtEmbarkation(const char* name) override { spawned.emplace_back(name); }
  void SetTimeScale(float scale) override { timeScale = scale; }
  float GetTimeScale() override { return timeScale; }
  float GetReputation() override { return reputation; }
  // Adds without a lower limit, because the complaint test needs values below zero.
  void AdjustReputation(float change) override { reputation += change; }
  void AddCash(double amount) override { cash += amount; }
  float GetBookingBonus() override { return 0.0f; }
  bool SaveGame(const std::string& file) override {
    saves.push_back(file);
    return true;
  }
  std::vector<uint32_t> GetGuestIds() override { return guestIds; }
  void ComplainToGuest(uint32_t id, const char* comment) override { complaints.emplace_back(id, comment); }
  uint32_t CreateGuest(const GuestPick& pick, const COrientation&) override {
    // The name doubles as the character type handed to AddCharacter. Only a named pick carries its
    // own; the other kinds become man, woman or any.
    const std::string name = pick.kind == GuestPick::kNamed  ? pick.name
                             : pick.kind == GuestPick::kMale ? "man"
                             : pick.kind == GuestPick::kFemale ? "woman"
                                                               : "any";
    CAnimatedObject* guest = ship_fixtures::AddCharacter(kKindCharacter | kKindGuest, name);
    // A failed creation is not added to made, so that list holds real ids only.
    if (guest == nullptr) return kNoObjectId;
    made.push_back({name, guest->GetId()});
    return guest->GetId();
  }
  // Stores one direction only, and a second code for the same pair replaces the first.
  void AddRelation(uint32_t guest, uint32_t other, int32_t code) override { relations[guest][other] = code; }
  void SetMarried(uint32_t guest) override { married.push_back(guest); }
  // Keyed by the guest who receives the name; the value is the guest it came from.
  void CopySurname(uint32_t from, uint32_t to) override { surnames[to] = from; }
  bool CompleteGuestLeg(CAnimatedObject& guest, GuestLeg& leg) override {
    // Counts before returning, so a guest's first leg reports 1. A guest without an entry in
    // cabinOf gets cabin id 0.
    leg.portsVisited = ++portsVisited[guest.GetId()];
    leg.happinessChange = 0.5f;
    leg.cabinId = cabinOf[guest.GetId()];
    return true;
  }
  // Marks the guest but leaves it in objects, so lookups have to go by the mark.
  void RemoveGuestFromWorld(CAnimatedObject& guest) override {
    guest.MarkForDestroy();
    removed.push_back(guest.GetId());
  }
  // The objects list is searched before the world, and the first entry with the id decides: if it
  // is marked for destruction the answer is null, without a second try in the world.
  CGameObject* FindLiveObject(uint32_t id) override {
    for (CAnimatedObject* object : objects) {
      if (object->GetId() == id) return object->IsMarkedForDestroy() ? nullptr : object;
    }
    CGameObject* found = GetGameWorld()->FindObject(id);
    return found != nullptr && !found->IsMarkedForDestroy() ? found : nullptr;
  }

  bool shipIdle = false, hasPortModel = false, animationFinished = false, interfaceActive = true;
  bool challengeOver = false;
  VoyageCamera camera = VoyageCamera::kPlayer;
  int32_t challengeLevel = 0;
  int challengeChecks = 0, statsClosed = 0;
  std::string portModel;
  std::vector<std::string> animations, messages, sounds, routines, saves, spawned;
  std::vector<std::pair<uint32_t, std::string>> complaints;
  // Deck 2 is the starting deck that the full cycle expects to see again at sea.
  uint32_t deck = 2, guestCount = 0;
  float timeScale = 1.0f, reputation = 0.0f;
  double cash = 0.0;
  std::vector<CAnimatedObject*> objects;
  std::vector<uint32_t> guestIds, married, removed;
  std::vector<MadeGuest> made;
  std::map<uint32_t, std::map<uint32_t, int32_t>> relations;
  std::map<uint32_t, uint32_t> surnames, portsVisited, cabinOf;
};

}  // namespace voyage_fakes
