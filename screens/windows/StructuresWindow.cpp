/*
 * Runs the window on one placed building, from its controls and pages to the actions on the
 * building itself. OnAdded builds the controls, Refresh fills them for the current target, and
 * Update polls one selected element per tick and passes it to a page or an action. The wall button
 * is the exception, as HandleInput acts on the mouse release directly. The target is kept as an id
 * and looked up again on use, because the building can vanish or be switched between ticks.
 * Selling and moving both end by closing the window.
 */
#include "screens/windows/StructuresWindow.h"

#include "framework/FileUtils.h"
#include "framework/InputEvent.h"
#include "framework/ResourceRegistry.h"
#include "ingame/IngameLogic.h"
#include "ingame/IngameScreens.h"
#include "people/CharacterAttributes.h"
#include "people/Guest.h"
#include "screens/windows/StructureWindowText.h"
#include "ship/CommonStructureAttributes.h"
#include "ship/PlaceableObject.h"
#include "ship/Ship.h"
#include "ship/UsePoint.h"
#include "sound/SoundMan.h"
#include "ui/UIButton.h"
#include "ui/UIButtonGroup.h"
#include "ui/UIListBox.h"
#include "ui/UISprite.h"
#include "ui/UITextField.h"

namespace {

CGameObject* Find(uint32_t id) {
  CGameWorld* world = GetGameWorld();
  return world != nullptr ? world->FindObject(id) : nullptr;
}

std::string TypeName(const CPlaceableObject& building) {
  return building.GetType() != nullptr ? building.GetType()->UniqueName : std::string();
}

// Unlike ShowText, which takes one text, this adds one row per entry. Selection and scroll
// position go back to the top, so a position left from a longer page doesn't carry over.
void ShowRows(CUIListBox& list, const std::vector<std::string>& rows) {
  list.Clear();
  for (const std::string& row : rows) list.AddRow(row.c_str());
  list.SetSelection(0, 1);
  list.firstRow = 0;
}

// True exactly when the Information page would show a status other than Open, since the limits
// match those in StatusText.
bool StopsCustomers(const CPlaceableObject& building) {
  return !building.IsOpen() || building.GetConstruction() <= 0.95f || building.GetCondition() <= 0.15f;
}

}  // namespace

std::string StructureInformationFor(CPlaceableObject& building) {
  StructureFacts facts;
  const char* name = building.GetDisplayName();
  facts.name = name != nullptr ? name : "";
  // A building without a type record counts as costing 0, so its current value shows as 0 too.
  facts.cost = building.GetType() != nullptr ? building.GetType()->Cost : 0.0f;
  facts.condition = building.GetCondition();
  facts.construction = building.GetConstruction();
  facts.operatingCost = building.GetOperatingCost();
  for (uint32_t id : building.GetUsePoints()) {
    // Use points of other kinds, and ids that no longer resolve, fail the cast and add no price.
    if (auto* point = dynamic_cast<CGuestUsePoint*>(UsePointTable::Find(id))) facts.guestPrices.push_back(point->GetUseCost());
  }
  facts.employees = static_cast<int32_t>(building.GetStaff().size());
  facts.customers = static_cast<int32_t>(building.CollectCustomers().size());
  facts.wallTheme = building.GetWallTheme();
  facts.open = building.IsOpen();
  return StructureInformationText(facts);
}

std::vector<std::string> StructureGuestList(const CPlaceableObject& building) {
  std::vector<std::string> rows;
  for (uint32_t id : building.GetUsePoints()) {
    auto* point = dynamic_cast<CGuestUsePoint*>(UsePointTable::Find(id));
    // Guests are found through the reservations on the use points. A point that isn't for guests,
    // or whose holder is gone or not a guest, adds no row.
    auto* guest = point != nullptr ? dynamic_cast<CGuest*>(Find(point->GetReservedBy())) : nullptr;
    if (guest != nullptr && guest->HasKind(kKindGuest)) rows.push_back(guest->GetFullName());
  }
  if (rows.empty()) rows.emplace_back("This building has no guests.");
  return rows;
}

