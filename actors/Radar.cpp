/*
 * Turns registered object positions into packed six-byte blips and reads such blips back into a
 * list. The registry files entries in buckets by object id, filters them for a player by
 * visibility and view spheres, and writes the survivors through RadarBlip. SetBlips reads the same
 * field order that Write produces, so the two have to change together. Entries point at positions
 * that belong to other objects, so an object has to remove its entry before it goes away.
 */
#include "actors/Radar.h"

#include <algorithm>
#include <bit>

#include "framework/ByteReader.h"
#include "framework/GameWorld.h"
#include "framework/Player.h"
#include "framework/SessionManager.h"
#include "framework/Team.h"
#include "spatial/GenericIntersection.h"
#include "spatial/Octree.h"

namespace {

constexpr double kBlipScale = 10000.0;
// The largest normalised coordinate, just below 0.9999 (0x3F7FF972).
const float kBlipLimit = std::bit_cast<float>(0x3F7FF972u);
constexpr uint32_t kSolidGeometryFlag = 0x100000;

// Maps value from low..high to an integer: 50 between 0 and 200 gives u = 0.25 and the result
// 2500. An extent of zero gives 0, and values outside the range stick to its ends.
uint16_t BlipCoordinate(float value, float low, float high) {
  const float extent = high - low;
  float u = extent != 0.0f ? (value - low) / extent : 0.0f;
  // Written as a negated test so that NaN, too, becomes 0 before the integer conversion.
  if (!(u >= 0.0f)) u = 0.0f;
  u = std::min(u, kBlipLimit);
  // The product is taken in double precision, so the largest value is 9998.
  return static_cast<uint16_t>(static_cast<double>(u) * kBlipScale);
}

// A missing world, a negative id and an object that is no team come out as 0.
uint8_t TeamValue(int32_t teamId) {
  CGameWorld* world = GetGameWorld();
  if (world == nullptr || teamId < 0) return 0;
  auto* team = dynamic_cast<CTeam*>(world->FindObject(static_cast<uint32_t>(teamId)));
  return team != nullptr ? static_cast<uint8_t>(team->GetIndex() & 0xFF) : 0;
}

// Without an octree nothing can block the view, so the answer is true.
bool ClearSight(const TVector& from, const TVector& to) {
  COctree* octree = GetCurrentOctree();
  if (octree == nullptr) return true;
  RayInfo ray(from, to);
  CBoundedObject* hit = nullptr;
  return !octree->QueryIntersection(ray, &hit, kSolidGeometryFlag, false, 0);
}

}  // namespace

RadarBlip RadarBlip::FromEntry(const RadarEntry& entry) {
  RadarBlip blip;
  COctree* octree = GetCurrentOctree();
  // Without a position or a level box x and y stay 0, while kind and team are still filled in.
  if (entry.position != nullptr && octree != nullptr && octree->Root != nullptr) {
    const TBox& box = octree->Root->Box;
    blip.x = BlipCoordinate(entry.position->x, box.min.x, box.max.x);
    blip.y = BlipCoordinate(entry.position->y, box.min.y, box.max.y);
  }
  blip.kind = entry.kind;
  blip.team = TeamValue(entry.teamId);
  return blip;
}

void RadarBlip::Write(std::vector<uint8_t>& out) const {
  // Low byte first: x = 9998 (0x270E) goes out as 0x0E, 0x27.
  const uint8_t bytes[kRadarEntrySize] = {static_cast<uint8_t>(x & 0xFF), static_cast<uint8_t>(x >> 8),
                                          static_cast<uint8_t>(y & 0xFF), static_cast<uint8_t>(y >> 8),
                                          kind,
                                          team};
  out.insert(out.end(), bytes, bytes + kRadarEntrySize);
}

// At least one bucket, because the id is taken modulo the bucket count.
RadarRegistry::RadarRegistry(size_t buckets) : buckets_(std::max<size_t>(buckets, 1)) {}

void RadarRegistry::SetEntry(const RadarEntry& entry, uint32_t objectId) {
  auto& bucket = buckets_[objectId % buckets_.size()];
  for (auto& stored : bucket) {
    if (stored.first != objectId) continue;
    stored.second = entry;
    return;
  }
  bucket.emplace_back(objectId, entry);
}

void RadarRegistry::RemoveEntry(uint32_t objectId) {
  buckets_[objectId % buckets_.size()].remove_if([objectId](const auto& stored) { return stored.first == objectId; });
}

// The pointer stays good until the entry is removed; SetEntry overwrites the same list node.
const RadarEntry* RadarRegistry::FindEntry(uint32_t objectId) const {
  for (const auto& stored : buckets_[objectId % buckets_.size()])
    if (stored.first == objectId) return &stored.second;
  return nullptr;
}

bool RadarRegistry::IsShownTo(const RadarEntry& entry, const std::vector<ViewSphere>& spheres) const {
  // Comes before the null test, so an entry without a position can still be shown to everyone.
  if (entry.visibility == kRadarAlwaysShown) return true;
  if (entry.position == nullptr) return false;
  for (const ViewSphere& sphere : spheres) {
    const TVector d = sphere.centre - *entry.position;
    if (d.x * d.x + d.y * d.y + d.z * d.z > sphere.radius * sphere.radius) continue;
    if (entry.visibility == kRadarInViewSphere) return true;
    // A blocked line does not end the search, since a later sphere may have a clear one.
    if (entry.visibility == kRadarInClearSight && ClearSight(sphere.centre, *entry.position)) return true;
  }
  return false;
}

// Appends to entries without clearing it and returns how many blips were added.
uint32_t RadarRegistry::BuildBlips(const CPlayer& player, std::vector<uint8_t>& entries) {
  std::vector<ViewSphere> spheres;
  player.AddAvatarViewSphere(spheres);
  uint32_t count = 0;
  for (const auto& bucket : buckets_) {
    for (const auto& stored : bucket) {
      if (!IsShownTo(stored.second, spheres)) continue;
      RadarBlip::FromEntry(stored.second).Write(entries);
      ++count;
    }
  }
  return count;
}

void RadarClient::SetBlips(const uint8_t* entries, uint32_t count) {
  blips_.clear();
  // Null entries give the reader no bytes, so the first blip fails and the list ends empty.
  ByteReader reader(entries, entries != nullptr ? size_t{count} * kRadarEntrySize : 0);
  for (uint32_t i = 0; i < count; ++i) {
    RadarBlip blip;
    blip.x = reader.U16();
    blip.y = reader.U16();
    blip.kind = reader.U8();
    blip.team = reader.U8();
    // Checked before the push, so a blip cut short is dropped and the whole ones before it stay.
    if (!reader.Ok()) break;
    blips_.push_back(blip);
  }
  timeSinceUpdate_ = 0.0f;
}

RadarRegistry* GetRadarRegistry() {
  CGameWorld* world = GetGameWorld();
  CSessionManager* session = world != nullptr ? world->GetSessionManager() : nullptr;
  return session != nullptr ? dynamic_cast<RadarRegistry*>(session->GetRadarTable()) : nullptr;
}

void AddRadarServices(WorldServiceFactories& services) {
  services.makeRadarClient = [] { return std::unique_ptr<RadarClientService>(std::make_unique<RadarClient>()); };
  services.makeRadarTable = [](size_t buckets) {
    return std::unique_ptr<RadarTableService>(std::make_unique<RadarRegistry>(buckets));
  };
}
