/*
 * Keeps a scene's lights in one list and works out which of them reach a place and what colour
 * they add up to there. Collect fills the shared query list, and the sampling, transforming and
 * summing steps then run over it, so a selection comes first and lasts until the next one or the
 * next AddLight. For moving objects, UpdateLightingContext carries a faded weight per light from
 * call to call, and SelectContextLights turns those weights back into a query.
 */
#include "scene/lighting/LightManager.h"

#include <algorithm>

#include "scene/lighting/Light.h"
#include "spatial/SpacialHeirarchy.h"

namespace {
// Shared by every manager, as the exclusive-light rule has always worked.
float g_runningPriority = -3.4028235e38f;

bool Overlaps(const TBox& a, const TBox& b) {
  return a.min.x <= b.max.x && a.max.x >= b.min.x && a.min.y <= b.max.y && a.max.y >= b.min.y &&
         a.min.z <= b.max.z && a.max.z >= b.min.z;
}

TVector Multiply(const TVector& a, const TVector& b) { return TVector(a.x * b.x, a.y * b.y, a.z * b.z); }
}  // namespace

CLightManager::CLightManager(CSpacialHeirarchy* spatialIndex) : index(spatialIndex) {}

void CLightManager::Clear() {
  entries.clear();
  query.clear();
}

// The light's own colour is multiplied by lightScale, so adding the same light twice scales it
// twice. An exclusive light goes in before the first entry of lower priority, others at the end:
// with exclusive lights of 5 and 2 present, a new one of 3 lands between them. Collect relies on
// that order. The pointer is stored as it is, so the light must outlive its entry.
void CLightManager::AddLight(CLight* light) {
  if (light == nullptr) return;
  light->colour = Multiply(light->colour, lightScale);
  LightEntry entry{light, COrientation()};
  auto where = entries.end();
  if (light->flags & light_flags::kExclusive) {
    where = std::find_if(entries.begin(), entries.end(),
                         [&](const LightEntry& e) { return e.light->priority < light->priority; });
  }
  query.clear();  // pointers into the entry list do not survive an insertion
  entries.insert(where, entry);
  if (index != nullptr) index->SetObjectEnabled(light, (light->flags & light_flags::kEnabled) != 0);
}

CLightManager::~CLightManager() = default;

void CLightManager::AddDefaultLights() {
  // The entries hold raw pointers to the default lights, so they are emptied before defaultLights_
  // deletes those lights.
  Clear();
  defaultLights_.clear();
  TBox all;
  all.FromCenterRadius(TVector(), 10000.0f);
  AddOwnedLight(std::make_unique<CAmbientLight>(TVector(0.1f, 0.1f, 0.1f), &all, light_flags::kOn, 0.0f));
  COrientation frame;
  frame.TurnTowards(TVector(0.0f, 1.0f, -1.0f), true);
  frame.position = TVector(0.0f, -100.0f, 100.0f);
  AddOwnedLight(
      std::make_unique<CDirectionalLight>(TVector(0.99f, 0.98f, 0.73f), &frame, 0x45, 200.0f, 200.0f, 100.0f, 100.0f));
}

void CLightManager::AddOwnedLight(std::unique_ptr<CLight> light) {
  // The level deletes what is left in its octree; this bit tells it that
  // the light has another owner.
  light->Flags |= kLightNotOwnedByIndex;
  AddLight(light.get());
  defaultLights_.push_back(std::move(light));
}

template <typename Accept>
void CLightManager::Collect(Accept accept) {
  query.clear();
  g_runningPriority = -3.4028235e38f;
  for (LightEntry& entry : entries) {
    CLight* light = entry.light;
    // The test comes before the exclusive rule, so a rejected light cannot shut out others: if the
    // exclusive light of priority 5 is out of reach, one of priority 3 is still taken.
    if (!accept(*light)) continue;
    if (light->flags & light_flags::kExclusive) {
      if (light->priority < g_runningPriority) continue;
      g_runningPriority = light->priority;
    }
    light->factor = 1.0f;
    query.push_back(&entry);
  }
}

