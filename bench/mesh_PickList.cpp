// One report of the people standing on a deck, as the in-game interface makes
// it once a second: five cursor rays around each of 20 guests among 12
// buildings, each ray picking the nearest mesh. The faces-only arm tests
// every instance's faces for every ray; the pick-list arm boxes each
// instance's posed mesh once for the report and tests faces only where a ray
// meets a box. Both arms run in turn in one loop. "ratio" is the pick list's
// time in the faces-only arm's, "mismatches" the rays on which they differ
// (must be 0). Runs on the built game folder's buildings and people.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshPickList.h"
#include "platform/Process.h"
#include "spatial/GenericIntersection.h"

namespace {

constexpr const char* kBuildings[] = {"arcade", "buffet", "climbingwall", "comedyclub", "deli", "clothesstore"};
constexpr const char* kPeople[] = {"activity_director", "ballroom_female", "ballroom_male"};
constexpr int kBuildingCount = 12;
constexpr int kGuestCount = 20;
constexpr float kSteadyOffset = 0.05f;  // a couple of pixels at the view's distance

struct Deck {
  std::vector<std::unique_ptr<MeshData>> meshes;
  std::vector<std::unique_ptr<CMeshInstance>> instances;
  std::vector<TVector> guestMiddles;
  TVector eye = TVector(0.0f, -40.0f, 30.0f);
};

MeshData* LoadMesh(Deck& deck, const std::string& path) {
  auto mesh = std::make_unique<MeshData>();
  if (!mesh->Load(path.c_str(), nullptr, 0, false, false, false)) return nullptr;
  deck.meshes.push_back(std::move(mesh));
  return deck.meshes.back().get();
}

void Place(Deck& deck, MeshData& mesh, const TVector& at) {
  COrientation placement;
  placement.SetIdentity();
  placement.position = at;
  auto instance = std::make_unique<CMeshInstance>();
  instance->Init(&mesh, &placement, nullptr);
  deck.instances.push_back(std::move(instance));
}

// Buildings on a 4 x 3 grid 12 units apart, guests in the lanes between them.
std::unique_ptr<Deck> BuildDeck() {
  const std::filesystem::path game = std::filesystem::path(platform::ExecutableDirectory()).parent_path() / "game";
  std::error_code error;
  std::filesystem::current_path(game, error);
  auto deck = std::make_unique<Deck>();
  for (int b = 0; b < kBuildingCount; ++b) {
    const std::string name = kBuildings[b % std::size(kBuildings)];
    MeshData* mesh = LoadMesh(*deck, "data/objects/buildings/" + name + "/" + name + ".mesh");
    if (mesh == nullptr) return nullptr;
    Place(*deck, *mesh, TVector(static_cast<float>(b % 4) * 12.0f - 18.0f, static_cast<float>(b / 4) * 12.0f, 0.0f));
  }
  for (int g = 0; g < kGuestCount; ++g) {
    const std::string name = kPeople[g % std::size(kPeople)];
    MeshData* mesh = LoadMesh(*deck, "data/objects/people/" + name + ".mesh");
    if (mesh == nullptr) return nullptr;
    const TVector at(static_cast<float>(g % 5) * 12.0f - 24.0f, static_cast<float>(g / 5) * 6.0f - 3.0f, 0.0f);
    Place(*deck, *mesh, at);
    deck->guestMiddles.push_back(at + TVector(0.0f, 0.0f, 0.9f));
  }
  return deck;
}

// The five rays of a steady pick: through the middle and a little to each side.
std::vector<TVector> ReportTargets(const Deck& deck) {
  std::vector<TVector> targets;
  const float offsets[][2] = {{0, 0}, {-kSteadyOffset, 0}, {kSteadyOffset, 0}, {0, -kSteadyOffset}, {0, kSteadyOffset}};
  for (const TVector& middle : deck.guestMiddles) {
    for (const auto& [dx, dz] : offsets) targets.push_back(middle + TVector(dx, 0.0f, dz));
  }
  return targets;
}

TVector RayEnd(const Deck& deck, const TVector& target) { return deck.eye + (target - deck.eye) * 3.0f; }

int PickFacesOnly(Deck& deck, const TVector& end) {
  int best = -1;
  float nearest = FLT_MAX;
  for (size_t i = 0; i < deck.instances.size(); ++i) {
    RayInfo ray(deck.eye, end);
    ray.Flags |= query_flags::kMeshRayTest;
    if (!deck.instances[i]->IntersectRay(ray, false) || ray.Hit.HitFraction >= nearest) continue;
    nearest = ray.Hit.HitFraction;
    best = static_cast<int>(i);
  }
  return best;
}

using Clock = std::chrono::steady_clock;

void BM_StandingReport(benchmark::State& state) {
  static std::unique_ptr<Deck> deck = BuildDeck();
  if (deck == nullptr) {
    state.SkipWithError("the built game folder's meshes do not load");
    return;
  }
  const std::vector<TVector> targets = ReportTargets(*deck);
  std::vector<int> facesOnly(targets.size()), listed(targets.size());
  Clock::duration old{}, ours{};
  long mismatches = 0, hits = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    for (size_t r = 0; r < targets.size(); ++r) facesOnly[r] = PickFacesOnly(*deck, RayEnd(*deck, targets[r]));
    const Clock::time_point middle = Clock::now();
    MeshPickList list;
    for (const auto& instance : deck->instances) list.Add(*instance);
    for (size_t r = 0; r < targets.size(); ++r)
      listed[r] = list.Pick(deck->eye, RayEnd(*deck, targets[r]), query_flags::kMeshRayTest);
    ours += Clock::now() - middle;
    old += middle - start;
    for (size_t r = 0; r < targets.size(); ++r) {
      mismatches += facesOnly[r] != listed[r];
      hits += listed[r] >= 0;
    }
  }
  const double reports = static_cast<double>(state.iterations());
  const double oldSeconds = std::chrono::duration<double>(old).count();
  const double oursSeconds = std::chrono::duration<double>(ours).count();
  if (oldSeconds > 0) state.counters["ratio"] = oursSeconds / oldSeconds;
  state.counters["facesOnly_us"] = oldSeconds * 1e6 / reports;
  state.counters["pickList_us"] = oursSeconds * 1e6 / reports;
  state.counters["mismatches"] = static_cast<double>(mismatches);
  state.counters["hitsPerReport"] = static_cast<double>(hits) / reports;
}
BENCHMARK(BM_StandingReport)->Unit(benchmark::kMicrosecond);

}  // namespace
