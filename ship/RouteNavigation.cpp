/*
 * Loads a route, shows it in a window made by an installed factory, and moves the voyage's state
 * to and from a saved record. A window belongs to the world's layer stack once pushed, so each
 * later use first looks for its layer there. Reading a record replaces the route before the port
 * index is checked, because the index must fit the new route's ports.
 */
#include "ship/RouteNavigation.h"

#include <algorithm>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/GameActionLayer.h"
#include "framework/GameWorld.h"

namespace {

// The local static is built on first use, so a factory can be installed even during static
// initialisation of another source file.
RouteMapWindowFactory& WindowFactory() {
  static RouteMapWindowFactory factory;
  return factory;
}

// Compares addresses only and does not dereference layer, which may belong to a window already
// destroyed.
bool IsOnLayerStack(CGameWorld& world, const CGameActionLayer* layer) {
  const std::vector<CGameActionLayer*>& layers = world.GetLayers();
  return std::find(layers.begin(), layers.end(), layer) != layers.end();
}

}  // namespace

void InstallRouteMapWindowFactory(RouteMapWindowFactory factory) { WindowFactory() = std::move(factory); }

CRouteNavigation::CRouteNavigation() = default;
CRouteNavigation::~CRouteNavigation() = default;

bool CRouteNavigation::LoadRoute(const std::string& routeFile) {
  route_ = std::make_unique<CruiseRoute>();
  if (routeFile.empty()) {
    route_->LoadText(routeFile, "");
    return true;
  }
  return route_->Load(routeFile);
}

const PortDock* CRouteNavigation::GetCurrentPort() const {
  if (!route_ || portIndex >= route_->GetPorts().size()) return nullptr;
  return route_->GetPorts()[portIndex].get();
}

CRouteMapWindow* CRouteNavigation::GetNavigationWindow() const {
  CGameWorld* world = GetGameWorld();
  if (windowLayer_ == nullptr || world == nullptr || !IsOnLayerStack(*world, windowLayer_)) return nullptr;
  return window_;
}

void CRouteNavigation::ShowNavigationMap(bool show) {
  CGameWorld* world = GetGameWorld();
  CRouteMapWindow* window = GetNavigationWindow();
  if (!show) {
    if (window != nullptr) window->GetLayer().SetActive(false);
    return;
  }
  if (world == nullptr) return;
  if (window != nullptr) {
    window->GetLayer().SetActive(true);
    // LoadRoute may have replaced the route object since the window was last shown, so the window
    // gets the current pointer again.
    window->SetRoute(route_.get());
    world->MoveLayerToTop(&window->GetLayer());
    return;
  }
  if (!WindowFactory()) return;
  std::unique_ptr<CRouteMapWindow> made = WindowFactory()();
  if (!made) return;
  made->SetRoute(route_.get());
  // From here the push below hands the window to the world; release() keeps the unique_ptr from
  // deleting it too.
  window_ = made.release();
  windowLayer_ = &window_->GetLayer();
  world->PushLayer(&window_->GetLayer());
}

void CRouteNavigation::SaveVoyageRecord(ByteWriter& out) const {
  out.U8(kRecordVersion);
  out.U32(state);
  out.U32(0);
  out.CString(route_ ? route_->GetFileName() : std::string());
  if (route_) {
    route_->Save(out);
  } else {
    // Without a route a default one is written, so the record keeps the same layout.
    CruiseRoute().Save(out);
  }
  out.U32(portIndex);
  out.F32(1.0f);
  out.U8(departureWarnings);
  out.F32(dockedCountdown);
  out.U32(lapCount);
}

bool CRouteNavigation::LoadVoyageRecord(ByteReader& in) {
  const uint8_t version = in.U8();
  if (!in.Ok() || version > kRecordVersion) return false;
  const uint32_t readState = in.U32();
  in.U32();
  const std::string routeFile = in.CString();
  if (!in.Ok() || readState >= kVoyageStateCount) return false;
  LoadRoute(routeFile);
  if (version >= 3 && !route_->Load(in)) return false;
  const uint32_t readPort = in.U32();
  in.F32();
  // Older records get fixed values for the fields they lack: a version 4 record supplies its
  // warnings but gets a countdown of 120 and 0 laps.
  const uint8_t readWarnings = version >= 4 ? in.U8() : 1;
  const float readCountdown = version >= 5 ? in.F32() : 120.0f;
  const uint32_t readLaps = version >= 6 ? in.U32() : 0;
  // An index equal to the port count is refused too, so a route without ports refuses any record.
  if (!in.Ok() || readPort >= route_->GetPorts().size()) return false;
  state = readState;
  portIndex = readPort;
  departureWarnings = readWarnings;
  dockedCountdown = readCountdown;
  lapCount = readLaps;
  return true;
}
