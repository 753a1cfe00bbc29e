/*
 * Runs the main menu as a state machine over one 3D scene: title, main and play menus, the options
 * panel and the pages of a book. A pressed button sets a closing state with a target; Update
 * counts that state's timer down, or HandleInput cuts it short, and the target is entered.
 * EnterState shows and hides the scene's elements for each state, and Update passes selected
 * elements to the handler of the current one. Pages that start a game go through the installed
 * starter, after which this layer marks itself for destruction or, if the start wiped its scene,
 * puts a new menu in its place.
 */
#include "screens/frontend/MainScreen.h"

#include <cstring>

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/VirtualKeys.h"
#include "mesh/AnimSequence.h"
#include "mesh/MeshInstance.h"
#include "platform/MessageBox.h"
#include "platform/Random.h"
#include "platform/Window.h"
#include "screens/frontend/FrontEndServices.h"
#include "screens/frontend/ShellDialogs.h"
#include "screens/frontend/UpdaterLaunch.h"
#include "ship/PlayerProfile.h"
#include "sound/SoundMan.h"
#include "ui/3d/3DUIElement.h"
#include "ui/3d/3DUIManager.h"
#include "ui/3d/3DUITextField.h"

namespace {

constexpr const char* kSceneAdditions[] = {"data/ui/Shell/water.mesh", "data/ui/Shell/dolphins.mesh",
                                           "data/ui/Shell/book.mesh"};
constexpr const char* kAmbientElements[] = {"PLANE", "WHALE", "PARASCOPE", "BOTTLE", "DOLPHINS"};
// Has to equal the number of names above: the random pick is taken modulo this count and indexes
// that array.
constexpr int kAmbientCount = 5;
constexpr const char* kMenuMusic = "Keelmara.spt";
constexpr int32_t kMusicCategory = 1;
constexpr uint32_t kLeftMouseKey = 0x01;
constexpr uint32_t kRightMouseKey = 0x02;
constexpr int kArrowCursorShape = 1;

constexpr const char* kCreditsElements[] = {"CREDITS_BOOK", "CREDITS_TEXTBOX"};
// Each group lists what ShowPageElements shows and hides with one page. An element missing from
// its group would keep its state when the page changes.
constexpr const char* kProfileElements[] = {"PROFILE_DELETE", "PROFILE_NEW", "PROFILE_STATS", "PROFILE_SELECT",
                                            "PROFILE_SEL_LISTBOX"};
constexpr const char* kLoadElements[] = {"LOADSCREEN_DELETE", "LOADSCREEN_STATS", "LOADSCREEN_LISTBOX", "LOAD_GAME"};
constexpr const char* kBoatElements[] = {"BOAT_SELECT", "BOATPIC", "BOATSELSCREEN_BOATDESCRIPT", "BOATSEL_NEXT",
                                         "BOATSEL_PREVIOUS", "COURSEPIC", "COURSESELSCREEN_COURSEDESCRIPT",
                                         "COURSESEL_NEXT", "COUSRESEL_PREVIOUS"};
constexpr const char* kChallengeElements[] = {"CHALLENGESCREEN_DESCRIPT", "CHALLENGE_SELECT", "CHALLENGE_LISTBOX"};
constexpr const char* kCareerElements[] = {"CAREER_DUMMY", "CAREER_BOATS", "CAREER_COURSENAME", "CAREER_COURSEPIC",
                                           "CAREER_COURSESCOMPLETE", "CAREER_GOAL", "CAREER_NEXT",
                                           "CAREER_PREVIOUS", "CAREER_RIGHT", "CAREER_SETSAIL", "CAREER_UPGRADE",
                                           "COMPETITORS"};

template <size_t N>
void ShowElements(const CMainScreen& screen, const char* const (&names)[N], bool shown) {
  for (const char* name : names) screen.SetElementState(name, shown ? k3DStateNormal : k3DStateHidden);
}

}  // namespace

