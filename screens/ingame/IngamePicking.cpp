// The player's hand in the 3D view: right clicks open the inspection window
// of the structure or character under the cursor, a character picked up from
// its window follows the cursor over the current deck until a click drops it,
// placement clicks drop and turn a bought structure, and the wheel, six bar
// buttons and four keys move the camera.

#include "framework/Camera.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/InputEvent.h"
#include "framework/VirtualKeys.h"
#include "ingame/IngameLogic.h"
#include "level/GameLevel.h"
#include "mesh/MeshInstance.h"
#include "people/BoatCharacter.h"
#include "people/CharacterBehaviour.h"
#include "screens/ingame/DeckPicks.h"
#include "screens/ingame/IngameInterface.h"
#include "screens/ingame/KeyPoll.h"
#include "screens/ingame/TrashWindow.h"
#include "ship/Deck.h"
#include "ship/PlayerCamera.h"
#include "spatial/BoundedObject.h"
#include "spatial/Geometry.h"
#include "spatial/GenericIntersection.h"
#include "ui/UIContainerAdapter.h"

namespace {

constexpr float kWheelZoom = 4.0f;
constexpr float kCarryHeight = 1.8f;
constexpr float kDropHeight = 2.0f;
// The cursor art's frames: 0 hides the cursor, 1 is the arrow, 2 the hand
// that carries a character.
constexpr int kCursorArrow = 1;
constexpr int kCursorHand = 2;

CBoatCharacter* CharacterOf(CGameObject* object) {
  auto* character = dynamic_cast<CBoatCharacter*>(object);
  return character != nullptr && character->HasKind(kKindCharacter) ? character : nullptr;
}

// How far off the named pixel a steady pick must still find the person: at
// least the smaller, and the larger where some pixel of the figure allows it.
constexpr int kSteadyMargin = 2;
constexpr int kWideSteadyMargin = 4;
// Where across the figure's screen box a pixel is tried, the middle first.
constexpr float kFigureSpots[] = {0.5f, 0.3f, 0.7f};

}  // namespace

TVector CursorRayDirection(const TCamera& camera, float nx, float ny) {
  const float s = camera.tanHalfFov;
  return camera.frame.GetAxis(0) - camera.frame.GetAxis(1) * (nx * s) - camera.frame.GetAxis(2) * (ny * s);
}

void CIngameInterface::CentrePixel(float x, float y, float& nx, float& ny) const {
  uint32_t width = 0, height = 0;
  GetScreenSize(width, height);
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  const float m = w > h ? w : h;
  nx = m > 0.0f ? (2.0f * x - w) / m : 0.0f;
  ny = m > 0.0f ? (2.0f * y - h) / m : 0.0f;
}

// The view as drawn, rocked with the ship while the sway is on: a ray from the
// still camera would miss what the player sees by the rocking.
bool CIngameInterface::BuildCursorRay(float nx, float ny, TVector& start, TVector& direction, float& reach) const {
  TCamera view;
  if (!logic_.GetDrawnView(view)) return false;
  start = view.frame.GetPosition();
  direction = CursorRayDirection(view, nx, ny);
  reach = view.farPlane;
  return true;
}

bool CIngameInterface::CursorOnDeckLevel(float nx, float ny, float height, TVector& hit) const {
  CDeck* deck = logic_.Ship().GetDeck(static_cast<size_t>(logic_.Ship().GetViewedDeck()));
  const float floor = deck != nullptr ? deck->GetFloorHeight() : 0.0f;
  TVector start, direction;
  float reach = 0.0f;
  return BuildCursorRay(nx, ny, start, direction, reach) &&
         IntersectLinePlane(TVector(0.0f, 0.0f, floor + height), TVector(0.0f, 0.0f, 1.0f), start, direction, hit);
}

CNewObserverCam* CIngameInterface::ObserverCamera() const {
  CGameWorld* world = GetGameWorld();
  auto* level = world != nullptr ? dynamic_cast<CGameLevel*>(world->GetCurrentLevel()) : nullptr;
  return level != nullptr ? dynamic_cast<CNewObserverCam*>(level->GetCurrentGenericCamera()) : nullptr;
}

