#pragma once
// The head-up display of a running game: the menu bar along the bottom of the
// screen with its build, statistics and exit menus, the camera and deck
// buttons, the readouts, the message ticker and the lamps, the game-speed and
// sway buttons, the navigation-map and emergency buttons, the challenge goals,
// the pause and "Game Saved" captions, and the mouse in the 3D view (picking,
// carrying characters, placing structures). The in-game logic creates it
// through the installed maker, pushes it and saves it with itself.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/Camera.h"
#include "framework/Vector.h"
#include "ingame/IngameInterface.h"
#include "screens/ingame/ArtSetLayer.h"
#include "screens/ingame/InterfaceLayout.h"
#include "screens/ingame/StatusRules.h"
#include "ship/Ship.h"

class CArtSet;
class CArtSprite;
class CBoatCharacter;
class CBuildWindow;
class CFont;
class CIngameLogic;
class CUIAniButton;
class CUIButtonGroup;
class CUIManager;
class CUISprite;
class CUITextField;
class CUITicker;
class CGameObject;
class CNewObserverCam;
class DeckPicks;
class TCamera;

inline constexpr uint8_t kInterfaceRecordVersion = 2;
inline constexpr uint32_t kNoHeldCharacter = 0xFFFFFFFFu;
inline constexpr const char* kWelcomeText = "Welcome on board!";
inline constexpr const char* kLowCashText = "We are low on cash, better start making some money.";
inline constexpr const char* kSaveFailedText = "The game could not be saved.";
inline constexpr float kBarTopFromBottom = 83.0f;

// The global flag set while the exit confirmation is open.
uint32_t& IngameModalFlag();

// One sliding panel: its position (as the element's, mirrored into its sprite)
// and whether its sprite is shown.
struct PanelPosition {
  int x = 0;
  int y = 0;
  bool shown = true;
};

class CIngameInterface : public CArtSetLayer, public IngameInterfaceLink {
 public:
  explicit CIngameInterface(CIngameLogic& logic);
  ~CIngameInterface() override;
  CIngameInterface(const CIngameInterface&) = delete;
  CIngameInterface& operator=(const CIngameInterface&) = delete;

  void OnAdded(bool added) override;
  void Update(float dt) override;
  void HandleInput(const InputEvent& event) override;
  const char* GetName() const override { return "<Ingame Interface>"; }

  // IngameInterfaceLink
  CGameActionLayer& GetLayer() override { return *this; }
  void Serialize(ByteWriter& out) const override;
  bool Deserialize(ByteReader& in) override;
  void HideBuildWindow() override;
  void ShowMessage(const char* text) override;
  bool CheckChallengeEnd() override;
  void CloseStatsWindows() override;

  void SetMenusHidden(bool build, bool stats, bool exit);
  void SetCashLamps(bool on) { SetLampPair(bar_id::kCashLampL, bar_id::kCashLampR, on); }
  void SetMessageLamps(bool on) { SetLampPair(bar_id::kMessageLampL, bar_id::kMessageLampR, on); }
  void SetTimeLamps(bool on) { SetLampPair(bar_id::kTimeLampL, bar_id::kTimeLampR, on); }
  void UpdateDeckSelection();
  void ResetChallengeCash();
  void RefreshStatus();
  void UpdateCashReadout();
  void UpdateHazardWarning();
  // One check of the danger code; warnings are raised only at sea.
  void HandleDanger(int32_t danger, bool atSea);
  void SwitchBuildSubmenu(int32_t hide, int32_t show);
  void SwitchStatsSubmenu(int32_t hide, int32_t show);
  void UpdateLockOverlays(bool all);
  void OpenStatsWindow(int32_t pageButton);
  bool IsPrerequisiteMet(int32_t buttonId);
  void BuyStructure(int32_t buttonId);
  CGameObject* PickObjectUnderCursor(float x, float y);
  // The same, drawing on the objects a batch of picks in this frame has gathered.
  CGameObject* PickObjectUnderCursor(float x, float y, DeckPicks& picks);
  // A click or right click while a structure follows the pointer, on a screen of the size.
  void HandlePlacementInput(const InputEvent& event, float width, float height);
  void PickUpCharacter(uint32_t id);
  void DragCharacter(float dt);
  void DropCharacter(int x, int y);
  void UpdateCameraButtons(float dt);
  // Once a second, the screen position of a guest and of a crew member
  // standing still on the viewed deck, where a right click picks them, in
  // the debug log: where a scripted run finds a person to right click.
  void ReportStandingPeople(float dt);
  void ReportStandingOne(const std::vector<uint32_t>& people, const char* word, const CDeck& deck, DeckPicks& picks);
  bool IsInsideABuilding(const TVector& point, const CDeck& deck) const;
  void PressMenuButton(int menu);
  void TogglePause();