// Relies on the transition states being numbered without a settled state between them; a new
// settled state has to stay outside 10 to 16.
bool IsMenuTransitionState(int32_t state) { return state >= kMenuTitleClosing && state <= kMenuBookClosingBoth; }

CMainScreen::CMainScreen(bool title) : state_(title ? kMenuTitle : kMenuMain) {}

CMainScreen::~CMainScreen() = default;

void InsertMainMenuAtBottom(CGameWorld& world, int32_t state) {
  auto* menu = new CMainScreen(false);
  world.InsertLayerAtBottom(menu);
  // The menu starts in kMenuMain and SetState ignores the state it is already in, so passing
  // kMenuMain changes nothing here.
  menu->SetState(state, -1);
}

// ---------------------------------------------------------------- elements

C3DUIElement* CMainScreen::Find(const char* name) const {
  C3DUIManager* scene = GetScene();
  return scene != nullptr ? scene->FindElementAny(name) : nullptr;
}

void CMainScreen::SetElementState(const char* name, int32_t state) const {
  if (C3DUIElement* element = Find(name)) element->SetState(state);
}

// Any missing link, from the scene to the named sequence, gives false and leaves the element
// alone. With `atEnd` the start time is the sequence's duration, which puts the element straight
// into its final pose.
bool CMainScreen::StartAnimation(const char* element, const char* animation, bool atEnd, float rate) const {
  C3DUIElement* target = Find(element);
  CMeshInstance* mesh = target != nullptr ? target->GetMesh() : nullptr;
  const AnimSequenceTable* table = mesh != nullptr ? mesh->GetSequenceTable() : nullptr;
  const AnimSequence* sequence = table != nullptr ? table->Find(animation) : nullptr;
  if (sequence == nullptr) return false;
  target->PlayAnimation(sequence, atEnd ? sequence->duration : 0.0f, 0.0f, true, rate);
  return true;
}

// The panel opens and closes by its animations. Out of sight it is hidden as
// well, so that its controls take no pointer while away; a scene without the
// animations only shows and hides it, so that it never stands over the menu.
void CMainScreen::ShowOptionsPanel(bool shown) const {
  if (shown) SetElementState("OPTIONS_SCREEN", k3DStateNormal);
  // EnterState runs before state_ changes, so leaving the options still finds kMenuOptions here:
  // the panel slides from the start of "Hide" and stays visible. When kMenuMain follows, state_ is
  // kMenuOptionsClosing, so the animation is set to its end and the panel is hidden.
  const bool sliding = !shown && state_ == kMenuOptions;
  const bool animated = StartAnimation("OPTIONS_SCREEN", shown ? "Unhide" : "Hide", !shown && !sliding, 1.0f);
  if (!shown && !(animated && sliding)) SetElementState("OPTIONS_SCREEN", k3DStateHidden);
}

// ---------------------------------------------------------------- building

