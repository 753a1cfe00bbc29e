#pragma once
// The guest statistics window: one passenger's head picture, name and six
// pages (information, needs, personality, relations, comments, action),
// camera follow, pick-up and quick-select among the last guests shown.
#include <cstdint>

#include "screens/windows/GuestWindowText.h"
#include "screens/windows/StatsWindow.h"

inline constexpr const char* kGuestArt = "Data/UI/GUEST_POPUP2D/Guestpop.bin";
inline constexpr int32_t kGuestRelationsPage = 1;
inline constexpr int32_t kGuestCommentsPage = 2;
inline constexpr int32_t kGuestInformationPage = 3;
inline constexpr int32_t kGuestNeedsPage = 4;
inline constexpr int32_t kGuestPersonalityPage = 5;
inline constexpr int32_t kGuestActionPage = 11;
inline constexpr int32_t kGuestFollowId = 12;
inline constexpr int32_t kGuestGrabId = 13;
inline constexpr int32_t kGuestPictureId = 14;

class CGuest;

class CGuestStatsWindow : public CObjectStatsWindow {
 public:
  void OnAdded(bool addedNew) override;
  void Update(float dt) override;
  void Refresh() override;
  QuickQueue* GetQuickQueue() override { return &GuestQuickQueue(); }
  const char* GetName() const override { return "<Guest Window>"; }

  CUIListBox* GetNameBox() const { return nameBox_; }

 private:
  void FollowGuest(CGuest& guest);
  // Rebuilds the page, keeping the top row where it still fits.
  void ShowPage(const std::string& text, bool keepTop);
  void ScrollTop(int32_t buttonId);
  // One log line each time another page comes up.
  void NotePage(int32_t page);

  CUIListBox* nameBox_ = nullptr;
  int32_t notedPage_ = -1;
};

// The guest's figures as the pages show them.
GuestFacts GatherGuestFacts(const CGuest& guest);
