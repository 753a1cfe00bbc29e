#pragma once
// The scrollable ship statistics window of the statistics menu: one page at a
// time, a title in a large font over a body in a fixed-pitch one. At most one
// exists; asking for another page changes the page of the open one.
#include <cstdint>

#include "screens/windows/StatsWindow.h"

inline constexpr const char* kShipStatsArt = "Data/UI/SHIPSTATS_POPUP_2D/ShipStats.bin";

class CShipStatsWindow : public CStatsWindow {
 public:
  void OnAdded(bool addedNew) override;
  void Update(float dt) override;
  const char* GetName() const override { return "<Ship Statistics>"; }

  // Fills the title and the body from the running game; nothing for a page
  // outside 0 to 12.
  void ShowPage(int32_t page);

  CUIListBox* GetContent() const { return content_; }
  CUIListBox* GetTitle() const { return title_; }

 private:
  CUIListBox* content_ = nullptr;
  CUIListBox* title_ = nullptr;
};

// The window of the statistics menu (reused when open), on the page unless it is -1.
void OpenShipStatsWindow(CGameWorld& world, int32_t page);