void CMainScreen::OnAdded(bool added) {
  (void)added;
  if (!LoadScene(kScenePath)) DebugPrintf("CMainScreen: no scene '%s'\n", kScenePath);
  if (C3DUIManager* scene = GetScene()) {
    for (const char* path : kSceneAdditions) {
      if (DataFileExists(path)) scene->Load(path, false);
    }
  }
  if (CGameWorld* world = GetGameWorld()) {
    world->SetTimeScale(1.0f);
    // The game draws its own pointer (frame 0 of its art is the hidden shape).
    if (MouseCursorService* cursor = world->GetMouseCursor()) cursor->SetShape(kArrowCursorShape);
  }
  SetClearFrame(true);
  confirmation_ = kDialogIdle;
  nameEntry_ = kDialogIdle;
  // A menu made without the title skips the title's transition, so the letters are put where that
  // transition would have left them.
  if (state_ == kMenuMain) {
    StartAnimation("VANTOR_LETTERS", "Transition", true, 1.0f);
    SetElementState("MAIN_SCREEN", k3DStateNormal);
  }
  ShowOptionsPanel(false);
  RegisterFrontEndSound("data/sounds/ui/rollover.wav");
  RegisterFrontEndSound("data/sounds/ui/downclick.wav");
  // A key or button pressed before the menu came up must not count as a press in it.
  DiscardPendingPresses({vk::kEscape, kLeftMouseKey, kRightMouseKey, vk::kSpace});
  // Started at rate 0, so that they stand still until UpdateAmbientAnimations picks one of them.
  for (const char* name : kAmbientElements) StartAnimation(name, "action", false, 0.0f);
  SetElementState("BOOK_BACKGROUND", k3DStateHidden);
  // Pages and the play menu stay closed until their state opens them.
  SetElementState("PLAY_SCREEN", k3DStateHidden);
  if (state_ != kMenuMain) SetElementState("MAIN_SCREEN", k3DStateHidden);
  SetElementState("OK", k3DStateHidden);
  SetElementState("BACK", k3DStateHidden);
  // No group belongs to this value, so the elements of every page are hidden.
  ShowPageElements(kBookNoPage);
  StartMenuMusic();
  savedGames_.FillSavedGameList(GetScene(), 0);
  challenges_.FillLevelList(GetScene());
  DebugPrintf("CMainScreen: menu up in state %d\n", state_);
}

void CMainScreen::StartMenuMusic() {
  CSoundMan* sound = FrontEndSoundManager();
  if (sound == nullptr) return;
  // Music that is still playing goes on, so a menu that replaces another does not start it over.
  if (sound->GetMusicScript() != nullptr && sound->IsSoundActive(sound->GetMusicHandle())) return;
  sound->PlayMusicScript(kMenuMusic, kMusicCategory, true);
  // Asked again after the play call, because the script may not have loaded and there would be no
  // routine to call.
  if (sound->GetMusicScript() != nullptr) sound->CallMusicRoutine("DM_music_menu");
}

// ---------------------------------------------------------------- states

void CMainScreen::SetState(int32_t state, int32_t target) {
  // Entering the current state again does nothing: neither its timer nor its target is touched.
  if (state == state_) return;
  // Set before EnterState, which replaces it with a time of its own for the closing title.
  timer_ = kMenuTransitionSeconds;
  // Runs while state_ still holds the state being left. ShowOptionsPanel, PutAwayClosedBook and
  // the kMenuMain case depend on that to tell where the menu comes from; assigning state_ first
  // would break them.
  if (state >= kMenuMain && state <= kMenuBookClosingBoth) EnterState(state);
  state_ = state;
  target_ = target;
  if (!IsMenuTransitionState(state)) DebugPrintf("CMainScreen: state %d\n", state);
}

