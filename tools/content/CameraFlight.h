#pragma once
// A camera's flight through key points, written as a key track: the cut
// scene's camera rig and the level's opening camera both fly one. Each key
// is a time, a position and the point the camera looks at there; the flight
// passes every key without a kink.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/Orientation.h"
#include "framework/Vector.h"
#include "mesh/KeyTrack.h"

struct CameraKey {
  float time;
  TVector position;
  TVector target;
};

// "seconds, x, y, z, target x, y, z" lines, in time order.
std::vector<CameraKey> ReadCameraKeys(const std::vector<std::string>& lines);

// Position and looked-at point at time t (at least two keys).
CameraKey CameraKeyAt(const std::vector<CameraKey>& keys, float t);

// The node's frame for a key: how the camera that reads the node turns it
// into its view differs between its readers.
using CameraNodeFrame = COrientation (*)(const CameraKey& key);

// A frame at the key's position whose first axis looks at its target: a view
// frame as the level's cameras take it.
COrientation ViewFrameLookingAt(const CameraKey& key);

// Frames of the flight from the first key to the last at the given rate.
uint32_t CameraFlightFrames(const std::vector<CameraKey>& keys, float framesPerSecond);

// The track: a position and a matrix key at every frame of the flight.
KeyTrackList CameraFlightTrack(const std::vector<CameraKey>& keys, float framesPerSecond, CameraNodeFrame frameOf,
                               const std::string& name);
