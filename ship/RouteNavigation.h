#pragma once
// The voyage's side of its route: the route it sails (loaded from a route
// file), the current port, the navigation window that shows the map, and the
// voyage record of a saved game. The voyage derives from it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ship/CruiseRoute.h"

class ByteReader;
class ByteWriter;
class CGameActionLayer;

// The navigation window as the voyage drives it; the game screens implement
// it. The window is a layer of the world's stack, which owns it once pushed.
class CRouteMapWindow {
 public:
  virtual ~CRouteMapWindow() = default;
  virtual CGameActionLayer& GetLayer() = 0;
  virtual void SetRoute(CruiseRoute* route) = 0;
};

// Makes a new navigation window (its owner is the caller until it is pushed).
using RouteMapWindowFactory = std::function<std::unique_ptr<CRouteMapWindow>()>;
// An empty factory removes it; without one no window is shown.
void InstallRouteMapWindowFactory(RouteMapWindowFactory factory);

inline constexpr uint32_t kVoyageStateCount = 9;
inline constexpr uint32_t kNoSavedDeck = 999;

class CRouteNavigation {
 public:
  static constexpr uint8_t kRecordVersion = 6;

  CRouteNavigation();
  virtual ~CRouteNavigation();

  // Replaces the route by a new one read from the file (an empty name gives
  // the defaults). False when the file was refused or could not be read.
  bool LoadRoute(const std::string& routeFile);
  // The port at the port index; null without a route or beyond its ports.
  const PortDock* GetCurrentPort() const;
  void ShowNavigationMap(bool show);
  // The window while it is still on the world's layer stack, else null.
  CRouteMapWindow* GetNavigationWindow() const;

  void SaveVoyageRecord(ByteWriter& out) const;
  // False for a newer version, a truncated record, a state or port index out
  // of range or a refused route record. The route is replaced as soon as its
  // file name is read; the other fields change only when the whole record is good.
  bool LoadVoyageRecord(ByteReader& in);

  CruiseRoute* GetRoute() const { return route_.get(); }

  uint32_t state = 0;
  uint32_t portIndex = 0;
  uint32_t lapCount = 0;
  uint8_t departureWarnings = 1;
  uint32_t savedDeckIndex = kNoSavedDeck;
  float dockedCountdown = 0.0f;

 private:
  std::unique_ptr<CruiseRoute> route_;
  // The world owns the window's layer; this only remembers which it is, and
  // compares the layer's address with the stack before it touches the window.
  CRouteMapWindow* window_ = nullptr;
  const CGameActionLayer* windowLayer_ = nullptr;
};