std::vector<std::string> StructureStaffList(const CPlaceableObject& building) {
  if (building.GetStaff().empty()) return {"This building has no staff."};
  std::vector<std::string> rows;
  for (uint32_t id : building.GetStaff()) {
    auto* crew = dynamic_cast<CBoatCharacter*>(Find(id));
    // The row shows the unique name of the crew member's type, not a personal name. Ids that
    // resolve to no character are skipped.
    if (crew != nullptr && crew->GetTypeRecord() != nullptr) rows.push_back(crew->GetTypeRecord()->uniqueName);
  }
  return rows;
}

void DismissStructureStaff(CPlaceableObject& building) {
  for (uint32_t id : building.GetStaff()) {
    auto* crew = dynamic_cast<CBoatCharacter*>(Find(id));
    if (crew != nullptr && crew->HasKind(kKindCrew)) crew->RemoveFromWorld();
  }
  // Emptied only after the loop, which takes its ids from this list.
  building.ClearStaff();
}

void CStructuresWindow::OnAdded(bool addedNew) {
  CStatsWindow::OnAdded(addedNew);
  // If the art set fails to load, the control pointers stay null. Update and HandleInput test for
  // that through quick_ and wallButton_.
  if (!LoadLayout(kStructureArt, {kCloseHoverSound, kClickSound, kHoverSound, kSellSound})) return;
  CUIManager& ui = *Manager();
  AddFrame();
  picture_ = AddSprite(ui, 0, "BuildingPics");
  AddButton(ui, kStatsCloseId, "Close", nullptr, kClickSound, kCloseHoverSound);
  AddButton(ui, kFocusId, "Focus", "Focus", kClickSound, kHoverSound);
  AddButton(ui, kMoveId, "Move", "Move", kClickSound, kHoverSound);
  AddButton(ui, kSellId, "Sell", "Sell", kSellSound, kHoverSound);
  AddButton(ui, kHireId, "Hire", "Hire Staff", kClickSound, kHoverSound);
  AddButton(ui, kOpenCloseId, "OpenClose", "Open/Close", kClickSound, kHoverSound);
  AddScrollButtons();
  AddTabs({{kInformationTab, "Information", "Building Info"},
           {kGuestListTab, "GuestList", "Guest List"},
           {kStaffListTab, "EmployeeList", "Staff List"},
           {kWallTab, "ChangeWallColor", "Change Wall Texture"}});
  // The wall tab is kept separately for the hit test in HandleInput. It can be looked up only once
  // AddTabs has created the group.
  wallButton_ = dynamic_cast<CUIButton*>(tabs_->FindElement(kWallTab));
  quick_ = AddQuickButtons(kClickSound);
  quick_->Select(kFirstQuickButtonId);
  content_ = AddList(kStatsContentId, "arial", 10, kTextColour, false, 1, 132, 78, 323, 200, false);
  title_ = new CUITextField(kStatsTitleId, WindowFont("arial", 8, kTextColour, true, 0, 1), nullptr, 12, 162, 119, 185, false);
  title_->alignment = 1;
  title_->editable = false;
  ui.AddElement(title_);
}