void CIngameInterface::SetCursorShape(int frame) {
  CGameWorld* world = GetGameWorld();
  if (world != nullptr && world->GetMouseCursor() != nullptr) world->GetMouseCursor()->SetShape(frame);
}

// ---------------------------------------------------------------- input

void CIngameInterface::HandleInput(const InputEvent& event) {
  if (IngameModalFlag() != 0 || frozen_ != 0) return;
  CUIActionLayer::HandleInput(event);
  if (logic_.paused) return;
  if (event.code == kInputWheel) {
    if (CNewObserverCam* camera = ObserverCamera()) camera->Zoom(event.value * kWheelZoom);
  }
  uint32_t width = 0, height = 0;
  GetScreenSize(width, height);
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  if (logic_.GetPlacing() == kPlacingActive) {
    HandlePlacementInput(event, w, h);
    return;
  }
  const bool aboveBar = event.y < h - kBarTopFromBottom;
  if (heldCharacter_ != kNoHeldCharacter) {
    if (event.code == kInputLeftPressed && aboveBar) DropCharacter(static_cast<int>(event.x), static_cast<int>(event.y));
    return;
  }
  if (event.code != kInputRightReleased) return;
  auto* object = dynamic_cast<CAnimatedObject*>(PickObjectUnderCursor(event.x, event.y));
  const char* name = object != nullptr ? object->GetDisplayName() : nullptr;
  DebugPrintf("Interface: picked '%s' at %d %d\n", name != nullptr ? name : (object != nullptr ? "?" : "nothing"),
              static_cast<int>(event.x), static_cast<int>(event.y));
  if (object != nullptr) object->OnSelected();
}

void CIngameInterface::HandlePlacementInput(const InputEvent& event, float width, float height) {
  if (event.code == kInputLeftPressed && event.y < height - kBarTopFromBottom &&
      !IsOnTrashCan(event.x, event.y, width, height)) {
    // A slow frame can hand over the pointer's last move and the click together,
    // before the structure has followed the pointer: it goes where the click is.
    logic_.FollowPointer();
    logic_.TryPlaceBuilding();
  }
  if (event.code == kInputRightReleased) logic_.RotatePlacement();
}

// ---------------------------------------------------------------- picking

int32_t CIngameInterface::PickDeck(const TVector& start, const TVector& end) const {
  CShip& ship = logic_.Ship();
  const int32_t current = ship.GetViewedDeck();
  for (int32_t i = current; i >= 0; --i) {
    CDeck* deck = ship.GetDeck(static_cast<size_t>(i));
    RayInfo ray(start, end);
    ray.Flags |= query_flags::kMeshRayTest;
    if (deck != nullptr && deck->RayTest(ray)) return i;
  }
  return current;
}

CGameObject* CIngameInterface::PickObjectUnderCursor(float x, float y) {
  CGameWorld* world = GetGameWorld();
  if (world == nullptr) return nullptr;
  DeckPicks picks(*world);
  return PickObjectUnderCursor(x, y, picks);
}

CGameObject* CIngameInterface::PickObjectUnderCursor(float x, float y, DeckPicks& picks) {
  float nx = 0.0f, ny = 0.0f;
  CentrePixel(x, y, nx, ny);
  TVector start, direction;
  float reach = 0.0f;
  if (!BuildCursorRay(nx, ny, start, direction, reach)) return nullptr;
  const TVector end = start + direction * reach;
  const int32_t index = PickDeck(start, end);
  CDeck* deck = index >= 0 ? logic_.Ship().GetDeck(static_cast<size_t>(index)) : nullptr;
  return deck != nullptr ? picks.Pick(index, *deck, start, end) : nullptr;
}

void CIngameInterface::ReportStandingPeople(float dt) {
  standingReportClock_ += dt;
  if (standingReportClock_ < 1.0f) return;
  standingReportClock_ = 0.0f;
  CDeck* deck = logic_.Ship().GetDeck(static_cast<size_t>(logic_.Ship().GetViewedDeck()));
  CGameWorld* world = GetGameWorld();
  if (deck == nullptr || world == nullptr) return;
  // Every pick of the report sees the same frame: the decks' objects are gathered once.
  DeckPicks picks(*world);
  ReportStandingOne(deck->Guests, "guest", *deck, picks);
  ReportStandingOne(deck->Staff, "crew", *deck, picks);
}

