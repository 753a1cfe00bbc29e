#pragma once
// The staff window: a crew member's picture and type, the Information,
// Skills and Comments pages, and the buttons to fire the crew member, follow
// them with the camera, scroll, close and jump to a recently shown one.
#include <cstdint>
#include <string>

#include "screens/windows/StatsWindow.h"

inline constexpr const char* kStaffArt = "Data/UI/STAFF_POPUP_2D/staff_popup_2d.bin";
inline constexpr int32_t kStaffSkillsTab = 1;
inline constexpr int32_t kStaffCommentsTab = 2;
inline constexpr int32_t kStaffInformationTab = 3;
inline constexpr int32_t kStaffFireId = 4;
inline constexpr int32_t kStaffFocusId = 5;
inline constexpr int32_t kStaffPictureId = 11;

class CStaff;

class CStaffStatsWindow : public CObjectStatsWindow {
 public:
  void OnAdded(bool addedNew) override;
  void Update(float dt) override;
  void Refresh() override;
  QuickQueue* GetQuickQueue() override { return &StaffQuickQueue(); }
  const char* GetName() const override { return "<Staff Window>"; }

  CUIListBox* GetTitle() const { return title_; }

 private:
  // False when the tick ends at once (the tab already shown).
  bool ShowTab(int32_t tab, CStaff& crew);
  void Fire(CStaff& crew);

  CUIListBox* title_ = nullptr;
  std::string information_;
};

// The Comments page of the crew member, with the remark on its workplace.
std::string StaffCommentsFor(const CStaff& crew);