  // Read by the tests and the save record.
  int32_t GetOpenMenu() const { return openMenu_; }
  int32_t GetPreviousMenu() const { return previousMenu_; }
  int32_t GetOpenSubmenu() const { return openSubmenu_; }
  int32_t GetHoveredBuildButton() const { return hoveredBuildButton_; }
  bool IsSliding() const { return menuOpening_ || menuClosing_ || submenuOpening_ || submenuClosing_; }
  bool IsMenuOpening() const { return menuOpening_; }
  bool IsMenuClosing() const { return menuClosing_; }
  bool IsSubmenuOpening() const { return submenuOpening_; }
  bool IsSubmenuClosing() const { return submenuClosing_; }
  const PanelPosition& Panel(int32_t spriteId) const { return panels_[PanelIndex(spriteId)]; }
  float GetStatusClock() const { return statusClock_; }
  void SetStatusClock(float clock) { statusClock_ = clock; }
  float GetRefreshTimer() const { return refreshTimer_; }
  float GetTickerTimer() const { return tickerTimer_; }
  const TickerMessages& Messages() const { return messages_; }
  int32_t GetShownDeck() const { return shownDeck_; }
  double GetShownCash() const { return shownCash_; }
  uint32_t GetHeldCharacter() const { return heldCharacter_; }
  int32_t GetLastDanger() const { return lastDanger_; }
  bool IsWarningMusic() const { return warningMusic_; }
  uint8_t* FrozenFlag() { return &frozen_; }
  CBuildWindow* GetBuildWindow() const { return buildWindow_; }
  CUITicker* GetTicker() const { return ticker_; }
  // The game-speed picture's frame: 0 for 1x, 1 for 2x, 2 for faster; -1 without one.
  int GetSpeedFrame() const;
  using CArtSetLayer::Elements;
  // The text of a readout (31 cash, 32 day, 33 distance, 34 deck, 36 goals;
  // 37 stands for the guest count, which shares 34 with the deck).
  std::string ReadoutText(int32_t which) const;
  static constexpr int32_t kGuestReadout = 37;
  AnchorOffsets GetOffsets() const { return offsets_; }

 protected:
  // The back buffer's size; tests lay the interface out for other screens.
  virtual void GetScreenSize(uint32_t& width, uint32_t& height) const;

 private:
  static size_t PanelIndex(int32_t spriteId) { return static_cast<size_t>(spriteId - bar_id::kBuildPanel) % 5; }

  // ---- layout (IngameInterface.cpp)
  void RegisterSounds();
  void CreateBarElements();
  void CreateBarElement(const BarElement& row);
  void CreateReadouts();
  void CreateMenus();
  CUIButtonGroup* CreateMenuGroup(int menu);
  void CreateCategory(const BuildCategory& category);
  void CreateSubmenu(const StatsSubmenu& submenu);
  void CreateGoalsPanel();
  void CreateBuildWindow();
  void CreateCaptions();
  CUITextField* AddTextField(int32_t id, CFont* font, int left, int top, int right, int bottom, int alignment);
  int32_t SoundId(const char* path) const;
  CFont* Font(int height, uint32_t colour, int smoothing) const;

  // ---- per frame (IngameInterfaceUpdate.cpp)
  void ResetBarStates();
  void ScrollTicker(float dt);
  void StepRefreshTimer(float dt);
  void HandleBarButton(int32_t id);
  void HandleExitMenu(int32_t id);
  void SaveFromMenu();
  void SaveCareerGame();
  void OpenExitConfirmation();
  void PollSpeedKeys();
  void ShowGameSpeed();
  void SetGameSpeed(int frame, float scale);
  void SetTimeScale(float scale);
  void CycleGameSpeed();
  void ToggleSway();
  void OpenDeckPopup();
  void SetElementState(int32_t id, int32_t state);
  int32_t ElementState(int32_t id);

  // ---- menus (IngameMenus.cpp)
  void CloseMenuSubmenu(int oldMenu);
  void StepPanels(float dt);
  bool StepSubmenuClosing(int move, int rest);
  bool StepSubmenuOpening(int move, int rest);
  bool StepMenuClosing(int move, int rest);
  bool StepMenuOpening(int move, int rest);
  void MovePanel(int32_t spriteId, int x, int y);
  void ShowPanelSprite(int32_t spriteId, bool shown);
  void SetSubmenuFrame(int32_t spriteId, int32_t submenu);
  void HandleBuildMenu(int32_t s);
  void HandleStatsMenu(int32_t s);
  void CloseOpenCategory();
  void SetButtonStates(const std::vector<int32_t>& ids, int32_t state);
  void ShowLock(int32_t lockId, bool shown);
  void HideBuildWindowIfShown();

