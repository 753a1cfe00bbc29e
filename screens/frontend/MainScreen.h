/*
 * Declares the screen that owns the five page objects and carries the menu state they share.
 * Button names reach the `...Button` methods, which act on a page object or move the state machine
 * with SetState. The pages see the screen through FrontEndPageHost, while modal questions run
 * through FollowDialog: a dialog writes its answer into a field here, and the handler acts on it
 * when it is called again.
 */
#pragma once
// The front end: one 3D scene (water, dolphins, an open book) with the title,
// the main and play menus, the options panel and the book's pages, run as a
// state machine whose menus open and close with short transitions.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "screens/frontend/BoatCoursePage.h"
#include "screens/frontend/CareerPage.h"
#include "screens/frontend/ChallengePage.h"
#include "screens/frontend/FrontEndPageHost.h"
#include "screens/frontend/LoadGamePage.h"
#include "screens/frontend/ProfilePage.h"
#include "ui/3d/3DUIActionLayer.h"

class C3DUIElement;

// The book's pages as ShowBookPage numbers them.
enum BookPage : int32_t {
  // The enum is unscoped, so its values pass straight into the int32_t page parameters of
  // ShowBookPage and ShowPageElements. The compiler therefore won't notice a menu state passed
  // where a page is meant.
  kBookNoPage = 0,
  kBookCredits = 1,
  kBookProfiles = 2,
  kBookLoadGame = 3,
  kBookBoatAndCourse = 4,
  kBookCareer = 5,
  kBookChallenge = 6,
};

inline constexpr float kMenuTransitionSeconds = 0.4f;
inline constexpr float kTitleTransitionSeconds = 1.0f;
inline constexpr float kAmbientRatePerSecond = 0.105f;
inline constexpr float kCreditsLinesPerSecond = 0.75f;
inline constexpr int kCreditsMaxLines = 5000;

bool IsMenuTransitionState(int32_t state);

// An open dialog holds the addresses of confirmation_, or of nameEntry_ and enteredName_, so the
// screen has to stay alive and in place until the dialog has answered.
class CMainScreen : public C3DUIActionLayer, public FrontEndPageHost {
 public:
  static constexpr const char* kScenePath = "data/ui/Shell/UI.mesh";
  static constexpr const char* kCreditsPath = "data/CHALLENGE/Credits.ini";

  explicit CMainScreen(bool title);
  ~CMainScreen() override;

  void OnAdded(bool added) override;
  void Update(float dt) override;
  void HandleInput(const InputEvent& event) override;
  void Render(RenderContextService* context, CpuSurface*& lockedSurface) override;

  void SetState(int32_t state, int32_t target) override;
  void ShowBookPage(int32_t page, bool showOk, bool showBack);
  void UpdateAmbientAnimations(float dt);
  int GetSelectionIndex() const;

  int32_t GetState() const override { return state_; }
  bool IsLeaving() const override { return IsMarkedForDestroy(); }
  int32_t GetTarget() const { return target_; }
  float GetTransitionTimer() const { return timer_; }
  int32_t GetAmbientIndex() const { return ambientIndex_; }
  int32_t& ConfirmationState() { return confirmation_; }
  int32_t& NameEntryState() { return nameEntry_; }
  // The raw buffer holds kMaxProfileName characters and a terminator, 31 bytes. Whoever writes
  // here must leave the terminator, because HandleNewProfile reads it as a C string.
  char* EnteredName() { return enteredName_; }
  const CProfilePage& Profiles() const { return profiles_; }
  const CLoadGamePage& SavedGames() const { return savedGames_; }
  const CChallengePage& Challenges() const { return challenges_; }
  // The one page getter that allows changes; the other page getters return const references.
  CCareerPage& Career() { return career_; }

