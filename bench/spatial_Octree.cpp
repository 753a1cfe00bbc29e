// 10,000 boxes in an octree: region and ray queries against a brute-force scan
// of the same objects, so the two can be compared in one run.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/Random.h"
#include "spatial/GenericIntersection.h"
#include "spatial/Geometry.h"
#include "spatial/Octree.h"

namespace {

constexpr int kObjectCount = 10000;
constexpr float kWorld = 1000.0f;

// A random value of 0 gives `low` and 32767 gives `high`; 16384 between 0.5 and 3 gives about
// 1.75.
float RandomIn(float low, float high) { return low + (high - low) * static_cast<float>(platform::Random()) / 32767.0f; }

// Inside the root with room for the largest box, as a level's objects lie inside its terrain box.
TVector RandomPoint() {
  // The margin of 5 exceeds the largest half size of 3, so an object's box stays within 2 to 998
  // on each axis.
  return TVector(RandomIn(5, kWorld - 5), RandomIn(5, kWorld - 5), RandomIn(5, kWorld - 5));
}

struct Scene {
  Scene() {
    // Seeding before the first draw repeats the same objects, regions and rays in each run. An
    // extra draw anywhere below shifts all the values after it.
    platform::SeedRandom(12345);
    tree.NewRoot(TBox(TVector(0, 0, 0), TVector(kWorld, kWorld, kWorld)));
    objects.reserve(kObjectCount);
    for (int i = 0; i < kObjectCount; ++i) {
      auto object = std::make_unique<CBoundedObject>();
      const TVector centre = RandomPoint();
      const float half = RandomIn(0.5f, 3.0f);
      object->Bounds = TBox(centre - TVector(half, half, half), centre + TVector(half, half, half));
      // The same bit that the four benchmarks filter by, so the two must change together.
      object->Flags = 0x4;
      // The tree is handed the bare pointer. Moving the unique_ptr into the list afterwards leaves
      // the object's address unchanged.
      tree.SetObjectEnabled(object.get(), true);
      objects.push_back(std::move(object));
    }
    for (int i = 0; i < 256; ++i) {
      const TVector c = RandomPoint();
      // A query cube is 20 across and may reach past the root: a centre at 5 spans -5 to 15.
      regions.emplace_back(c - TVector(10, 10, 10), c + TVector(10, 10, 10));
      const TVector start = RandomPoint();
      TVector direction(RandomIn(-1, 1), RandomIn(-1, 1), RandomIn(-1, 1));
      // Unit length makes the segment below 100 long whatever direction was drawn.
      direction.Normalize();
      rays.emplace_back(start, start + direction * 100.0f);
    }
  }
  // Members are destroyed in reverse order, `objects` before `tree`, so the objects are taken out
  // of the tree here while they still exist.
  ~Scene() {
    for (auto& object : objects) tree.RemoveObject(object.get());
  }

  COctree tree;
  std::vector<std::unique_ptr<CBoundedObject>> objects;
  std::vector<TBox> regions;
  std::vector<std::pair<TVector, TVector>> rays;
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void OctreeRegion(benchmark::State& state) {
  Scene& scene = TheScene();
  size_t i = 0, found = 0;
  for (auto _ : state) {
    // The index wraps, so with 256 regions the 257th iteration queries the first one again.
    scene.tree.QueryRegion(scene.regions[i++ % scene.regions.size()], nullptr, 0x4, 0);
    found += scene.tree.Results.size();
  }
  benchmark::DoNotOptimize(found);
}

void BruteForceRegion(benchmark::State& state) {
  Scene& scene = TheScene();
  BoundedObjectList results;
  size_t i = 0, found = 0;
  for (auto _ : state) {
    const TBox& box = scene.regions[i++ % scene.regions.size()];
    results.clear();
    for (auto& object : scene.objects) {
      if (object->Matches(0x4) && BoxesOverlap(object->Bounds, box)) results.push_back(object.get());
    }
    found += results.size();
  }
  benchmark::DoNotOptimize(found);
}

void OctreeRay(benchmark::State& state) {
  Scene& scene = TheScene();
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    const auto& [start, end] = scene.rays[i++ % scene.rays.size()];
    RayInfo ray(start, end);
    CBoundedObject* out = nullptr;
    hits += scene.tree.QueryIntersection(ray, &out, 0x4, true, 0) ? 1 : 0;
  }
  benchmark::DoNotOptimize(hits);
}

void BruteForceRay(benchmark::State& state) {
  Scene& scene = TheScene();
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    const auto& [start, end] = scene.rays[i++ % scene.rays.size()];
    RayInfo ray(start, end);
    float best = FLT_MAX;
    for (auto& object : scene.objects) {
      // The hit fraction is read only after the box test succeeds. Fractions of 0.6, 0.2 and 0.4
      // in turn leave `best` at 0.2.
      if (object->Matches(0x4) && ray.IntersectBox(object->Bounds) && ray.Hit.HitFraction < best) {
        best = ray.Hit.HitFraction;
      }
    }
    // Counts at most one hit per ray, as the octree's benchmark does, however many boxes the ray
    // crosses.
    hits += best < FLT_MAX ? 1 : 0;
  }
  benchmark::DoNotOptimize(hits);
}

BENCHMARK(OctreeRegion);
BENCHMARK(BruteForceRegion);
BENCHMARK(OctreeRay);
BENCHMARK(BruteForceRay);

}  // namespace
