// Per-corner colours, alpha, relighting intervals and fog factors of
// CMeshInstance. The lighting itself is the scene renderer's: the instance only
// keeps the colours and marks what needs relighting.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "mesh/KeyTrack.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/VertexGroupTable.h"
#include "render/Texture.h"

namespace {

// Stands in for the minimum, maximum and current interval when SetRelightInterval switches
// relighting off; the span is then 0.
constexpr float kRelightOff = 1.0e7f;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

uint8_t ClampByte(float value) {
  if (!(value > 0.0f)) return 0;
  if (value >= 255.0f) return 255;
  return static_cast<uint8_t>(value);
}

// Index 0 is the lowest byte. SetColor and SetAlpha fix the layout of a colour: blue in byte 0,
// green in 1, red in 2, alpha in 3.
uint32_t WithByte(uint32_t colour, int index, uint8_t value) {
  const uint32_t shift = 8u * static_cast<uint32_t>(index);
  return (colour & ~(0xFFu << shift)) | (uint32_t{value} << shift);
}

uint8_t ByteOf(uint32_t colour, int index) { return static_cast<uint8_t>(colour >> (8 * index)); }

}  // namespace

// The factors apply to bytes 2, 1, 0 and 3 in that order, so red, green, blue, alpha. With 0.5,
// 0.5, 0.5 and 1, 0xFF804020 becomes 0xFF402010; a byte of 200 scaled by 2 stops at 255.
uint32_t ScaleColorBytes(uint32_t colour, float f2, float f1, float f0, float f3) {
  colour = WithByte(colour, 2, ClampByte(ByteOf(colour, 2) * f2));
  colour = WithByte(colour, 1, ClampByte(ByteOf(colour, 1) * f1));
  colour = WithByte(colour, 0, ClampByte(ByteOf(colour, 0) * f0));
  return WithByte(colour, 3, ClampByte(ByteOf(colour, 3) * f3));
}

// Has no checks of its own: mesh_ must be set, face must lie inside faceTextures and corner below
// 3. ResetCornerColours meets this because EnableVertexColors sizes the block by the smaller of
// the two face counts.
uint32_t CMeshInstance::ConvertedCornerColour(uint32_t face, uint32_t corner) const {
  uint32_t stored = kOpaqueWhite;
  std::memcpy(&stored, mesh_->faceTextures[face].corners[corner].colour, 4);
  MeshInstanceHooks& hooks = GetMeshInstanceHooks();
  return hooks.convertColour ? hooks.convertColour(stored) : stored;
}

// With a colour block the answer is the instance's current colour; without one it is the mesh's
// stored colour, not passed through the conversion hook. Bad indices give white, which leaves a
// later multiplication unchanged.
uint32_t CMeshInstance::GetCornerColor(uint32_t face, uint32_t corner) const {
  if (mesh_ == nullptr || corner >= 3) return kOpaqueWhite;
  if (colours_ != nullptr) {
    // Each face has three entries in a row: corner 2 of face 4 is entry 14.
    const size_t at = size_t{face} * 3 + corner;
    return at < colours_->cornerColours.size() ? colours_->cornerColours[at] : kOpaqueWhite;
  }
  if (face >= mesh_->faceTextures.size()) return kOpaqueWhite;
  uint32_t stored = kOpaqueWhite;
  std::memcpy(&stored, mesh_->faceTextures[face].corners[corner].colour, 4);
  return stored;
}

void CMeshInstance::ResetCornerColours() {
  if (colours_ == nullptr) return;
  const uint32_t faces = static_cast<uint32_t>(colours_->cornerColours.size() / 3);
  for (uint32_t f = 0; f < faces; ++f) {
    for (uint32_t c = 0; c < 3; ++c) colours_->cornerColours[size_t{f} * 3 + c] = ConvertedCornerColour(f, c);
  }
}

