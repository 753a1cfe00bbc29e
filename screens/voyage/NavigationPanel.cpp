/*
 * Builds the navigation panel once and runs it for one leg at a time. SetRoute supplies the leg
 * and Open records its starting fuel, which is the baseline for the price, the limits and the
 * final payment. Update turns the ship and changes the route's fuel directly while buttons are
 * held, but the cash stays untouched until Close settles the difference. Render draws the 2D
 * elements first and then the route map in a scene of its own.
 */
#include "screens/voyage/NavigationPanel.h"

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "ingame/IngameLogic.h"
#include "scene/RenderContext.h"
#include "screens/voyage/VoyagePanel.h"
#include "ui/UIButton.h"
#include "ui/UIContainerAdapter.h"
#include "ui/UIManager.h"
#include "ui/UISprite.h"
#include "ui/UITextField.h"

namespace {

CBoatProfile* Economy() {
  CIngameLogic* logic = GetIngameLogic();
  return logic != nullptr ? &logic->Profile() : nullptr;
}

}  // namespace

// The origin goes negative on a screen smaller than the layout: 1024 x 768 gives (112, 84), while
// 640 x 480 gives (-80, -60).
LayoutOrigin NavigationLayoutOrigin(uint32_t screenWidth, uint32_t screenHeight) {
  return {CentredOffset(screenWidth, 800), CentredOffset(screenHeight, 600)};
}

// With 400 units at the start and 600 now, the extra 200 cost 50.00. The fuel the leg came with is
// free.
float ExtraFuelPrice(float fuel, float openingFuel) { return (fuel - openingFuel) * kFuelUnitPrice; }

// Upward steps have the same size, so stepping down retraces them and stops at the opening fuel:
// 600, 500, 400, then 400 again when the leg began with 400.
float FuelAfterDown(float fuel, float openingFuel) { return fuel > openingFuel ? fuel - kFuelStep : fuel; }

float FuelAfterUp(float fuel, float openingFuel, double cash) {
  const bool affordable = cash >= static_cast<double>(ExtraFuelPrice(fuel, openingFuel));
  // The limit is tested before the step is added. With 400 at the start the limit is 1200, so 1100
  // becomes 1200 and 1200 stays. An opening fuel of zero makes the limit zero, and nothing can be
  // bought.
  return affordable && fuel < kFuelLimitFactor * openingFuel ? fuel + kFuelStep : fuel;
}

void CNavigationUI::OnAdded(bool addedNew) {
  CUIDragableElement::OnAdded(addedNew);
  PanelCorner corner;
  const PanelParts parts = OpenCentredPanel(*this, kArtFile, "Background", -1, corner);
  SoundIndex(kIngameRolloverSound);
  CGameWorld* world = GetGameWorld();
  const uint32_t width = world != nullptr ? world->GetScreenWidth() : 0;
  const uint32_t height = world != nullptr ? world->GetScreenHeight() : 0;
  // The rectangle is one row at the bottom of the screen: 0, 767, 1023, 767 for 1024 x 768.
  SetWindowRect(0, static_cast<int32_t>(height) - 1, static_cast<int32_t>(width) - 1, static_cast<int32_t>(height) - 1);
  origin_ = NavigationLayoutOrigin(width, height);
  // The elements are placed from the 800 x 600 origin, not from the corner OpenCentredPanel
  // returned, so origin_ has to be set before this call.
  AddElements(parts);
  ShowDistance();
  ShowFuel();
  openingFuel_ = 0.0f;
  ShowFuelSection(false);
  if (CUIManager* manager = GetLayerUIManager(*this)) manager->raiseActiveButtons = true;
  // A route may arrive before the window is pushed. SetRoute then only stores it, because the
  // elements do not exist yet, and the check below opens the panel for it.
  built_ = true;
  if (route_ != nullptr) Open();
}

