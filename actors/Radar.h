#pragma once
// Where the session's vehicles, creatures and pickups are, for each player.
// The session's machine keeps a registry of live position sources and builds
// a player's blips once a second; every machine with a local player keeps the
// blips it last received. Blip positions are normalised to the level's extent.
#include <cstdint>
#include <list>
#include <utility>
#include <vector>

#include "framework/Vector.h"
#include "framework/WorldServices.h"

struct WorldServiceFactories;

inline constexpr uint8_t kRadarKindPickup = 3;
inline constexpr uint8_t kRadarKindActor = 4;

enum RadarVisibility : uint32_t {
  kRadarAlwaysShown = 0,
  kRadarInViewSphere = 1,
  kRadarInClearSight = 2,
};

struct RadarEntry {
  int32_t teamId = -1;
  const TVector* position = nullptr;  // the object's own live position, or null
  const TVector* velocity = nullptr;  // stored, not used by the blips
  uint8_t kind = kRadarKindActor;
  uint32_t visibility = kRadarAlwaysShown;
};

// Six packed bytes, the same in memory and in the radar message.
struct RadarBlip {
  uint16_t x = 0;  // 0 to 9998 across the level's x extent
  uint16_t y = 0;
  uint8_t kind = 0;
  uint8_t team = 0;  // low byte of the team's value, 0 when the id names no team

  static RadarBlip FromEntry(const RadarEntry& entry);
  void Write(std::vector<uint8_t>& out) const;
};

class RadarRegistry : public RadarTableService {
 public:
  explicit RadarRegistry(size_t buckets = 100);

  // One entry per id: a second entry for the id replaces the first.
  void SetEntry(const RadarEntry& entry, uint32_t objectId);
  void RemoveEntry(uint32_t objectId);
  const RadarEntry* FindEntry(uint32_t objectId) const;
  uint32_t BuildBlips(const CPlayer& player, std::vector<uint8_t>& entries) override;

 private:
  bool IsShownTo(const RadarEntry& entry, const std::vector<struct ViewSphere>& spheres) const;

  std::vector<std::list<std::pair<uint32_t, RadarEntry>>> buckets_;
};

class RadarClient : public RadarClientService {
 public:
  void AddTime(float dt) override { timeSinceUpdate_ += dt; }
  void SetBlips(const uint8_t* entries, uint32_t count) override;
  float GetRange() const override { return range_; }
  void SetRange(float range) override { range_ = range; }
  void ToggleShown() override { shown_ = !shown_; }
  void Release() { blips_ = {}; }

  bool IsShown() const { return shown_; }
  const std::vector<RadarBlip>& GetBlips() const { return blips_; }
  float GetTimeSinceUpdate() const { return timeSinceUpdate_; }

 private:
  float range_ = 50.0f;
  bool shown_ = false;
  std::vector<RadarBlip> blips_;
  float timeSinceUpdate_ = 0.0f;
};

// The session's registry, when the world's session holds one; null otherwise.
RadarRegistry* GetRadarRegistry();
// Fills the radar factories of the world's services.
void AddRadarServices(WorldServiceFactories& services);
