/*
 * Shows two kinds of visuals at a mesh node, a flat sprite and a particle system, both driven by a
 * trigger factor. ReadParams turns text properties into a binary record and Load reads that record
 * back, so the two must agree on field order and width. Load hands the parsed record to record_
 * only after a complete read; without one, drawing and updating do nothing and the bounds come
 * from the base class. Placement is taken from the node's world matrix at each call, so it follows
 * the node as the mesh moves.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/FileUtils.h"
#include "framework/KeyValueReader.h"
#include "framework/ResourceRegistry.h"
#include "level/AttachObject.h"
#include "level/SceneDraw.h"
#include "level/Trigger.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "render/Texture.h"

namespace {

constexpr uint32_t kSpriteBlendMode = 768;

// Without an instance this stays the identity frame, so callers get a usable frame and need no
// null check.
COrientation NodeWorldFrame(CMeshInstance* instance, uint32_t node) {
  COrientation frame;
  frame.SetIdentity();
  if (instance) instance->GetNodeWorldMatrix(node, frame);
  return frame;
}

}  // namespace

// Blends the four 8-bit channels separately, so one channel cannot carry into the next. With off
// 0, on 255 and f 0.5 a channel becomes 0 + int(127.5) = 127; the other way round it is 255 - 127
// = 128, because the cast truncates toward zero.
uint32_t BlendSpriteColor(uint32_t off, uint32_t on, float f) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((off >> shift) & 0xFF);
    const int b = static_cast<int>((on >> shift) & 0xFF);
    // The clamp matters when f lies outside 0 to 1; an unclamped value would spill into
    // neighbouring channels when shifted.
    const int value = std::clamp(a + static_cast<int>(static_cast<float>(b - a) * f), 0, 255);
    out |= static_cast<uint32_t>(value) << shift;
  }
  return out;
}

// Sprites.

void CAttachSprite::Load(CAttachObjectCarrier* carrier, CMeshInstance* instance, uint32_t node,
                         const uint8_t* record, size_t size) {
  carrier_ = carrier;
  instance_ = instance;
  node_ = node;
  ByteReader reader(record, size);
  auto read = std::make_unique<Record>();
  read->params.Read(reader);
  read->texture = reader.U32();
  read->halfWidth = reader.F32();
  read->halfHeight = reader.F32();
  read->offset = reader.F32();
  read->colorOff = reader.U32();
  read->colorOn = reader.U32();
  read->orientType = reader.U32();
  if (reader.Ok()) record_ = std::move(read);
}

// The quad takes its size from the geometry box: half the y extent is the half width, half the z
// extent the half height, and the largest x the offset. A box measuring 4 in y and 6 in z gives 2
// and 3.
bool CAttachSprite::ReadParams(std::vector<uint8_t>& out, const char* text, const AttachCompileContext& context) {
  const TVector size = context.geometryBox.GetSize();
  ByteWriter writer;
  AttachTriggerParams::FromText(text).Write(writer);
  writer.U32(context.texture);
  writer.F32(size.y * 0.5f);
  writer.F32(size.z * 0.5f);
  writer.F32(context.geometryBox.max.x);
  writer.U32(GetColor(text, "colorOff"));
  writer.U32(GetColor(text, "colorOn"));
  writer.U32(TruncateToWord(GetFloat(text, "orientType")));
  out = writer.Take();
  return true;
}

void CAttachSprite::Render(CRenderContext& context) {
  if (!record_) return;
  const float f = TriggerFactor(record_->params, carrier_);
  if (f <= 0.0f) return;
  const uint32_t colour = BlendSpriteColor(record_->colorOff, record_->colorOn, f);
  // The top byte is alpha; a fully transparent blend is dropped before any texture state is
  // touched.
  if ((colour >> 24) == 0) return;
  CTexture* texture = nullptr;
  const MeshData* mesh = instance_ ? instance_->GetMesh() : nullptr;
  // The stored index is checked against the mesh before use. If it is out of range the quad is
  // still drawn, with a null texture.
  if (mesh && record_->texture < mesh->textureCount) {
    texture = instance_->GetTexture(record_->texture);
    if (texture) texture->SetBlendMode(kSpriteBlendMode, 0, 0, true);
  }
  AttachSpriteQuad quad;
  quad.orientType = record_->orientType;
  quad.frame = NodeWorldFrame(instance_, node_);
  quad.halfWidth = record_->halfWidth;
  quad.halfHeight = record_->halfHeight;
  quad.offset = record_->offset;
  quad.texture = texture;
  quad.colour = colour;
  DrawAttachSprite(context, quad);
}

void CAttachSprite::GetBoundingBox(TBox& out) {
  if (!record_) {
    CAttachObject::GetBoundingBox(out);
    return;
  }
  const COrientation frame = NodeWorldFrame(instance_, node_);
  const TVector& p = frame.position;
  const float w = record_->halfWidth;
  const float h = record_->halfHeight;
  switch (record_->orientType) {
    case 0:
      // The larger half extent covers the quad whichever way it turns about its centre: 2 by 3
      // gives a radius of 3.
      out.FromCenterRadius(p, std::max(w, h));
      break;
    case 1: {
      // The quad is bounded as a segment along the node's third axis, widened by the half width in
      // all directions, so its turn about that axis does not matter.
      const TVector along = frame.GetAxis(2) * h;
      out.FromPoints(p - along, p + along);
      out.Expand(TVector(w, w, w));
      break;
    }
    case 2: {
      const TVector across = frame.GetAxis(0) * w;
      const TVector down = frame.GetAxis(2) * h;
      out.FromPoints(p - across - down, p + across + down);
      // Two opposite corners are not enough once the node is rotated. With across (1,1,0) and down
      // (1,-1,0) they are (-2,0,0) and (2,0,0), a box with no height; the other two add y from -2
      // to 2.
      out.AddPoint(p + across - down);
      out.AddPoint(p - across + down);
      break;
    }
    default:
      CAttachObject::GetBoundingBox(out);
      break;
  }
}

// Particle systems.

void CAttachParticleSystem::Load(CAttachObjectCarrier* carrier, CMeshInstance* instance, uint32_t node,
                                 const uint8_t* record, size_t size) {
  carrier_ = carrier;
  instance_ = instance;
  node_ = node;
  ByteReader reader(record, size);
  auto read = std::make_unique<Record>();
  read->params.Read(reader);
  read->radius = reader.F32();
  read->source = reader.FixedString(kAttachParticleNameSize, false);
  if (!reader.Ok()) return;
  record_ = std::move(read);
  if (CResourceRegistry* resources = GetAttachEffectEnvironment().GetResources()) {
    // The returned object is not kept here; Update later creates the system from the same name.
    resources->GetObjectByPath(record_->source.c_str());
  }
}

bool CAttachParticleSystem::ReadParams(std::vector<uint8_t>& out, const char* text,
                                       const AttachCompileContext& context) {
  const char* source = GetString(text, "source");
  ByteWriter writer;
  AttachTriggerParams::FromText(text).Write(writer);
  writer.F32(context.nodeRadius);
  writer.FixedString(source ? source : "", kAttachParticleNameSize);
  out = writer.Take();
  return true;
}

void CAttachParticleSystem::Update(float dt) {
  if (!record_) return;
  const float f = TriggerFactor(record_->params, carrier_);
  // The system is created on the first update with a positive factor. If the factory or instance
  // is missing, or creation yields nothing, the next update tries again.
  if (!system_) {
    CAttachParticleFactory* factory = GetAttachParticleFactory();
    if (f > 0.0f && factory && instance_) {
      const MeshData* mesh = instance_->GetMesh();
      system_ = factory->CreateByName(record_->source.c_str(), instance_->GetNodeTransformNode(node_),
                                      mesh ? mesh->GetNode(node_) : nullptr, f);
      if (system_) DebugPrintf("CAttachParticleSystem: Started %s.\n", record_->source.c_str());
    }
  } else {
    // Emission restarts only on the step from exactly zero to a positive factor, so a steady or
    // changing positive factor does not restart it. At zero the system is still updated.
    if (f > 0.0f && lastIntensity_ == 0.0f) system_->RestartEmission();
    system_->SetIntensity(f);
    system_->Update(dt);
  }
  // Must come last, since the restart test above compares against the previous update's factor.
  lastIntensity_ = f;
}

void CAttachParticleSystem::Render(CRenderContext& context) {
  if (system_) system_->Render(context);
}

void CAttachParticleSystem::GetBoundingBox(TBox& out) {
  if (!record_) {
    CAttachObject::GetBoundingBox(out);
    return;
  }
  out.FromCenterRadius(NodeWorldFrame(instance_, node_).position, record_->radius);
}