// An instance already in the wanted state keeps its block and the colours in it.
void CMeshInstance::EnableVertexColors(bool enable) {
  if ((colours_ != nullptr) != enable && mesh_ != nullptr) {
    if (enable) {
      colours_ = std::make_unique<VertexColorBlock>();
      const uint32_t faces = std::min<uint32_t>(mesh_->faceCount, static_cast<uint32_t>(mesh_->faceTextures.size()));
      // If this fails the block still exists with empty arrays, so a non-null colours_ does not
      // promise entries. Code that indexes the arrays has to check their size.
      if (mesh_->vertexCount > 0 && faces > 0) {
        colours_->vertices.resize(mesh_->vertexCount);
        colours_->cornerColours.resize(size_t{faces} * 3);
        ResetCornerColours();
        // Relight times are kept per light normal, not per corner, and start out marked for
        // relighting.
        colours_->relightTimes.assign(mesh_->lightNormalCount, kRelightNow);
      }
    } else {
      colours_.reset();
    }
  }
  ForEachChild([](CMeshInstance& child) { child.EnableVertexColors(true); });
}

// Rebuilds the per-group light tables from scratch. Enabling needs the colour block, so it is
// created first; without a mesh there is no block and the instance stays off the list. Disabling
// empties the tables but keeps the block and its colours.
void CMeshInstance::EnableDynamicLighting(bool enable, bool recursive) {
  if (enable) EnableVertexColors(true);
  if (colours_ != nullptr) {
    colours_->groupLightSlots.clear();
    colours_->groupLightLists.clear();
  }
  // Leaving the list before joining it again keeps the instance in it once, however often this is
  // called with enable set.
  if (dynamicLit_) {
    GetDynamicLitMeshList().remove(this);
    dynamicLit_ = false;
  }
  if (enable && colours_ != nullptr && mesh_ != nullptr) {
    const VertexGroupTable* groups = mesh_->vertexGroups.get();
    const size_t count = groups != nullptr ? groups->members.size() : 0;
    // The tables mirror the vertex groups: one slot per group, and one zeroed list entry per
    // member, so a group of four faces gets a list of four.
    colours_->groupLightSlots.assign(count, 0);
    colours_->groupLightLists.resize(count);
    for (size_t g = 0; g < count; ++g) colours_->groupLightLists[g].assign(groups->members[g].size(), 0);
    GetDynamicLitMeshList().push_back(this);
    dynamicLit_ = true;
  }
  if (recursive) ForEachChild([&](CMeshInstance& child) { child.EnableDynamicLighting(enable, true); });
}

void CMeshInstance::SetRelightInterval(bool enable, float minimum, float maximum, bool recursive) {
  relightEnabled_ = enable ? 1 : 0;
  // The flag is set on the textures themselves and so shows wherever they are used. Instances with
  // an owner and lightmapped ones leave the textures alone.
  if (!enable && owner_ == nullptr && !lightmapped_ && mesh_ != nullptr) {
    const MeshData* owner = mesh_->textureOwner != nullptr ? mesh_->textureOwner : mesh_;
    for (CTexture* texture : owner->textures) {
      if (texture == nullptr) continue;
      texture->flags |= kTextureUnlit;
      texture->UpdateMaterialFlags();
    }
  }
  if (colours_ != nullptr) {
    VertexColorBlock& block = *colours_;
    if (enable) {
      // The minimum is capped by the maximum so the span cannot turn negative: 5 and 2 are stored
      // as 2 and 2 with a span of 0.
      block.intervalMinimum = std::min(minimum, maximum);
      block.intervalInUse = block.intervalMinimum;
      block.intervalMaximum = maximum;
      block.intervalSpan = maximum - block.intervalMinimum;
    } else {
      block.intervalInUse = block.intervalMinimum = block.intervalMaximum = kRelightOff;
      block.intervalSpan = 0.0f;
      // Drops the lighting gathered so far and goes back to the converted mesh colours.
      ResetCornerColours();
    }
  }
  if (recursive) {
    ForEachChild([&](CMeshInstance& child) { child.SetRelightInterval(enable, minimum, maximum, true); });
  }
}

// Unlike SetRelightInterval, stores the limits as given and leaves intervalInUse alone. The caller
// must pass them in order, or the span becomes negative.
void CMeshInstance::SetRelightRange(float minimum, float maximum, bool recursive) {
  if (colours_ != nullptr) {
    colours_->intervalMinimum = minimum;
    colours_->intervalMaximum = maximum;
    colours_->intervalSpan = maximum - minimum;
  }
  if (recursive) ForEachChild([&](CMeshInstance& child) { child.SetRelightRange(minimum, maximum, true); });
}

