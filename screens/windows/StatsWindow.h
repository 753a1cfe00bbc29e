#pragma once
// The base of the small draggable windows that inspect one thing during play
// (the ship, a crew member, a building, a deck, a guest): the object shown,
// the quick-select buttons over the kind's list of recent objects, and the
// behaviours every kind shares: layout from its art set, scrolling, new
// content, Esc, and the camera focus toggle.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "framework/GameObject.h"
#include "framework/GameWorld.h"
#include "framework/Orientation.h"
#include "framework/Vector.h"
#include "screens/windows/QuickQueue.h"
#include "ui/UIDragableElement.h"

class CAnimatedObject;
class CArtSprite;
class CNewObserverCam;
class CUIButton;
class CUIButtonGroup;
class CUIListBox;
class CUISprite;

inline constexpr int32_t kStatsMoveUpId = 6;
inline constexpr int32_t kStatsMoveDownId = 7;
inline constexpr int32_t kStatsCloseId = 8;
inline constexpr int32_t kStatsContentId = 9;
inline constexpr int32_t kStatsTitleId = 10;
inline constexpr int32_t kFirstQuickButtonId = 100;
inline constexpr uint32_t kTextColour = 0xFFFF7F00u;

inline constexpr const char* kClickSound = "data/sounds/ui/downclick.wav";
inline constexpr const char* kCloseHoverSound = "data/sounds/ui/ingame_rollover.wav";
inline constexpr const char* kHoverSound = "data/sounds/ui/alt_rollover.wav";

// The player's observer camera when it is the current one; null otherwise.
CNewObserverCam* CurrentObserverCamera();

// The Focus button's camera: the first press saves the camera and points it
// at the target, the second puts the saved camera back.
struct CameraFollow {
  bool following = false;
  COrientation saved;

  // Without a camera the first press still starts following; the second
  // ends it only when keepWithoutCamera is false.
  void Toggle(const TVector& target, bool keepWithoutCamera);
  // Looks at the point and closes in by 0.9 of the distance to it.
  static void Aim(const TVector& target);
};

class CStatsWindow : public CUIDragableElement {
 public:
  CStatsWindow();
  ~CStatsWindow() override;

  // The number of statistics windows alive.
  static int32_t OpenCount();

  void OnAdded(bool addedNew) override;
  void Update(float dt) override;

  virtual void Refresh() {}
  virtual QuickQueue* GetQuickQueue() { return nullptr; }
  virtual size_t GetQuickQueueLimit() const { return kQuickQueueLimit; }

  void AddToQuickQueue(uint32_t id);
  // True when a quick-select button switched the window to another object.
  bool HandleQuickSelect(CUIButtonGroup& group);
  // Stale entries dropped, names as tooltips, the target's button selected,
  // the buttons without an entry hidden.
  void UpdateQuickButtons(CUIButtonGroup& group);

  uint32_t GetTarget() const { return target_; }
  void SetTarget(uint32_t id) { target_ = id; }
  // The target in the world; null when it is gone.
  CGameObject* FindTarget() const;
  CAnimatedObject* FindAnimatedTarget() const;

 protected:
  // Loads the art set, registers the sounds, stops the frame clearing and
  // places the window so that the first frame of "Background" is centred on
  // the back buffer. False when the art set cannot be loaded.
  bool LoadLayout(const char* artSet, std::initializer_list<const char*> sounds);
  CUIManager* Manager();
  CArtSprite* MakeSprite(const char* entry);
  CUISprite* AddSprite(CUIManager& to, int32_t id, const char* entry);
  CUIButton* AddButton(CUIManager& to, int32_t id, const char* entry, const char* tooltip, const char* clickSound,
                       const char* hoverSound);
  // MoveUp (6) and MoveDown (7).
  void AddScrollButtons();
  // The six buttons on "Quick1" to "Quick6" in a radio group added after them.
  CUIButtonGroup* AddQuickButtons(const char* clickSound);
  // A radio group, not yet added, for the kind's tabs.
  static CUIButtonGroup* NewRadioGroup();
  // A font of the cache with the windows' shadow and smoothing.
  static CFont* WindowFont(const char* face, int height, uint32_t colour, bool bold, int shadowX, int shadowY);
  CUIListBox* AddList(int32_t id, const char* face, int height, uint32_t colour, bool bold, int shadowY, int left,
                      int top, int right, int bottom, bool centred);

  // The next selected element of the layer (-1 when none).
  int32_t PollSelectedId();
  // A plain button back to its normal state.
  void PutBack(int32_t id);
  // Clears the list, adds the text, selects row 0 and shows it on top.
  static void ShowText(CUIListBox& list, const std::string& text);
  // MoveUp (6) or MoveDown (7) on the list; false when it did nothing.
  bool Scroll(CUIListBox& list, int32_t buttonId);
  static bool EscapePressed();

  bool firstRefreshDone_ = false;

 private:
  uint32_t target_ = kNoObjectId;
};

// The windows on one object of the ship (a crew member, a building, a
// guest): a row of tabs, the quick-select row, the content list, a still
// picture and the camera follow.
class CObjectStatsWindow : public CStatsWindow {
 public:
  CUIListBox* GetContent() const { return content_; }
  CUISprite* GetPicture() const { return picture_; }
  CUIButtonGroup* GetTabs() const { return tabs_; }
  CUIButtonGroup* GetQuickButtons() const { return quick_; }
  int32_t GetShownTab() const { return shownTab_; }
  const CameraFollow& GetFollow() const { return follow_; }

 protected:
  struct Tab {
    int32_t id;
    const char* entry;
    const char* tooltip;
  };
  // The sprites on "QuickSelectBackground" and "Background".
  void AddFrame();
  // The tabs in a radio group added after them.
  void AddTabs(std::initializer_list<Tab> tabs);
  // Frame -1 leaves the picture as it is.
  void SetPictureFrame(int32_t frame);
  // The first step of every refresh: the quick-select row brought in line.
  // Answers the target; null when there is none, and when it is gone the
  // window closes.
  CGameObject* BeginRefresh();
  // Focus (its id given), MoveUp, MoveDown and Close, as the staff and
  // building windows handle them; false when the tick ends at once (a
  // scroll that did nothing). Other ids do nothing.
  bool HandleCommonButton(int32_t id, int32_t focusId, const TVector& target);

  CUIButtonGroup* quick_ = nullptr;
  CUIButtonGroup* tabs_ = nullptr;
  CUIListBox* content_ = nullptr;
  CUISprite* picture_ = nullptr;
  int32_t shownTab_ = -1;
  CameraFollow follow_;
};

// The first layer of the world's stack (from the bottom) that is a window of
// that class, or a new one pushed onto it.
template <class Window>
Window* FindOrPushWindow(CGameWorld& world) {
  if (CStatsWindow::OpenCount() > 0) {
    for (CGameActionLayer* layer : world.GetLayers()) {
      if (auto* window = dynamic_cast<Window*>(layer); window != nullptr && !window->IsMarkedForDestroy()) return window;
    }
  }
  auto* window = new Window;
  world.PushLayer(window);
  return window;
}
