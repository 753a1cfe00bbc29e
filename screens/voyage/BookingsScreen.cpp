/*
 * Runs one layer through the phases of a stay in port by switching elements between normal and
 * inactive: the Book Rooms button with its countdown, the panel of cabin rows, the boarding timer
 * and the Set Sail button. All elements are created once in OnAdded. The voyage then calls the
 * Check and Update methods and reacts to their true results, while the layer's own Update recounts
 * the rows and handles prices and spend. Cabins are remembered by id and looked up afresh at each
 * count.
 */
#include "screens/voyage/BookingsScreen.h"

#include "framework/MessageManager.h"

#include <algorithm>

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/MessageManager.h"
#include "ingame/IngameInterface.h"
#include "ingame/IngameLogic.h"
#include "screens/voyage/VoyagePanel.h"
#include "ship/CommonStructureAttributes.h"
#include "ship/GuestRoom.h"
#include "ship/Voyage.h"
#include "ui/UIButton.h"
#include "ui/UIContainerAdapter.h"
#include "ui/UILabel.h"
#include "ui/UIManager.h"
#include "ui/UISprite.h"
#include "ui/UITextField.h"
#include "ui/image/ArtSet.h"

namespace {

// In the order of kRoomTypes. The tops come in pairs 33 pixels apart, with 44 or 45 pixels between
// one pair and the next.
constexpr int kRowTops[kRoomTypeCount] = {104, 137, 181, 214, 259, 292, 337, 370, 415, 448};
// Ids per row, in order: availability, booked share, price, raise, lower. Row 2 therefore starts
// at 30, with its raise button at 33 and its lower button at 34.
constexpr int kRowElementCount = 5;

// Without a running game the cash is 0, so RaiseSpend refuses every step.
double Cash() {
  CIngameLogic* logic = GetIngameLogic();
  return logic != nullptr ? logic->Profile().cash : 0.0;
}

float Reputation() {
  CIngameLogic* logic = GetIngameLogic();
  return logic != nullptr ? logic->Profile().reputation : 0.0f;
}

// The cabin's booking price when it is booked; a cabin that has gone counts
// as booked for nothing.
bool CabinBooked(uint32_t id, float& fare) {
  // Looked up on each call, so a cabin removed since the panel opened comes back as null and not
  // as a stale pointer.
  CGameWorld* world = GetGameWorld();
  CGameObject* object = world != nullptr ? world->FindObject(id) : nullptr;
  auto* cabin = object != nullptr && !object->IsMarkedForDestroy() ? dynamic_cast<CGuestRoom*>(object) : nullptr;
  fare = cabin != nullptr ? cabin->GetBookedFare() : 0.0f;
  // On a cabin that still exists, a fare of exactly 0 is what marks it as not booked.
  return cabin == nullptr || fare != 0.0f;
}

// Falls back to row 0 for an object that is no guest room or has no type, so the result can always
// index the rows.
int32_t RowOfCabin(const CAnimatedObject* object) {
  const auto* cabin = dynamic_cast<const CGuestRoom*>(object);
  return cabin != nullptr && cabin->GetCabinType() != nullptr ? FindRoomType(cabin->GetCabinType()->UniqueName) : 0;
}

}  // namespace

// AddButtons has to run before AddTexts, which sizes the message field from the Book Rooms button.
// After that everything but that button is switched off; ShowPanel leaves out the elements of the
// other phases, so they are set one by one.
void CBookings::OnAdded(bool addedNew) {
  (void)addedNew;
  PanelCorner corner;
  const PanelParts parts = OpenCentredPanel(*this, kArtFile, "BookingBackPlate", -1, corner);
  backPlate_ = FindPanelElementAs<CUISprite>(*this, -1);
  CGameWorld* world = GetGameWorld();
  const uint32_t width = world != nullptr ? world->GetScreenWidth() : 0;
  AddButtons(parts, corner.x, corner.y, width);
  AddTexts(corner.x, corner.y, width);
  AddRows(parts, corner.x, corner.y);
  ShowPanel(false);
  SetState(setSail_, kUIStateInactive);
  SetState(boardingField_, kUIStateInactive);
  SetState(message_, kUIStateInactive);
  spend_ = 0;
  DebugPrintf("Window: bookings\n");
}

