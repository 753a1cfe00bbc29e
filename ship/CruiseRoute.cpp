/*
 * Reads a cruise's ports, hazards, scale and map textures from a route file's text, then moves the
 * ship over the map and answers what it met. Positions are kept in map pixels and lengths are
 * answered in miles, with milesPerPixel_ converting between them. StartLeg picks the destination
 * and places the ship, Advance moves hazards and ship tick by tick, and CheckDanger and
 * DistanceToNextPort only look at the state left behind. A saved record holds neither ports nor
 * textures, so the route file has to be loaded before the record.
 */
#include "ship/CruiseRoute.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/ResourceRegistry.h"
#include "render/Texture.h"
#include "scene/RenderContext.h"
#include "ship/RouteIni.h"

namespace {

constexpr const char* kRouteInfo = "RouteInfo";
constexpr uint32_t kMapBlendMode = 768;
// The order must follow the hazard type numbers: LoadTextures puts entry i into icons[i], and
// DrawMap picks the icon by hazard->type.
constexpr const char* kIconFiles[kHazardTypeCount] = {
    "data/textures/routes/GenericWeather.tga", "data/textures/routes/GenericIcebergs.tga",
    "data/textures/routes/GenericRocks.tga", "data/textures/routes/GenericSquid.tga"};
constexpr const char* kShipIconFile = "data/textures/routes/GenericBoat.tga";
constexpr const char* kRangeFile = "data/textures/routes/GenericRange.tga";

// A count from the file, held to what a 256-pixel map can show, so that a
// damaged file cannot make the route allocate without end.
int32_t LimitedCount(int32_t count, const char* what) {
  constexpr int32_t kMostEntries = 1000;
  // A negative count passes through unchanged; the loops in LoadText then run zero times.
  if (count <= kMostEntries) return count;
  DebugPrintf("CruiseRoute: %d %s cut to %d\n", count, what, kMostEntries);
  return kMostEntries;
}

// Null for no world, no registry, an empty path or a resource that is no image; DrawMap tests for
// that before it draws.
CTexture* LoadMapTexture(const std::string& path) {
  CGameWorld* world = GetGameWorld();
  CResourceRegistry* registry = world ? world->GetResourceRegistry() : nullptr;
  if (registry == nullptr || path.empty()) return nullptr;
  const ResourceHandle handle = registry->GetIndex(path.c_str());
  // The name comes from the route file: only an image may be taken for a layer.
  const uint32_t type = registry->GetType(handle) & kResourceTypeMask;
  if (type != kResourceTexture && type != kResourceTarga) return nullptr;
  auto* texture = static_cast<CTexture*>(registry->GetObject(handle));
  if (texture != nullptr) texture->SetBlendMode(kMapBlendMode, 0, 0, true);
  return texture;
}

float TextureWidth(const CTexture* texture) {
  return texture && texture->bitmap ? static_cast<float>(texture->bitmap->width) : 0.0f;
}

bool IsObstacle(const RouteHazard& hazard) { return hazard.type != kHazardWeather; }

// Callers pass only what NearestObstacle found, so weather does not get here.
RouteResult CollisionOf(int32_t type) {
  switch (type) {
    case kHazardIceBergs:
      return kRouteHitIceBergs;
    case kHazardRocks:
      return kRouteHitRocks;
    default:
      return kRouteHitSquid;
  }
}

}  // namespace

void CruiseRoute::Clear() {
  ports_.clear();
  hazards_.clear();
  name_.clear();
}

// The text is parsed even after a failed read, so the ports and hazards of an earlier route do not
// stay behind.
bool CruiseRoute::Load(const std::string& routeFile) {
  std::string text;
  const bool read = ReadConfinedIniText(routeFile, "CruiseRoute", true, text);
  LoadText(routeFile, text);
  return read;
}

