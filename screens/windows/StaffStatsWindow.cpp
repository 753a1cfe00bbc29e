/*
 * Runs the window for one crew member: three text tabs, firing, following with the camera and
 * jumping to recently shown crew. Refresh loads the current target and caches its information
 * text. Update looks the target up again by id on each tick, closes the window when it is gone,
 * and otherwise acts on the selected button.
 */
#include "screens/windows/StaffStatsWindow.h"

#include "framework/FileUtils.h"
#include "people/CharacterAttributes.h"
#include "people/Staff.h"
#include "screens/windows/StaffWindowText.h"
#include "ship/CommonStructureAttributes.h"
#include "ship/PlaceableObject.h"
#include "ui/UIButtonGroup.h"
#include "ui/UIListBox.h"
#include "ui/UISprite.h"

namespace {

std::string TypeName(const CStaff& crew) {
  return crew.GetTypeRecord() != nullptr ? crew.GetTypeRecord()->uniqueName : std::string();
}

// Gives null when the id has no object in the world or the object is not a placeable one; callers
// must test for it.
CPlaceableObject* Workplace(const CStaff& crew) {
  CGameWorld* world = GetGameWorld();
  const auto id = static_cast<uint32_t>(crew.Job().jobBuildingId);
  return world != nullptr ? dynamic_cast<CPlaceableObject*>(world->FindObject(id)) : nullptr;
}

}  // namespace

std::string StaffCommentsFor(const CStaff& crew) {
  // Without a workplace these stay 0, and StaffCommentsText then adds no remark.
  WorkplaceFacts facts;
  if (CPlaceableObject* workplace = Workplace(crew)) {
    facts.customers = static_cast<uint32_t>(workplace->CollectCustomers().size());
    facts.places = static_cast<uint32_t>(workplace->GetUsePoints().size());
    const int32_t maximum = workplace->GetType() != nullptr ? workplace->GetType()->TotalMaxStaff() : 0;
    // Worked out in signed numbers, so more staff than the maximum gives a negative count, not a
    // huge one. A maximum of 3 with 1 hired leaves 2 openings; a workplace without a type counts
    // as a maximum of 0.
    facts.openings = maximum - static_cast<int32_t>(workplace->GetStaff().size());
  }
  return StaffCommentsText(TypeName(crew), facts);
}

void CStaffStatsWindow::OnAdded(bool addedNew) {
  CStatsWindow::OnAdded(addedNew);
  if (!LoadLayout(kStaffArt, {kCloseHoverSound, kClickSound, kHoverSound})) return;
  CUIManager& ui = *Manager();
  AddFrame();
  AddButton(ui, kStatsCloseId, "Close", nullptr, kClickSound, kCloseHoverSound);
  AddButton(ui, kStaffFocusId, "Focus", "Focus", kClickSound, kHoverSound);
  AddButton(ui, kStaffFireId, "Fire", "Fire", kClickSound, kHoverSound);
  AddScrollButtons();
  AddTabs({{kStaffInformationTab, "Information", "Guest Info"},
           {kStaffCommentsTab, "Comments", "Comments"},
           {kStaffSkillsTab, "Skills", "Skills"}});
  quick_ = AddQuickButtons(kClickSound);
  content_ = AddList(kStatsContentId, "arial", 10, kTextColour, false, 1, 132, 78, 323, 200, false);
  title_ = AddList(kStatsTitleId, "arial", 9, kTextColour, true, 1, 30, 161, 101, 181, true);
  picture_ = AddSprite(ui, kStaffPictureId, "HeadPics");
}

void CStaffStatsWindow::Refresh() {
  auto* crew = dynamic_cast<CStaff*>(BeginRefresh());
  if (crew == nullptr) return;
  const std::string name = TypeName(*crew);
  SetPictureFrame(FindStaffTypeText(name).pictureFrame);
  title_->Clear();
  title_->AddText(name.c_str());
  // Kept as a member so that returning to the Information tab needs no new lookup. It shows the
  // happiness and wage as they were at the last Refresh.
  information_ = StaffInformationText(crew->Condition().happiness, crew->GetSalary());
  ShowText(*content_, information_);
  tabs_->Select(kStaffInformationTab);
  DebugPrintf("Window: staff %s\n", name.c_str());
}

bool CStaffStatsWindow::ShowTab(int32_t tab, CStaff& crew) {
  // Without this check ShowText would run again for a tab already on show and put its list back to
  // the first row.
  if (tab == shownTab_) return false;
  shownTab_ = tab;
  if (tab == kStaffInformationTab) ShowText(*content_, information_);
  if (tab == kStaffSkillsTab) ShowText(*content_, FindStaffTypeText(TypeName(crew)).skills);
  if (tab == kStaffCommentsTab) ShowText(*content_, StaffCommentsFor(crew));
  return true;
}

void CStaffStatsWindow::Fire(CStaff& crew) {
  PutBack(kStaffFireId);
  // The workplace drops the id before the crew member leaves the world, so its staff list does not
  // keep the id of someone removed.
  if (CPlaceableObject* workplace = Workplace(crew); workplace != nullptr && workplace->HasKind(kKindBuilding)) {
    workplace->RemoveStaff(crew.GetId());
  }
  DebugPrintf("Staff: fired %s\n", TypeName(crew).c_str());
  crew.RemoveFromWorld();
  MarkForDestroy();
}

void CStaffStatsWindow::Update(float dt) {
  CStatsWindow::Update(dt);
  // quick_ is set after the layout has loaded, so null means there are no lists or buttons to work
  // with.
  if (quick_ == nullptr || IsMarkedForDestroy()) return;
  HandleQuickSelect(*quick_);
  // Looked up after the quick select, which may just have changed the target.
  auto* crew = dynamic_cast<CStaff*>(FindTarget());
  if (crew == nullptr || !crew->HasKind(kKindCrew)) {
    MarkForDestroy();
    return;
  }
  // Aims again on each tick because the crew member moves.
  if (follow_.following && CurrentObserverCamera() != nullptr) CameraFollow::Aim(crew->GetMeshPosition());
  const int32_t id = PollSelectedId();
  switch (id) {
    case kStaffInformationTab:
    case kStaffSkillsTab:
    case kStaffCommentsTab:
      if (!ShowTab(id, *crew)) return;
      break;
    // Returns at once, since the crew member has left the world and must not be used further.
    case kStaffFireId: Fire(*crew); return;
    default:
      if (!HandleCommonButton(id, kStaffFocusId, crew->GetMeshPosition())) return;
      break;
  }
  if (EscapePressed()) MarkForDestroy();
}
