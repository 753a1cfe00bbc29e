#pragma once
// The two splash screens the program opens with: the publisher's animated
// logo, which hands over to the maker's logo, which hands over to the main
// menu. A click skips either; Esc also skips the maker's.
#include "framework/UIActionLayer.h"

class CArtSprite;

// What both splashes share: the art set, the logo centred in a 640 x 480
// frame and the invisible full-screen button (id 0) whose press ends them.
class CSplashLayerBase : public CUIActionLayer {
 public:
  ~CSplashLayerBase() override;

 protected:
  // False when the art set or its logo is missing; the splash then ends at
  // its first update rather than stand black.
  bool LoadLogo(const char* artSet, const char* logoEntry, int hotkey);
  bool ButtonPressed();
  CArtSprite* Logo() const { return logo_; }

 private:
  // Owned by the layer's art set.
  CArtSprite* logo_ = nullptr;
  CArtSprite* button_ = nullptr;
};

class CVRNHSplashScreenLogic final : public CSplashLayerBase {
 public:
  static constexpr const char* kArtSet = "data/ui/splashscreen/open.bin";
  static constexpr const char* kSound = "data/sounds/other/splash_varnholt.wav";

  void OnAdded(bool added) override;
  void Update(float dt) override;

 private:
  bool AtLastFrame() const;
  bool loaded_ = false;
};

class CSplashScreen final : public CSplashLayerBase {
 public:
  static constexpr const char* kArtSet = "data/ui/splashscreen/splashscreen.bin";
  static constexpr const char* kSound = "data/sounds/other/quill_splash.wav";
  static constexpr float kShowSeconds = 11.8f;

  void OnAdded(bool added) override;
  void Update(float dt) override;
  bool CapturesInput() override { return true; }
  float TimeLeft() const { return timeLeft_; }

 private:
  float timeLeft_ = kShowSeconds;
  bool loaded_ = false;
};