void CMeshInstance::SetCurrentRelightInterval(float interval, bool recursive) {
  if (colours_ != nullptr) colours_->intervalInUse = interval;
  if (recursive) ForEachChild([&](CMeshInstance& child) { child.SetCurrentRelightInterval(interval, true); });
}

// Faces with lightmaps are baked here and now through the hook; otherwise the light normals are
// just marked and the colours stay as they are until relit.
void CMeshInstance::RefreshLighting(bool recursive) {
  MeshInstanceHooks& hooks = GetMeshInstanceHooks();
  if (HasFaceLightmaps() && hooks.bakeFace && mesh_ != nullptr) {
    for (uint32_t f = 0; f < mesh_->faceCount; ++f) hooks.bakeFace(*this, f);
  } else if (colours_ != nullptr) {
    std::fill(colours_->relightTimes.begin(), colours_->relightTimes.end(), kRelightNow);
  }
  if (recursive) ForEachChild([](CMeshInstance& child) { child.RefreshLighting(true); });
}

void CMeshInstance::RefreshSlotFaces(uint32_t slot, bool reset) {
  if (mesh_ == nullptr) return;
  std::vector<uint32_t> faces;
  auto usesSlot = [&](uint32_t face) {
    return face < mesh_->faceTextures.size() && mesh_->faceTextures[face].textureSlot == slot;
  };
  // Faces sharing render vertices change together: a group follows its first face.
  if (const VertexGroupTable* groups = mesh_->vertexGroups.get()) {
    for (const std::vector<uint32_t>& members : groups->members) {
      if (!members.empty() && usesSlot(members.front())) faces.insert(faces.end(), members.begin(), members.end());
    }
  } else {
    for (uint32_t f = 0; f < mesh_->faceTextures.size(); ++f) {
      if (usesSlot(f)) faces.push_back(f);
    }
  }
  MeshInstanceHooks& hooks = GetMeshInstanceHooks();
  // Bakes lightmapped faces. For the rest, reset paints the corners white, and without reset their
  // light normals are marked for relighting.
  for (uint32_t face : faces) {
    if (HasFaceLightmaps() && hooks.bakeFace) {
      hooks.bakeFace(*this, face);
      continue;
    }
    if (colours_ == nullptr || face >= mesh_->faceTextures.size()) continue;
    for (uint32_t c = 0; c < 3; ++c) {
      const size_t at = size_t{face} * 3 + c;
      if (reset) {
        if (at < colours_->cornerColours.size()) colours_->cornerColours[at] = kOpaqueWhite;
        continue;
      }
      // Corners of other faces that share this light normal are marked along with it.
      const uint32_t lightNormal = mesh_->faceTextures[face].corners[c].lightNormalIndex;
      if (lightNormal < colours_->relightTimes.size()) colours_->relightTimes[lightNormal] = kRelightNow;
    }
  }
}

// Components are meant to run from 0 to 1: 1, 0.5 and 0 become 255, 127 and 0. The corners' alpha
// byte is kept, since SetAlpha looks after it. Children are refreshed but do not take the colour.
void CMeshInstance::SetColor(float r, float g, float b) {
  colour_[0] = r;
  colour_[1] = g;
  colour_[2] = b;
  if (colours_ != nullptr) {
    const uint8_t red = ClampByte(r * 255.0f), green = ClampByte(g * 255.0f), blue = ClampByte(b * 255.0f);
    for (uint32_t& corner : colours_->cornerColours) corner = WithByte(WithByte(WithByte(corner, 2, red), 1, green), 0, blue);
  }
  RefreshLighting(true);
}

float CMeshInstance::GetAlpha() {
  const KeyTrack* track = GetKeyTrack();
  // With weight keys and a local matrix not marked valid, GetLocal has to run before alpha_ is
  // read.
  if (track != nullptr && !track->WeightKeys().empty() && !(GetLocalFlags() & kMatrixValid)) GetLocal();
  return alpha_;
}