// A guest in its cabin stands inside the cabin's walls: a click there picks the cabin.
bool CIngameInterface::IsInsideABuilding(const TVector& point, const CDeck& deck) const {
  for (const uint32_t id : deck.Buildings) {
    const auto* building = dynamic_cast<const CBoundedObject*>(logic_.FindLiveObject(id));
    if (building != nullptr && BoxContainsPoint(building->Bounds, point)) return true;
  }
  return false;
}

bool CIngameInterface::PicksSteadily(int x, int y, const CGameObject* person, int margin, DeckPicks& picks) {
  const int offsets[][2] = {{0, 0}, {-margin, 0}, {margin, 0}, {0, -margin}, {0, margin}};
  for (const auto& [dx, dy] : offsets) {
    if (PickObjectUnderCursor(static_cast<float>(x + dx), static_cast<float>(y + dy), picks) != person) return false;
  }
  return true;
}

// The figure's pose moves between the log and the click, and its middle may
// fall between its limbs: of a few pixels across its screen box, the one where
// a pick furthest off still finds it. False where none does.
bool CIngameInterface::FindSteadyPixel(const CBoatCharacter& person, const ScreenArea& area, DeckPicks& picks,
                                       int& x, int& y) {
  ScreenBox rect;
  if (!ProjectFigure(person, area, rect)) return false;
  int best = 0;
  for (const float fy : kFigureSpots) {
    for (const float fx : kFigureSpots) {
      const int px = static_cast<int>(rect.left + (rect.right - rect.left) * fx);
      const int py = static_cast<int>(rect.top + (rect.bottom - rect.top) * fy);
      if (px < 0 || px >= area.width || py < 0 || py >= area.above) continue;
      const int margin = PicksSteadily(px, py, &person, kWideSteadyMargin, picks) ? kWideSteadyMargin
                         : PicksSteadily(px, py, &person, kSteadyMargin, picks) ? kSteadyMargin
                                                                          : 0;
      if (margin <= best) continue;
      best = margin;
      x = px;
      y = py;
      if (best == kWideSteadyMargin) return true;
    }
  }
  return best > 0;
}

