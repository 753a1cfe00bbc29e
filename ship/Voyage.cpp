/*
 * Runs a cruise as a state machine: port approach, docking, booking, course selection, departure
 * and the leg at sea, which leads back to an approach. Update does the work of the current state
 * each tick, and SetState stores a new state and runs its entry actions. Scenery, camera, decks,
 * sound and saving go through the host, while the installed factory makes the screens that are put
 * on the world's layer stack. The voyage keeps plain pointers to those layers, so they are checked
 * against the stack before use. portIndex moves on when the ship sets sail, not when it arrives.
 */
#include "ship/Voyage.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "framework/DebugSwitches.h"
#include "framework/FileUtils.h"
#include "framework/GameActionLayer.h"
#include "framework/GameWorld.h"
#include "framework/InputEvent.h"
#include "platform/InputState.h"
#include "platform/Random.h"
#include "ship/AnimatedObject.h"
#include "ship/VoyageScreens.h"

namespace {

constexpr const char* kAlertSound = "data/sounds/ui/message_alert.wav";
constexpr const char* kAutosave = "data/savedgames/autosave.sav";
constexpr uint32_t kTopDeck = 999;

enum : uint32_t { kVkShift = 0x10, kVkControl = 0x11, kVkAlt = 0x12, kVkF11 = 0x7A, kVkF12 = 0x7B };

// Returns a reference to a function-local static, so the installer can assign through it and the
// pointer is ready at first use.
VoyageScreenFactory*& ScreenFactory() {
  static VoyageScreenFactory* factory = nullptr;
  return factory;
}

bool Held(uint32_t key) { return (platform::GetAsyncKeyState(key) & 0x8000) != 0; }
bool Pressed(uint32_t key) { return (platform::GetAsyncKeyState(key) & 0x0001) != 0; }
// Both bits come from one read, because a read may use up the pressed bit and a second call would
// miss it.
bool Struck(uint32_t key) {
  const uint16_t state = platform::GetAsyncKeyState(key);
  return (state & 0x8001) != 0;
}

struct SpawnKey {
  char key;
  const char* plain;
  const char* shifted;
};
constexpr SpawnKey kSpawnKeys[] = {
    {'1', "AdultYuppieMale", "AdultBallroomFemale"}, {'2', "AdultFatFemale", "SeniorGramps"},
    {'3', "AdultNerdyMale", "SeniorGranny"},         {'4', "AdultBallroomMale", nullptr},
    {'5', "AdultFlirtFemale", nullptr},              {'6', "LittleBoy", nullptr},
    {'7', "CollegeJockMale", nullptr},               {'8', "AdultTouristFemale", nullptr},
    {'9', "AdultFatMale", nullptr},                  {'0', "LittleGirl", nullptr},
};

struct EndGameKey {
  char key;
  int32_t cause;
};
constexpr EndGameKey kEndGameKeys[] = {{'5', 6}, {'6', 1}, {'7', 2}, {'8', 3}, {'9', 4}, {'0', 8}};

// Compares addresses only and never looks inside the layer, so a pointer whose layer has already
// been destroyed is simply not found.
bool IsOnLayerStack(const CGameActionLayer* layer) {
  CGameWorld* world = GetGameWorld();
  if (world == nullptr || layer == nullptr) return false;
  const std::vector<CGameActionLayer*>& layers = world->GetLayers();
  return std::find(layers.begin(), layers.end(), layer) != layers.end();
}

// The cast truncates toward zero, so with scale 0.1 the value -9.9 gives 0 and -10.1 gives -1.
// Comparing two ticks this way shows when a step boundary was crossed.
int32_t WholeTenths(float value, float scale) { return static_cast<int32_t>(value * scale); }

}  // namespace

void InstallVoyageScreenFactory(VoyageScreenFactory* factory) { ScreenFactory() = factory; }
VoyageScreenFactory* GetVoyageScreenFactory() { return ScreenFactory(); }

CVoyage::CVoyage(VoyageHost& host) : host_(host) {
  // No delay warnings during the first stay in port; entering course selection sets this to 1 for
  // the later ones.
  departureWarnings = 0;
  // A W press made before the voyage existed must not count at its first tick.
  (void)platform::GetAsyncKeyState('W');
}

CVoyage::~CVoyage() = default;

std::string CVoyage::GetPortModelName(const PortDock& port) { return port.GetModelPath(); }

