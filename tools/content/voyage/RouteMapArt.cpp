/*
 * Paints two 256-pixel square layers for each route file and writes them as TGA images under the
 * names the route file itself gives. WriteRouteMaps collects the .ini files and hands each to
 * WriteRouteMap, which reads the text once for the ports and again for the layer names. The land
 * layer turns each pixel's distance from the legs into alpha; the port layer stamps discs and
 * names. A layer or route that fails makes the result false, but the others are still attempted.
 */
#include "tools/content/voyage/RouteMapArt.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "ship/CruiseRoute.h"
#include "ship/RouteIni.h"
#include "tools/ImageWriter.h"
#include "tools/content/output/ContentOutput.h"
#include "tools/content/frontend/CaptionCanvas.h"

namespace {

constexpr int kMapSize = 256;
constexpr CanvasColour kClear{0, 0, 0, 0};
constexpr CanvasColour kInland{86, 150, 64, 255};
constexpr CanvasColour kBeach{214, 196, 128, 255};
constexpr CanvasColour kHarbour{236, 206, 84, 255};
constexpr CanvasColour kHarbourRim{60, 40, 20, 255};
constexpr CanvasColour kHarbourName{250, 250, 240, 255};
constexpr int kHarbourRadius = 4;
constexpr int kNameHeight = 12;
// The navigation panel draws the ship's icon 48 pixels wide over the map at
// twice its size: 12 map pixels from its centre to a side, 17 to a corner
// when it turns.
constexpr int kShipIconReach = 17;

// Projects the point on the segment and clamps the projection to its ends. From (0, 0) to (10, 0),
// the point (13, 4) gives t = 1.3, clamped to 1, and so the distance 5. Two ports at one spot
// would divide by zero, so t is then 0.
float DistanceToSegment(float x, float y, const MapPair& a, const MapPair& b) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float length2 = dx * dx + dy * dy;
  const float t = length2 > 0.0f ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / length2, 0.0f, 1.0f) : 0.0f;
  return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

// Where the route file names a layer, relative to the data tree; empty for a
// name outside it.
std::string DataRelative(const std::string& name) {
  constexpr std::string_view kData = "data/";
  if (name.size() <= kData.size() || name.compare(0, kData.size(), kData) != 0) return {};
  // Two dots are refused anywhere in the name, so no layer path can climb out of the data tree.
  if (name.find("..") != std::string::npos) return {};
  return name.substr(kData.size());
}

CCaptionCanvas PaintLand(const std::vector<MapPair>& ports) {
  CCaptionCanvas land(kMapSize, kMapSize, kClear);
  for (int y = 0; y < kMapSize; ++y) {
    for (int x = 0; x < kMapSize; ++x) {
      const float distance = DistanceToLegs(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, ports);
      const uint8_t alpha = LandAlpha(distance);
      if (alpha == 0) continue;
      // Land is solid from 32 pixels out, and the beach colour goes on to 35, so three opaque
      // pixels of sand edge the green.
      CanvasColour colour = distance < kChannelPixels + kCoastPixels + 3.0f ? kBeach : kInland;
      colour.a = alpha;
      land.FillRect(x, y, x, y, colour);
    }
  }
  return land;
}

// The centre is cut to whole pixels. Radius 4 takes in (4, 0) but not (3, 3), as 18 is more than
// 16.
void Disc(CCaptionCanvas& canvas, const MapPair& centre, int radius, CanvasColour colour) {
  const int cx = static_cast<int>(centre.x);
  const int cy = static_cast<int>(centre.y);
  for (int y = -radius; y <= radius; ++y) {
    for (int x = -radius; x <= radius; ++x) {
      if (x * x + y * y <= radius * radius) canvas.FillRect(cx + x, cy + y, cx + x, cy + y, colour);
    }
  }
}