// Does the one-time work of entering `state`, while state_ is still the old one. The closing
// states only start an animation or hide things; what comes next is opened when their target is
// entered.
void CMainScreen::EnterState(int32_t state) {
  PlayerProfile& profile = GetPlayerProfile();
  switch (state) {
    case kMenuMain:
      if (state_ == kMenuOptionsClosing) ShowOptionsPanel(false);  // the panel has slid away
      PutAwayClosedBook();
      SetElementState("MAIN_SCREEN", k3DStateNormal);
      SetElementState("BACK", k3DStateHidden);
      SetElementState("OK", k3DStateHidden);
      break;
    case kMenuPlay:
      PutAwayClosedBook();
      // The play menu and the boat, load and challenge pages clear the career mark, so it does not
      // survive from an abandoned career into another kind of game. The profiles and career pages
      // leave it alone.
      profile.careerGame = false;
      SetElementState("PLAY_SCREEN", k3DStateNormal);
      SetElementState("BACK", k3DStateNormal);
      break;
    case kMenuOptions: EnterOptions(); break;
    case kMenuCredits: EnterCredits(); break;
    case kMenuProfiles: ShowBookPage(kBookProfiles, true, true); break;
    case kMenuBoatAndCourse:
      profile.careerGame = false;
      ShowBookPage(kBookBoatAndCourse, true, true);
      break;
    case kMenuLoadGame:
      profile.careerGame = false;
      ShowBookPage(kBookLoadGame, true, true);
      break;
    case kMenuChallenge:
      profile.careerGame = false;
      ShowBookPage(kBookChallenge, true, true);
      // Comes after ShowBookPage, which puts the list into its normal state first.
      challenges_.SelectFirstLevel(GetScene());
      break;
    case kMenuCareer:
      ShowBookPage(kBookCareer, false, true);
      career_.Fill(GetScene(), *this);
      break;
    case kMenuTitleClosing:
      StartAnimation("VANTOR_LETTERS", "Transition", false, 1.0f);
      timer_ = kTitleTransitionSeconds;
      break;
    case kMenuMainClosing: SetElementState("MAIN_SCREEN", k3DStateHidden); break;
    // BACK is left as it is: a book page sets it in ShowBookPage, and the main menu hides it on
    // entry.
    case kMenuPlayClosing: SetElementState("PLAY_SCREEN", k3DStateHidden); break;
    case kMenuOptionsClosing: ShowOptionsPanel(false); break;
    case kMenuBookClosing:
    case kMenuBookClosingBoth:
      StartAnimation("BOOK_BACKGROUND", "hide", false, 1.0f);
      ShowPageElements(kBookNoPage);
      SetElementState("OK", k3DStateHidden);
      // The play menu has a BACK of its own, so closing the book towards it keeps the button. The
      // other closing state is for pages that return to the main menu, such as the credits.
      if (state == kMenuBookClosingBoth) SetElementState("BACK", k3DStateHidden);
      break;
    default: break;
  }
}

// The book that has slid away is hidden as well, so that it takes no pointer
// from the menus; the next page it opens on shows it again.
void CMainScreen::PutAwayClosedBook() const {
  if (state_ == kMenuBookClosing || state_ == kMenuBookClosingBoth) SetElementState("BOOK_BACKGROUND", k3DStateHidden);
}

void CMainScreen::EnterOptions() {
  // Showing the panel puts every control in it into the normal state: the
  // settings are filled in after, or the page would show no choice and Back
  // would store none.
  ShowOptionsPanel(true);
  FillOptionsPage();
}

void CMainScreen::EnterCredits() {
  ShowBookPage(kBookCredits, false, true);
  C3DUITextField* box = FindTextField(GetScene(), "CREDITS_TEXTBOX");
  if (box == nullptr) return;
  box->SetMaxLines(kCreditsMaxLines);
  box->SetWordWrap(true);
  box->Clear();
  uint32_t size = 0;
  // Without the file the box stays empty, as it was cleared just before.
  if (FileBuffer text = LoadFile(kCreditsPath, &size)) box->AddText(text.get(), true);
  // The scroll starts a full box height before the first line and ScrollCredits lowers it from
  // there.
  box->SetScrollOffset(static_cast<float>(box->GetVisibleLines()));
}

// Opens the book on `page` and sets up everything around it, so a state needs only this call
// before its own filling. Both menus are hidden here, which also covers a page entered directly on
// a new menu with no closing state before it.
void CMainScreen::ShowBookPage(int32_t page, bool showOk, bool showBack) {
  if (C3DUIElement* book = Find("BOOK_BACKGROUND")) {
    // Only a hidden book is set to normal; one in another state keeps it and just plays its
    // opening again.
    if (book->GetState() == k3DStateHidden) book->SetState(k3DStateNormal);
    StartAnimation("BOOK_BACKGROUND", "unhide", false, 1.0f);
  }
  SetElementState("OK", showOk ? k3DStateNormal : k3DStateHidden);
  SetElementState("BACK", showBack ? k3DStateNormal : k3DStateHidden);
  ShowPageElements(page);
  // Every page opens with the first boat and course, so a choice from an earlier visit is not
  // carried over. ShowBoatDescription then reads that boat's courses, which the course choice
  // depends on.
  boatCourse_.SetBoatIndex(0);
  boatCourse_.SetCourseIndex(0);
  ShowBoatDescription();
  if (page == kBookProfiles) profiles_.FillProfileList(GetScene(), 0);
  SetElementState("MAIN_SCREEN", k3DStateHidden);
  SetElementState("PLAY_SCREEN", k3DStateHidden);
}