void CruiseRoute::LoadText(const std::string& routeFile, std::string_view text) {
  Clear();
  fileName_ = routeFile;
  const int32_t portCount = LimitedCount(IniTextInt(text, kRouteInfo, "NumberOfPorts", ""), "ports");
  const int32_t hazardCount = LimitedCount(IniTextInt(text, kRouteInfo, "NumHazards", "0"), "hazards");
  name_ = IniTextString(text, kRouteInfo, "RouteName", "");
  // A missing or senseless scale would send every move to infinity.
  milesPerPixel_ = 1.0f;
  const float scale = IniTextFloat(text, kRouteInfo, "MilesPerPixel", "");
  if (scale > 0.0f && std::isfinite(scale)) milesPerPixel_ = scale;
  LoadTextures(IniTextString(text, kRouteInfo, "WaterTextureName", "data/textures/routes/standardwater.tga"),
               IniTextString(text, kRouteInfo, "LandTextureName", "data/textures/routes/route1/Route1Land.tga"),
               IniTextString(text, kRouteInfo, "PortsTextureName", "data/textures/routes/route1/Route1Ports.tga"));
  // The home dock is always entry 0 and NumberOfPorts does not count it: with NumberOfPorts=3 the
  // ring has four entries, and [Port1] is index 1.
  ports_.push_back(std::make_unique<PortDock>());
  ports_.back()->ReadSection(text, "DockInfo");
  char section[32];
  for (int32_t i = 1; i <= portCount; ++i) {
    std::snprintf(section, sizeof(section), "Port%d", i);
    ports_.push_back(std::make_unique<PortDock>());
    ports_.back()->ReadSection(text, section);
  }
  for (int32_t i = 1; i <= hazardCount; ++i) {
    hazards_.push_back(std::make_unique<RouteHazard>());
    hazards_.back()->ReadSection(text, i);
    hazards_.back()->Reset();
  }
  // With the dock alone there is no other port to turn to. The position comes first because the
  // direction to port 1 depends on it.
  if (ports_.size() >= 2) {
    SetShipPosition(ports_[0]->position.x, ports_[0]->position.y);
    TurnTowardsPort(1);
  }
}

std::string CruiseRoute::GetDescription(const std::string& routeFile) {
  std::string text;
  ReadConfinedIniText(routeFile, "CruiseRoute", true, text);
  return IniTextString(text, kRouteInfo, "RouteDescription", "", 2048);
}

// Every slot is assigned, with null where a load failed, so no texture of an earlier route
// remains.
void CruiseRoute::LoadTextures(const std::string& water, const std::string& land, const std::string& ports) {
  textures.water = LoadMapTexture(water);
  textures.land = LoadMapTexture(land);
  textures.ports = LoadMapTexture(ports);
  for (int32_t type = 0; type < kHazardTypeCount; ++type) textures.icons[type] = LoadMapTexture(kIconFiles[type]);
  textures.ship = LoadMapTexture(kShipIconFile);
  textures.range = LoadMapTexture(kRangeFile);
}

float CruiseRoute::MapDistanceTo(const MapPair& point) const {
  return std::hypot(point.x - heading_.position.x, point.y - heading_.position.y);
}

template <typename Pick>
const RouteHazard* CruiseRoute::NearestHazard(Pick pick, float& distance) const {
  const RouteHazard* nearest = nullptr;
  for (const auto& hazard : hazards_) {
    if (!pick(*hazard)) continue;
    const float d = MapDistanceTo(hazard->position);
    // The null test takes the first match whatever value distance came in with. Without a match
    // distance is left as it was, so callers test the pointer first.
    if (nearest == nullptr || d <= distance) {
      nearest = hazard.get();
      distance = d;
    }
  }
  return nearest;
}

const RouteHazard* CruiseRoute::NearestObstacle(float& distance) const { return NearestHazard(IsObstacle, distance); }

void CruiseRoute::UpdateStormLevel() {
  float distance = 0.0f;
  const RouteHazard* storm = NearestHazard([](const RouteHazard& h) { return !IsObstacle(h); }, distance);
  if (storm == nullptr) {
    stormLevel_ = 0.0f;
    return;
  }
  // The level falls evenly from 1 at the storm's centre to 0 at 1.5 times its size. For size 100,
  // 30 pixels off at 2.5 miles per pixel: 75 / 150 = 0.5, so the level is 0.5.
  const float ratio = distance * milesPerPixel_ / (1.5f * storm->size);
  // A storm of no size (0 / 0) is no storm.
  stormLevel_ = std::isnan(ratio) ? 0.0f : 1.0f - std::clamp(ratio, 0.0f, 1.0f);
}

// A higher alphaAbove demands more solid land: Advance grounds the ship above 128, while
// CheckDanger already warns above 64. Without a land layer there is no land.
bool CruiseRoute::IsLand(float u, float v, uint8_t alphaAbove) const {
  if (textures.land == nullptr) return false;
  uint8_t texel[4];
  float uv[2] = {u, v};
  textures.land->GetTexel(texel, uv, 0);
  return texel[3] > alphaAbove;
}

// The index wraps round the ring, so 4 in a ring of four means the home dock. The ring must not be
// empty, or the remainder divides by zero.
void CruiseRoute::TurnTowardsPort(size_t index) {
  const MapPair& target = ports_[index % ports_.size()]->position;
  TurnTowards(target.x, target.y);
}

