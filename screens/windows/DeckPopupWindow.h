#pragma once
// The deck popup: the ship's current deck with a picture of its place in the
// ship, buttons to the deck below and above, and three pages: a short
// information text, the structures on the deck and the people on it.
#include <cstdint>
#include <string>
#include <vector>

#include "screens/windows/StatsWindow.h"

inline constexpr const char* kDeckPopupArt = "Data/UI/DECKPOPUP_2D/Deckpopup.bin";
inline constexpr const char* kDeckStepSound = "data/sounds/ui/popup_menu_a.wav";
inline constexpr int32_t kLowerDeckId = 1;
inline constexpr int32_t kNextDeckId = 2;
inline constexpr int32_t kDeckInfoPage = 3;
inline constexpr int32_t kDeckBuildingsPage = 4;
inline constexpr int32_t kDeckPeoplePage = 5;
inline constexpr int32_t kDeckPictureId = 11;

class CDeck;
class CShip;

class CDeckPopupWindow : public CStatsWindow {
 public:
  void OnAdded(bool addedNew) override;
  void Update(float dt) override;
  void Refresh() override;
  const char* GetName() const override { return "<Deck Popup>"; }

  CUIListBox* GetItems() const { return items_; }
  CUIListBox* GetDeckName() const { return deckName_; }
  CUISprite* GetPicture() const { return picture_; }
  int32_t GetPage() const { return page_; }
  int32_t GetShownDeck() const { return shownDeck_; }

 private:
  void ShowRows(const std::vector<std::string>& rows);
  void StepDeck(CShip& ship, int32_t buttonId, int32_t step);
  void Close() override;

  CUIButtonGroup* pages_ = nullptr;
  CUIListBox* items_ = nullptr;
  CUIListBox* deckName_ = nullptr;
  CUISprite* picture_ = nullptr;
  int32_t page_ = -1;
  int32_t shownDeck_ = -1;
};

// The rows of the structures and people pages of a deck.
std::vector<std::string> DeckBuildingRows(const CDeck& deck);
std::vector<std::string> DeckPeopleRows(const CDeck& deck);

// The popup of the statistics menu, unless one is open already.
void OpenDeckPopup(CGameWorld& world);
