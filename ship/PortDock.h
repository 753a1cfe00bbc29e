#pragma once
// One port of a route, read from its section of the route file ("DockInfo"
// for the home dock, "Port<n>" for the others).
#include <cstdint>
#include <string>
#include <string_view>

#include "ship/RouteHazard.h"

// The port models live under this folder.
inline constexpr const char* kPortModelFolder = "data/terrain/ports/";

struct PortDock {
  void ReadSection(std::string_view iniText, const char* section);
  // kPortModelFolder followed by the dock's mesh name.
  std::string GetModelPath() const { return std::string(kPortModelFolder) + dockMeshName; }

  int32_t dockNumber = 0;
  int32_t musicNumber = 0;  // the port's location for the music script
  std::string dockName;
  float distance = 50.0f;
  MapPair position;
  std::string dockMeshName;
};
