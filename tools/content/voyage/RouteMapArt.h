#pragma once
// The route maps of the navigation panel, drawn from each route file's own
// ports: land (its alpha is what the ship runs aground on) everywhere but a
// channel of open sea along the legs between the ports, and a layer with the
// harbours marked and named. A ship steered straight from port to port stays
// in the channel.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ship/RouteHazard.h"

// Within this many pixels of a leg the sea is open; the coast rises from
// there to solid land kCoastPixels further out.
inline constexpr float kChannelPixels = 20.0f;
inline constexpr float kCoastPixels = 12.0f;

// The distance from the point to the nearest leg of the ring of ports
// (the last leg leads home to the first).
float DistanceToLegs(float x, float y, const std::vector<MapPair>& ports);
// The land's alpha at that distance from the legs: 0 in the channel, 255 inland.
uint8_t LandAlpha(float distance);

// The land and port layers of every route file in the source's
// data/objects/routes, written where the route file names them.
bool WriteRouteMaps(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                    std::vector<std::string>& written);
