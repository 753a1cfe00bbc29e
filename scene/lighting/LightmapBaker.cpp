/*
 * Bakes the lighting of a mesh instance and its linked children into lightmap pages. BakeLightMaps
 * drives the work: for each face a block size is planned from the world triangle, its texels are
 * lit through the light manager, and the block is put on a page. Once the last page is optimised,
 * the finished records go to the instances and the files are written. BakeTriangleLighting reuses
 * the same texel step to relight one face in a texture that already exists.
 */
#include "scene/lighting/LightmapBaker.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <thread>

#include "framework/Box.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/Vector.h"
#include "mesh/NormalTable.h"
#include "render/RasterizerInterface.h"
#include "render/Texture.h"
#include "scene/lighting/DynamicLightMapManager.h"
#include "scene/lighting/EnvironmentContext.h"
#include "scene/lighting/LightMapResBox.h"
#include "scene/lighting/LightManager.h"
#include "scene/lighting/LightmapFile.h"
#include "scene/lighting/LightmapPages.h"
#include "spatial/SpacialHeirarchy.h"

namespace {

constexpr uint32_t kLightingMask = 0x10000400;

uint32_t ClampBlockSide(float texels) {
  // The negated test sends NaN to the minimum, and the upper limit is checked before the cast,
  // since converting a float too large for the integer is undefined.
  if (!(texels >= float(kMinLightmapBlock))) return kMinLightmapBlock;
  return texels >= float(kMaxLightmapBlock) ? kMaxLightmapBlock : uint32_t(texels);
}

struct CornerData {
  TVector position[3];
  TVector normal[3];
  TVector sample[3];
};

bool ReadCorners(CMeshInstance& instance, uint32_t face, CornerData& out) {
  MeshData* mesh = instance.GetMesh();
  const TVector* positions = mesh != nullptr ? mesh->CurrentPositions() : nullptr;
  if (positions == nullptr || face >= mesh->faces.size() || face >= mesh->faceTextures.size()) return false;
  const COrientation& world = instance.GetWorld();
  const uint16_t* codes = mesh->CurrentLightNormalCodes();
  for (int k = 0; k < 3; ++k) {
    const uint32_t vertex = mesh->faces[face].v[k];
    if (vertex >= mesh->vertexCount) return false;
    const uint32_t lightNormal = mesh->faceTextures[face].corners[k].lightNormalIndex;
    out.position[k] = world.TransformPoint(positions[vertex]);
    out.normal[k] = TVector();
    // A corner without a usable normal code keeps the default vector; SampleLight normalises the
    // blended normal only if it has length.
    if (codes != nullptr && lightNormal < mesh->lightNormalCount) {
      const UnitNormal& unit = DecodeUnitNormal(codes[lightNormal]);
      out.normal[k] = world.TransformVector(TVector(unit.x, unit.y, unit.z));
    }
    instance.GetVertexSamplePoint(out.sample[k], vertex, lightNormal);
  }
  return true;
}

// The corner weights (a of the second corner, b of the third) of a point of
// the UV triangle; points outside are moved to the nearest edge point first.
struct UvTriangle {
  float u[3], v[3];
  float det = 0.0f;