// Null once the bookings layer has left the stack, so callers ask again at each use instead of
// keeping the pointer.
CBookingsScreen* CVoyage::GetBookings() const { return IsOnLayerStack(bookingsLayer_) ? bookings_ : nullptr; }

// Tries again on later calls while the world, the factory or the screen is missing. Once a screen
// was made, bookingsLayer_ stays set, so no second one is made even after the first has left the
// stack.
void CVoyage::EnsureBookings() {
  if (bookingsLayer_ != nullptr) return;
  CGameWorld* world = GetGameWorld();
  VoyageScreenFactory* factory = ScreenFactory();
  if (world == nullptr || factory == nullptr) return;
  std::unique_ptr<CBookingsScreen> made = factory->MakeBookings(*this);
  if (!made) return;
  // From here the voyage no longer owns the screen and keeps only plain pointers to it.
  bookings_ = made.release();
  bookingsLayer_ = &bookings_->GetLayer();
  world->PushLayer(&bookings_->GetLayer());
}

// Developer keys are polled before the switch, so a state they set is already served in this tick.
// A state set inside the switch gets its entry actions at once but its first tick work at the next
// Update.
void CVoyage::Update(float dt) {
  EnsureBookings();
  if (host_.HasPortModel()) host_.UpdatePortModel(dt);
  PollDeveloperKeys(dt);
  switch (state) {
    case kApproach:
      host_.SetShipIdle(true);
      // Without a port model there is no animation to wait for, so the arrival follows at once.
      if (!host_.HasPortModel() || host_.PortAnimationFinished()) SetState(kArrival);
      host_.UpdatePortCameras();
      break;
    case kDocked:
      UpdateDocked(dt);
      break;
    case kRoomBooking:
      if (CBookingsScreen* bookings = GetBookings(); bookings != nullptr && bookings->CheckBookNow()) {
        SetState(kBookingWindow);
      }
      break;
    case kBookingWindow:
      RunBookingAttempts(dt);
      if (CBookingsScreen* bookings = GetBookings(); bookings != nullptr && bookings->UpdateBoardingTimer(dt)) {
        SetState(kBoardingClosed);
      }
      break;
    case kBoardingClosed:
      if (CBookingsScreen* bookings = GetBookings(); bookings != nullptr && bookings->CheckSetSail()) SetSail();
      break;
    case kCourseSelection:
      LeaveCourseSelection();
      break;
    case kLeavingPort:
      if (!host_.HasPortModel() || host_.PortAnimationFinished()) SetState(kAtSea);
      host_.UpdatePortCameras();
      break;
    case kAtSea:
      UpdateAtSea(dt);
      break;
    case kArrival:
      // Input can skip to the arrival while the approach animation still plays, so the docked one
      // waits for its end.
      if (host_.HasPortModel() && host_.PortAnimationFinished()) host_.PlayPortAnimation("Docked", true);
      break;
    default:
      break;
  }
  PollEndGameKeys();
}

// An end key ends the game once when it goes down, not on every tick while
// held. The voyage sees that from the keys' held state itself: the digits'
// pressed bits belong to the deck keys, which read them before it does.
void CVoyage::PollEndGameKeys() {
  const bool armed = CheatSwitch != 0 && Held(kVkControl);
  uint32_t held = 0;
  for (size_t k = 0; k < std::size(kEndGameKeys); ++k) {
    if (!armed || !Held(static_cast<uint32_t>(kEndGameKeys[k].key))) continue;
    held |= 1u << k;
    if ((endKeysHeld_ & (1u << k)) == 0) EndGame(kEndGameKeys[k].cause);
  }
  // The mask is stored even when it is zero. Ctrl and '7' (index 2) set bit value 4 and end the
  // game with cause 2; the next tick finds the bit set and does nothing. Letting go of either key
  // clears it, so the next press counts again.
  endKeysHeld_ = held;
}

