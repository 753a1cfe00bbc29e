#pragma once
// The game screens the voyage drives. They are layers of the world's stack,
// which owns each one once it is pushed; the game screens implement them and
// install their maker.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAnimatedObject;
class CGameActionLayer;
class CVoyage;

// The bookings screen: the departure countdown, the cabin panel, the booking
// window and the room-type table with its prices and advertising.
class CBookingsScreen {
 public:
  virtual ~CBookingsScreen() = default;
  virtual CGameActionLayer& GetLayer() = 0;
  // True when the player opened the cabin panel.
  virtual bool UpdateDepartureCountdown(float countdown, bool departureWarnings) = 0;
  // True when the player bought advertising and started the bookings.
  virtual bool CheckBookNow() = 0;
  // True when the booking time is over or every cabin is booked.
  virtual bool UpdateBoardingTimer(float dt) = 0;
  virtual bool CheckSetSail() = 0;
  virtual void ResetPanel() = 0;
  virtual void OpenRoomBooking(const std::vector<CAnimatedObject*>& cabins,
                               const std::vector<CAnimatedObject*>& freeCabins) = 0;
  virtual int32_t GetAdvertisingSpend() = 0;
  // The room type's index (0..9) for a cabin type's UniqueName; -1 when none.
  virtual int32_t FindRoomTypeIndex(const std::string& uniqueName) = 0;
  virtual float GetPriceFactor(int32_t roomType) = 0;
  virtual float GetBaseFare(int32_t roomType) = 0;
};

class VoyageScreenFactory {
 public:
  virtual ~VoyageScreenFactory() = default;
  virtual std::unique_ptr<CBookingsScreen> MakeBookings(CVoyage& voyage) = 0;
  virtual std::unique_ptr<CGameActionLayer> MakeArrivalDialog(CVoyage& voyage) = 0;
  virtual std::unique_ptr<CGameActionLayer> MakeEndGame(int32_t cause, CVoyage& voyage) = 0;
};

// Null removes it; without one the voyage runs without its screens.
void InstallVoyageScreenFactory(VoyageScreenFactory* factory);
VoyageScreenFactory* GetVoyageScreenFactory();