void CNavigationUI::AddElements(const PanelParts& parts) {
  const int x0 = origin_.x;
  const int y0 = origin_.y;
  turnLeft_ = AddButton(parts, "TurnLeft", kTurnLeftId, x0, y0, kDownClickSound, kRolloverSound);
  turnRight_ = AddButton(parts, "TurnRight", kTurnRightId, x0 + 2, y0, kDownClickSound, kRolloverSound);
  close_ = AddButton(parts, "Close", kNavigationCloseId, x0 + 74, y0 + 519, kDownClickSound, kRolloverSound);
  fuelBackdrop_ = AddSprite(parts, "FuelBackground", -1, x0 + 28, y0 + 353);
  fuelDown_ = AddButton(parts, "MinusButton", kFuelDownId, x0 + 194, y0 + 472, kDownClickSound, kAltRolloverSound);
  fuelUp_ = AddButton(parts, "PlusButton", kFuelUpId, x0 + 142, y0 + 472, kDownClickSound, kAltRolloverSound);
  CUIManager* manager = parts.manager;
  // Without a manager the fields stay null. The display helpers accept null, so the rest of the
  // class needs no checks of its own.
  if (manager == nullptr) return;
  CFont* font = PanelFont(18, kPanelGreen, 1);
  fuelField_ = AddField(*manager, kFuelFieldId, font, x0 + 148, y0 + 361, x0 + 238, y0 + 390, true);
  costField_ = AddField(*manager, kFuelCostId, font, x0 + 148, y0 + 432, x0 + 238, y0 + 460, true);
  distanceField_ = AddField(*manager, kDistanceFieldId, font, x0 + 96, y0 + 139, x0 + 172, y0 + 162, true);
  distanceField_->SetSubmitOnEnter();
}

void CNavigationUI::SetRoute(CruiseRoute* route) {
  route_ = route;
  if (built_ && route_ != nullptr) Open();
}

// The panel is built once and opened again at each Set Sail.
void CNavigationUI::Open() {
  // The baseline is taken before ShowFuel runs, because the cost is computed from it. A newly
  // opened leg therefore shows a cost of $0.00.
  openingFuel_ = route_ != nullptr ? route_->fuel : 0.0f;
  ShowFuelSection(true);
  ShowFuel();
  DebugPrintf("Window: navigation\n");
}

void CNavigationUI::ShowFuelSection(bool shown) {
  const int32_t state = shown ? kUIStateNormal : kUIStateInactive;
  SetState(fuelBackdrop_, state);
  SetState(fuelField_, state);
  SetState(costField_, state);
  SetState(fuelDown_, state);
  SetState(fuelUp_, state);
}

void CNavigationUI::ShowFuel() {
  const float fuel = route_ != nullptr ? route_->fuel : 0.0f;
  // The display is in hundreds of units, so 600 units read as 6.00 and one step of a fuel button
  // changes the figure by 1.00.
  SetFieldText(fuelField_, PanelText("%.2f", static_cast<double>(fuel * 0.01f)));
  SetFieldText(costField_, PanelText("$%.2f", static_cast<double>(ExtraFuelPrice(fuel, openingFuel_))));
}

void CNavigationUI::ShowDistance() {
  const float distance = route_ != nullptr ? route_->DistanceToNextPort() : 0.0f;
  SetFieldText(distanceField_, PanelText("%.1f", static_cast<double>(distance)));
}

void CNavigationUI::Update(float dt) {
  CUIDragableElement::Update(dt);
  // The distance is refreshed before the route check, so a panel without a route shows 0.0 instead
  // of an old figure.
  ShowDistance();
  if (route_ == nullptr) return;
  // Turning goes by update and not by dt: ten updates with the button held turn the route by 0.5
  // in total. Holding both buttons cancels out.
  if (IsHeld(turnLeft_)) route_->Turn(-kTurnStep);
  if (IsHeld(turnRight_)) route_->Turn(kTurnStep);
  // Fuel is stepped before the close button is looked at, so a step made in this update is
  // included in what Close charges.
  StepFuel();
  CUIManager* manager = GetLayerUIManager(*this);
  const int32_t selected = manager != nullptr ? manager->GetSelectedId() : -1;
  if (selected == kNavigationCloseId) Close();
  // The clicked element goes back to its hover state. Left selected, it would be reported again in
  // the next update and Close would run repeatedly.
  if (selected >= 0 && manager != nullptr) manager->SetStateIfId(selected, kUIStateHover);
}