void CBookings::AddButtons(const PanelParts& parts, int x, int y, uint32_t width) {
  CArtSprite* bookRooms = parts.Ready() ? parts.art->CreateSprite("BookRoomsButton") : nullptr;
  const int bookRoomsWidth = bookRooms != nullptr ? bookRooms->GetFrameWidth() : 0;
  // Placed in the top right corner of the screen and not relative to the panel, since it is shown
  // while the panel is hidden.
  bookRooms_ = AddButton(parts, "BookRoomsButton", kBookRoomsId, static_cast<int>(width) - bookRoomsWidth, 0,
                         kDownClickSound, kIngameRolloverSound);
  bookNow_ = AddButton(parts, "BookNowButton", kBookNowId, x + 412, y + 499, kDownClickSound, kRolloverSound);
  // Shares its place with Book Now. Only one of the two is shown at a time: CheckBookNow hides the
  // first, and UpdateBoardingTimer shows this one when boarding ends.
  setSail_ = AddButton(parts, "SetSailButton", kSetSailId, x + 412, y + 499, kDownClickSound, kRolloverSound);
  raiseAll_ = AddButton(parts, "PlusButton", kRaiseAllId, x + 674, y + 60, kDownClickSound, kIngameRolloverSound);
  raiseSpend_ =
      AddButton(parts, "PlusButton", kRaiseSpendId, x + 152, y + 548, kDownClickSound, kIngameRolloverSound);
  lowerAll_ = AddButton(parts, "MinusButton", kLowerAllId, x + 728, y + 60, kDownClickSound, kIngameRolloverSound);
  lowerSpend_ =
      AddButton(parts, "MinusButton", kLowerSpendId, x + 206, y + 548, kDownClickSound, kIngameRolloverSound);
  cancel_ = AddButton(parts, "CancelButton", kBookingCancelId, x + 23, y + 15, kDownClickSound, kIngameRolloverSound);
}

void CBookings::AddTexts(int x, int y, uint32_t width) {
  CUIManager* manager = GetLayerUIManager(*this);
  if (manager == nullptr) return;
  CFont* large = PanelFont(24, kPanelGreen, 1);
  reputation_ = new CUILabel(-1, large, ReputationLine(Reputation(), 0).c_str(), x + 266, y + 500, x + 376, y + 527);
  manager->AddElement(reputation_);
  revenue_ = AddField(*manager, 0, large, x + 606, y + 551, x + 756, y + 576, true);
  SetFieldText(revenue_, "$0");
  boardingField_ = AddField(*manager, 0, PanelFont(60, kPanelGreen, 0), x + 414, y + 498, x + 566, y + 577, true);
  SetFieldText(boardingField_, PanelText("%.1f", static_cast<double>(kBoardingSeconds)));
  spendField_ = AddField(*manager, 0, large, x + 266, y + 551, x + 376, y + 577, true);
  // Without the button both sizes count as 0 and the field moves up into the corner.
  const int buttonWidth = bookRooms_ != nullptr ? bookRooms_->GetSprite()->GetFrameWidth() : 0;
  const int buttonHeight = bookRooms_ != nullptr ? bookRooms_->GetSprite()->GetFrameHeight() : 0;
  const int right = static_cast<int>(width);
  // Hangs below the Book Rooms button: a 100 by 40 button on a 1024 pixel screen gives a field
  // from 919, 43 to 1024, 133.
  message_ = AddField(*manager, kBookingMessageId, PanelFont(14, kPanelGreen, 2), right - buttonWidth - 5,
                      buttonHeight + 3, right, buttonHeight + 93, true);
  message_->SetMaxLines(5);
}

