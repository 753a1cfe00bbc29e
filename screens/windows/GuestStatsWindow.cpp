/*
 * Shows one guest, looked up again by id on each update, so the window closes itself when the
 * guest no longer exists. GatherGuestFacts copies what the pages need out of the guest, its
 * relations and its targets, and the text functions turn that copy into a page. Refresh starts
 * over on the information page for a newly set target; Update handles quick select, camera follow,
 * the tabs and the buttons. The page text is rebuilt whenever a page id is polled, which keeps its
 * figures current.
 */
#include "screens/windows/GuestStatsWindow.h"

#include "framework/FileUtils.h"
#include "ingame/IngameLogic.h"
#include "ingame/IngameScreens.h"
#include "people/BoatCharacterComments.h"
#include "people/CharacterAttributes.h"
#include "people/Guest.h"
#include "ship/CommonStructureAttributes.h"
#include "ship/PlaceableObject.h"
#include "ship/UsePoint.h"
#include "ui/UIButtonGroup.h"
#include "ui/UIListBox.h"
#include "ui/UISprite.h"

namespace {

CGameObject* Find(uint32_t id) {
  CGameWorld* world = GetGameWorld();
  return world != nullptr ? world->FindObject(id) : nullptr;
}

// A guest by full name, a crew member by its type; empty for anyone else.
std::string CharacterName(uint32_t id) {
  // Guests are tested first; whoever fails that test is named by type, if there is one.
  if (auto* guest = dynamic_cast<CGuest*>(Find(id))) return guest->GetFullName();
  auto* crew = dynamic_cast<CBoatCharacter*>(Find(id));
  return crew != nullptr && crew->GetTypeRecord() != nullptr ? crew->GetTypeRecord()->uniqueName : std::string();
}

// Goes from the use point to the building that owns it and on to the building's type. Any missing
// link gives an empty name, and the action page then leaves out its "Going to" line.
std::string DestinationName(uint32_t usePointId) {
  const CUsePoint* point = usePointId != kNoUsePointId ? UsePointTable::Find(usePointId) : nullptr;
  auto* building = point != nullptr ? dynamic_cast<CPlaceableObject*>(Find(point->GetOwnerBuilding())) : nullptr;
  return building != nullptr && building->GetType() != nullptr ? building->GetType()->FriendlyName : std::string();
}

// Tells the tabs from the other buttons. The page ids are not one range (1 to 5, then 11), so each
// is compared by itself.
bool IsGuestPage(int32_t id) {
  return id == kGuestInformationPage || id == kGuestNeedsPage || id == kGuestPersonalityPage ||
         id == kGuestRelationsPage || id == kGuestCommentsPage || id == kGuestActionPage;
}

}  // namespace

// The result holds its own strings and numbers and no pointer to the guest, so the text functions
// work without the game world.
GuestFacts GatherGuestFacts(const CGuest& guest) {
  GuestFacts f;
  f.fullName = guest.GetFullName();
  const CharacterPersonality& personality = guest.Personality();
  // The loop bounds come from the destination arrays, so the guest's own arrays must be at least
  // as long.
  for (size_t i = 0; i < f.traits.size(); ++i) f.traits[i] = personality.traits[i];
  f.personalityName = personality.name;
  for (size_t i = 0; i < f.needs.size(); ++i) f.needs[i] = guest.Needs().values[i];
  f.money = guest.GetMoney();
  f.mood = guest.Condition().happiness;
  for (const auto& [id, kind] : guest.Relations()) {
    // A relation whose id no longer leads to a guest is dropped, so the relations page lists
    // existing relatives only.
    if (auto* relative = dynamic_cast<CGuest*>(Find(id))) f.relatives.emplace_back(kind, relative->GetFullName());
  }
  for (const CCharacterComment& comment : guest.Comments().Comments()) f.comments.push_back(comment.text);
  if (guest.GetTargetCharacter() != kNoCharacter) f.chattingWith = CharacterName(guest.GetTargetCharacter());
  f.goingTo = DestinationName(guest.GetTargetUsePointId());
  return f;
}

void CGuestStatsWindow::OnAdded(bool addedNew) {
  CStatsWindow::OnAdded(addedNew);
  // After a failed load quick_ stays null, which Update takes as the sign that there is nothing to
  // work on.
  if (!LoadLayout(kGuestArt, {kCloseHoverSound, kClickSound, kHoverSound})) return;
  CUIManager& ui = *Manager();
  AddFrame();
  AddButton(ui, kStatsCloseId, "Close", nullptr, kClickSound, kCloseHoverSound);
  AddButton(ui, kGuestFollowId, "Target", "Focus", kClickSound, kHoverSound);
  AddButton(ui, kGuestGrabId, "Grab", "Grab", kClickSound, kHoverSound);
  AddScrollButtons();
  AddTabs({{kGuestInformationPage, "Information", "Guest Info"},
           {kGuestNeedsPage, "Bars", "Needs"},
           {kGuestPersonalityPage, "FriendEnemy", "Personality"},
           {kGuestRelationsPage, "Family", "Relations"},
           {kGuestCommentsPage, "Talk", "Comments"},
           {kGuestActionPage, "Move", "Action"}});
  quick_ = AddQuickButtons(kClickSound);
  content_ = AddList(kStatsContentId, "arial", 10, kTextColour, false, 1, 132, 78, 323, 195, false);
  nameBox_ = AddList(kStatsTitleId, "arial", 9, kTextColour, false, 1, 30, 162, 101, 184, true);
  picture_ = AddSprite(ui, kGuestPictureId, "HeadPics");
}