// The pages' elements stand in the scene beside the book, not on it: each is
// shown with its page and hidden when another page opens or the book closes,
// or it would stay drawn over the menus.
void CMainScreen::ShowPageElements(int32_t page) const {
  ShowElements(*this, kBoatElements, page == kBookBoatAndCourse);
  ShowElements(*this, kCreditsElements, page == kBookCredits);
  ShowElements(*this, kProfileElements, page == kBookProfiles);
  ShowElements(*this, kLoadElements, page == kBookLoadGame);
  ShowElements(*this, kChallengeElements, page == kBookChallenge);
  ShowCareerPage(page == kBookCareer);
}

void CMainScreen::ShowCareerPage(bool show) const { ShowElements(*this, kCareerElements, show); }

// Read by the loading screen to choose its picture, while the menu is still among the world's
// layers. On the challenge page the course index holds a picture number, which ChallengeButton
// stores before it loads the game.
int CMainScreen::GetSelectionIndex() const {
  if (state_ == kMenuChallenge) return boatCourse_.GetCourseIndex();
  if (state_ == kMenuLoadGame) return 0;
  if (state_ == kMenuCareer) return 16;
  return boatCourse_.ChosenCourse();
}

// ---------------------------------------------------------------- frames

// One handler per frame, chosen by the state the frame began in.
void CMainScreen::Update(float dt) {
  if (IsMarkedForDestroy()) return;
  C3DUIActionLayer::Update(dt);
  UpdateAmbientAnimations(dt);
  // Kept because a button may change state_ below. PLAY pressed in kMenuMain sets
  // kMenuMainClosing, but this frame's time is not taken off the new timer; the countdown begins
  // with the next frame.
  const int32_t state = state_;
  if (state == kMenuMain) HandleSelected({"PLAY", "OPTIONS", "CREDITS", "QUIT", "RUNUPDATER"}, &CMainScreen::MainMenuButton);
  if (state == kMenuPlay)
    HandleSelected({"BACK", "INSTANT_ACTION", "CAREER", "CHALLENGE", "LOADGAME"}, &CMainScreen::PlayMenuButton);
  if (state >= kMenuOptions && state <= kMenuCareer) UpdatePage(dt);
  if (IsMenuTransitionState(state)) {
    timer_ -= dt;
    // The target goes in by value, so SetState can overwrite target_ with -1 while it enters that
    // state.
    if (timer_ < 0.0f) SetState(target_, -1);
  }
}

// Calls `act` for each selected element whose name is in `names`; other selected elements keep
// their state. The selection is collected first, so changes that a handler makes to the scene do
// not disturb the walk.
void CMainScreen::HandleSelected(const std::vector<const char*>& names, void (CMainScreen::*act)(const std::string&)) {
  C3DUIManager* scene = GetScene();
  if (scene == nullptr) return;
  std::vector<C3DUIElement*> selected;
  scene->CollectSelectedElements(selected);
  stopWalk_ = false;
  for (C3DUIElement* element : selected) {
    for (const char* name : names) {
      if (element->GetName() != name) continue;
      // Reset before the handler runs, so that one press acts once and a state the handler gives
      // the element is not overwritten.
      element->SetState(k3DStateNormal);
      (this->*act)(element->GetName());
      break;
    }
    // A handler may have quit, started a game or put a new menu in place of this one; further
    // buttons must not act after that.
    if (stopWalk_ || IsMarkedForDestroy()) return;
  }
}