void CBookings::AddRows(const PanelParts& parts, int x, int y) {
  CUIManager* manager = GetLayerUIManager(*this);
  if (manager == nullptr) return;
  CFont* font = PanelFont(18, kPanelGreen, 1);
  for (size_t index = 0; index < rows_.size(); ++index) {
    RoomTypeBooking& row = rows_[index];
    const int32_t id = kFirstRowId + static_cast<int32_t>(index) * kRowElementCount;
    const int rx = x + 280;
    const int ry = y + kRowTops[index];
    row.availability = AddField(*manager, id, font, rx, ry, rx + 103, ry + 23, true);
    row.availability->SetSubmitOnEnter();
    row.bookedShare = AddField(*manager, id + 1, font, rx + 171, ry, rx + 248, ry + 23, true);
    // Stays for a type with no free cabins, because RefreshRow rewrites the share only when the
    // row has some.
    SetFieldText(row.bookedShare, "100%");
    row.price = AddField(*manager, id + 2, font, rx + 296, ry, rx + 373, ry + 23, true);
    row.raise = AddButton(parts, "PlusButton", id + 3, rx + 394, ry - 6, kDownClickSound, kAltRolloverSound);
    row.lower = AddButton(parts, "MinusButton", id + 4, rx + 448, ry - 6, kDownClickSound, kAltRolloverSound);
    row.cabins.clear();
    row.booked = row.total = 0;
    row.priceFactor = 1.0f;
    row.basePrice = kRoomTypes[index].basePrice;
    SetFieldText(row.price, PanelText("$%i", AskedPrice(row.basePrice, row.priceFactor)));
  }
}

// Covers just the elements of the open panel. Book Rooms and the message, Set Sail and the
// boarding time belong to other phases and are switched by their own callers.
void CBookings::ShowPanel(bool shown) {
  const int32_t state = shown ? kUIStateNormal : kUIStateInactive;
  for (CUIElement* element : std::initializer_list<CUIElement*>{backPlate_, bookNow_, raiseAll_, lowerAll_,
                                                                 reputation_, revenue_, spendField_, raiseSpend_,
                                                                 lowerSpend_, cancel_}) {
    SetState(element, state);
  }
  for (RoomTypeBooking& row : rows_) {
    for (CUIElement* element :
         std::initializer_list<CUIElement*>{row.availability, row.bookedShare, row.price, row.raise, row.lower}) {
      SetState(element, state);
    }
  }
}

// Returns the layer to its first phase, with Book Rooms and the message showing, no spend and a
// full boarding timer. The rows keep their cabins and prices until OpenRoomBooking refills them.
void CBookings::ResetPanel() {
  if (CGameWorld* world = GetGameWorld()) world->MoveLayerToTop(this);
  ShowPanel(false);
  SetState(setSail_, kUIStateInactive);
  SetState(boardingField_, kUIStateInactive);
  ShowBookRooms(true);
  SetFieldText(message_, "");
  // Has to be 0 before ShowSpend, which writes both the spend and the reputation line from it.
  spend_ = 0;
  ShowSpend();
  boardingTimer_ = kBoardingSeconds;
}

void CBookings::ShowBookRooms(bool shown) {
  SetState(bookRooms_, shown ? kUIStateNormal : kUIStateInactive);
  SetState(message_, shown ? kUIStateNormal : kUIStateInactive);
}

void CBookings::UpdateReputationLabel() {
  if (reputation_ != nullptr) reputation_->SetText(ReputationLine(Reputation(), spend_).c_str());
}

void CBookings::ShowSpend() {
  SetFieldText(spendField_, PanelText("$%i", spend_));
  UpdateReputationLabel();
}

bool CBookings::UpdateDepartureCountdown(float secondsLeft, bool show) {
  // A click ends the call at once and leaves the message as it was; OpenRoomBooking clears it when
  // the panel opens.
  if (IsClicked(bookRooms_)) return true;
  if (show) {
    SetState(message_, kUIStateNormal);
    SetFieldLines(message_, DepartureLines(secondsLeft));
  } else {
    SetFieldText(message_, "");
  }
  return false;
}

// Puts the other layers to sleep, shows the panel and sorts the cabins into rows. The two lists
// serve different ends: freeCabins gives the ids that are watched for bookings, cabins only the
// total. Three free cabins out of eight of a type read as 3/8.
void CBookings::OpenRoomBooking(const std::vector<CAnimatedObject*>& cabins,
                                const std::vector<CAnimatedObject*>& freeCabins) {
  CIngameLogic* logic = GetIngameLogic();
  if (IngameInterfaceLink* link = logic != nullptr ? logic->GetInterface() : nullptr) link->GetLayer().SetActive(false);
  if (CGameWorld* world = GetGameWorld()) {
    for (CGameActionLayer* layer : world->GetLayers()) {
      // The message layer's notices stay over the bookings.
      if (layer != this && layer != CMessageManager::GetCurrent() && dynamic_cast<CIngameLogic*>(layer) == nullptr)
        layer->SetActive(false);
    }
  }
  ShowBookRooms(false);
  SetFieldText(message_, "");
  ShowPanel(true);
  UpdateReputationLabel();
  for (size_t index = 0; index < rows_.size(); ++index) {
    RoomTypeBooking& row = rows_[index];
    // The rows must be emptied before the lists are counted, or cabins from the last opening would
    // be counted again. Prices start from the base price at each opening as well.
    row.booked = row.total = 0;
    row.cabins.clear();
    row.priceFactor = 1.0f;
    row.basePrice = kRoomTypes[index].basePrice;
  }
  for (const CAnimatedObject* cabin : freeCabins) {
    // The id is kept rather than the pointer, since the cabin may be gone by the time the row is
    // next counted.
    if (cabin != nullptr) rows_[static_cast<size_t>(RowOfCabin(cabin))].cabins.push_back(cabin->GetId());
  }
  for (const CAnimatedObject* cabin : cabins) {
    if (cabin != nullptr) rows_[static_cast<size_t>(RowOfCabin(cabin))].total += 1;
  }
  DebugPrintf("Window: room bookings\n");
}