void CVoyage::PollDeveloperKeys(float dt) {
  const bool ctrl = Held(kVkControl);
  const bool shift = Held(kVkShift);
  if (ctrl && shift && Struck(kVkF12)) portIndex = 0;
  if (ctrl && shift && Struck(kVkF11)) host_.AddCash(1000000.0);
  if (CheatSwitch != 0) PollGuestSpawnKeys(dt);
  // W is read before Ctrl is tested, so a W press without Ctrl is used up here and does not count
  // later when Ctrl goes down.
  if (Pressed('W') && ctrl) {
    // Works as a toggle: any scale other than 1 goes back to 1, and from 1 it goes to 4, or to 32
    // with Shift.
    const float scale = host_.GetTimeScale() != 1.0f ? 1.0f : (shift ? 32.0f : 4.0f);
    host_.SetTimeScale(scale);
    DebugPrintf("Voyage: time scale %g\n", static_cast<double>(scale));
  }
}

void CVoyage::PollGuestSpawnKeys(float dt) {
  if (spawnTimer_ > 0.0f) spawnTimer_ -= dt;
  if (!Held(kVkAlt)) return;
  if (Held('D')) SetState(kApproach);
  const bool shift = Held(kVkShift);
  const char* picked = nullptr;
  for (const SpawnKey& key : kSpawnKeys) {
    // With several digits down, the last match in table order wins. A digit without a shifted name
    // leaves the earlier pick alone.
    if (!Held(static_cast<uint32_t>(key.key))) continue;
    const char* name = shift ? key.shifted : key.plain;
    if (name != nullptr) picked = name;
  }
  if (picked == nullptr || spawnTimer_ > 0.0f) return;
  // Holding the keys spawns one guest per 0.4 of timer, not one per tick.
  spawnTimer_ = 0.4f;
  host_.SpawnGuestAtEmbarkation(picked);
}

void CVoyage::UpdateDocked(float dt) {
  // The value before this tick lets WarnAboutDelay see which limits the countdown has just
  // crossed. The countdown runs on below zero, and that part measures the delay.
  const float previous = dockedCountdown;
  dockedCountdown -= dt;
  if (!host_.HasPortModel()) {
    host_.SetShipIdle(true);
    LoadCurrentPortModel();
    host_.PlayPortAnimation("Docked", true);
  }
  CBookingsScreen* bookings = GetBookings();
  if (bookings != nullptr && bookings->UpdateDepartureCountdown(dockedCountdown, departureWarnings != 0)) {
    SetState(kRoomBooking);
    BlockInterface();
    host_.CloseStatsWindows();
  }
  if (departureWarnings != 0) WarnAboutDelay(previous);
}

void CVoyage::WarnAboutDelay(float previous) {
  // True only on the tick that crosses zero, so this warning comes once per countdown.
  if (dockedCountdown < 0.0f && previous >= 0.0f) {
    host_.ShowMessage("Warning! Depart now or your reputation will suffer!");
    host_.PlaySound2D(kAlertSound, 1.0f);
  }
  // The steps below are also crossed while time remains: 20.1 to 19.9 changes the tenths from 2 to
  // 1. This return keeps the complaints to a real delay.
  if (dockedCountdown >= -1.0f) return;
  // Guests complain at every full 10 of delay, as when -9.9 becomes -10.1 (0 to -1); the message
  // below follows at every full 30.
  if (WholeTenths(dockedCountdown, 0.1f) != WholeTenths(previous, 0.1f)) ComplainAboutDelay();
  if (WholeTenths(dockedCountdown, 1.0f / 30.0f) != WholeTenths(previous, 1.0f / 30.0f)) {
    host_.ShowMessage("Depart now!  Your reputation is suffering!");
  }
}

// Moves on to the next port before the map opens. With four ports, index 3 becomes 4, which counts
// a lap and wraps to 0. During the leg portIndex therefore already stands for the destination.
void CVoyage::SetSail() {
  SetState(kCourseSelection);
  host_.SetInterfaceActive(false);
  CruiseRoute* route = GetRoute();
  const uint32_t portCount = route != nullptr ? static_cast<uint32_t>(route->GetPorts().size()) : 0;
  portIndex += 1;
  if (portIndex == portCount) lapCount += 1;
  // A route without ports keeps the index at 0 rather than dividing by zero.
  portIndex = portCount != 0 ? portIndex % portCount : 0;
  if (route != nullptr) {
    route->fuel = route->StartLeg(static_cast<int32_t>(portIndex)) * host_.GetShipSailing().fuelConsumption;
  }
  ShowNavigationMap(true);
}

