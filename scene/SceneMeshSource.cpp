/*
 * Lets the rasterizer read mesh instances without knowing their classes. Queries about render data
 * and groups go through DrawableRenderData, so an instance without a mesh, or with data the device
 * cannot draw, gives null or -1. A group is represented by its first face, which leads to a
 * texture slot and then to the instance's own texture. Tree queries share CollectTree and so see
 * members in one order. Nothing is cached here: answers are read from the instances, the render
 * context and the current reflection manager at each call.
 */
#include "scene/SceneMeshSource.h"

#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshRenderData.h"
#include "mesh/MeshSection.h"
#include "mesh/Skeleton.h"
#include "render/ShaderManager.h"
#include "scene/FogState.h"
#include "scene/ReflectionManager.h"
#include "scene/RenderContext.h"

namespace {
// The render data of the instance's mesh when the device can draw it.
CMeshRenderData* DrawableRenderData(CMeshInstance* instance) {
  // The render data belongs to the mesh, not to the instance, so instances that share a mesh share
  // the object returned here.
  MeshData* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
  if (mesh == nullptr) return nullptr;
  CMeshRenderData& data = mesh->GetRenderData();
  return data.IsDrawable() ? &data : nullptr;
}
}  // namespace

int64_t GroupFirstFace(CMeshInstance* instance, int32_t group) {
  const CMeshRenderData* data = DrawableRenderData(instance);
  // The sign test must precede the cast to unsigned. With three groups starting at faces 0, 12 and
  // 30, group 1 gives 12 and group 3 gives -1.
  if (data == nullptr || group < 0 || static_cast<uint32_t>(group) >= data->GetGroupCount()) return -1;
  return data->GetFaceStarts()[static_cast<size_t>(group)];
}

CTexture* GroupTexture(CMeshInstance* instance, int32_t group) {
  const int64_t face = GroupFirstFace(instance, group);
  if (face < 0) return nullptr;
  MeshData* mesh = instance->GetMesh();
  // The face texture list may be shorter than the face list; a face beyond its end counts as
  // untextured.
  if (static_cast<size_t>(face) >= mesh->faceTextures.size()) return nullptr;
  const uint32_t slot = mesh->faceTextures[static_cast<size_t>(face)].textureSlot;
  // The instance's own texture of the slot: a texture swap's variant when
  // one is shown, else the mesh's.
  return slot == kMeshNone ? nullptr : MeshData::LoadTexture(instance->GetTexture(slot));
}

bool CSceneMeshSource::HasMeshData(CMeshInstance* instance) { return DrawableRenderData(instance) != nullptr; }

CMeshInstance* CSceneMeshSource::GetRootInstance(CMeshInstance* instance) { return instance->GetRootInstance(); }

// This implicit upcast needs the full definition of CMeshInstance; a forward declaration is not
// enough for it.
CXFormNode* CSceneMeshSource::AsTransformNode(CMeshInstance* instance) { return instance; }

// The reference is to the instance's own owning pointer, so a caller can create, replace or drop
// the device record in place.
std::unique_ptr<CInstanceDeviceData>& CSceneMeshSource::DeviceRecordSlot(CMeshInstance* instance) {
  return instance->DeviceRecordSlot();
}

// The store and the lightmaps are set again at each request because the render data may be shared.
// It carries the lightmaps of the instance asked for last, so use the result before asking for
// another instance of the same mesh.
CBufferBuildMesh* CSceneMeshSource::GetBuildMesh(CMeshInstance* instance) {
  CMeshRenderData* data = DrawableRenderData(instance);
  if (data == nullptr) return nullptr;
  data->SetStore(&rasterizer_.GetBufferManager());
  // Null is passed on purpose for an instance without lightmaps; skipping the call would leave
  // those of an earlier instance in place.
  data->SetFaceLightmaps(instance->HasFaceLightmaps() ? &instance->GetFaceLightmaps() : nullptr);
  return data;
}

void CSceneMeshSource::CollectTree(CMeshInstance* root, std::vector<CMeshInstance*>& out) {
  // The last child pushed is visited first. A root with children A and B, where A has a child C,
  // comes out as root, B, A, C. The root must not be null, as it is dereferenced untested.
  std::vector<CMeshInstance*> stack{root};
  while (!stack.empty()) {
    CMeshInstance* instance = stack.back();
    stack.pop_back();
    out.push_back(instance);
    for (const LinkedInstance& child : instance->GetLinkedChildren()) {
      if (child.instance != nullptr) stack.push_back(child.instance.get());
    }
  }
}

void CSceneMeshSource::GetTreeMeshes(CMeshInstance* root, std::vector<CBufferBuildMesh*>& out) {
  std::vector<CMeshInstance*> tree;
  CollectTree(root, tree);
  for (CMeshInstance* instance : tree) {
    // Members that cannot be drawn are skipped, so positions in out need not match positions in
    // the tree. A mesh used by two members is listed twice.
    if (CBufferBuildMesh* mesh = GetBuildMesh(instance)) out.push_back(mesh);
  }
}

bool CSceneMeshSource::InHeightFogWithSections(CMeshInstance& root) const {
  const FogState* fog = context_.GetFogState();
  return fog != nullptr && fog->InstanceInHeightFog(root) && !root.GetSectionLists().sections.empty();
}