// The leg begins at the old destination, wherever the ship was: with destination_ 1, StartLeg(2)
// puts it at port 1 and heads for port 2.
float CruiseRoute::StartLeg(int32_t portIndex) {
  for (auto& hazard : hazards_) hazard->Reset();
  if (ports_.empty()) return 0.0f;
  const size_t count = ports_.size();
  const PortDock& current = *ports_[static_cast<size_t>(destination_) % count];
  SetShipPosition(current.position.x, current.position.y);
  destination_ = static_cast<int32_t>(static_cast<uint32_t>(portIndex) % count);
  TurnTowardsPort(static_cast<size_t>(destination_));
  // The ship starts 8 pixels out along its heading and the length is measured from there: ports
  // 100 pixels apart at 2 miles per pixel answer 184 miles, not 200.
  heading_.position = heading_.position + heading_.GetAxis(0) * kArrivalPixels;
  heading_.position.z = 0.0f;
  return MapDistanceTo(ports_[static_cast<size_t>(destination_)]->position) * milesPerPixel_;
}

RouteResult CruiseRoute::Advance(float dt, const ShipSailing& ship) {
  const float t = dt / milesPerPixel_;
  for (auto& hazard : hazards_) hazard->Move(t);
  UpdateStormLevel();

  // Speed 20 over dt 0.5 gives 3 miles; with a consumption of 2 that burns 6 fuel, and at 1.5
  // miles per pixel the ship moves 2 pixels.
  const float miles = ship.cruisingSpeed * dt * 0.3f;
  fuel -= ship.fuelConsumption * miles;
  // Burning the tank to exactly 0 still allows this move. Below 0 the ship stays where it is,
  // though hazards and storm level have already advanced.
  if (fuel < 0.0f) {
    fuel = 0.0f;
    return kRouteOutOfFuel;
  }
  heading_.position = heading_.position + heading_.GetAxis(0) * (miles / milesPerPixel_);
  heading_.position.z = 0.0f;

  // Arrival is tested before the edge, land and obstacles, so a port lying on land can still be
  // reached.
  if (!ports_.empty()) {
    const size_t count = ports_.size();
    const PortDock& port = *ports_[static_cast<size_t>(destination_) % count];
    if (MapDistanceTo(port.position) < kArrivalPixels) {
      SetShipPosition(port.position.x, port.position.y);
      // Only the heading turns to the following port; destination_ stays, because StartLeg takes
      // it as the point of departure.
      TurnTowardsPort(static_cast<size_t>(destination_) + 1);
      return kRouteArrived;
    }
  }
  const float x = heading_.position.x;
  const float y = heading_.position.y;
  // Leaving the map is ruled out first, which keeps the land lookup below within 0 to 1. Its v
  // runs against y: y = 255 reads v = 0.
  if (x < 0.0f || y < 0.0f || x > 255.0f || y > 255.0f) return kRouteLeftMap;
  if (IsLand(x / 256.0f, (255.0f - y) / 256.0f, 128)) return kRouteAground;
  float distance = 0.0f;
  const RouteHazard* obstacle = NearestObstacle(distance);
  // A hit needs less than half the obstacle's size, and CheckDanger warns within the full size.
  // For size 40 at 2 miles per pixel that is 10 and 20 pixels.
  if (obstacle != nullptr && distance * milesPerPixel_ / obstacle->size < 0.5f) return CollisionOf(obstacle->type);
  return kRouteSailing;
}

int32_t CruiseRoute::CheckDanger() const {
  const float x = heading_.position.x;
  const float y = heading_.position.y;
  if (x < 5.0f || y < 5.0f || x > 250.0f || y > 250.0f) return kRouteLeftMap;
  float distance = 0.0f;
  const RouteHazard* obstacle = NearestObstacle(distance);
  if (obstacle != nullptr && distance * milesPerPixel_ / obstacle->size < 1.0f) return CollisionOf(obstacle->type);
  const TVector forward = heading_.GetAxis(0);
  float px = x;
  // py is already in the texture's direction, so a step forward subtracts forward.y: from y = 100
  // with forward (0, 1) the probes read 154, 153 and 152.
  float py = 255.0f - y;
  for (int probe = 0; probe < 3; ++probe) {
    px += forward.x;
    py -= forward.y;
    if (IsLand(px / 256.0f, py / 256.0f, 64)) return kRouteAground;
  }
  return stormLevel_ > 0.05f ? kRouteStormNear : kRouteSailing;
}