void CStructuresWindow::Refresh() {
  auto* building = dynamic_cast<CPlaceableObject*>(BeginRefresh());
  if (building == nullptr || building->GetType() == nullptr) return;
  const std::string type = TypeName(*building);
  SetPictureFrame(BuildingPictureFrame(type));
  const bool decoration = IsDecoration(type);
  // Decorations have no use for pages, hiring or opening, so those controls are turned off. Both
  // cases are set each time, because the quick-select buttons can switch the same window from a
  // decoration to an ordinary building.
  tabs_->SetSuspended(decoration);
  if (CUIElement* hire = Manager()->FindElement(kHireId)) hire->SetState(decoration ? 0 : kUIStateNormal);
  if (CUIElement* open = Manager()->FindElement(kOpenCloseId)) open->SetState(decoration ? 0 : kUIStateNormal);
  title_->Clear();
  const char* name = building->GetDisplayName();
  title_->AddText(name != nullptr ? name : "");
  information_ = StructureInformationFor(*building);
  // The page is written here and not left to the tab selection below, since ShowTab skips a tab
  // that equals shownTab_ and would keep the previous building's text.
  ShowText(*content_, information_);
  if (!firstRefreshDone_) PlayClickSound(*building);
  firstRefreshDone_ = true;
  tabs_->Select(kInformationTab);
  DebugPrintf("Window: building %s\n", type.c_str());
}

void CStructuresWindow::PlayClickSound(const CPlaceableObject& building) {
  CGameWorld* world = GetGameWorld();
  const char* file = building.GetClickSoundFile();
  auto* sounds = world != nullptr ? dynamic_cast<CSoundMan*>(world->GetSoundManager()) : nullptr;
  // A null world makes sounds null as well, so the first test stops before world is used in the
  // last one.
  if (sounds == nullptr || file == nullptr || *file == '\0' || world->GetResourceRegistry() == nullptr) return;
  const int32_t id = world->GetResourceRegistry()->GetIndex(file);
  // The sign is tested before the cast, which would turn -1 into a huge unsigned index.
  if (id >= 0) sounds->PlaySound2D(static_cast<uint32_t>(id), 2, false, 1.0f, -1);
}

bool CStructuresWindow::ShowTab(int32_t tab, CPlaceableObject& building) {
  if (tab == shownTab_) return false;
  // The wall tab is recorded too although it writes no text here, so going back to Information
  // afterwards counts as a change and redraws the page.
  shownTab_ = tab;
  DebugPrintf("Window: building page %d\n", tab);
  if (building.GetType() == nullptr) return true;
  if (tab == kInformationTab) ShowText(*content_, StructureInformationFor(building));
  if (tab == kGuestListTab) ShowRows(*content_, StructureGuestList(building));
  if (tab == kStaffListTab) ShowRows(*content_, StructureStaffList(building));
  return true;
}

void CStructuresWindow::Sell(CPlaceableObject& building) {
  PutBack(kSellId);
  DismissStructureStaff(building);
  if (CIngameLogic* logic = GetIngameLogic(); logic != nullptr && building.GetType() != nullptr) {
    // The refund is half the type's cost whatever the condition: a building that cost 1000 brings
    // 500 even when worn. Without a type or the game logic nothing is paid, but the sale goes on.
    logic->Profile().AddCash(0.5 * static_cast<double>(building.GetType()->Cost));
  }
  building.Remove();
  building.SetPlaced(false);
  building.MarkForDestroy();
  DebugPrintf("Building: sold %s\n", building.GetType() != nullptr ? building.GetType()->UniqueName.c_str() : "");
  MarkForDestroy();
}

void CStructuresWindow::Hire(CPlaceableObject& building) {
  PutBack(kHireId);
  const int32_t result = building.HireStaff();
  DebugPrintf("Building: hire answered %d\n", result);
  // Only 0 and 1 have texts of their own; every other answer is shown as staff hired.
  ShowText(*content_, result == 0 ? kNoStaffNeededText : result == 1 ? kStaffFullText : kStaffHiredText);
}

void CStructuresWindow::OpenOrClose(CPlaceableObject& building) {
  PutBack(kOpenCloseId);
  building.SetOpen(!building.IsOpen());
  DebugPrintf("Building: %s\n", building.IsOpen() ? "opened" : "closed");
  // Tested after the switch. Opening a building that is unfinished or broken therefore still
  // resets its guests.
  if (!StopsCustomers(building)) return;
  // The loop runs over its own copy of the ids, so a change to the customer list during
  // ResetActivity can't disturb it.
  for (uint32_t id : std::vector<uint32_t>(building.CollectCustomers())) {
    auto* guest = dynamic_cast<CBoatCharacter*>(Find(id));
    if (guest != nullptr && guest->HasKind(kKindGuest)) guest->ResetActivity(false);
  }
}