// Waits while the map window's layer is active and departs once it is closed. If no window can be
// had even after asking for one, the ship leaves without waiting.
void CVoyage::LeaveCourseSelection() {
  CRouteMapWindow* window = GetNavigationWindow();
  if (window == nullptr) {
    ShowNavigationMap(true);
    window = GetNavigationWindow();
  }
  if (window != nullptr && window->GetLayer().IsActive()) return;
  SetState(kLeavingPort);
  const uint32_t guests = host_.CountGuests();
  DebugPrintf("%i guests on board.\n", static_cast<int>(guests));
  // Up to and including 150 guests the quieter choice "DM_leave_port" is called; from 151 on it is
  // "DM_ingame_busy".
  if (host_.IsMusicScriptLoaded()) host_.CallMusicRoutine(guests <= 150 ? "DM_leave_port" : "DM_ingame_busy");
}

void CVoyage::UpdateAtSea(float dt) {
  if (CBookingsScreen* bookings = GetBookings(); bookings != nullptr) {
    bookings->GetLayer().SetActive(false);
    host_.SetInterfaceActive(true);
  }
  CruiseRoute* route = GetRoute();
  if (route == nullptr) return;
  const int32_t result = route->Advance(dt, host_.GetShipSailing());
  // Both results mean the leg goes on. Of the others, only arrival leads to a port; the rest are
  // passed to EndGame as the cause.
  if (result == kRouteSailing || result == kRouteStormNear) return;
  if (result == kRouteArrived) {
    const PortDock* port = GetCurrentPort();
    DebugPrintf("Voyage: arrived at %s\n", port != nullptr ? port->dockName.c_str() : "?");
    SetState(kApproach);
  } else {
    DebugPrintf("Voyage: the leg ended with %i\n", static_cast<int>(result));
    EndGame(result);
  }
  host_.CloseStatsWindows();
}

void CVoyage::EndGame(int32_t cause) {
  CGameWorld* world = GetGameWorld();
  VoyageScreenFactory* factory = ScreenFactory();
  if (world == nullptr || factory == nullptr) return;
  // One end of the game at a time.
  const auto& layers = world->GetLayers();
  // Only an end layer still on the stack blocks a new one; after it has gone, another end can be
  // shown.
  if (endLayer_ != nullptr && std::find(layers.begin(), layers.end(), endLayer_) != layers.end()) return;
  std::unique_ptr<CGameActionLayer> layer = factory->MakeEndGame(cause, *this);
  if (!layer) return;
  endLayer_ = layer.get();
  world->InsertLayer(layer.release());
}

// The event's kind does not matter: whatever input reaches this method cuts the approach or
// departure scene short. In other states it does nothing.
void CVoyage::HandleInput(const InputEvent& event) {
  (void)event;
  if (state == kApproach) {
    SetState(kArrival);
  } else if (state == kLeavingPort) {
    SetState(kAtSea);
  }
}

void CVoyage::CloseBookings() {
  // Set directly instead of through SetState, so EnterDocked does not run and the countdown goes
  // on from where it was instead of starting afresh.
  state = kDocked;
  host_.SetInterfaceActive(true);
}

void CVoyage::SwitchToTopDeck() {
  // Must come before the deck change, or the top deck itself would be saved. EnterDocked and
  // EnterAtSea go back to this deck.
  savedDeckIndex = host_.GetCurrentDeck();
  host_.ChangeDeck(kTopDeck, true);
}

void CVoyage::LoadCurrentPortModel() {
  const PortDock* port = GetCurrentPort();
  if (port != nullptr) host_.LoadPortModel(GetPortModelName(*port));
}

void CVoyage::BlockInterface() {
  host_.SetInterfaceActive(false);
  host_.HideBuildWindow();
}

void CVoyage::SetState(uint32_t newState) {
  // Stored before the entry actions, so code they call already sees the new state. Setting the
  // current state again repeats its entry actions; the booking window and closed boarding have
  // none.
  state = newState;
  EnsureBookings();
  CBookingsScreen* bookings = GetBookings();
  switch (newState) {
    case kApproach:
      EnterApproach();
      break;
    case kDocked:
      EnterDocked();
      break;
    case kRoomBooking: {
      std::vector<CAnimatedObject*> cabins;
      std::vector<CAnimatedObject*> freeCabins;
      const std::vector<CAnimatedObject*> objects = host_.GetLevelObjects();
      CollectGuestRooms(objects, cabins);
      CollectFreeCabins(objects, freeCabins);
      if (bookings != nullptr) bookings->OpenRoomBooking(cabins, freeCabins);
      break;
    }
    case kCourseSelection:
      departureWarnings = 1;
      if (bookings != nullptr) bookings->GetLayer().SetActive(false);
      host_.SetInterfaceActive(false);
      break;
    case kLeavingPort:
      EnterLeavingPort();
      break;
    case kAtSea:
      EnterAtSea();
      break;
    case kArrival:
      EnterArrival();
      break;
    default:
      break;
  }
}

