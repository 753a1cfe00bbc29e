/*
 * Keeps a fixed table of surface materials and blends the values of two touching surfaces. The
 * rows are copied into the table once, at start-up or at the first lookup, whichever comes first,
 * and lookups only read after that. The Combine methods read two materials through pointers that
 * must not be null and leave both unchanged.
 */
#include "spatial/SurfaceMaterial.h"

#include <array>

namespace {

// Sizes the rows, the table and the names together. A row's position is its surface id, so
// inserting one in the middle would renumber those after it.
constexpr uint32_t kCount = 23;

struct SurfaceRow {
  const char* name;
  float values[7];
};

// static, kinetic, restitution, friction weight, restitution weight, roughness, param 7
constexpr SurfaceRow kRows[kCount] = {
    {"CONCRETE", {2.0f, 1.5f, 0.2f, 1.0f, 1.0f, 0.001f, 0.0f}},
    {"SANDSTONE", {2.0f, 1.5f, 0.2f, 1.0f, 1.0f, 0.001f, 0.0f}},
    {"GRANITE", {2.0f, 1.5f, 0.2f, 1.0f, 1.0f, 0.001f, 0.0f}},
    {"LOOSE_ROCK", {0.5f, 0.2f, 0.2f, 5.0f, 1.0f, 0.16f, 0.05f}},
    {"GRAVEL", {0.5f, 0.2f, 0.2f, 5.0f, 1.0f, 0.08f, 0.01f}},
    {"SAND", {0.5f, 0.2f, 0.2f, 5.0f, 1.0f, 0.05f, 0.1f}},
    {"DIRT", {0.5f, 0.2f, 0.2f, 5.0f, 1.0f, 0.08f, 0.01f}},
    {"GRASS", {0.5f, 0.2f, 0.2f, 5.0f, 1.0f, 0.12f, 0.001f}},
    {"MUD", {0.3f, 0.01f, 0.0f, 8.0f, 1.0f, 0.0f, 0.1f}},
    {"SNOW", {0.5f, 0.01f, 0.0f, 8.0f, 1.0f, 0.0f, 0.1f}},
    {"ICE", {0.1f, 0.01f, 0.7f, 10.0f, 1.0f, 0.001f, 0.0f}},
    {"WOOD", {0.5f, 0.2f, 0.2f, 1.0f, 1.0f, 0.001f, 0.0f}},
    {"METAL_SOLID", {0.8f, 0.5f, 0.2f, 1.0f, 1.0f, 0.001f, 0.0f}},
    {"METAL_GRATE", {1.2f, 0.8f, 0.2f, 1.0f, 1.0f, 0.001f, 0.0f}},
    {"PLASTIC", {0.5f, 0.2f, 0.2f, 1.0f, 1.0f, 0.001f, 0.0f}},
    {"GLASS", {0.5f, 0.2f, 0.2f, 1.0f, 1.0f, 0.001f, 0.0f}},
    {"WATER", {0.5f, 0.2f, 0.2f, 1.0f, 1.0f, 0.001f, 0.0f}},
    {"LAVA", {0.5f, 0.2f, 0.2f, 1.0f, 1.0f, 0.001f, 0.0f}},
    {"ENERGY", {0.5f, 0.2f, 0.2f, 1.0f, 1.0f, 0.001f, 0.0f}},
    {"DEFAULT_WHEEL", {10.0f, 0.7f, 0.5f, 8.0f, 1.0f, 0.002f, 0.0f}},
    {"CARPET", {2.0f, 1.5f, 0.2f, 1.0f, 1.0f, 0.001f, 0.0f}},
    {"LEAVES", {2.0f, 1.5f, 0.2f, 1.0f, 1.0f, 0.001f, 0.0f}},
    {"RUBBER", {2.0f, 1.5f, 0.2f, 1.0f, 1.0f, 0.001f, 0.0f}},
};

std::array<SurfaceMaterial, kCount> g_table;
std::array<const char*, kCount> g_names;
// Already false before any start-up code runs, so an early lookup fills the table and the later
// start-up call returns at once.
bool g_filled = false;

// Filled at the first request, so code that runs during static
// initialisation elsewhere still sees a complete table.
const std::array<SurfaceMaterial, kCount>& Table() {
  if (!g_filled) InitSurfaceTable();
  return g_table;
}

// Runs the table fill before the program's entry point.
const bool g_initialised = (InitSurfaceTable(), true);

// Indices from 23 up become concrete instead of reading past the table. A negative number
// converted to unsigned ends up there too.
uint32_t Clamp(uint32_t index) { return index < kCount ? index : kSurfaceConcrete; }

// a + wb / (wb + wa) x (b - a), in double. Two weightless surfaces (never in
// the table) get the plain mean instead of a division by zero.
float Mix(float a, float weightA, float b, float weightB) {
  const double sum = static_cast<double>(weightA) + static_cast<double>(weightB);
  if (sum == 0.0) return static_cast<float>((static_cast<double>(a) + b) * 0.5);
  // The heavier surface pulls the result its way: concrete (2.0, weight 1) on ice (0.1, weight 10)
  // gives 2.0 + 10 / 11 x (0.1 - 2.0), about 0.27.
  return static_cast<float>(a + weightB / sum * (static_cast<double>(b) - a));
}

}  // namespace

void InitSurfaceTable() {
  if (g_filled) return;
  for (uint32_t i = 0; i < kCount; ++i) {
    SurfaceMaterial& entry = g_table[i];
    const float* v = kRows[i].values;
    entry.StaticFriction = v[0];
    entry.KineticFriction = v[1];
    entry.Restitution = v[2];
    entry.FrictionWeight = v[3];
    entry.RestitutionWeight = v[4];
    entry.Roughness = v[5];
    entry.SurfaceParam7 = v[6];
    entry.Flags = 0;
    entry.SurfaceId = static_cast<uint16_t>(i);
    g_names[i] = kRows[i].name;
  }
  g_filled = true;
}

int32_t GetSurfaceCount() { return static_cast<int32_t>(kCount); }

const SurfaceMaterial& GetSurface(uint32_t index) { return Table()[Clamp(index)]; }

const char* GetSurfaceName(uint32_t index) {
  // Called only for its side effect: the names are filled along with the table and would still be
  // null before that.
  Table();
  return g_names[Clamp(index)];
}

// Overwrites every field, SurfaceId included. The result is a separate copy, so changing it leaves
// the table alone.
void SurfaceMaterial::CopyFromTable(uint32_t index) { *this = GetSurface(index); }

float SurfaceMaterial::CombineStaticFriction(const SurfaceMaterial* a, const SurfaceMaterial* b) {
  return Mix(a->StaticFriction, a->FrictionWeight, b->StaticFriction, b->FrictionWeight);
}

float SurfaceMaterial::CombineKineticFriction(const SurfaceMaterial* a, const SurfaceMaterial* b) {
  return Mix(a->KineticFriction, a->FrictionWeight, b->KineticFriction, b->FrictionWeight);
}

float SurfaceMaterial::CombineRestitution(const SurfaceMaterial* a, const SurfaceMaterial* b) {
  // Every table row has restitution weight 1, so table surfaces get the plain mean: 0.2 and 0.7
  // give 0.45.
  return Mix(a->Restitution, a->RestitutionWeight, b->Restitution, b->RestitutionWeight);
}

float SurfaceMaterial::CombineRolling(const SurfaceMaterial* a, const SurfaceMaterial* b) {
  // No weights apply here: two surfaces of roughness 0.001 give 0.002 x 0.02 = 0.00004.
  return static_cast<float>((static_cast<double>(a->Roughness) + b->Roughness) * 0.02);
}
