#pragma once
// The camera through which the player watches and builds the ship. It looks
// down on the current deck and never flies free: keys and the screen edges pan
// it, the zoom keys move it along its view, the screens orbit and tilt it about
// the point it looks at, and every move keeps that point over the decks and
// the camera between 15 and 400 metres from the viewed deck.
#include <cstdint>

#include "framework/Box.h"
#include "level/GenericCam.h"

// What the camera needs of the ship: the viewed deck's floor height and the
// box around all decks.
class PlayerCameraShipView {
 public:
  virtual ~PlayerCameraShipView() = default;
  virtual float GetViewedFloorHeight() const = 0;
  virtual TBox GetDecksBox() const = 0;
};

// Which ways the player pans this tick.
struct CameraPanInput {
  bool left = false;
  bool right = false;
  bool up = false;
  bool down = false;
  bool Any() const { return left || right || up || down; }
};

inline constexpr uint32_t kPlayerCameraType = 1001;

class CNewObserverCam : public CObserverCam {
 public:
  static constexpr float kNearest = 15.0f;
  static constexpr float kFarthest = 400.0f;
  static constexpr float kKeyZoom = 10.0f;

  CNewObserverCam();

  void SetPose(const COrientation& frame, float viewAngle, uint32_t mode, float damping, uint8_t flag);
  // The same with the view angle this camera was last posed with.
  void SetPose(const COrientation& frame, uint32_t mode, float damping, uint8_t flag) override {
    SetPose(frame, defaultViewAngle_, mode, damping, flag);
  }
  // Without a ship view the floor is at height 0 and the camera is not held
  // over any decks. The view must outlive the camera or be reset to null.
  void SetShipView(const PlayerCameraShipView* ship) { ship_ = ship; }

  void FocusOn(const TVector& point);
  void Zoom(float amount);
  void Orbit(float angle);
  void Tilt(float angle);
  float GetFocusDistance() const;

  // One tick: dt is simulated time; the camera moves by real time.
  void UpdateCamera(const COrientation& focus, float dt, CControlInterface* input, CMeshInstance* follow) override;
  uint32_t GetCameraType() const override { return kPlayerCameraType; }
  void HandleInput(const InputEvent& event) override;
  // The pan and the limits for one real-time step.
  void Pan(const CameraPanInput& input, float dt);

  const TBox& GetCameraBounds() const { return cameraBounds_; }
  float GetDefaultViewAngle() const { return defaultViewAngle_; }

 private:
  float FloorHeight() const { return ship_ ? ship_->GetViewedFloorHeight() : 0.0f; }
  bool IsHorizontal() const { return view.frame.GetAxis(0).z == 0.0f; }
  // Where the line of sight meets the viewed deck's floor plane.
  TVector FocusPoint() const;
  void ConstrainToShip();

  TBox cameraBounds_;
  float defaultViewAngle_ = kCameraWideAngle;
  const PlayerCameraShipView* ship_ = nullptr;
};

// The arrow keys and the cursor at the screen's edges, from the world's input.
CameraPanInput ReadCameraPanInput();
