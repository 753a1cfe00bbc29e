/*
 * Shows one statistics page in two list boxes and closes on its Close button or Escape. OnAdded
 * creates the lists once the layout has loaded, and ShowPage does nothing until they exist. The
 * text is a snapshot made by ShowPage; Update handles the buttons and does not refresh the
 * figures.
 */
#include "screens/windows/ShipStatsWindow.h"

#include "framework/FileUtils.h"
#include "ingame/IngameLogic.h"
#include "screens/windows/ShipStatsPages.h"
#include "ship/BoatLevel.h"
#include "ui/UIListBox.h"

void CShipStatsWindow::OnAdded(bool addedNew) {
  CStatsWindow::OnAdded(addedNew);
  if (!LoadLayout(kShipStatsArt, {kCloseHoverSound, kClickSound, kHoverSound})) return;
  CUIManager& ui = *Manager();
  AddSprite(ui, 0, "Background");
  AddButton(ui, kStatsCloseId, "Close", nullptr, kClickSound, kCloseHoverSound);
  AddScrollButtons();
  content_ = AddList(kStatsContentId, "courier", 12, 0x2CCC7F00u, false, 1, 38, 100, 401, 233, false);
  title_ = AddList(kStatsTitleId, "arial", 24, 0xFAAAAF00u, false, 1, 43, 40, 399, 70, true);
}

void CShipStatsWindow::Update(float dt) {
  CStatsWindow::Update(dt);
  const int32_t id = PollSelectedId();
  // A scroll click that cannot move the list ends the tick here, before Escape is read.
  if ((id == kStatsMoveUpId || id == kStatsMoveDownId) && content_ != nullptr && !Scroll(*content_, id)) return;
  if (id == kStatsCloseId) MarkForDestroy();
  if (EscapePressed()) MarkForDestroy();
}

void CShipStatsWindow::ShowPage(int32_t page) {
  if (content_ == nullptr || title_ == nullptr) return;
  // Cleared before the checks below, so an invalid page or missing game logic leaves both lists
  // empty.
  title_->Clear();
  content_->Clear();
  CIngameLogic* logic = GetIngameLogic();
  if (logic != nullptr && page >= 0 && page < kShipStatsPageCount) {
    CGameWorld* world = GetGameWorld();
    const auto* level = world != nullptr ? dynamic_cast<const CBoatLevel*>(world->GetCurrentLevel()) : nullptr;
    const ShipStatsPage shown = ComposeShipStatsPage(page, GatherShipStatsFacts(*logic, level));
    title_->AddText(shown.title.c_str());
    if (!shown.text.empty()) content_->AddText(shown.text.c_str());
    for (const std::string& row : shown.rows) content_->AddRow(row.c_str());
    DebugPrintf("Window: ship statistics page %d\n", page);
  }
  // Back to the first row, or the scroll position of the former page would carry over.
  content_->SetSelection(0, 1);
  content_->firstRow = 0;
}

void OpenShipStatsWindow(CGameWorld& world, int32_t page) {
  CShipStatsWindow* window = FindOrPushWindow<CShipStatsWindow>(world);
  // Tested here too, because ShowPage would clear an open page when given -1.
  if (page >= 0 && page < kShipStatsPageCount) window->ShowPage(page);
}