void CStructuresWindow::Move(CPlaceableObject& building) {
  PutBack(kMoveId);
  DismissStructureStaff(building);
  building.Remove();
  // Unlike in a sale, the building is not marked for destruction and nothing is paid: StartMoving
  // takes its id and needs the object to live on.
  building.SetPlaced(false);
  if (CIngameLogic* logic = GetIngameLogic()) logic->StartMoving(building.GetId());
  DebugPrintf("Building: moving\n");
  if (CGameWorld* world = GetGameWorld(); world != nullptr && GetIngameScreens().openTrashWindow) {
    GetIngameScreens().openTrashWindow(*world);
  }
  MarkForDestroy();
}

void CStructuresWindow::Update(float dt) {
  CStatsWindow::Update(dt);
  if (quick_ == nullptr || IsMarkedForDestroy()) return;
  if (FindTarget() == nullptr) {
    MarkForDestroy();
    return;
  }
  HandleQuickSelect(*quick_);
  // Looked up only after the quick-select step, which may have changed the target; an earlier
  // pointer could make a button act on the previous building.
  auto* building = dynamic_cast<CPlaceableObject*>(FindTarget());
  if (building == nullptr || IsMarkedForDestroy()) return;
  const int32_t id = PollSelectedId();
  switch (id) {
    case kInformationTab:
    case kGuestListTab:
    case kStaffListTab:
    case kWallTab:  // the wall theme is switched by the click itself; the content stays
      if (!ShowTab(id, *building)) return;
      break;
    // Sell and Move return at once because they have already marked the window for destruction.
    // Hire and OpenOrClose leave it open and go on to the Esc test.
    case kSellId: Sell(*building); return;
    case kHireId: Hire(*building); break;
    case kOpenCloseId: OpenOrClose(*building); break;
    case kMoveId: Move(*building); return;
    default:
      if (!HandleCommonButton(id, kFocusId, building->GetMeshPosition())) return;
      break;
  }
  if (EscapePressed()) MarkForDestroy();
}

void CStructuresWindow::HandleInput(const InputEvent& event) {
  CStatsWindow::HandleInput(event);
  // Suspended tabs mean a decoration is shown, so the click is ignored. The null test comes first
  // because tabs_ is null as well when the layout failed to load.
  if (event.code != kInputLeftReleased || wallButton_ == nullptr || tabs_->IsSuspended()) return;
  UIRect window;
  GetWindowRect(&window);
  // The hit test works relative to the window: a release at x 500 with the window's left edge at
  // 300 tests x 200.
  const int x = TruncateCoordinate(event.x) - window.left;
  const int y = TruncateCoordinate(event.y) - window.top;
  // Each release on the button moves on by one theme, even when its tab is already selected, a
  // case in which ShowTab would do nothing.
  if (wallButton_->HitTest(x, y)) SwitchWallTheme();
}

void CStructuresWindow::SwitchWallTheme() {
  auto* building = dynamic_cast<CPlaceableObject*>(FindTarget());
  if (building == nullptr) {
    MarkForDestroy();
    return;
  }
  const uint32_t before = building->GetWallTheme();
  building->NextWallTheme();
  const uint32_t after = building->GetWallTheme();
  DebugPrintf("Building: wall theme %u\n", after);
  // An unchanged number after the step is how a building with no other theme is recognised. A step
  // from 0 to 1 shows "Currently using wall theme #1".
  ShowText(*content_, after == before ? std::string("This building has no alternative wall themes.")
                                      : "Currently using wall theme #" + std::to_string(after));
}
