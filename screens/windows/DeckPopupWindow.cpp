/*
 * Shows one deck of the running ship and follows whichever deck the ship is viewing. The step
 * buttons change the ship's deck, not the window's; Update compares the viewed deck with
 * shownDeck_ and, when they differ, moves the picture and refills the texts. The building and
 * people pages are lists of rows built from the ids the deck holds. The elements exist only after
 * OnAdded has loaded the layout, and items_ being null tells Refresh and Update that it has not.
 */
#include "screens/windows/DeckPopupWindow.h"

#include "framework/FileUtils.h"
#include "ingame/DeckPicture.h"
#include "ingame/IngameLogic.h"
#include "people/CharacterAttributes.h"
#include "people/Guest.h"
#include "screens/windows/TextFormat.h"
#include "ship/CommonStructureAttributes.h"
#include "ship/PlaceableObject.h"
#include "ui/UIButtonGroup.h"
#include "ui/UIListBox.h"
#include "ui/UISprite.h"

namespace {

// Null when there is no world; a dynamic_cast of that null is null again, so callers need a single
// test on the cast result.
CGameObject* Find(uint32_t id) {
  CGameWorld* world = GetGameWorld();
  return world != nullptr ? world->FindObject(id) : nullptr;
}

CShip* RunningShip() {
  CIngameLogic* logic = GetIngameLogic();
  return logic != nullptr ? &logic->Ship() : nullptr;
}

}  // namespace

std::vector<std::string> DeckBuildingRows(const CDeck& deck) {
  std::vector<std::string> rows;
  // An id that finds no placeable object, or one without a type, is skipped, so there can be fewer
  // rows than ids.
  for (uint32_t id : deck.Buildings) {
    auto* building = dynamic_cast<CPlaceableObject*>(Find(id));
    if (building != nullptr && building->GetType() != nullptr) rows.push_back(building->GetType()->FriendlyName);
  }
  return rows;
}

// Guests come first by full name, then staff by the unique name of their type, so two crew members
// of one type give two equal rows.
std::vector<std::string> DeckPeopleRows(const CDeck& deck) {
  std::vector<std::string> rows;
  for (uint32_t id : deck.Guests) {
    if (auto* guest = dynamic_cast<CGuest*>(Find(id))) rows.push_back(guest->GetFullName());
  }
  for (uint32_t id : deck.Staff) {
    auto* crew = dynamic_cast<CBoatCharacter*>(Find(id));
    if (crew != nullptr && crew->GetTypeRecord() != nullptr) rows.push_back(crew->GetTypeRecord()->uniqueName);
  }
  return rows;
}

void CDeckPopupWindow::OnAdded(bool addedNew) {
  CStatsWindow::OnAdded(addedNew);
  // On failure the element pointers stay null, and the window remains without content.
  if (!LoadLayout(kDeckPopupArt, {kCloseHoverSound, kHoverSound, kClickSound, kDeckStepSound})) return;
  CUIManager& ui = *Manager();
  AddSprite(ui, 0, "Background");
  AddButton(ui, kLowerDeckId, "LowerDeck", "Previous Deck", kDeckStepSound, kHoverSound);
  AddButton(ui, kNextDeckId, "NextDeck", "Next Deck", kDeckStepSound, kHoverSound);
  // The three page buttons share a radio group, which lets Refresh put the selection back on the
  // information page through pages_.
  pages_ = NewRadioGroup();
  AddButton(*pages_, kDeckInfoPage, "Information", "Deck Info", kClickSound, kHoverSound);
  AddButton(*pages_, kDeckBuildingsPage, "CreateBuilding", "Building List", kClickSound, kHoverSound);
  AddButton(*pages_, kDeckPeoplePage, "Guest", "Guest/Staff List", kClickSound, kHoverSound);
  ui.AddElement(pages_);
  AddScrollButtons();
  AddButton(ui, kStatsCloseId, "Close", nullptr, kClickSound, kCloseHoverSound);
  picture_ = AddSprite(ui, kDeckPictureId, "DeckAni");
  items_ = AddList(kStatsContentId, "arial", 10, kTextColour, false, 1, 132, 78, 323, 185, false);
  deckName_ = AddList(kStatsTitleId, "arial", 10, kTextColour, true, 1, 30, 162, 101, 182, true);
  Refresh();
  DebugPrintf("Window: deck popup\n");
}