void CLightManager::CollectAllLights() {
  Collect([](const CLight&) { return true; });
}

void CLightManager::CollectLightsAt(const TBox* box, uint32_t requiredFlags) {
  Collect([&](const CLight& light) {
    return (box == nullptr || Overlaps(light.Bounds, *box)) && (light.flags & requiredFlags) == requiredFlags;
  });
}

void CLightManager::ComputeLightingAt(const TVector* point, bool extended, uint32_t mask) {
  for (LightEntry* entry : query) entry->light->LightSample(*point, index, entry->light->GetWorld(), extended, mask);
}

void CLightManager::AccumulateLightColour(TVector& out, const TVector* normal, const TVector* position) {
  out = TVector();
  for (LightEntry* entry : query) out = out + entry->light->LightVertex(*normal, *position, entry->light->GetWorld());
}

// Call this after a Collect, which empties the query. The query points into the caller's list, so
// that list must stay in place while the query is used. Neither the exclusive rule nor a duplicate
// check applies here.
void CLightManager::AppendLightEntries(const std::vector<LightEntry>& list) {
  for (const LightEntry& entry : list) query.push_back(const_cast<LightEntry*>(&entry));
}

// AccumulateLocalLightColour reads the frames written here, so every new selection needs this call
// first, with normal and position then given in the same object space.
void CLightManager::TransformLightsToLocal(const COrientation& objectFrame) {
  for (LightEntry* entry : query) {
    const COrientation& world = entry->light->GetWorld();
    entry->frame.position = objectFrame.InverseTransformPoint(world.position);
    for (int row = 0; row < 3; ++row) {
      entry->frame.matrix.SetRow(row, objectFrame.InverseTransformVector(world.GetAxis(row)));
    }
  }
}

void CLightManager::AccumulateLocalLightColour(TVector& out, const TVector* normal, const TVector* position) {
  out = TVector();
  for (LightEntry* entry : query) out = out + entry->light->LightVertex(*normal, *position, entry->frame);
}

void CLightManager::DrawDebug(CRenderContext& context) {
  for (LightEntry& entry : entries) entry.light->DrawDebug(context);
}

// ---------------------------------------------------------------- faded selection

int CLightManager::FindEntry(const CLight* light, uint32_t from) const {
  // Keeps size() - 1 from wrapping around on an empty list. The search takes the start slot and at
  // most four below it: from 7 in a list of 6 it tests 5 down to 1.
  if (entries.empty()) return -1;
  const int start = static_cast<int>(std::min<size_t>(from, entries.size() - 1));
  for (int j = start; j >= std::max(start - 4, 0); --j) {
    if (entries[static_cast<size_t>(j)].light == light) return j;
  }
  return -1;
}

// A record whose light moved in the entry list follows it; false when the
// light is gone from the neighbourhood of its old place.
bool CLightManager::ReindexRecord(ContextLight& record) const {
  if (record.entryIndex < entries.size() && entries[record.entryIndex].light == record.light) return true;
  const int found = FindEntry(record.light, record.entryIndex);
  if (found < 0) return false;
  record.entryIndex = static_cast<uint32_t>(found);
  return true;
}