  // The determinant is twice the signed area of the triangle. It is 0 when the corners lie on one
  // line, and Weights divides by it, so callers must rule that out first.
  explicit UvTriangle(const float uv[6]) {
    for (int k = 0; k < 3; ++k) u[k] = uv[2 * k], v[k] = uv[2 * k + 1];
    det = (u[1] - u[0]) * (v[2] - v[0]) - (u[2] - u[0]) * (v[1] - v[0]);
  }
  // With corners (0,0), (4,0) and (0,4) the determinant is 16, and the point (1,2) gives a = 4/16
  // = 0.25 and b = 8/16 = 0.5, leaving 0.25 for the first corner.
  void Weights(float su, float sv, float& a, float& b) const {
    a = ((su - u[0]) * (v[2] - v[0]) - (u[2] - u[0]) * (sv - v[0])) / det;
    b = ((u[1] - u[0]) * (sv - v[0]) - (su - u[0]) * (v[1] - v[0])) / det;
  }
  // For the triangle (0,0), (4,0), (0,4), the point (-1,2) lies outside; the nearest edge point is
  // (0,2), which gives a = 0 and b = 0.5. The final clamps remove rounding errors, so no corner
  // gets a negative weight.
  void Inside(float su, float sv, float& a, float& b) const {
    Weights(su, sv, a, b);
    if (a >= 0.0f && b >= 0.0f && a + b <= 1.0f) return;
    float bestDistance = -1.0f, bestU = su, bestV = sv;
    for (int e = 0; e < 3; ++e) {
      const int n = (e + 1) % 3;
      const float du = u[n] - u[e], dv = v[n] - v[e];
      const float length = du * du + dv * dv;
      const float t = length > 0.0f ? std::clamp(((su - u[e]) * du + (sv - v[e]) * dv) / length, 0.0f, 1.0f) : 0.0f;
      const float pu = u[e] + t * du, pv = v[e] + t * dv;
      const float distance = (pu - su) * (pu - su) + (pv - sv) * (pv - sv);
      if (bestDistance < 0.0f || distance < bestDistance) bestDistance = distance, bestU = pu, bestV = pv;
    }
    Weights(bestU, bestV, a, b);
    a = std::clamp(a, 0.0f, 1.0f);
    b = std::clamp(b, 0.0f, 1.0f - a);
  }
};

TVector Blend(const TVector c[3], float a, float b) { return c[0] + (c[1] - c[0]) * a + (c[2] - c[0]) * b; }

bool FaceIsUnlit(const MeshData& mesh, uint32_t face) {
  const uint32_t slot = mesh.faceTextures[face].textureSlot;
  const CTexture* texture = slot < mesh.slotTextures.size() ? mesh.slotTextures[slot] : nullptr;
  return texture != nullptr && (texture->flags & kTextureUnlit) != 0;
}

TVector SampleLight(CMeshInstance& instance, CLightManager* lights, const CornerData& corners, bool unlit, float a,
                    float b) {
  if (unlit) return TVector(1.0f, 1.0f, 1.0f);
  TVector colour;
  if (lights == nullptr) return colour;
  const TVector p = Blend(corners.position, a, b), s = Blend(corners.sample, a, b);
  TVector n = Blend(corners.normal, a, b);
  if (n.Length() > 0.0f) n.Normalize();
  const TBox at(s, s);
  // The order matters: collecting empties the query, so the instance's own lights are appended
  // after it, and sampling runs before the colours are summed. Lights are chosen and sampled at
  // the blended sample point, while the colour is computed at the surface position.
  lights->CollectLightsAt(&at, 1);
  lights->AppendLightEntries(instance.GetRootInstance()->GetLightEntries());
  lights->ComputeLightingAt(&s, true, kLightingMask);
  lights->AccumulateLightColour(colour, &n, &p);
  return colour;
}

// The sum is averaged, scaled and cut down to a whole number: with a lighting scale of 1, a
// channel sum of 4.5 over 9 samples gives 127.5 and is stored as 127. Values past 255 are capped,
// negative ones become 0, and alpha is always full.
uint32_t TexelColour(const TVector& sum, float samples) {
  const float scale = GetLightingModulation().lightingScale / samples;
  auto channel = [&](float value) {
    const float c = value * scale * 255.0f;
    return c >= 255.0f ? 255u : c > 0.0f ? uint32_t(c) : 0u;
  };
  return 0xFF000000u | channel(sum.x) << 16 | channel(sum.y) << 8 | channel(sum.z);
}

// The root instance and its children, in bake order (last pushed first).
std::vector<CMeshInstance*> BakeOrder(CMeshInstance* instance) {
  std::vector<CMeshInstance*> order, stack{instance->GetRootInstance()};
  while (!stack.empty()) {
    CMeshInstance* next = stack.back();
    stack.pop_back();
    order.push_back(next);
    for (const LinkedInstance& child : next->GetLinkedChildren()) {
      CMeshInstance* c = child.instance.get();
      // A child without faces is left out together with its own children, as they are reached only
      // through it.
      if (c != nullptr && c->GetMesh() != nullptr && c->GetMesh()->faceCount > 0) stack.push_back(c);
    }
  }
  return order;
}

std::string BakeBaseName(const MeshData& mesh, const char* baseName) {
  // An empty name is kept as given, and BakeLightMaps then writes no light map file.
  if (baseName != nullptr) return baseName;
  std::string folder;
  if (LevelService* level = GetCurrentLevel()) {
    const std::string& file = level->GetFileName();
    const size_t separator = file.find_last_of("\\/");
    if (separator != std::string::npos) folder = file.substr(0, separator + 1);
  }
  return LightMapBaseName(mesh, folder.c_str());
}

}  // namespace