void CGuestStatsWindow::Refresh() {
  auto* guest = dynamic_cast<CGuest*>(BeginRefresh());
  if (guest == nullptr) return;
  // A guest without a type record passes an empty name, which matches no head and gives -1.
  const int32_t frame = GuestHeadFrame(guest->GetTypeRecord() != nullptr ? guest->GetTypeRecord()->uniqueName : "");
  SetPictureFrame(frame);
  nameBox_->Clear();
  nameBox_->AddText(guest->GetFullName().c_str());
  content_->Clear();
  content_->AddText(GuestInformationText(GatherGuestFacts(*guest), true).c_str());
  // A new guest starts at the top; keeping the row is only for rebuilding a page in Update.
  content_->firstRow = 0;
  tabs_->Select(kGuestInformationPage);
  DebugPrintf("Window: guest %s\n", guest->GetFullName().c_str());
}

void CGuestStatsWindow::FollowGuest(CGuest& guest) {
  CIngameLogic* logic = GetIngameLogic();
  const TVector at = guest.GetMeshPosition();
  // The view goes to the deck at the guest's height before the camera is aimed, so a guest
  // changing decks stays in view. ChangeDeck gets a deck index with false here, while the deck
  // popup passes it a step with true.
  if (logic != nullptr) logic->Ship().ChangeDeck(static_cast<int32_t>(logic->Ship().FindDeckByHeight(at.z)), false);
  CameraFollow::Aim(at);
}

void CGuestStatsWindow::ShowPage(const std::string& text, bool keepTop) {
  // The top row is read before the list is emptied, and a negative one counts as 0. With the top
  // at 6, a text of 10 rows keeps it because 6 < 9, while one of 5 rows goes back to 0.
  const int top = content_->firstRow < 0 ? 0 : content_->firstRow;
  content_->Clear();
  content_->AddText(text.c_str());
  const int rows = static_cast<int>(content_->GetRows().size());
  content_->firstRow = keepTop && top < rows - 1 ? top : 0;
}

void CGuestStatsWindow::NotePage(int32_t page) {
  // The same page id can arrive on many updates in a row; remembering the last one keeps the log
  // to one line per change.
  if (page == notedPage_) return;
  notedPage_ = page;
  DebugPrintf("Window: guest page %d\n", page);
}

void CGuestStatsWindow::ScrollTop(int32_t buttonId) {
  PutBack(buttonId);
  // Moves the visible top row, not a selection. Up stops at 0, and in an empty list rows - 1 is
  // -1, so down does nothing either.
  const int rows = static_cast<int>(content_->GetRows().size());
  if (buttonId == kStatsMoveUpId && content_->firstRow > 0) --content_->firstRow;
  if (buttonId == kStatsMoveDownId && content_->firstRow < rows - 1) ++content_->firstRow;
}

void CGuestStatsWindow::Update(float dt) {
  CStatsWindow::Update(dt);
  if (quick_ == nullptr || IsMarkedForDestroy()) return;
  // Quick select is handled before the target is looked up, so a guest chosen there is the one
  // used for the rest of this update.
  HandleQuickSelect(*quick_);
  auto* guest = dynamic_cast<CGuest*>(FindTarget());
  if (guest == nullptr) {
    MarkForDestroy();
    return;
  }
  // Repeated on each update while following is on, since the guest keeps moving.
  if (follow_.following) FollowGuest(*guest);
  const int32_t id = PollSelectedId();
  CGameWorld* world = GetGameWorld();
  if (IsGuestPage(id)) NotePage(id);
  switch (id) {
    case kGuestInformationPage:
      // The name box is rewritten along with this page, so it also matches a target changed
      // without a Refresh.
      nameBox_->Clear();
      nameBox_->AddText(guest->GetFullName().c_str());
      ShowPage(GuestInformationText(GatherGuestFacts(*guest), false), true);
      break;
    case kGuestNeedsPage: ShowPage(GuestNeedsText(GatherGuestFacts(*guest)), true); break;
    case kGuestPersonalityPage: ShowPage(GuestPersonalityText(GatherGuestFacts(*guest)), true); break;
    // A large family scrolls like the other pages; the action page's line or two always starts at the top.
    case kGuestRelationsPage: ShowPage(GuestRelationsText(GatherGuestFacts(*guest)), true); break;
    case kGuestCommentsPage: ShowPage(GuestCommentsText(GatherGuestFacts(*guest)), true); break;
    case kGuestActionPage: ShowPage(GuestActionText(GatherGuestFacts(*guest)), false); break;
    case kStatsMoveUpId:
    case kStatsMoveDownId: ScrollTop(id); break;
    case kStatsCloseId: MarkForDestroy(); break;
    case kGuestFollowId:
      PutBack(kGuestFollowId);
      follow_.Toggle(guest->GetMeshPosition(), true);
      break;
    case kGuestGrabId:
      PutBack(kGuestGrabId);
      // pickUpCharacter is an opener that may not be set, so it is tested before the call. The
      // window closes in either case.
      if (world != nullptr && GetIngameScreens().pickUpCharacter) GetIngameScreens().pickUpCharacter(*world, guest->GetId());
      MarkForDestroy();
      break;
    default: break;
  }
  if (EscapePressed()) MarkForDestroy();
}