// The selected id is read once and shared by the steps below. StepSpend has to look at the held
// buttons before ActOnSelected sets them back to normal, and ActOnSelected comes last because a
// cancel resets the panel.
void CBookings::Update(float dt) {
  CUIActionLayer::Update(dt);
  CUIManager* manager = GetLayerUIManager(*this);
  const int32_t selected = manager != nullptr ? manager->GetSelectedId() : -1;
  RefreshRows(selected);
  StepSpend();
  ActOnSelected(selected);
}

// Adds up the fares of all rows as a float and cuts the sum to whole dollars only for display, so
// fractions are not lost row by row.
void CBookings::RefreshRows(int32_t selected) {
  float revenue = 0.0f;
  for (size_t index = 0; index < rows_.size(); ++index) {
    revenue += RefreshRow(rows_[index], kFirstRowId + static_cast<int32_t>(index) * kRowElementCount, selected);
  }
  SetFieldText(revenue_, PanelText("$%i", static_cast<int32_t>(revenue)));
}

// Applies a press on this row's own buttons, then counts its bookings from nothing, so a cabin
// booked or removed since the last update shows at once. Returns the row's fares for the total.
float CBookings::RefreshRow(RoomTypeBooking& row, int32_t firstId, int32_t selected) {
  if (selected == firstId + 3) row.priceFactor = RaisePriceFactor(row.priceFactor);
  if (selected == firstId + 4) row.priceFactor = LowerPriceFactor(row.priceFactor);
  float revenue = 0.0f;
  int32_t booked = 0;
  for (uint32_t id : row.cabins) {
    float fare = 0.0f;
    if (!CabinBooked(id, fare)) continue;
    // A cabin that has gone raises the booked share but adds 0 to the revenue.
    booked += 1;
    revenue += fare;
  }
  row.booked = booked;
  SetFieldText(row.availability, PanelText("%i/%i", static_cast<int>(row.cabins.size()), row.total));
  // The list is fixed when the panel opens, so the share is measured against the cabins free at
  // that moment: 3 booked of 4 read as 75%.
  if (!row.cabins.empty()) SetFieldText(row.bookedShare, PanelText("%i%%", BookedShare(booked, row.cabins.size())));
  SetFieldText(row.price, PanelText("$%i", AskedPrice(row.basePrice, row.priceFactor)));
  return revenue;
}

// Takes one step per update for as long as a button is held, not one per click. From 0 the spend
// runs 10, 21, 33 on successive updates while the cash stays above it.
void CBookings::StepSpend() {
  if (IsHeld(raiseSpend_)) {
    spend_ = RaiseSpend(spend_, Cash());
    ShowSpend();
  }
  if (IsHeld(lowerSpend_)) {
    spend_ = LowerSpend(spend_);
    ShowSpend();
  }
}

