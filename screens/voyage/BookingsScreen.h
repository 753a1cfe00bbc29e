#pragma once
// The bookings screen: the Book Rooms button and departure countdown while
// the ship lies in port, the panel of the ten cabin types with their prices
// and the booking spend, the boarding timer after Book Now and the Set Sail
// button. The voyage drives it through CBookingsScreen; it changes the
// voyage's state only when the player cancels.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/UIActionLayer.h"
#include "screens/voyage/BookingRules.h"
#include "ship/VoyageScreens.h"

class CUIButton;
class CUILabel;
class CUISprite;
class CUITextField;
struct PanelParts;

// One row of the panel: a cabin type's counts, price and buttons.
struct RoomTypeBooking {
  CUITextField* availability = nullptr;
  CUITextField* bookedShare = nullptr;
  CUITextField* price = nullptr;
  CUIButton* raise = nullptr;
  CUIButton* lower = nullptr;
  float priceFactor = 1.0f;
  float basePrice = 0.0f;
  int32_t booked = 0;
  int32_t total = 0;
  std::vector<uint32_t> cabins;  // the type's cabins that were free when the panel opened
};

enum BookingsElement : int32_t {
  kBookRoomsId = 1,
  kSetSailId = 2,
  kBookNowId = 3,
  kRaiseAllId = 4,
  kLowerAllId = 5,
  kRaiseSpendId = 8,
  kLowerSpendId = 9,
  kBookingMessageId = 10,
  kBookingCancelId = 11,
  kFirstRowId = 20,
};

class CBookings final : public CUIActionLayer, public CBookingsScreen {
 public:
  static constexpr const char* kArtFile = "Data/UI/bookrooms/bookRooms.bin";

  explicit CBookings(CVoyage& voyage) : voyage_(voyage) {}

  void OnAdded(bool addedNew) override;
  void Update(float dt) override;
  const char* GetName() const override { return "<Bookings>"; }

  CGameActionLayer& GetLayer() override { return *this; }
  bool UpdateDepartureCountdown(float secondsLeft, bool show) override;
  bool CheckBookNow() override;
  bool UpdateBoardingTimer(float dt) override;
  bool CheckSetSail() override;
  void ResetPanel() override;
  void OpenRoomBooking(const std::vector<CAnimatedObject*>& cabins,
                       const std::vector<CAnimatedObject*>& freeCabins) override;
  int32_t GetAdvertisingSpend() override { return spend_; }
  int32_t FindRoomTypeIndex(const std::string& uniqueName) override { return FindRoomType(uniqueName); }
  float GetPriceFactor(int32_t roomType) override;
  float GetBaseFare(int32_t roomType) override;

  void ShowBookRooms(bool shown);
  void UpdateReputationLabel();

  const RoomTypeBooking& Row(size_t index) const { return rows_.at(index); }
  float GetBoardingTimer() const { return boardingTimer_; }
  CUITextField* GetMessageField() const { return message_; }
  CUITextField* GetRevenueField() const { return revenue_; }
  CUITextField* GetSpendField() const { return spendField_; }
  CUILabel* GetReputationLabel() const { return reputation_; }

 private:
  void AddButtons(const PanelParts& parts, int x, int y, uint32_t width);
  void AddTexts(int x, int y, uint32_t width);
  void AddRows(const PanelParts& parts, int x, int y);
  void ShowPanel(bool shown);
  void RefreshRows(int32_t selected);
  float RefreshRow(RoomTypeBooking& row, int32_t firstId, int32_t selected);
  void StepSpend();
  void ActOnSelected(int32_t selected);
  void ShowSpend();
  bool IsFull() const;

  CVoyage& voyage_;
  CUIButton* bookRooms_ = nullptr;
  CUIButton* bookNow_ = nullptr;
  CUIButton* setSail_ = nullptr;
  CUISprite* backPlate_ = nullptr;
  CUILabel* reputation_ = nullptr;
  CUITextField* revenue_ = nullptr;
  CUITextField* boardingField_ = nullptr;
  CUIButton* raiseAll_ = nullptr;
  CUIButton* lowerAll_ = nullptr;
  CUITextField* spendField_ = nullptr;
  CUIButton* raiseSpend_ = nullptr;
  CUIButton* lowerSpend_ = nullptr;
  CUIButton* cancel_ = nullptr;
  CUITextField* message_ = nullptr;
  int32_t spend_ = 0;
  float boardingTimer_ = kBoardingSeconds;
  std::array<RoomTypeBooking, kRoomTypeCount> rows_{};
};

// The bookings screen of the running game's voyage; null outside a game.
CBookings* FindBookingsScreen();