// Lays the longest edge along the first texel row and the third corner on the last row. The
// corners (0,0,0), (8,0,0), (2,4,0) at spacing 1 give 9 by 5 texels, if the block limits allow it:
// the added 0.001 turns 8 units into 9 texel centres. The third corner projects to t = 0.25, so
// the corners land at (0.5,0.5), (8.5,0.5) and (2.5,4.5), all on texel centres.
LightmapBlockPlan PlanFaceBlock(const TVector world[3], float spacing) {
  if (!(spacing > 0.0f)) spacing = 1.0f;
  float lengths[3];
  uint32_t k = 0;
  for (uint32_t i = 0; i < 3; ++i) {
    lengths[i] = (world[(i + 1) % 3] - world[i]).Length() + 0.001f;
    if (lengths[i] > lengths[k]) k = i;
  }
  const uint32_t kb = (k + 1) % 3, kk = (k + 2) % 3;
  const TVector& a = world[k];
  const TVector edge = world[kb] - a;
  const float edgeSquared = edge.Dot(edge);
  const float t = edgeSquared > 0.0f ? std::clamp((world[kk] - a).Dot(edge) / edgeSquared, 0.0f, 1.0f) : 0.0f;
  const float h = (a + edge * t - world[kk]).Length();

  LightmapBlockPlan plan;
  plan.width = ClampBlockSide(std::ceil(lengths[k] / spacing));
  plan.height = ClampBlockSide(std::ceil((h + 0.001f) / spacing));
  const float w = float(plan.width);
  plan.uv[2 * k] = 0.5f, plan.uv[2 * k + 1] = 0.5f;
  plan.uv[2 * kb] = w - 0.5f, plan.uv[2 * kb + 1] = 0.5f;
  plan.uv[2 * kk] = std::floor((w - 1.0f) * t + 0.5f) + 0.5f, plan.uv[2 * kk + 1] = float(plan.height) - 0.5f;
  return plan;
}

void LightFaceTexels(CMeshInstance* instance, CLightManager* lights, uint32_t face, uint32_t* pixels, uint32_t width,
                     uint32_t height, const float uv[6], uint32_t samplesPerAxis) {
  if (instance == nullptr || pixels == nullptr || width == 0 || height == 0 || samplesPerAxis == 0) return;
  // Two corners at one point leave no area to light, so the pixels stay as they are. This also
  // covers a face collapsed to a single texel.
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j)
      if (uv[2 * i] == uv[2 * j] && uv[2 * i + 1] == uv[2 * j + 1]) return;
  CornerData corners;
  if (!ReadCorners(*instance, face, corners)) return;
  const UvTriangle triangle(uv);
  if (triangle.det == 0.0f) return;
  const bool unlit = FaceIsUnlit(*instance->GetMesh(), face);

  // Texel rows and columns the triangle reaches, kept inside the buffer.
  auto span = [](float p, float q, float r, uint32_t size, int32_t& first, int32_t& last) {
    const float lo = std::min({p, q, r}), hi = std::max({p, q, r});
    first = std::clamp(int32_t(std::max(lo, 0.0f)), 0, int32_t(size) - 1);
    last = std::clamp(int32_t(std::min(hi, float(size))), 0, int32_t(size) - 1);
  };
  int32_t x0, x1, y0, y1;
  span(uv[0], uv[2], uv[4], width, x0, x1);
  span(uv[1], uv[3], uv[5], height, y0, y1);
  // The whole rectangle around the triangle is filled; samples outside the triangle take the light
  // of the nearest edge point, so the block has no unlit gaps beside the face.
  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      const float cu = float(x) + 0.5f, cv = float(y) + 0.5f;
      bool atCorner = false;
      for (int k = 0; k < 3; ++k)
        atCorner = atCorner || (std::fabs(cu - uv[2 * k]) <= 0.01f && std::fabs(cv - uv[2 * k + 1]) <= 0.01f);
      // A texel centred on a corner takes one sample exactly there. Others average a grid: 3 per
      // axis gives 9 samples, at 1/6, 1/2 and 5/6 of the texel in each direction.
      const uint32_t count = atCorner ? 1 : samplesPerAxis;
      const float step = 1.0f / float(count);
      TVector sum;
      for (uint32_t j = 0; j < count; ++j) {
        for (uint32_t i = 0; i < count; ++i) {
          float a = 0.0f, b = 0.0f;
          triangle.Inside(float(x) + (float(i) + 0.5f) * step, float(y) + (float(j) + 0.5f) * step, a, b);
          sum = sum + SampleLight(*instance, lights, corners, unlit, a, b);
        }
      }
      pixels[size_t(y) * width + x] = TexelColour(sum, float(count * count));
    }
  }
}