bool CLightManager::UpdateLightingContext(LightingContext& ctx, const TVector* position, float time,
                                          uint32_t shadowMask, uint32_t requiredFlags) {
  if (time == ctx.stamp) return false;
  auto& records = ctx.records;
  const bool anyFading = std::any_of(records.begin(), records.end(), [](const ContextLight& r) { return r.fading; });
  const TVector moved = ctx.centre - *position;
  // A context that never ran has no lights yet: an object standing at the
  // origin, where the context starts, would otherwise count as still and
  // stay unlit for good.
  const bool firstUpdate = ctx.stamp < 0.0f;
  // Less than 0.1 units of movement counts as still. The centre is stored only when the update
  // goes on, so slow drift adds up until it passes that distance.
  const bool still = !firstUpdate && moved.Dot(moved) < 0.01f;
  // With a range of 2 and 0.05 of time elapsed, a weight moves by at most 0.1 in this call.
  const float step = ctx.range > 0.0f ? (time - ctx.stamp) * ctx.range : 1.0f;
  ctx.stamp = time;
  if (!anyFading && still) return false;
  ctx.centre = *position;
  bool changed = false;

  TBox box;
  box.min = box.max = *position;
  CollectLightsAt(&box, requiredFlags);
  auto findRecord = [&](const CLight* light) {
    return std::find_if(records.begin(), records.end(), [&](const ContextLight& r) { return r.light == light; });
  };

  for (LightEntry* entry : query) {
    CLight* light = entry->light;
    if (findRecord(light) != records.end()) continue;
    ContextLight record;
    record.entryIndex = static_cast<uint32_t>(entry - entries.data());
    record.light = light;
    record.seen = 1;
    // An ambient light starts at 0 and fades in through the later loop over the query; other kinds
    // start at their sampled weight.
    if (light->kind == kLightAmbient) {
      record.weight = 0.0f;
      record.fading = 1;
    } else {
      record.weight = light->LightSample(*position, index, light->GetWorld(), false, shadowMask);
      changed = true;
    }
    records.push_back(record);
  }

  // A light that has left the entry list loses its record at once, without a fade, and counts as a
  // change only if it still had weight.
  for (size_t i = 0; i < records.size();) {
    records[i].seen = 0;
    if (ReindexRecord(records[i])) {
      ++i;
      continue;
    }
    if (records[i].weight != 0.0f) changed = true;
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
  }

  for (LightEntry* entry : query) {
    CLight* light = entry->light;
    auto it = findRecord(light);
    if (it == records.end()) continue;
    it->seen = 1;
    const bool hidden = (light->Flags & bounded_flags::kHidden) != 0;
    if (still && !it->fading && !hidden) continue;
    const float old = it->weight;
    const float target = light->LightSample(*position, index, light->GetWorld(), false, shadowMask);
    // The step stops at the target: from 0.3 toward 1 with a step of 0.5 the weight becomes 0.8,
    // then exactly 1, so the fading test can compare for equality.
    if (target > it->weight) it->weight = std::min(it->weight + step, target);
    if (target < it->weight) it->weight = std::max(it->weight - step, target);
    it->fading = it->weight != target ? 1 : 0;
    if (hidden || it->weight != old) {
      changed = true;
    } else if (!still && (light->kind == kLightPoint || light->kind == kLightSpot)) {
      changed = true;
    }
  }

  for (size_t i = 0; i < records.size();) {
    if (records[i].seen) {
      ++i;
      continue;
    }
    // Still on its way to 0, so a still object keeps fading it next time.
    records[i].weight -= step;
    records[i].fading = 1;
    changed = true;
    if (records[i].weight <= 0.0f) {
      records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }

  ctx.lights.clear();
  for (const ContextLight& record : records) ctx.lights.push_back(record.light);
  return changed;
}

void CLightManager::SelectContextLights(const LightingContext& ctx) {
  query.clear();
  for (const ContextLight& record : ctx.records) {
    if (record.entryIndex >= entries.size()) continue;
    // The light is found by index, not through record.light, so the context must have been updated
    // since the entry list last changed. Its factor is shared, and the next selection may
    // overwrite it.
    LightEntry& entry = entries[record.entryIndex];
    entry.light->factor = record.weight;
    query.push_back(&entry);
  }
}

void CollectAttachedLights(const LightingContext& ctx, std::vector<CLight*>& out) {
  for (const ContextLight& record : ctx.records) {
    record.light->factor = record.weight;
    out.push_back(record.light);
  }
}

uint32_t LightingShadowMask(const CMeshInstance& instance) {
  constexpr uint32_t kStaticGeometry = 0x400;
  return instance.HasStaticLights() ? kStaticGeometry : 0xFFFFFFFFu;
}
