/*
 * Splits a level mesh instance into separately culled objects, one for each section and each patch
 * group. CreateForInstance makes them, lets Init set their flags and bounds, stores them in the
 * instance's lists and only then inserts them into the hierarchy. When one is seen, RenderVisible
 * either notes the pass or hands the section to the drawing hook. The hooks are process-wide and
 * have to be installed before sections are created, since without listsOf none are made.
 */
#include "mesh/MeshSection.h"

#include <algorithm>
#include <memory>

#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshSectionTable.h"
#include "render/Texture.h"
#include "spatial/Octree.h"
#include "spatial/SpatialServices.h"

namespace {

constexpr uint32_t kInsertDepth = 5;
constexpr int kInsertByBudget = 1;
constexpr uint32_t kMeshLodClass = 0x1;
constexpr uint32_t kTextureHidesSection = kTextureShowsNothing | kTextureNotDrawn;

}  // namespace

MeshSectionHooks& GetMeshSectionHooks() {
  static MeshSectionHooks hooks;
  return hooks;
}

void CMeshSection::Init(CMeshInstance& instance, bool isPatch, uint32_t sectionIndex) {
  // kAdded contains the kDynamic bit, so a section starts out dynamic and only its texture can
  // take that away below.
  Flags |= mesh_section_flags::kAdded;
  Flags = isPatch ? Flags | mesh_section_flags::kPatch : Flags & ~mesh_section_flags::kPatch;
  Mesh = &instance;
  translucent = false;
  MeshData* mesh = instance.GetMesh();
  const MeshSectionTable* table = mesh ? mesh->sectionTable.get() : nullptr;
  if (!isPatch && table && sectionIndex < table->SectionCount()) {
    // The first face's texture decides for the whole section. It is loaded, if it has no bitmap,
    // before its flags and material are read.
    const uint32_t first = table->firstFace[sectionIndex];
    const uint32_t slot = first < mesh->faceTextures.size() ? mesh->faceTextures[first].textureSlot : kMeshNone;
    CTexture* texture = slot != kMeshNone ? instance.GetTexture(slot) : nullptr;
    if (texture) {
      if (!texture->GetBitmap()) texture->Load(nullptr, true);
      if (texture->flags & kTextureHidesSection) Flags &= ~mesh_section_flags::kDynamic;
      translucent = (texture->material & kMaterialBlendMode3) != 0;
    }
  }
  index = sectionIndex;
  passKey = 0xFFFFFFFFu;
  // Comes last because SectionBox depends on the patch flag and the index set above.
  SetBounds(SectionBox(instance));
}

TBox CMeshSection::SectionBox(CMeshInstance& instance) const {
  if (Flags & mesh_section_flags::kPatch) {
    const MeshSectionHooks& hooks = GetMeshSectionHooks();
    return hooks.patchGroupBox ? hooks.patchGroupBox(instance, index) : TBox();
  }
  const COrientation& world = instance.GetWorld();
  const MeshData* mesh = instance.GetMesh();
  const MeshSectionTable* table = mesh ? mesh->sectionTable.get() : nullptr;
  const TVector* positions = mesh ? mesh->CurrentPositions() : nullptr;
  TBox box;
  if (!table || !positions || index >= table->SectionCount()) return box;
  // firstFace[index + 1] is where the next section begins, so it ends this one; the cap keeps the
  // loop within the mesh's faces. Points are taken to world space in the current frame, so the box
  // fits the pose at the time of the call.
  const uint32_t end = std::min(table->firstFace[index + 1], mesh->faceCount);
  for (uint32_t f = table->firstFace[index]; f < end; ++f) {
    for (uint16_t v : mesh->faces[f].v) {
      const TVector p = world.TransformPoint(positions[v]);
      if (f == table->firstFace[index] && v == mesh->faces[f].v[0]) box = TBox(p, p);
      box.AddPoint(p);
    }
  }
  return box;
}

void CMeshSection::RenderVisible(CRenderContext& context) {
  CSpatialRenderServices* services = GetSpatialRenderServices();
  // Without render services the key falls back to the last one recorded, leaving passKey
  // unchanged.
  const uint32_t key = services ? services->CurrentPassKey(context) : passKey;
  if (translucent) {
    const MeshSectionHooks& hooks = GetMeshSectionHooks();
    if (hooks.drawSection) hooks.drawSection(context, *this);
  } else {
    passKey = key;
  }
  // Every link gets the key, whether the section is opaque or translucent.
  for (LinkRecord* link = LinkChain; link; link = link->Next) link->Key = key;
}

void CMeshSection::CreateForInstance(CMeshInstance& instance, COctree& hierarchy) {
  const MeshSectionHooks& hooks = GetMeshSectionHooks();
  MeshSectionLists* lists = hooks.listsOf ? hooks.listsOf(instance) : nullptr;
  if (!lists) return;  // nowhere to keep them: none are made
  instance.GetWorld();
  const MeshData* mesh = instance.GetMesh();
  const uint32_t sections = mesh && mesh->sectionTable ? mesh->sectionTable->SectionCount() : 0;
  // The lists may already hold sections. Remembering their lengths means only new ones are
  // inserted below: with 3 present and 2 added, just entries 3 and 4.
  const size_t firstOrdinary = lists->sections.size();
  const size_t firstPatch = lists->patchSections.size();
  for (uint32_t s = 0; s < sections; ++s) {
    auto section = std::make_unique<CMeshSection>();
    section->Init(instance, false, s);
    // The list takes over the raw pointer, and the hierarchy later refers to the same object, so
    // it must not be freed while either still uses it.
    lists->sections.push_back(section.release());
  }
  const uint32_t groups = hooks.patchGroupCount ? hooks.patchGroupCount(instance) : 0;
  for (uint32_t g = 0; g < groups; ++g) {
    auto section = std::make_unique<CMeshSection>();
    section->Init(instance, true, g);
    lists->patchSections.push_back(section.release());
  }
  for (size_t i = firstOrdinary; i < lists->sections.size(); ++i)
    hierarchy.InsertObject(lists->sections[i], kInsertDepth, kInsertByBudget);
  for (size_t i = firstPatch; i < lists->patchSections.size(); ++i)
    hierarchy.InsertObject(lists->patchSections[i], kInsertDepth, kInsertByBudget);
  // Each child files into the lists the hook returns for it. Skipping a child with the LOD flag
  // also skips everything linked beneath it.
  for (const LinkedInstance& child : instance.GetLinkedChildren()) {
    if (child.instance && child.instance->GetMesh() && !(child.instance->GetMesh()->flags & kMeshLodClass))
      CreateForInstance(*child.instance, hierarchy);
  }
}