// The screen box of the figure, lying or standing; a point at its place
// before it has bounds. False when it lies behind the eye.
bool CIngameInterface::ProjectFigure(const CBoatCharacter& person, const ScreenArea& area, ScreenBox& rect) const {
  const TBox& box = person.Bounds;
  const bool bounded = box.max.z > box.min.z;
  rect = ScreenBox{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
  for (int corner = 0; corner < (bounded ? 8 : 1); ++corner) {
    const TVector point = bounded ? TVector((corner & 1) != 0 ? box.max.x : box.min.x, (corner & 2) != 0 ? box.max.y : box.min.y,
                                            (corner & 4) != 0 ? box.max.z : box.min.z)
                                  : person.Placement.GetPosition();
    const TVector4 p = area.view.ProjectToScreen(point, static_cast<float>(area.width), static_cast<float>(area.height));
    if (p.w <= 0.0f) return false;
    rect.left = std::min(rect.left, p.x);
    rect.right = std::max(rect.right, p.x);
    rect.top = std::min(rect.top, p.y);
    rect.bottom = std::max(rect.bottom, p.y);
  }
  return true;
}

void CIngameInterface::ReportStandingOne(const std::vector<uint32_t>& people, const char* word, const CDeck& deck,
                                         DeckPicks& picks) {
  ScreenArea area;
  if (!logic_.GetDrawnView(area.view)) return;
  uint32_t width = 0, height = 0;
  GetScreenSize(width, height);
  area.width = static_cast<int>(width);
  area.height = static_cast<int>(height);
  area.above = area.height - static_cast<int>(kBarTopFromBottom);
  for (const uint32_t id : people) {
    CBoatCharacter* person = CharacterOf(logic_.FindLiveObject(id));
    if (person == nullptr || (person->GetState() != kStateInteracting && person->GetState() != kStateWaiting)) continue;
    const TBox& box = person->Bounds;
    const TVector middle = box.max.z > box.min.z ? (box.min + box.max) * 0.5f : person->Placement.GetPosition();
    if (IsInsideABuilding(middle, deck)) continue;
    // only where a right click on the logged pixel picks this person, not a
    // cabin it stands in or before
    int x = 0, y = 0;
    if (!FindSteadyPixel(*person, area, picks, x, y)) continue;
    DebugPrintf("Interface: %s standing at %d %d\n", word, x, y);
    return;
  }
}

// ---------------------------------------------------------------- carrying

void CIngameInterface::PickUpCharacter(uint32_t id) {
  CBoatCharacter* character = CharacterOf(logic_.FindLiveObject(id));
  if (character == nullptr) return;
  character->ResetActivity(true);
  heldCharacter_ = id;
  if (character->Mesh != nullptr) character->Mesh->PlayAnimation("flail", false);
  SetCursorShape(kCursorHand);
  DebugPrintf("Interface: carrying a character\n");
}

void CIngameInterface::DragCharacter(float dt) {
  (void)dt;
  CBoatCharacter* character = CharacterOf(logic_.FindLiveObject(heldCharacter_));
  CGameWorld* world = GetGameWorld();
  if (character == nullptr || world == nullptr || world->GetInputManager() == nullptr) {
    heldCharacter_ = kNoHeldCharacter;
    SetCursorShape(kCursorArrow);
    return;
  }
  float nx = 0.0f, ny = 0.0f;
  world->GetInputManager()->GetNormalizedCursorPos(nx, ny);
  TVector hit;
  if (!CursorOnDeckLevel(nx, ny, kCarryHeight, hit)) return;
  COrientation placement = character->Placement;
  placement.position = hit - TVector(0.0f, 0.0f, 1.0f);
  character->SetPlacement(placement);
  character->ChangeDeck(logic_.Ship().GetViewedDeck());
}

void CIngameInterface::DropCharacter(int x, int y) {
  CBoatCharacter* character = CharacterOf(logic_.FindLiveObject(heldCharacter_));
  heldCharacter_ = kNoHeldCharacter;
  SetCursorShape(kCursorArrow);
  if (character == nullptr) return;
  float nx = 0.0f, ny = 0.0f;
  CentrePixel(static_cast<float>(x), static_cast<float>(y), nx, ny);
  TVector hit;
  if (!CursorOnDeckLevel(nx, ny, kDropHeight, hit)) return;
  COrientation placement = character->Placement;
  placement.position = hit - TVector(0.0f, 0.0f, 1.0f);
  character->SetPosition(placement);
  character->Slip();
  DebugPrintf("Interface: dropped a character on deck %d\n", logic_.Ship().GetViewedDeck() + 1);
}

// ---------------------------------------------------------------- camera

namespace {
enum CameraMove { kTilt, kOrbit, kZoom };
}  // namespace

void CIngameInterface::TurnCamera(int32_t button, uint32_t key, int kind, float rate, float dt, CNewObserverCam* camera) {
  const int32_t state = ElementState(button);
  const bool held = state == kUIStatePressed || (key != 0 && KeyHeld(key));
  if (held && camera != nullptr) {
    if (kind == kTilt) camera->Tilt(rate * dt);
    if (kind == kOrbit) camera->Orbit(rate * dt);
    if (kind == kZoom) camera->Zoom(rate * dt);
  }
  if (!held && state != kUIStateHover && state != kUIStateInactive) SetElementState(button, kUIStateNormal);
}

void CIngameInterface::UpdateCameraButtons(float dt) {
  CNewObserverCam* camera = ObserverCamera();
  TurnCamera(bar_id::kRotateUp, vk::kHome, kTilt, 0.15707964f, dt, camera);
  TurnCamera(bar_id::kRotateDown, vk::kEnd, kTilt, -0.15707964f, dt, camera);
  TurnCamera(bar_id::kRotateLeft, vk::kInsert, kOrbit, -0.31415927f, dt, camera);
  TurnCamera(bar_id::kRotateRight, vk::kDelete, kOrbit, 0.31415927f, dt, camera);
  TurnCamera(bar_id::kZoomIn, 0, kZoom, 50.0f, dt, camera);
  TurnCamera(bar_id::kZoomOut, 0, kZoom, -50.0f, dt, camera);
}