void CMainScreen::MainMenuButton(const std::string& name) {
  if (name == "PLAY") SetState(kMenuMainClosing, kMenuPlay);
  if (name == "OPTIONS") SetState(kMenuMainClosing, kMenuOptions);
  if (name == "CREDITS") SetState(kMenuMainClosing, kMenuCredits);
  if (name == "QUIT") Leave(true);
  if (name == "RUNUPDATER") {
    // The quit is requested first, so the program ends whether or not the updater starts.
    Leave(true);
    if (StartUpdater() < 0) DebugPrintf("CMainScreen: the updater could not be started\n");
    stopWalk_ = true;
  }
}

void CMainScreen::PlayMenuButton(const std::string& name) {
  if (name == "BACK") SetState(kMenuPlayClosing, kMenuMain);
  if (name == "INSTANT_ACTION") SetState(kMenuPlayClosing, kMenuBoatAndCourse);
  if (name == "CAREER") SetState(kMenuPlayClosing, kMenuProfiles);
  if (name == "CHALLENGE") SetState(kMenuPlayClosing, kMenuChallenge);
  if (name == "LOADGAME") {
    SetState(kMenuPlayClosing, kMenuLoadGame);
    // Read again on each visit, so that files added or removed since the menu was built are taken
    // into account.
    savedGames_.FillSavedGameList(GetScene(), 0);
  }
}

// Runs the handler of the open page. Update calls it only for kMenuOptions to kMenuCareer, and
// nothing before it in that frame changes those states, so state_ is still the one the frame began
// in.
void CMainScreen::UpdatePage(float dt) {
  switch (state_) {
    case kMenuOptions:
      ApplyOptions(true);
      HandleSelected({"OPT_BACK"}, &CMainScreen::OptionsButton);
      break;
    case kMenuCredits:
      HandleSelected({"BACK"}, &CMainScreen::CreditsButton);
      ScrollCredits(dt);
      break;
    case kMenuProfiles:
      HandleSelected({"BACK", "OK", "PROFILE_NEW", "PROFILE_DELETE"}, &CMainScreen::ProfilesButton);
      break;
    case kMenuBoatAndCourse:
      HandleSelected({"BACK", "OK", "BOATSEL_NEXT", "BOATSEL_PREVIOUS", "COURSESEL_NEXT", "COUSRESEL_PREVIOUS"},
                     &CMainScreen::BoatCourseButton);
      break;
    case kMenuChallenge: HandleSelected({"BACK", "OK"}, &CMainScreen::ChallengeButton); break;
    case kMenuLoadGame: HandleSelected({"BACK", "OK", "LOADSCREEN_DELETE"}, &CMainScreen::LoadGameButton); break;
    case kMenuCareer: career_.Update(GetScene(), *this); break;
    default: break;
  }
}

void CMainScreen::OptionsButton(const std::string& name) {
  (void)name;
  // The page's choices are applied before Save, so that they are in what gets written.
  ApplyOptions(false);
  if (CSettings* settings = GetSettings()) settings->Save();
  SetState(kMenuOptionsClosing, kMenuMain);
}

void CMainScreen::CreditsButton(const std::string& name) {
  (void)name;
  SetState(kMenuBookClosingBoth, kMenuMain);
}

void CMainScreen::ScrollCredits(float dt) {
  C3DUITextField* box = FindTextField(GetScene(), "CREDITS_TEXTBOX");
  if (box == nullptr) return;
  float offset = box->GetScrollOffset() - dt * kCreditsLinesPerSecond;
  // With 20 visible lines and 100 lines of text the offset runs from 20 down to -100, then jumps
  // back to 20, so the credits repeat without end.
  if (offset < -static_cast<float>(box->GetLineCount())) offset = static_cast<float>(box->GetVisibleLines());
  if (offset != box->GetScrollOffset()) box->SetScrollOffset(offset);
}