// Keeps the requested alpha apart from the animated weight, so UpdateAnimatedAlpha can reapply it.
// Alpha 0.5 at weight 0.5 gives 0.25, byte 63. Children receive the product as their own base, so
// weights multiply down the tree.
void CMeshInstance::SetAlpha(float alpha, bool recursive) {
  baseAlpha_ = alpha;
  const float target = alpha * animatedWeight_;
  if (alpha_ != target) {
    const float clamped = std::clamp(target, 0.0f, 1.0f);
    const uint8_t before = ClampByte(alpha_ * 255.0f);
    const uint8_t after = ClampByte(clamped * 255.0f);
    alpha_ = clamped;
    // Rewriting the corners is skipped while the change is too small to alter the byte.
    if (colours_ != nullptr && before != after) {
      for (uint32_t& corner : colours_->cornerColours) corner = WithByte(corner, 3, after);
    }
  }
  if (recursive) ForEachChild([&](CMeshInstance& child) { child.SetAlpha(target, true); });
}

void CMeshInstance::UpdateAnimatedAlpha() {
  float weight = EvaluateWeight();
  // The fade mode turns a gradual weight into steps. A weight of 0.4 becomes 0 in modes 1 and 2
  // but 1 in mode 3; 0.5 already becomes 1 in mode 1.
  switch (mesh_ != nullptr ? mesh_->fadeMode : 0) {
    case 1:
      weight = std::floor(weight + 0.5f);
      break;
    case 2:
      weight = std::floor(weight);
      break;
    case 3:
      weight = std::ceil(weight);
      break;
    default:
      break;
  }
  if (weight == animatedWeight_) return;
  animatedWeight_ = weight;
  SetAlpha(baseAlpha_, false);
}

// Falls linearly with height and reaches 0 at fog.level. With level 100 and scale 0.01, height 40
// gives 0.6 and anything at or below 0 gives 1. Disabled fog also gives 1.
float FogFactorAt(const FogRecord& fog, float height) {
  if (!fog.enabled || fog.heightFogOff) return 1.0f;
  return std::clamp((fog.level - height) * fog.scale, 0.0f, 1.0f);
}

namespace {
// Switching the fog on or off, or moving its band, changes every factor.
bool SameFog(const FogRecord& a, const FogRecord& b) {
  return a.enabled == b.enabled && a.heightFogOff == b.heightFogOff && a.value == b.value && a.level == b.level &&
         a.scale == b.scale;
}
}  // namespace

// Gives each vertex a factor from its own world height. The record is cached so UpdateHeightFog
// can tell when the work is needed again.
void CMeshInstance::ComputeFogFactors(const FogRecord& fog) {
  if (colours_ == nullptr || mesh_ == nullptr) return;
  colours_->cachedFog = fog;
  const TVector* positions = mesh_->CurrentPositions();
  if (positions == nullptr) return;
  const COrientation& world = GetWorld();
  const size_t count = std::min<size_t>(colours_->vertices.size(), mesh_->vertexCount);
  for (size_t v = 0; v < count; ++v) colours_->vertices[v].fog = FogFactorAt(fog, world.TransformPoint(positions[v]).z);
}

void CMeshInstance::WriteFogToVertices(float factor) {
  for (VertexColorBlock::VertexRecord& record : colours_->vertices) record.fog = factor;
}

void CMeshInstance::UpdateHeightFog(const FogRecord& fog) {
  if (colours_ == nullptr) return;
  // Frozen instances get factors per vertex, recomputed when the fog record changes. Others share
  // one factor taken at the instance's origin, and the vertices are rewritten when that factor
  // changes.
  if (frozen_) {
    if (!SameFog(colours_->cachedFog, fog)) ComputeFogFactors(fog);
    return;
  }
  const float factor = FogFactorAt(fog, GetWorld().GetPosition().z);
  if (factor == colours_->instanceFog) return;
  colours_->instanceFog = factor;
  WriteFogToVertices(factor);
}

void CMeshInstance::SetShadowPass(bool flag, bool recursive) {
  shadowPass_ = flag ? 1 : 0;
  if (recursive) ForEachChild([&](CMeshInstance& child) { child.SetShadowPass(flag, true); });
}
