#pragma once
// The building window: a placed structure's picture and name, its
// Information, Guest List and Staff List pages, the wall-theme switch, and
// the actions on it: sell, hire, open or close, move and camera focus.
#include <cstdint>
#include <string>
#include <vector>

#include "screens/windows/StatsWindow.h"

inline constexpr const char* kStructureArt = "Data/UI/STRUCT_POPUP_2D/struct_popup_2d.bin";
inline constexpr const char* kSellSound = "data/sounds/ui/sell_building.wav";
inline constexpr int32_t kStaffListTab = 1;
inline constexpr int32_t kGuestListTab = 2;
inline constexpr int32_t kInformationTab = 3;
inline constexpr int32_t kWallTab = 4;
inline constexpr int32_t kSellId = 5;
inline constexpr int32_t kHireId = 11;
inline constexpr int32_t kFocusId = 12;
inline constexpr int32_t kOpenCloseId = 13;
inline constexpr int32_t kMoveId = 14;

inline constexpr const char* kNoStaffNeededText = "No staff needed in this building.";
inline constexpr const char* kStaffFullText = "This building already has maximum amount of staff allowed.";
inline constexpr const char* kStaffHiredText = "Staff hired.";

class CPlaceableObject;
class CUITextField;

class CStructuresWindow : public CObjectStatsWindow {
 public:
  void OnAdded(bool addedNew) override;
  void Update(float dt) override;
  void HandleInput(const InputEvent& event) override;
  void Refresh() override;
  QuickQueue* GetQuickQueue() override { return &BuildingQuickQueue(); }
  const char* GetName() const override { return "<Structure Window>"; }

  CUITextField* GetTitle() const { return title_; }

 private:
  // False when the tick ends at once (the tab already shown).
  bool ShowTab(int32_t tab, CPlaceableObject& building);
  void SwitchWallTheme();
  void PlayClickSound(const CPlaceableObject& building);
  // The action buttons; the building is the target.
  void Sell(CPlaceableObject& building);
  void Hire(CPlaceableObject& building);
  void OpenOrClose(CPlaceableObject& building);
  void Move(CPlaceableObject& building);

  std::string information_;
  CUITextField* title_ = nullptr;
  CUIButton* wallButton_ = nullptr;
};

// The Information page of the building, as the window shows it.
std::string StructureInformationFor(CPlaceableObject& building);
// The rows of the Guest List and Staff List pages.
std::vector<std::string> StructureGuestList(const CPlaceableObject& building);
std::vector<std::string> StructureStaffList(const CPlaceableObject& building);
// The building's crew leave the ship and its staff list is emptied.
void DismissStructureStaff(CPlaceableObject& building);