// Without a chosen saved game the OK closes the book like the BACK.
void CMainScreen::LoadGameButton(const std::string& name) {
  if (name == "LOADSCREEN_DELETE") {
    HandleDeleteSavedGame();
    return;
  }
  // Listed names are never empty, so an empty string can only mean BACK, or OK with no line
  // selected.
  const std::string chosen = name == "OK" ? savedGames_.SelectedName(GetScene()) : std::string();
  if (chosen.empty()) {
    SetState(kMenuBookClosing, kMenuPlay);
    return;
  }
  StartedGameSettings settings;
  settings.saveName = chosen;
  if (!LoadGame(SavedGamePath(chosen), settings)) DebugPrintf("CMainScreen: the saved game was not loaded\n");
}

// Without a level to start (no levels listed) the page stays and says so.
void CMainScreen::ChallengeButton(const std::string& name) {
  if (name == "BACK") {
    SetState(kMenuBookClosing, kMenuPlay);
    return;
  }
  // Levels count from 1: the first line is level 1, and 0 means that no line is selected.
  const int level = challenges_.SelectedLevel(GetScene());
  if (level <= 0) {
    ShowNotice("Please choose a challenge first.");
    return;
  }
  // Has to be set before LoadGame, since the loading screen asks for the picture during the load.
  // Level 12 has no picture of its own and keeps the current index.
  boatCourse_.SetCourseIndex(ChallengePicture(level, boatCourse_.GetCourseIndex()));
  StartedGameSettings settings;
  // Set even when it is 0, and a set value replaces the cash that came with the saved game. Level
  // 3 loads "data/challenge/challenge3.sav" and then gets its cash and its level number.
  settings.cash = ChallengeStartingCash(level);
  settings.challengeLevel = level;
  LoadGame(ChallengeSavePath(level), settings);
}

// Runs while "LOADSCREEN_DELETE" is selected, until the yes/no dialog has
// answered; the saved games' list stays enabled meanwhile.
void CMainScreen::HandleDeleteSavedGame() {
  // True means the question is still open, so nothing is reset and the answer is looked for again
  // later.
  if (FollowDialog(confirmation_, "LOADSCREEN_DELETE", nullptr, [this] { AskYesNo(); }))
    return;
  if (confirmation_ == kDialogYes && savedGames_.DeleteSelected(GetScene()))
    DebugPrintf("CMainScreen: saved game deleted\n");
  // Both the button and the dialog's state go back to rest, whatever the answer was, so the next
  // press asks anew.
  SetElementState("LOADSCREEN_DELETE", k3DStateNormal);
  confirmation_ = kDialogIdle;
}

FrontEndGameStarter* CMainScreen::Starter() const {
  FrontEndGameStarter* starter = GetFrontEndGameStarter();
  if (starter == nullptr) ShowNotice("Starting a game is not available in this build.");
  return starter;
}

bool CMainScreen::StartGame(const NewGameChoice& choice, const StartedGameSettings& settings) {
  FrontEndGameStarter* starter = Starter();
  // The start runs while the arguments are evaluated, so LeaveIfStarted sees ClearedTheMenu as
  // this attempt left it.
  return starter != nullptr && LeaveIfStarted(*starter, starter->StartNewGame(choice, settings));
}

bool CMainScreen::LoadGame(const std::string& path, const StartedGameSettings& settings) {
  FrontEndGameStarter* starter = Starter();
  return starter != nullptr && LeaveIfStarted(*starter, starter->LoadSavedGame(path, settings));
}

// A started game removes the menu. A start refused early leaves it as it is, and one refused after
// the world was cleared replaces it; in both of those cases the result is false.
bool CMainScreen::LeaveIfStarted(const FrontEndGameStarter& starter, bool started) {
  if (started) {
    Leave(false);
  } else if (starter.ClearedTheMenu()) {
    OpenAgainAfterRefusedStart();
  }
  return started;
}

// A start or load refused after the world was cleared for the game took the
// menu's meshes, textures and sounds with it: a fresh menu on the same page
// takes this one's place, and the player goes on where the game was asked for.
void CMainScreen::OpenAgainAfterRefusedStart() {
  CGameWorld* world = GetGameWorld();
  if (world == nullptr) return;
  auto* menu = new CMainScreen(false);
  world->InsertLayerAtBottom(menu);
  // state_ is the page the game was asked from, so the new menu opens that page at once, without a
  // closing state.
  menu->SetState(state_, -1);
  MarkForDestroy();
}