  // Element helpers: each is skipped when the element is missing.
  C3DUIElement* Find(const char* name) const;
  void SetElementState(const char* name, int32_t state) const override;
  // Starts the element's animation at its start or end; false when missing.
  bool StartAnimation(const char* element, const char* animation, bool atEnd, float rate) const;

  void FillOptionsPage();
  // With volumesOnly the method stops after the sliders, leaving every display setting as it was.
  void ApplyOptions(bool volumesOnly);
  void OpenAgainAfterRefusedStart();
  void HandleNewProfile();
  void HandleDeleteProfile();
  void ShowBoatDescription() override { boatCourse_.ShowBoatDescription(GetScene()); }
  void ShowCourseDescription() override { boatCourse_.ShowCourseDescription(GetScene()); }
  int32_t GetBoatIndex() const override { return boatCourse_.GetBoatIndex(); }
  int32_t GetCourseIndex() const override { return boatCourse_.GetCourseIndex(); }
  void SetBoatIndex(int32_t boat) override { boatCourse_.SetBoatIndex(boat); }
  void SetCourseIndex(int32_t course) override { boatCourse_.SetCourseIndex(course); }
  const std::vector<int32_t>& GetCourses() const override { return boatCourse_.GetCourses(); }
  void ShowCareerPage(bool show) const override;
  void ShowPageElements(int32_t page) const;
  bool StartChosenGame(const StartedGameSettings& settings) override {
    return boatCourse_.StartChosenGame(settings, *this);
  }
  bool StartGame(const NewGameChoice& choice, const StartedGameSettings& settings) override;
  bool LoadGame(const std::string& path, const StartedGameSettings& settings) override;
  void ShowNotice(const char* text) const override;
  // `answer` drives the exchange: idle opens the dialog, waiting holds the page, and any other
  // value is the reply. On false the caller must act on the reply and set it back to idle, or the
  // dialog can't be opened again.
  bool FollowDialog(int32_t& answer, const char* button, const char* list, const std::function<void()>& open);

 private:
  void EnterState(int32_t state);
  void EnterOptions();
  void EnterCredits();
  // The handler is a pointer to member, so each button method passed here must keep the same
  // signature.
  void HandleSelected(const std::vector<const char*>& names, void (CMainScreen::*act)(const std::string&));
  void MainMenuButton(const std::string& name);
  void PlayMenuButton(const std::string& name);
  void OptionsButton(const std::string& name);
  void CreditsButton(const std::string& name);
  void ProfilesButton(const std::string& name);
  void BoatCourseButton(const std::string& name) { boatCourse_.Press(name, GetScene(), *this); }
  void LoadGameButton(const std::string& name);
  void ChallengeButton(const std::string& name);
  void HandleDeleteSavedGame();
  void AskYesNo();
  FrontEndGameStarter* Starter() const;
  // The menu goes once a game has started; a refusal that came after the
  // world was cleared for the game opens the menu again.
  bool LeaveIfStarted(const FrontEndGameStarter& starter, bool started);
  void UpdatePage(float dt);
  void ScrollCredits(float dt);
  void StartMenuMusic();
  void ShowOptionsPanel(bool shown) const;
  void PutAwayClosedBook() const;
  void Leave(bool quit);

  // Without a default initialiser, this must be set by the constructor before GetState is called.
  int32_t state_;
  int32_t target_ = -1;
  float timer_ = 0.0f;
  int32_t ambientIndex_ = -1;
  float ambientLeft_ = 0.0f;
  // AskYesNo points each yes/no dialog at this one field, so only one such question may be open at
  // a time.
  int32_t confirmation_ = 2;
  int32_t nameEntry_ = 2;
  char enteredName_[kMaxProfileName + 1] = {};
  CProfilePage profiles_;
  CLoadGamePage savedGames_;
  CChallengePage challenges_;
  CCareerPage career_;
  CBoatCoursePage boatCourse_;
  bool stopWalk_ = false;
  bool drawn_ = false;
  bool pressSeen_ = false;
};
