#pragma once
// The clock of the cruise game: approach, docked, bookings, course selection,
// departure, the leg at sea and the arrival, over and over.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/GameObject.h"
#include "ship/RouteNavigation.h"

class CAnimatedObject;
class CBookingsScreen;
class CGuestRoom;
class COrientation;
struct InputEvent;


enum class VoyageCamera { kPlayer, kApproach, kDeparture };

// How a guest's type is chosen: by name, or at random among the guest types.
struct GuestPick {
  enum Kind { kNamed, kAnyGuest, kMale, kFemale } kind = kNamed;
  const char* name = "";
};

// What one guest did over a leg (its port count already raised by one).
struct GuestLeg {
  uint32_t portsVisited = 0;
  float happinessChange = 0.0f;
  uint32_t cabinId = kNoObjectId;
};

// What the voyage needs of the level, the in-game interface and logic, the
// ship, the economy, the sounds and the guests; the in-game logic answers it.
class VoyageHost {
 public:
  virtual ~VoyageHost() = default;
  virtual void SetShipIdle(bool idle) = 0;
  virtual void SelectCamera(VoyageCamera camera) = 0;
  virtual int32_t GetChallengeLevel() = 0;
  // The level's table of local objects, in table order.
  virtual std::vector<CAnimatedObject*> GetLevelObjects() = 0;

  virtual bool LoadPortModel(const std::string& file) = 0;
  virtual bool HasPortModel() = 0;
  virtual void PlayPortAnimation(const char* name, bool loop) = 0;
  virtual bool PortAnimationFinished() = 0;
  // Node operations and the port's attached effects.
  virtual void UpdatePortModel(float dt) = 0;
  virtual void UpdatePortCameras() = 0;
  // Detaches the sky and water and deletes the model and its effects.
  virtual void DeletePortModel() = 0;

  virtual void SetInterfaceActive(bool active) = 0;
  virtual void HideBuildWindow() = 0;
  // Closes the statistics windows and cancels the building being placed.
  virtual void CloseStatsWindows() = 0;
  virtual void ShowMessage(const char* text) = 0;
  virtual bool CheckChallengeEnd() = 0;
  virtual void PlaySound2D(const char* file, float volume) = 0;
  // False without a loaded music script.
  virtual bool IsMusicScriptLoaded() = 0;
  virtual void CallMusicRoutine(const char* routine) = 0;
  virtual void SetMusicVariable(const char* name, float value) = 0;

  virtual uint32_t GetCurrentDeck() = 0;
  virtual void ChangeDeck(uint32_t deck, bool relative) = 0;
  virtual uint32_t CountGuests() = 0;
  virtual ShipSailing GetShipSailing() = 0;
  // Every building below 0.95 construction progress becomes complete.
  virtual void CompleteBuildings() = 0;
  // A guest of the named type at the embarkation point, walking to it.
  virtual void SpawnGuestAtEmbarkation(const char* typeName) = 0;
  virtual void SetTimeScale(float scale) = 0;
  virtual float GetTimeScale() = 0;

  virtual float GetReputation() = 0;
  virtual void AdjustReputation(float change) = 0;
  virtual void AddCash(double amount) = 0;
  // A booked cabin's fare, paid as its guests board: income of the cruise.
  virtual void AddFare(double amount) { AddCash(amount); }
  virtual float GetBookingBonus() = 0;
  virtual bool SaveGame(const std::string& file) = 0;

  // The ship's guests that are still guests.
  virtual std::vector<uint32_t> GetGuestIds() = 0;
  // Condition -0.05, desire 1 with both timers at 3.0, a delay comment.
  virtual void ComplainToGuest(uint32_t guestId, const char* comment) = 0;
  // A new guest at the placement; kNoObjectId when the type cannot be made.
  virtual uint32_t CreateGuest(const GuestPick& pick, const COrientation& placement) = 0;
  virtual void AddRelation(uint32_t guestId, uint32_t otherId, int32_t code) = 0;
  virtual void SetMarried(uint32_t guestId) = 0;
  virtual void CopySurname(uint32_t fromId, uint32_t toId) = 0;
  // Counts one more port and takes the happiness of the leg; false for an
  // object that is not a guest.
  virtual bool CompleteGuestLeg(CAnimatedObject& guest, GuestLeg& leg) = 0;
  virtual void RemoveGuestFromWorld(CAnimatedObject& guest) = 0;
  // The live object of the id, null when it is gone or marked for destruction.
  virtual CGameObject* FindLiveObject(uint32_t id) = 0;
};

inline constexpr float kDockedCountdownStart = 120.0f;

class CVoyage : public CRouteNavigation {
 public:
  enum State : uint32_t {
    kApproach = 0,
    kDocked = 1,
    kRoomBooking = 2,
    kBookingWindow = 3,
    kBoardingClosed = 4,
    kCourseSelection = 5,
    kLeavingPort = 6,
    kAtSea = 7,
    kArrival = 8,
  };

  explicit CVoyage(VoyageHost& host);
  ~CVoyage() override;

  void Update(float dt);
  void SetState(uint32_t newState);
  void HandleInput(const InputEvent& event);
  void CloseBookings();
  static std::string GetPortModelName(const PortDock& port);

  // Bookings and boarding.
  void RunBookingAttempts(float dt);
  void DecideBooking();
  void FillBookedCabins();
  void CompleteLeg();
  void BookCoupleChallenge(CGuestRoom& cabin);
  void BookTwoPersonParty(CGuestRoom& cabin);
  void BookFourPersonParty(CGuestRoom& cabin);
  void ComplainAboutDelay();

  CBookingsScreen* GetBookings() const;

  uint32_t guestsFinished = 0;
  float happinessChange = 0.0f;
  uint32_t guestsAboard = 0;

 private:
  void EnsureBookings();
  void UpdateDocked(float dt);
  void WarnAboutDelay(float previous);
  void UpdateAtSea(float dt);
  void SetSail();
  void LeaveCourseSelection();
  void EndGame(int32_t cause);
  void PollDeveloperKeys(float dt);
  void PollGuestSpawnKeys(float dt);
  void PollEndGameKeys();
  void SwitchToTopDeck();
  void LoadCurrentPortModel();
  void BlockInterface();
  void EnterApproach();
  void EnterDocked();
  void EnterLeavingPort();
  void EnterAtSea();
  void EnterArrival();

  void MakeParty(CGuestRoom& cabin);
  void ReleaseVanishedOwners(const std::vector<CAnimatedObject*>& objects);

  VoyageHost& host_;
  CBookingsScreen* bookings_ = nullptr;
  const CGameActionLayer* bookingsLayer_ = nullptr;
  const CGameActionLayer* endLayer_ = nullptr;
  float spawnTimer_ = 0.0f;
  uint32_t endKeysHeld_ = 0;  // bit k: end key k was held at the last tick
};

// The cabins of the level, in table order.
void CollectGuestRooms(const std::vector<CAnimatedObject*>& objects, std::vector<CAnimatedObject*>& out);
// The free (fare 0.0), open cabins, in table order; empties out first.
void CollectFreeCabins(const std::vector<CAnimatedObject*>& objects, std::vector<CAnimatedObject*>& out);
