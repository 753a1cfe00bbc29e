#pragma once
// The navigation panel shown before each leg: the route map, the distance to
// the next port, the buttons that turn the ship's heading, and the fuel
// section where extra fuel for the leg is bought in steps of 100 units, up to
// three times what the leg comes with, paid when the panel is closed.
#include <cstdint>

#include "ship/RouteNavigation.h"
#include "ui/UIDragableElement.h"

class CUIButton;
class CUISprite;
class CUITextField;
struct PanelParts;

inline constexpr float kFuelStep = 100.0f;
inline constexpr float kFuelUnitPrice = 0.25f;
inline constexpr float kFuelLimitFactor = 3.0f;
inline constexpr float kTurnStep = 0.05f;

// The corner of the centred 800 x 600 layout.
struct LayoutOrigin {
  int32_t x = 0;
  int32_t y = 0;
};
LayoutOrigin NavigationLayoutOrigin(uint32_t screenWidth, uint32_t screenHeight);
// The price of the fuel bought above the leg's own.
float ExtraFuelPrice(float fuel, float openingFuel);
// One step of the held buttons: down while above the leg's fuel; up while the
// price so far is covered by the cash and the fuel is below the limit.
float FuelAfterDown(float fuel, float openingFuel);
float FuelAfterUp(float fuel, float openingFuel, double cash);

enum NavigationElement : int32_t {
  kTurnLeftId = 1,
  kTurnRightId = 2,
  kNavigationCloseId = 3,
  kFuelDownId = 4,
  kFuelUpId = 5,
  kFuelFieldId = 10,
  kFuelCostId = 11,
  kDistanceFieldId = 12,
};

class CNavigationUI final : public CUIDragableElement, public CRouteMapWindow {
 public:
  static constexpr const char* kArtFile = "data/ui/NavigationUI/NavigationUI.bin";

  void OnAdded(bool addedNew) override;
  void Update(float dt) override;
  void Render(RenderContextService* context, CpuSurface*& lockedSurface) override;
  void HandleMouse(int x, int y, int leftButton) override;
  void HandleInput(const InputEvent& event) override;
  const char* GetName() const override { return "<Navigation>"; }

  CGameActionLayer& GetLayer() override { return *this; }
  // A new route or a new leg: the fuel section opens for it.
  void SetRoute(CruiseRoute* route) override;
  void Open();

  float GetOpeningFuel() const { return openingFuel_; }
  LayoutOrigin GetOrigin() const { return origin_; }

 private:
  void AddElements(const PanelParts& parts);
  void ShowFuelSection(bool shown);
  void ShowFuel();
  void ShowDistance();
  void StepFuel();
  void Close() override;

  CruiseRoute* route_ = nullptr;
  CUISprite* fuelBackdrop_ = nullptr;
  CUITextField* fuelField_ = nullptr;
  CUITextField* costField_ = nullptr;
  CUITextField* distanceField_ = nullptr;
  CUIButton* fuelDown_ = nullptr;
  CUIButton* fuelUp_ = nullptr;
  CUIButton* turnLeft_ = nullptr;
  CUIButton* turnRight_ = nullptr;
  CUIButton* close_ = nullptr;
  float openingFuel_ = 0.0f;
  LayoutOrigin origin_;
  bool built_ = false;
};