CCaptionCanvas PaintPorts(const CruiseRoute& route) {
  CCaptionCanvas layer(kMapSize, kMapSize, kClear);
  for (const auto& port : route.GetPorts()) {
    // The rim goes first and one pixel wider, so the harbour disc drawn over it leaves a ring.
    Disc(layer, port->position, kHarbourRadius + 1, kHarbourRim);
    Disc(layer, port->position, kHarbourRadius, kHarbour);
    // The name below the harbour, or above it near the bottom edge, clear of
    // the ship's icon that lies on the harbour while the ship is in port.
    const int x = static_cast<int>(port->position.x);
    const int y = static_cast<int>(port->position.y);
    // With y = 226 the name fills rows 243 to 254; with y = 227 it moves above, to rows 198 to
    // 209.
    const int top = y + kShipIconReach + kNameHeight < kMapSize ? y + kShipIconReach : y - kShipIconReach - kNameHeight;
    // The name's box is 100 pixels wide and stays on the map: x = 240 gives 190, clamped to 156,
    // so the name is then no longer centred on its harbour.
    const int left = std::clamp(x - 50, 0, kMapSize - 100);
    layer.DrawCentred(port->dockName, kCaptionFace, 10, true, kHarbourName, left, top, left + 99, top + kNameHeight - 1);
  }
  return layer;
}

// Keeps the route's port order, since DistanceToLegs joins neighbours in the list.
std::vector<MapPair> PortPositions(const CruiseRoute& route) {
  std::vector<MapPair> positions;
  for (const auto& port : route.GetPorts()) positions.push_back(port->position);
  return positions;
}

bool WriteLayer(ContentOutput& out, const std::string& name, const CCaptionCanvas& canvas) {
  const std::string relative = DataRelative(name);
  if (relative.empty()) {
    std::cerr << "route map: layer '" << name << "' is not under data/\n";
    return false;
  }
  return out.Bytes(relative, WriteTga(canvas.Width(), canvas.Height(), 32, canvas.Bgra()));
}

bool WriteRouteMap(ContentOutput& out, const std::filesystem::path& routeFile) {
  const std::string text = ReadSourceText(routeFile);
  CruiseRoute route;
  route.LoadText(routeFile.filename().string(), text);
  const std::string landName = IniTextString(text, "RouteInfo", "LandTextureName", "");
  const std::string portsName = IniTextString(text, "RouteInfo", "PortsTextureName", "");
  bool ok = WriteLayer(out, landName, PaintLand(PortPositions(route)));
  // The write stands before "&& ok" so that the port layer is written even when the land layer
  // failed.
  return WriteLayer(out, portsName, PaintPorts(route)) && ok;
}

}  // namespace

float DistanceToLegs(float x, float y, const std::vector<MapPair>& ports) {
  // Without ports there is no channel: 256 is beyond the coast, so every pixel becomes solid land.
  if (ports.empty()) return static_cast<float>(kMapSize);
  float nearest = std::hypot(x - ports[0].x, y - ports[0].y);
  for (size_t i = 0; i < ports.size(); ++i) {
    // The remainder closes the ring: three ports give the legs 0-1, 1-2 and 2-0. A single port
    // gives a leg to itself, which DistanceToSegment treats as a point.
    nearest = std::min(nearest, DistanceToSegment(x, y, ports[i], ports[(i + 1) % ports.size()]));
  }
  return nearest;
}

uint8_t LandAlpha(float distance) {
  // At distance 26 the rise is 0.5 and the alpha 128. The clamp keeps the result within a byte.
  const float rise = std::clamp((distance - kChannelPixels) / kCoastPixels, 0.0f, 1.0f);
  return static_cast<uint8_t>(std::lround(rise * 255.0f));
}

bool WriteRouteMaps(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                    std::vector<std::string>& written) {
  ContentOutput out(dataRoot, written);
  const std::filesystem::path folder = sourceRoot / "data/objects/routes";
  std::vector<std::filesystem::path> routes;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".ini") routes.push_back(entry.path());
  }
  // The same sources give the same order of written files.
  std::sort(routes.begin(), routes.end());
  // A missing folder only sets the error code and leaves the list empty, which counts as failure
  // here.
  bool ok = !routes.empty();
  for (const auto& route : routes) ok = WriteRouteMap(out, route) && ok;
  return ok;
}
