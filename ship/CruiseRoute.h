#pragma once
// A cruise's route: a ring of ports on a 256 x 256 pixel sea map with hazards
// drifting over it. It knows where the ship is and where it heads, sails it a
// little each tick at sea, burns the leg's fuel, tells what the ship met and
// warns of what lies ahead, and draws the map for the navigation window.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Orientation.h"
#include "ship/PortDock.h"
#include "ship/RouteHazard.h"

class ByteReader;
class ByteWriter;
class CRenderContext;
class CTexture;

// What Advance answers for one tick at sea.
enum RouteResult : int32_t {
  kRouteSailing = 0,
  kRouteHitIceBergs = 1,
  kRouteHitRocks = 2,
  kRouteLeftMap = 3,
  kRouteHitSquid = 4,
  kRouteArrived = 5,
  kRouteOutOfFuel = 6,
  kRouteAground = 8,
};
// What CheckDanger answers: the same codes, 7 for a storm near.
inline constexpr int32_t kRouteStormNear = 7;

// The ship's values the route sails by.
struct ShipSailing {
  float cruisingSpeed = 0.0f;
  float fuelConsumption = 0.0f;
};

// The map's layers and icons; each is the resource registry's, null when it
// did not load (that layer is then not drawn).
struct RouteMapTextures {
  CTexture* water = nullptr;
  CTexture* land = nullptr;  // its alpha marks land
  CTexture* ports = nullptr;
  CTexture* icons[kHazardTypeCount] = {};  // by hazard type
  CTexture* ship = nullptr;
  CTexture* range = nullptr;
};

class CruiseRoute {
 public:
  static constexpr uint8_t kRecordVersion = 2;
  // Closer than this many pixels the ship is at the port.
  static constexpr float kArrivalPixels = 8.0f;
  // The map is drawn at twice its 256 pixels; its box on the screen is this
  // wide and high from the (x, y) DrawMap is given.
  static constexpr float kDrawnMapSize = 512.0f;

  // False when the path is refused or the file cannot be read; the route then
  // holds the defaults (a home dock at the origin).
  bool Load(const std::string& routeFile);
  // The same from the route file's text.
  void LoadText(const std::string& routeFile, std::string_view text);
  // [RouteInfo] RouteDescription, without loading the route.
  static std::string GetDescription(const std::string& routeFile);
  void Clear();

  // Starts the leg to the port; answers the leg's length in miles.
  float StartLeg(int32_t portIndex);
  RouteResult Advance(float dt, const ShipSailing& ship);
  int32_t CheckDanger() const;
  float DistanceToNextPort() const;
  void Turn(float angle);
  void DrawMap(CRenderContext& context, float x, float y, float fuelConsumption) const;

  void Save(ByteWriter& out) const;
  // False for a newer version, a truncated record, a destination that is no
  // port of this route or a damaged hazard; nothing changes then.
  bool Load(ByteReader& in);

  const std::vector<std::unique_ptr<PortDock>>& GetPorts() const { return ports_; }
  const std::vector<std::unique_ptr<RouteHazard>>& GetHazards() const { return hazards_; }
  const std::string& GetName() const { return name_; }
  const std::string& GetFileName() const { return fileName_; }
  float GetMilesPerPixel() const { return milesPerPixel_; }
  float GetStormLevel() const { return stormLevel_; }
  int32_t GetDestination() const { return destination_; }
  TVector GetShipPosition() const { return heading_.position; }
  void SetShipPosition(float x, float y) { heading_.position = TVector(x, y, 0.0f); }
  const COrientation& GetHeading() const { return heading_; }
  void TurnTowards(float x, float y) { heading_.TurnTowards(TVector(x, y, 0.0f), true); }

  float fuel = 0.0f;
  RouteMapTextures textures;

 private:
  void LoadTextures(const std::string& water, const std::string& land, const std::string& ports);
  float MapDistanceTo(const MapPair& point) const;
  // The nearest hazard of the types the predicate picks (on equal distances the
  // later one), null when there is none.
  template <typename Pick>
  const RouteHazard* NearestHazard(Pick pick, float& distance) const;
  const RouteHazard* NearestObstacle(float& distance) const;
  void UpdateStormLevel();
  bool IsLand(float u, float v, uint8_t alphaAbove) const;
  void TurnTowardsPort(size_t index);

  std::vector<std::unique_ptr<PortDock>> ports_;
  std::vector<std::unique_ptr<RouteHazard>> hazards_;
  std::string name_;
  std::string fileName_;
  float milesPerPixel_ = 1.0f;
  float stormLevel_ = 0.0f;
  COrientation heading_;
  int32_t destination_ = 0;
  int32_t oldFuel_ = 0;
};