// A face that can't be read returns 0xFFFFFFFF and leaves the record untouched. With
// samplesPerAxis 0 the block stays white at its planned size, which reserves the space without
// lighting it. A uniform block can shrink to one texel with every corner at its centre.
uint32_t BakeFaceLightmap(CMeshInstance* instance, CLightManager* lights, LightMapPageSet& pages, uint32_t face,
                          float spacing, uint32_t samplesPerAxis, bool collapseUniform, FaceLightmapRecord& record) {
  CornerData corners;
  if (instance == nullptr || !ReadCorners(*instance, face, corners)) return 0xFFFFFFFFu;
  spacing *= FaceSpacingFactor(instance, face, lights != nullptr ? lights->index : nullptr);
  LightmapBlockPlan plan = PlanFaceBlock(corners.position, spacing);
  std::vector<uint32_t> pixels(size_t(plan.width) * plan.height, 0xFFFFFFFFu);
  if (samplesPerAxis > 0) {
    LightFaceTexels(instance, lights, face, pixels.data(), plan.width, plan.height, plan.uv, samplesPerAxis);
  }
  if (collapseUniform && std::all_of(pixels.begin(), pixels.end(), [&](uint32_t p) { return p == pixels[0]; })) {
    plan.width = plan.height = 1;
    std::fill(std::begin(plan.uv), std::end(plan.uv), 0.5f);
  }
  for (int k = 0; k < 3; ++k) record.corners[k] = {plan.uv[2 * k], plan.uv[2 * k + 1]};
  // The three corners are passed on as six floats in a row, so the record must keep its u and v
  // pairs next to each other.
  float* uv = &record.corners[0].u;
  record.texture = pages.AllocateBlock(uv, plan.width, plan.height, pixels.data());
  return record.texture;
}

void ComputeFaceLightmaps(CMeshInstance* instance, CLightManager* lights, LightMapPageSet& pages, float spacing,
                          uint32_t samplesPerAxis, bool collapseUniform, std::vector<FaceLightmapRecord>& records) {
  if (instance == nullptr || instance->GetMesh() == nullptr) return;
  CDynamicLightMapManager::ReleaseDynamicLightMap(instance);
  instance->SetFaceLightmaps({});
  const uint32_t count = uint32_t(instance->GetMesh()->faces.size());
  // Sized once before the loop, because the pages keep pointers into the records and a later
  // reallocation would leave those dangling.
  records.assign(count, FaceLightmapRecord{});
  for (uint32_t i = 0; i < count; ++i) {
    if ((i & 7) == 7) std::this_thread::yield();
    if ((i & 127) == 127) DebugPrintf("Now processing %i//%i. \n", int(i), int(count));
    BakeFaceLightmap(instance, lights, pages, i, spacing, samplesPerAxis, collapseUniform, records[i]);
  }
}