// Measured to the edge of the arrival circle, and 0 inside it: 20 pixels at 3 miles per pixel give
// 60 - 24 = 36 miles.
float CruiseRoute::DistanceToNextPort() const {
  if (ports_.empty()) return 0.0f;
  const PortDock& port = *ports_[static_cast<size_t>(destination_) % ports_.size()];
  return std::max(0.0f, MapDistanceTo(port.position) * milesPerPixel_ - kArrivalPixels * milesPerPixel_);
}

void CruiseRoute::Turn(float angle) { heading_.matrix.RotateAboutAxis(TVector(0.0f, 0.0f, 1.0f), angle); }

void CruiseRoute::DrawMap(CRenderContext& context, float x, float y, float fuelConsumption) const {
  for (CTexture* layer : {textures.water, textures.land, textures.ports}) {
    if (layer != nullptr) context.DrawScreenImage(x + 255.0f, y + 255.0f, layer, 2.0f, 1.0f, 0.0f, 0.0f, 1.0f);
  }
  for (const auto& hazard : hazards_) {
    const MapPair& p = hazard->position;
    CTexture* icon = textures.icons[hazard->type];
    const float width = TextureWidth(icon);
    // A width of 0 means there is no icon to draw, and would also divide by zero in the scale
    // below.
    if (p.x < 0.0f || p.y < 0.0f || p.x >= 256.0f || p.y >= 256.0f || width == 0.0f) continue;
    context.DrawScreenImage(x + 2.0f * p.x, y + 2.0f * p.y, icon, hazard->size * 4.0f / (width * milesPerPixel_),
                            1.0f, 0.0f, 0.0f, 1.0f);
  }
  const float shipWidth = TextureWidth(textures.ship);
  if (shipWidth == 0.0f) return;
  const float sx = x + 2.0f * heading_.position.x;
  const float sy = y + 2.0f * heading_.position.y;
  const float rangeWidth = TextureWidth(textures.range);
  if (rangeWidth > 0.0f && fuelConsumption > 0.0f) {
    // Fuel divided by consumption is the miles left, as in Advance. Fuel 100 at consumption 2 and
    // 2 miles per pixel reaches 25 map pixels, so the image spans 100 screen pixels.
    context.DrawScreenImage(sx, sy, textures.range, fuel * 4.0f / (rangeWidth * fuelConsumption * milesPerPixel_),
                            1.0f, 0.0f, 0.0f, 1.0f);
  }
  const TVector forward = heading_.GetAxis(0);
  const TVector side = heading_.GetAxis(1);
  context.DrawScreenImage(sx, sy, textures.ship, 48.0f / shipWidth, forward.x, forward.y, side.x, side.y);
}

// The fields and their order must match Load(ByteReader&); any change to them needs a new
// kRecordVersion.
void CruiseRoute::Save(ByteWriter& out) const {
  out.U8(kRecordVersion);
  for (float value : heading_.matrix.m) out.F32(value);
  out.F32(heading_.position.x);
  out.F32(heading_.position.y);
  out.F32(heading_.position.z);
  out.U32(static_cast<uint32_t>(destination_));
  out.U32(static_cast<uint32_t>(oldFuel_));
  out.F32(fuel);
  out.U32(static_cast<uint32_t>(hazards_.size()));
  for (const auto& hazard : hazards_) hazard->Save(out);
}

bool CruiseRoute::Load(ByteReader& in) {
  const uint8_t version = in.U8();
  if (!in.Ok() || version > kRecordVersion) return false;
  COrientation heading;
  for (float& value : heading.matrix.m) value = in.F32();
  heading.position.x = in.F32();
  heading.position.y = in.F32();
  heading.position.z = in.F32();
  const uint32_t destination = in.U32();
  const uint32_t oldFuel = in.U32();
  // Records before version 2 carry the fuel only as the whole number in oldFuel; later ones have a
  // float after it.
  const float readFuel = version >= 2 ? in.F32() : static_cast<float>(static_cast<int32_t>(oldFuel));
  const uint32_t count = in.U32();
  if (!in.Ok() || destination >= ports_.size()) return false;
  std::vector<std::unique_ptr<RouteHazard>> hazards;
  // The count is not used to reserve memory, so a damaged one ends at the first hazard that fails
  // to load. Members are assigned only after the last hazard is read.
  for (uint32_t i = 0; i < count; ++i) {
    auto hazard = std::make_unique<RouteHazard>();
    if (!hazard->Load(in)) return false;
    hazards.push_back(std::move(hazard));
  }
  heading_ = heading;
  destination_ = static_cast<int32_t>(destination);
  oldFuel_ = static_cast<int32_t>(oldFuel);
  fuel = readFuel;
  hazards_ = std::move(hazards);
  return true;
}