void CMainScreen::ShowNotice(const char* text) const {
  DebugPrintf("CMainScreen: %s\n", text);
  platform::ShowMessageBox("Solvantis", text);
}

void CMainScreen::Leave(bool quit) {
  if (quit) {
    DebugPrintf("CMainScreen: quit\n");
    platform::PostQuitRequest();
  }
  // Only marked, not deleted: the button handlers, HandleSelected and Update are still running on
  // this object and check the mark when control returns to them.
  MarkForDestroy();
}

// The first drawn frame is logged: start-up time is measured to it.
void CMainScreen::Render(RenderContextService* context, CpuSurface*& lockedSurface) {
  C3DUIActionLayer::Render(context, lockedSurface);
  if (drawn_) return;
  // Also opens the menu to the mouse: HandleInput drops left presses until this is set.
  drawn_ = true;
  DebugPrintf("CMainScreen: first frame\n");
}

// ---------------------------------------------------------------- input

void CMainScreen::HandleInput(const InputEvent& event) {
  // While a dialog waits for its answer the menu takes no input, not even a key that would skip a
  // transition.
  if (confirmation_ == kDialogWaiting || nameEntry_ == kDialogWaiting) return;
  const bool keyOrClick = IsKeyOrClick(event);
  if (state_ == kMenuTitle) {
    if (keyOrClick) SetState(kMenuTitleClosing, kMenuMain);
    return;
  }
  if (IsMenuTransitionState(state_)) {
    // A key or click ends the transition early by entering the target at once, and goes no
    // further, so it cannot also press a button there.
    if (keyOrClick) SetState(target_, -1);
    return;
  }
  // A click made before the menu was drawn (on a splash screen, say, in the
  // tick that ended it) presses none of its buttons: neither its press nor
  // its release reaches the scene.
  if (event.code == kInputLeftPressed) {
    if (!drawn_) return;
    pressSeen_ = true;
  }
  // The mark is not cleared on release, so this holds back only releases that come before the
  // first accepted press.
  if (event.code == kInputLeftReleased && !pressSeen_) return;
  if (state_ == kMenuProfiles && keyOrClick) profiles_.ShowSelected(GetScene());
  C3DUIActionLayer::HandleInput(event);
  // After the list has taken the click, so that the description is the new line's.
  if (state_ == kMenuChallenge && keyOrClick) challenges_.ShowDescription(GetScene());
}

// ---------------------------------------------------------------- ambience

void CMainScreen::UpdateAmbientAnimations(float dt) {
  if (ambientIndex_ >= 0 && ambientIndex_ < kAmbientCount) {
    ambientLeft_ -= dt;
    if (Find(kAmbientElements[ambientIndex_]) == nullptr || ambientLeft_ <= 0.0f) ambientIndex_ = -1;
    return;
  }
  const int r = platform::Random();
  // The chance grows with the frame's length, so the average rate does not depend on the frame
  // rate. If dt times the rate is 0.01, only values of r up to 327 go on to start an animation.
  if (static_cast<float>(r) / 32768.0f >= dt * kAmbientRatePerSecond) return;
  ambientIndex_ = platform::Random() % kAmbientCount;
  C3DUIElement* element = Find(kAmbientElements[ambientIndex_]);
  CMeshInstance* mesh = element != nullptr ? element->GetMesh() : nullptr;
  const AnimSequenceTable* table = mesh != nullptr ? mesh->GetSequenceTable() : nullptr;
  const AnimSequence* action = table != nullptr ? table->Find("action") : nullptr;
  // An element without the action gets 0 seconds, so the next frame frees the slot and another can
  // be drawn.
  ambientLeft_ = action != nullptr ? action->duration : 0.0f;
  if (action != nullptr) element->PlayAnimation(action, 0.0f, 0.0f, true, 1.0f);
}