// Handles the buttons that concern the whole panel; an id below 0 means that nothing is selected.
void CBookings::ActOnSelected(int32_t selected) {
  CUIManager* manager = GetLayerUIManager(*this);
  if (manager == nullptr || selected < 0) return;
  if (selected == kRaiseAllId || selected == kLowerAllId) {
    for (RoomTypeBooking& row : rows_) {
      // The rows were already refreshed in this update, so the new prices appear with the next
      // one. Each row steps from its own factor, which keeps differences set by hand, and a row at
      // its limit stays put.
      row.priceFactor = selected == kRaiseAllId ? RaisePriceFactor(row.priceFactor) : LowerPriceFactor(row.priceFactor);
    }
    manager->SetStateIfId(selected, kUIStateNormal);
  } else if (selected == kRaiseSpendId || selected == kLowerSpendId) {
    manager->SetStateIfId(selected, kUIStateNormal);
    // The amount itself was changed in StepSpend; this only writes it out again.
    ShowSpend();
  } else if (selected == kBookingCancelId) {
    // The panel is put back before the voyage is told, so it is already hidden when CloseBookings
    // runs.
    ResetPanel();
    voyage_.CloseBookings();
  } else if (selected > kFirstRowId) {
    // A row's price step was already taken in RefreshRow, so only the button is left to release.
    manager->SetStateIfId(selected, kUIStateNormal);
  }
}

bool CBookings::CheckBookNow() {
  if (!IsClicked(bookNow_)) return false;
  // Charged once, as the button is hidden below. The spend itself is kept, so GetAdvertisingSpend
  // goes on returning it during boarding until ResetPanel clears it.
  if (CIngameLogic* logic = GetIngameLogic()) logic->Profile().AddCash(-static_cast<double>(spend_));
  // From here the spend is paid, so it can no longer be changed or the booking cancelled. The
  // price buttons stay usable during boarding.
  for (CUIElement* element : std::initializer_list<CUIElement*>{raiseSpend_, lowerSpend_, cancel_}) {
    SetState(element, kUIStateInactive);
  }
  ShowBookRooms(false);
  SetState(backPlate_, kUIStateNormal);
  SetState(bookNow_, kUIStateInactive);
  SetState(boardingField_, kUIStateNormal);
  boardingTimer_ = kBoardingSeconds;
  CallMusicRoutine("DM_book_room");
  DebugPrintf("Bookings: boarding\n");
  return true;
}

// True once no watched cabin is left unbooked. Cabins that have gone do not hold it up, and with
// no free cabins at all it is true from the start, so boarding ends on its first update.
bool CBookings::IsFull() const {
  for (const RoomTypeBooking& row : rows_) {
    for (uint32_t id : row.cabins) {
      float fare = 0.0f;
      if (!CabinBooked(id, fare)) return false;
    }
  }
  return true;
}

// Ends boarding when the time is up or every cabin is taken, whichever comes first, and swaps the
// time for Set Sail. A further call would report the end and call the music routine again, so the
// caller has to stop at the first true.
bool CBookings::UpdateBoardingTimer(float dt) {
  const bool full = IsFull();
  boardingTimer_ -= dt;
  SetFieldText(boardingField_, PanelText("%.1f", static_cast<double>(boardingTimer_)));
  if (boardingTimer_ > 0.0f && !full) return false;
  SetState(setSail_, kUIStateNormal);
  SetState(boardingField_, kUIStateInactive);
  boardingTimer_ = 0.0f;
  CallMusicRoutine("DM_end_interlude");
  DebugPrintf("Bookings: ready to sail\n");
  return true;
}

bool CBookings::CheckSetSail() {
  if (!IsClicked(setSail_)) return false;
  // Wakes the layers that OpenRoomBooking put to sleep.
  if (CGameWorld* world = GetGameWorld()) world->ActivateLayers();
  DebugPrintf("Bookings: set sail\n");
  return true;
}

// An index outside the rows gives 1, which leaves a price unchanged when multiplied.
float CBookings::GetPriceFactor(int32_t roomType) {
  return roomType >= 0 && static_cast<size_t>(roomType) < rows_.size() ? rows_[static_cast<size_t>(roomType)].priceFactor
                                                                         : 1.0f;
}

// An index outside the rows gives a fare of 0, as does a valid one before AddRows has filled in
// the base prices.
float CBookings::GetBaseFare(int32_t roomType) {
  return roomType >= 0 && static_cast<size_t>(roomType) < rows_.size() ? rows_[static_cast<size_t>(roomType)].basePrice
                                                                         : 0.0f;
}

// Also null when the voyage's bookings screen is of another class, so the result needs a test even
// during a game.
CBookings* FindBookingsScreen() {
  CIngameLogic* logic = GetIngameLogic();
  return logic != nullptr ? dynamic_cast<CBookings*>(logic->Voyage().GetBookings()) : nullptr;
}