void CNavigationUI::StepFuel() {
  // The test repeats the one in FuelAfterDown so that the fields are rewritten only when the fuel
  // really drops.
  if (IsHeld(fuelDown_) && route_->fuel > openingFuel_) {
    route_->fuel = FuelAfterDown(route_->fuel, openingFuel_);
    ShowFuel();
  }
  CBoatProfile* economy = Economy();
  if (IsHeld(fuelUp_) && economy != nullptr) {
    const float before = route_->fuel;
    // The cash passed here does not shrink as fuel is bought, since payment waits for Close. That
    // is why the price of everything bought so far is compared with it, not the price of a single
    // step.
    route_->fuel = FuelAfterUp(before, openingFuel_, economy->cash);
    if (route_->fuel != before) ShowFuel();
  }
}

void CNavigationUI::Close() {
  CBoatProfile* economy = Economy();
  // Zero marks a leg that is already settled, so closing a second time charges nothing. For an
  // open leg, going from 400 to 600 units adds -50.00 to the cash.
  if (openingFuel_ != 0.0f && economy != nullptr) {
    economy->AddCash(static_cast<double>((route_->fuel - openingFuel_) * -kFuelUnitPrice));
  }
  openingFuel_ = 0.0f;
  ShowFuelSection(false);
  SetActive(false);
  DebugPrintf("Navigation: closed\n");
}

void CNavigationUI::Render(RenderContextService* context, CpuSurface*& lockedSurface) {
  if (IsHidden()) return;
  RasterizerService* rasterizer = context != nullptr ? context->GetRasterizer() : nullptr;
  if (rasterizer == nullptr) return;
  // The panel's picture is opaque, so the map goes over it, in the hole its
  // frame leaves.
  CUIActionLayer::Render(context, lockedSurface);
  // The 2D drawing may leave the back buffer locked, and it has to be unlocked before the scene
  // draws. The pointer belongs to the caller, so clearing it tells the caller that the lock is
  // gone.
  if (lockedSurface != nullptr) {
    rasterizer->UnlockBackBuffer();
    lockedSurface = nullptr;
  }
  auto* scene = dynamic_cast<CRenderContext*>(context);
  CIngameLogic* logic = GetIngameLogic();
  if (route_ == nullptr || scene == nullptr) return;
  // Without the game logic the map is still drawn, with a consumption of zero.
  const float consumption = logic != nullptr ? logic->GetShipSailing().fuelConsumption : 0.0f;
  // The map's images are drawn by the rasterizer, which draws only within a
  // scene; the level's depth is cleared so none of the ship hides the map.
  // The scene's viewport is the map's box: the fuel range grows with the
  // fuel bought and would otherwise spread over the panel and the screen's
  // border. The whole screen is the viewport again for what draws after.
  const float left = static_cast<float>(origin_.x + 263);
  const float top = static_cast<float>(origin_.y + 61);
  const float mapBox[6] = {left, top, 0.0f, left + CruiseRoute::kDrawnMapSize, top + CruiseRoute::kDrawnMapSize, 1.0f};
  scene->BeginScene(mapBox, nullptr, true);
  scene->Clear(true, false, 0xFF000000u);
  route_->DrawMap(*scene, left, top, consumption);
  scene->Flush();
  scene->EndScene();
  scene->SetCamera(nullptr, nullptr);
}

// The elements stand where they are drawn, not relative to the window
// rectangle along the screen's bottom edge, and a click shorter than a frame
// reaches them through its press and release events.
void CNavigationUI::HandleMouse(int x, int y, int leftButton) { CUIActionLayer::HandleMouse(x, y, leftButton); }

void CNavigationUI::HandleInput(const InputEvent& event) { CUIActionLayer::HandleInput(event); }
