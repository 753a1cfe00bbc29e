/*
 * Turns the "resbox" nodes of meshes into boxes in the spatial index and finds the spacing factor
 * that applies to a face. FileResolutionBoxes makes the boxes, and Init gives each its local
 * limits, node frame and world bounds. FaceSpacingFactor then asks the index for boxes near the
 * face and lets ContainsFace make the exact test. The node frame is taken once, so an instance
 * moved afterwards no longer matches its boxes.
 */
#include "scene/lighting/LightMapResBox.h"

#include <algorithm>

#include "framework/ByteReader.h"
#include "framework/FileUtils.h"
#include "framework/KeyValueReader.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshNode.h"
#include "mesh/VertexFetchInterface.h"
#include "spatial/SpacialHeirarchy.h"

namespace {
// The lowest finite float, so that a box with a negative priority can still win.
constexpr float kNoPriority = -3.4028235e38f;

// The face's corners in world space through the instance's vertex fetch.
bool WorldCorners(CMeshInstance& instance, uint32_t face, TVector out[3]) {
  const MeshData* mesh = instance.GetMesh();
  CVertexFetchInterface* fetch = instance.GetVertexFetch();
  if (mesh == nullptr || fetch == nullptr || face >= mesh->faces.size()) return false;
  for (int k = 0; k < 3; ++k) {
    TVector local;
    fetch->GetPosition(mesh->faces[face].v[k], local);
    out[k] = instance.GetWorld().TransformPoint(local);
  }
  return true;
}

// Takes the limits in either order, because Init stores the node's numbers unsorted: 2 lies
// between 5 and 1 as well as between 1 and 5.
bool Between(float value, float a, float b) { return value >= std::min(a, b) && value <= std::max(a, b); }
}  // namespace

void CLightMapResBox::Init(CMeshInstance* owner, uint32_t node) {
  const MeshData* mesh = owner != nullptr ? owner->GetMesh() : nullptr;
  const MeshNode* data = mesh != nullptr ? mesh->GetNode(node) : nullptr;
  if (data == nullptr) return;
  ByteReader reader(data->Data(), data->DataSize());
  float limits[6] = {};
  for (float& value : limits) value = reader.F32();
  if (!reader.Ok()) {
    DebugPrintf("Bad Lightmap Res Box Value: %s\n", mesh->fileName.c_str());
    return;
  }
  localBox_.min = TVector(limits[0], limits[1], limits[2]);
  localBox_.max = TVector(limits[3], limits[4], limits[5]);
  const char* text = mesh->GetNodeText(node);
  priority_ = text != nullptr ? GetFloat(text, "priority") : 0.0f;
  sampleSize_ = text != nullptr ? GetFloat(text, "samplesize") : 0.0f;
  // Written as a negated test so that NaN also falls back to 1, as does a node without text.
  if (!(sampleSize_ > 0.0f)) {
    sampleSize_ = 1.0f;
    DebugPrintf("Bad Lightmap Res Box Value: %s\n", text != nullptr ? text : "");
  }
  owner->GetNodeWorldMatrix(node, nodeFrame_);
  TBox world;
  // Bits 1, 2 and 4 pick the maximum of x, y and z, so corner 5 is max x, min y, max z. All eight
  // are needed because a rotated node can put any of them at the edge of the world bounds.
  for (uint32_t corner = 0; corner < 8; ++corner) {
    const TVector local((corner & 1) ? localBox_.max.x : localBox_.min.x, (corner & 2) ? localBox_.max.y : localBox_.min.y,
                        (corner & 4) ? localBox_.max.z : localBox_.min.z);
    const TVector at = nodeFrame_.TransformPoint(local);
    if (corner == 0) {
      world = TBox(at, at);
    } else {
      world.AddPoint(at);
    }
  }
  SetBounds(world);
  Flags |= kLightMapResBoxQueryClass;
}

// The box is convex, so three corners inside mean the whole face is inside. The test runs in the
// node's frame, where the box is aligned to the axes.
bool CLightMapResBox::ContainsFace(CMeshInstance* instance, uint32_t face) const {
  TVector corners[3];
  if (instance == nullptr || !WorldCorners(*instance, face, corners)) return false;
  for (const TVector& corner : corners) {
    const TVector p = nodeFrame_.InverseTransformPoint(corner);
    if (!Between(p.x, localBox_.min.x, localBox_.max.x) || !Between(p.y, localBox_.min.y, localBox_.max.y) ||
        !Between(p.z, localBox_.min.z, localBox_.max.z)) {
      return false;
    }
  }
  return true;
}

std::vector<std::unique_ptr<CLightMapResBox>> FileResolutionBoxes(const std::vector<CMeshInstance*>& instances,
                                                                  CSpacialHeirarchy* index) {
  std::vector<std::unique_ptr<CLightMapResBox>> boxes;
  if (index == nullptr) return boxes;
  for (CMeshInstance* instance : instances) {
    const MeshData* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
    if (mesh == nullptr) continue;
    std::vector<uint32_t> nodes;
    mesh->FindNodesByText("resbox", nodes);
    for (uint32_t node : nodes) {
      if (mesh->GetNode(node)->type != kNodeBoxVolume) continue;
      boxes.push_back(std::make_unique<CLightMapResBox>());
      boxes.back()->Init(instance, node);
      // The index is given a raw pointer, which stays good while the vector grows because each box
      // is allocated on its own.
      index->SetObjectEnabled(boxes.back().get(), true);
    }
  }
  return boxes;
}

float FaceSpacingFactor(CMeshInstance* instance, uint32_t face, CSpacialHeirarchy* index) {
  TVector corners[3];
  if (index == nullptr || instance == nullptr || !WorldCorners(*instance, face, corners)) return 1.0f;
  TBox box(corners[0], corners[0]);
  box.AddPoint(corners[1]);
  box.AddPoint(corners[2]);
  BoundedObjectList found;
  index->QueryRegion(box, &found, kLightMapResBoxQueryClass, 0);
  float factor = 1.0f, best = kNoPriority;
  for (CBoundedObject* object : found) {
    const auto* resBox = dynamic_cast<const CLightMapResBox*>(object);
    // With boxes of priority 1 and 5 around a face, 5 decides; if the face sticks out of that one,
    // the box of priority 1 does.
    if (resBox == nullptr || resBox->GetPriority() <= best || !resBox->ContainsFace(instance, face)) continue;
    best = resBox->GetPriority();
    factor = resBox->GetSampleSize();
  }
  return factor;
}