void CVoyage::EnterApproach() {
  ShowNavigationMap(false);
  if (CBookingsScreen* bookings = GetBookings(); bookings != nullptr) bookings->GetLayer().SetActive(false);
  LoadCurrentPortModel();
  host_.PlayPortAnimation("Approach", false);
  BlockInterface();
  host_.SelectCamera(VoyageCamera::kApproach);
  SwitchToTopDeck();
  const PortDock* port = GetCurrentPort();
  if (host_.IsMusicScriptLoaded()) {
    // The port number is set before the routine is called, so that the routine can use it.
    host_.SetMusicVariable("port_location", port != nullptr ? static_cast<float>(port->musicNumber) : 0.0f);
    host_.CallMusicRoutine("DM_enter_port");
  }
  host_.CompleteBuildings();
}

void CVoyage::EnterDocked() {
  host_.ChangeDeck(savedDeckIndex, false);
  if (CBookingsScreen* bookings = GetBookings(); bookings != nullptr) {
    bookings->GetLayer().SetActive(true);
    bookings->ResetPanel();
  }
  host_.SetInterfaceActive(true);
  host_.SelectCamera(VoyageCamera::kPlayer);
  // Approach normally leaves the model loaded; this covers docking without one.
  if (!host_.HasPortModel()) LoadCurrentPortModel();
  host_.PlayPortAnimation("Docked", true);
  dockedCountdown = kDockedCountdownStart;
  const PortDock* port = GetCurrentPort();
  DebugPrintf("Voyage: docked at %s\n", port != nullptr ? port->dockName.c_str() : "?");
}

void CVoyage::EnterLeavingPort() {
  host_.SelectCamera(VoyageCamera::kDeparture);
  SwitchToTopDeck();
  // Plays on the model that is already there. It is not reloaded, because SetSail has moved
  // portIndex on to the next port.
  host_.PlayPortAnimation("Leave", false);
  BlockInterface();
  FillBookedCabins();
}

void CVoyage::EnterAtSea() {
  host_.ChangeDeck(savedDeckIndex, false);
  host_.SelectCamera(VoyageCamera::kPlayer);
  host_.DeletePortModel();
  host_.SetInterfaceActive(true);
  host_.SetShipIdle(false);
  // Saved after the deck is restored and the port model deleted, with state already kAtSea.
  host_.SaveGame(kAutosave);
  DebugPrintf("Voyage: at sea\n");
}

void CVoyage::EnterArrival() {
  CompleteLeg();
  BlockInterface();
  CGameWorld* world = GetGameWorld();
  VoyageScreenFactory* factory = ScreenFactory();
  std::unique_ptr<CGameActionLayer> dialog = factory != nullptr ? factory->MakeArrivalDialog(*this) : nullptr;
  // The order of the tests matters: CheckChallengeEnd is called only in a challenge and only at
  // the route's first port. If it answers true, the arrival dialog is not pushed and is destroyed
  // on return.
  const bool challengeOver = host_.GetChallengeLevel() >= 1 && portIndex == 0 && host_.CheckChallengeEnd();
  if (dialog && world != nullptr && !challengeOver) world->PushLayer(dialog.release());
}

void CVoyage::ComplainAboutDelay() {
  static constexpr const char* kComplaints[] = {"It's time to go!", "I didn't pay to sit in dock!",
                                                "Somebody fall asleep at the wheel?",
                                                "When is this ship going to leave!",
                                                "When is this ship going to leave!"};
  // Stops once the reputation is negative: 0.05 still drops to -0.05, and after that it stays
  // there.
  if (host_.GetReputation() >= 0.0f) host_.AdjustReputation(-0.1f);
  // Each guest draws a line of their own. The 5 must match the number of entries; the last text is
  // listed twice and so fills two of the five places.
  for (uint32_t id : host_.GetGuestIds()) host_.ComplainToGuest(id, kComplaints[platform::Random() % 5]);
}