  // ---- status (IngameStatus.cpp)
  void ReplaceText(CUITextField* field, const std::string& text);
  void RefreshDay();
  void RefreshDistance();
  void AccrueExpenses();
  void RefreshTicker();
  void TakeGuestComplaint();
  void RunLamps();
  void AppendHistory();
  void RefreshGoals();
  void SetLampPair(int32_t left, int32_t right, bool on);
  void RaiseWarning(int32_t danger);
  void CallMusic(const char* routine);

  // ---- picking and camera (IngamePicking.cpp)
  // The ray from the drawn view's eye through centred cursor coordinates;
  // reach is the view's far distance.
  bool BuildCursorRay(float nx, float ny, TVector& start, TVector& direction, float& reach) const;
  // A pixel of this interface's screen in centred coordinates.
  void CentrePixel(float x, float y, float& nx, float& ny) const;
  // Whether a right click there, and `margin` pixels to each side, picks the
  // person: an animated figure is thin, and has moved by the time of a click.
  bool PicksSteadily(int x, int y, const CGameObject* person, int margin, DeckPicks& picks);
  // The view as drawn and the screen above the bar, in pixels.
  struct ScreenArea {
    TCamera view;
    int width = 0;
    int height = 0;
    int above = 0;
  };
  struct ScreenBox {
    float left, top, right, bottom;
  };
  bool FindSteadyPixel(const CBoatCharacter& person, const ScreenArea& area, DeckPicks& picks, int& x, int& y);
  bool ProjectFigure(const CBoatCharacter& person, const ScreenArea& area, ScreenBox& rect) const;
  // Where the cursor ray meets the level `height` above the current deck's floor.
  bool CursorOnDeckLevel(float nx, float ny, float height, TVector& hit) const;
  int32_t PickDeck(const TVector& start, const TVector& end) const;
  void TurnCamera(int32_t button, uint32_t key, int kind, float rate, float dt, CNewObserverCam* camera);
  CNewObserverCam* ObserverCamera() const;
  void SetCursorShape(int frame);

  CIngameLogic& logic_;
  uint8_t menuOpening_ = 0;
  uint8_t menuClosing_ = 0;
  uint8_t submenuOpening_ = 0;
  uint8_t submenuClosing_ = 0;
  int32_t openSubmenu_ = kNoSubmenu;
  int32_t previousSubmenu_ = kNoSubmenu;
  int32_t hoveredBuildButton_ = kNoHoveredButton;
  int32_t openMenu_ = kNoMenu;
  int32_t previousMenu_ = kNoMenu;
  float statusClock_ = 0.0f;
  float savedAt_ = 0.0f;
  float refreshTimer_ = 0.0f;
  float tickerTimer_ = 0.0f;
  uint8_t frozen_ = 0;
  uint8_t warningMusic_ = 0;
  uint8_t firstRefresh_ = 1;
  uint8_t openSoundPlayed_ = 0;
  uint8_t closeSoundPlayed_ = 0;
  CUISprite* speedPicture_ = nullptr;
  int shownSpeedFrame_ = -1;
  std::array<CUISprite*, 5> panelSprites_{};
  std::array<PanelPosition, 5> panels_{};
  std::array<CUIButtonGroup*, 3> menuGroups_{};
  CUIAniButton* emergency_ = nullptr;
  CUITicker* ticker_ = nullptr;
  CUITextField* cashField_ = nullptr;
  CUITextField* dayField_ = nullptr;
  CUITextField* distanceField_ = nullptr;
  CUITextField* deckField_ = nullptr;
  CUITextField* guestField_ = nullptr;
  CUITextField* goalsField_ = nullptr;
  CUISprite* deckPicture_ = nullptr;
  TickerMessages messages_;
  std::vector<GuestNeedSummary> needs_;  // kept between refreshes
  int32_t shownDeck_ = -1;
  double shownCash_ = -3.4028234663852886e38;
  uint32_t heldCharacter_ = kNoHeldCharacter;
  float standingReportClock_ = 0.0f;
  int32_t lastDanger_ = -1;
  CBuildWindow* buildWindow_ = nullptr;
  AnchorOffsets offsets_;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  bool careerGame_ = false;
};

// The cursor ray's direction through centred screen coordinates (nx, ny):
// D = F - nx s S - ny s U with the camera's view, side and up axes and its
// view scale s.
TVector CursorRayDirection(const TCamera& camera, float nx, float ny);

// Installs the maker through which the in-game logic creates the interface.
void InstallIngameInterface();