// The instance must have a mesh, but root may be null.
void CSceneMeshSource::DescribeForShaderChoice(CMeshInstance* instance, CMeshInstance* root,
                                               ShaderChoiceSubject& out) {
  MeshData* mesh = instance->GetMesh();
  // Name and textures come from the texture owner when there is one, while the skeleton is always
  // that of the instance's own mesh.
  MeshData* owner = mesh->textureOwner != nullptr ? mesh->textureOwner : mesh;
  out.meshName = owner->name;
  out.textures = owner->textures;
  out.hasSkeleton = GetMeshSkeleton(*mesh) != nullptr;
  // The skinning program's bone count decides the palettes, which the
  // packed vertices' bone offsets then point into.
  if (out.hasSkeleton) {
    // The callback holds a bare mesh pointer, so it must run while the mesh is alive. It looks the
    // skeleton up again after the build and reports the palette size that resulted.
    out.buildRenderData = [mesh](uint32_t paletteSize) {
      mesh->BuildBonePalettes(paletteSize);
      const SkeletonData* skeleton = GetMeshSkeleton(*mesh);
      return skeleton != nullptr ? skeleton->GetPaletteSize() : 0u;
    };
  }
  out.rootExists = root != nullptr;
  out.sceneHasReflectionManager = CReflectionManager::GetCurrent() != nullptr;
  // Without a root, the fields below keep whatever values out arrived with.
  if (root == nullptr) return;
  std::vector<CMeshInstance*> tree;
  CollectTree(root, tree);
  for (CMeshInstance* member : tree) {
    // Both flags are only ever raised, never cleared, so out must arrive with them false. One
    // member anywhere in the tree is enough to set them.
    out.treeHasWarp = out.treeHasWarp || (member->GetMesh() != nullptr && member->GetMesh()->waveWarp != nullptr);
    out.treeHasRefractive = out.treeHasRefractive || member->IsRefractive();
  }
  out.rootLightmapped = root->IsLightmapped();
  out.rootMeshHasLightmapRecords = root->HasFaceLightmaps();
  out.rootInHeightFogWithSections = InHeightFogWithSections(*root);
}

void CSceneMeshSource::GetTextureTable(CMeshInstance* instance, std::vector<CTexture*>& out) {
  const MeshData* mesh = instance->GetMesh();
  const MeshData* owner = mesh != nullptr ? mesh->textureOwner : nullptr;
  // Without a mesh or a texture owner, out keeps its earlier contents; it is not emptied.
  if (owner != nullptr) out = owner->slotTextures;
}

uint32_t CSceneMeshSource::GetCurrentFrame(CMeshInstance* instance) {
  const MeshData* mesh = instance->GetMesh();
  return mesh != nullptr ? mesh->currentFrame : 0;
}

float CSceneMeshSource::GetAlpha(CMeshInstance* instance) { return instance->GetAlpha(); }

CTexture* CSceneMeshSource::GetGroupTexture(CMeshInstance* instance, uint32_t group) {
  return GroupTexture(instance, static_cast<int32_t>(group));
}

uint32_t CSceneMeshSource::GetSectionCount(CMeshInstance* instance, uint32_t list) {
  const MeshSectionLists& lists = instance->GetSectionLists();
  // List 0 means the sections and any other number the patch sections. GetSectionStamp must keep
  // the same choice, or its indices would not fit the counts given here.
  return static_cast<uint32_t>(list == 0 ? lists.sections.size() : lists.patchSections.size());
}

uint32_t CSceneMeshSource::GetSectionStamp(CMeshInstance* instance, uint32_t list, uint32_t index) {
  const MeshSectionLists& lists = instance->GetSectionLists();
  const std::vector<CMeshSection*>& sections = list == 0 ? lists.sections : lists.patchSections;
  // All ones answers for an index past the end or an empty entry.
  return index < sections.size() && sections[index] != nullptr ? sections[index]->passKey : 0xFFFFFFFFu;
}

CMeshInstance* CSceneMeshSource::GetSectionInstance(const CMeshSection* section) { return section->Mesh; }

uint32_t CSceneMeshSource::GetSectionGroup(const CMeshSection* section) { return section->index; }

void CSceneMeshSource::GetFaceCorners(CMeshInstance* instance, uint32_t face, TVector out[3]) {
  const MeshData* mesh = instance->GetMesh();
  const TVector* positions = mesh != nullptr ? mesh->CurrentPositions() : nullptr;
  for (uint32_t corner = 0; corner < 3; ++corner) {
    // A face past the end falls back to vertex 0 for all three corners, which gives a triangle
    // without area. Missing positions or a vertex number out of range give a default TVector, so
    // all three outputs are always written.
    const uint32_t vertex = positions != nullptr && face < mesh->faces.size() ? mesh->faces[face].v[corner] : 0;
    out[corner] = positions != nullptr && vertex < mesh->vertexCount ? positions[vertex] : TVector();
  }
}

// The body calls the free function through the leading ::, since the bare name would find this
// method and recurse. The const_cast is there because that function takes a non-const section.
void CSceneMeshSource::AddDevicePartRecord(MeshSortRecord* batch, const CMeshSection* section, uint32_t face,
                                           float depth) {
  ::AddDevicePartRecord(batch, const_cast<CMeshSection*>(section), face, depth);
}

void CSceneMeshSource::GetObjectFrame(CXFormNode* object, COrientation& world, uint32_t& flags) {
  // A null object leaves world and flags untouched, so the caller must set them beforehand.
  if (object == nullptr) return;
  world = object->GetWorld();
  flags = object->GetWorldFlags();
}