void CDeckPopupWindow::Refresh() {
  if (items_ == nullptr) return;
  deckName_->Clear();
  // Deck indexes count from 0 and the texts from 1: index 2 reads "Deck 3".
  deckName_->AddText(Format("Deck %d", shownDeck_ + 1).c_str());
  items_->Clear();
  items_->AddText(Format("This is deck %d.", shownDeck_ + 1).c_str());
  items_->SetSelection(0, 1);
  items_->firstRow = 0;
  pages_->Select(kDeckInfoPage);
}

void CDeckPopupWindow::ShowRows(const std::vector<std::string>& rows) {
  items_->Clear();
  // Old rows are cleared first and the list starts again at its top, so a scroll position from a
  // longer page can't carry over to a shorter one.
  for (const std::string& row : rows) items_->AddRow(row.c_str());
  items_->SetSelection(0, 1);
  items_->firstRow = 0;
}

// shownDeck_ is left alone here on purpose of the comparison in Update: the next Update sees the
// ship's new deck, moves the picture and writes the new number.
void CDeckPopupWindow::StepDeck(CShip& ship, int32_t buttonId, int32_t step) {
  PutBack(buttonId);
  ship.ChangeDeck(step, true);
  Refresh();
}

void CDeckPopupWindow::Update(float dt) {
  CStatsWindow::Update(dt);
  if (items_ == nullptr || IsMarkedForDestroy()) return;
  // Closing only marks the window, so the rest of this update still runs on valid elements.
  if (EscapePressed()) Close();
  const int32_t id = PollSelectedId();
  CShip* ship = RunningShip();
  if (ship == nullptr) return;
  // shownDeck_ starts at -1, so the first update with a ship draws the real deck. Deck changes
  // made elsewhere in the game are picked up the same way.
  if (ship->GetViewedDeck() != shownDeck_) {
    shownDeck_ = ship->GetViewedDeck();
    if (picture_->GetSprite() != nullptr) {
      picture_->GetSprite()->SetFrame(DeckPictureFrame(shownDeck_, static_cast<int32_t>(ship->GetDeckCount())));
    }
    DebugPrintf("Deck popup: deck %d\n", shownDeck_ + 1);
    Refresh();
  }
  const CDeck* deck = ship->GetDeck(static_cast<size_t>(ship->GetViewedDeck()));
  switch (id) {
    case kLowerDeckId: StepDeck(*ship, id, -1); break;
    case kNextDeckId: StepDeck(*ship, id, 1); break;
    case kDeckInfoPage:
      // A page is filled only when its id differs from page_. Refilling on each poll of the same
      // button would throw the list back to its first row and undo the player's scrolling.
      if (page_ != id) {
        page_ = id;
        Refresh();
        DebugPrintf("Deck popup: page %d\n", id);
      }
      break;
    case kDeckBuildingsPage:
    case kDeckPeoplePage:
      if (page_ != id) {
        page_ = id;
        // A missing deck gives an empty list rather than the rows of the page before.
        if (deck == nullptr) ShowRows({});
        if (deck != nullptr) ShowRows(id == kDeckBuildingsPage ? DeckBuildingRows(*deck) : DeckPeopleRows(*deck));
        DebugPrintf("Deck popup: page %d, %zu rows\n", id, items_->GetRows().size());
      }
      break;
    case kStatsMoveUpId:
    case kStatsMoveDownId:
      Scroll(*items_, id);
      DebugPrintf("Deck popup: row %d\n", items_->GetSelection());
      break;
    case kStatsCloseId: Close(); break;
    default: break;
  }
}

void CDeckPopupWindow::Close() {
  DebugPrintf("Deck popup: closed\n");
  MarkForDestroy();
}

void OpenDeckPopup(CGameWorld& world) {
  // A popup already marked for destruction doesn't count as open, so the menu can bring up a new
  // one before the old one is gone.
  for (CGameActionLayer* layer : world.GetLayers()) {
    if (dynamic_cast<CDeckPopupWindow*>(layer) != nullptr && !layer->IsMarkedForDestroy()) return;
  }
  world.PushLayer(new CDeckPopupWindow);
}