void BakeTriangleLighting(CMeshInstance* instance, uint32_t face, CLightManager* lights, uint32_t samplesPerAxis) {
  if (instance == nullptr || face >= instance->GetFaceLightmaps().size()) return;
  CTexture* texture = instance->GetFaceLightmap(face);
  CTextureBitmap* bitmap = texture != nullptr ? texture->GetBitmap() : nullptr;
  // LightFaceTexels writes whole 32-bit colours, so any other pixel size is turned away.
  if (bitmap == nullptr || bitmap->pixels == nullptr || bitmap->bytesPerPixel != 4) return;
  const FaceLightmapRecord& record = instance->GetFaceLightmaps()[face];
  TMatrix4 transform;
  instance->GetLightmapInfo(record.texture, transform);
  const float* m = transform.m;
  float uv[6];
  for (int k = 0; k < 3; ++k) {
    const float u = record.corners[k].u, v = record.corners[k].v;
    // The matrix turns the stored corner into page coordinates and the bitmap size turns those
    // into texels: 0.25 on a page 256 wide becomes 64.
    uv[2 * k] = (m[0] * u + m[4] * v + m[12]) * float(bitmap->width);
    uv[2 * k + 1] = (m[1] * u + m[5] * v + m[13]) * float(bitmap->height);
  }
  CMeshInstance* owner = instance->GetLodOwner();
  // The owner has this instance active while the texels are lit; afterwards the owner itself is
  // made active, whichever instance was before.
  if (owner != nullptr) owner->SetActiveInstance(instance);
  LightFaceTexels(instance, lights, face, reinterpret_cast<uint32_t*>(bitmap->pixels), bitmap->width, bitmap->height,
                  uv, samplesPerAxis);
  if (owner != nullptr) owner->SetActiveInstance(owner);
  bitmap->flags |= kBitmapDirty;
}

bool BakeLightMaps(CMeshInstance* instance, CEnvironmentContext* environment, float sampleSpacing,
                   const char* baseName, bool writeFiles) {
  if (instance == nullptr || instance->GetMesh() == nullptr) return false;
  CLightManager* lights = environment != nullptr ? environment->lightManager : nullptr;
  CMeshInstance* root = instance->GetRootInstance();
  LightMapPageSet pages;
  const std::vector<CMeshInstance*> order = BakeOrder(instance);
  // The pages keep pointers into these records until the last page is optimised.
  std::vector<std::vector<FaceLightmapRecord>> records(order.size());
  CSpacialHeirarchy* index = environment != nullptr ? environment->spatialIndex : nullptr;
  std::vector<std::unique_ptr<CLightMapResBox>> resolutionBoxes = FileResolutionBoxes(order, index);
  for (size_t i = 0; i < order.size(); ++i) {
    const float spacing = (order[i]->GetMesh()->flags & 1) != 0 ? sampleSpacing * 2.0f : sampleSpacing;
    // Without files the faces get no samples and no collapsing, so each block keeps its full size.
    ComputeFaceLightmaps(order[i], lights, pages, spacing, writeFiles ? 3 : 0, writeFiles, records[i]);
  }
  // The index must let go of the boxes before they are deleted. If it is null, no boxes were made
  // and the loop doesn't run.
  for (const auto& box : resolutionBoxes) index->RemoveObject(box.get());
  resolutionBoxes.clear();
  DebugPrintf("Optimizing Rects in Texture! \n");
  pages.OptimizeLastPage();
  // Copied only after the last page is optimised, since the pages can reach the records until then
  // and the instances should get the final values.
  for (size_t i = 0; i < order.size(); ++i) order[i]->SetFaceLightmaps(records[i]);
  RegroupByLightmap(root);

  std::vector<uint8_t> image;
  BuildLightMapFile(root, uint32_t(pages.pages.size()), image);
  const std::string base = BakeBaseName(*root->GetMesh(), baseName);
  bool written = true;
  if (writeFiles) {
    std::vector<CTexture*> textures = root->GetLightmapTextures();
    for (const auto& page : pages.pages) {
      textures.push_back(page->texture);
      CDynamicLightMapManager::UploadLightMapTexture(page->texture);
    }
    root->SetLightmaps(std::move(textures), root->GetLightmapRecords());
    written = pages.SavePages(base.c_str());
  } else {
    // Without files the pages are not kept: their textures have no owner.
    for (const auto& page : pages.pages) page->ownsTexture = 1;
  }
  CDynamicLightMapManager* registry = CDynamicLightMapManager::Get();
  if (writeFiles && registry != nullptr) registry->RegisterStaticLightMaps(root);
  // The file write stands first in the condition, so it still runs when saving the pages failed;
  // the result is true only if both succeeded. It depends on the base name alone, not on
  // writeFiles.
  if (!base.empty()) written = WriteLightMapFile(LightMapFileName(base), image) && written;
  pages.Clear();
  if (!writeFiles && registry != nullptr && !registry->pages.empty()) registry->AllocateDynamicLightMap(root);
  return written;
}
