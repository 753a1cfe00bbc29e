#pragma once
// One section (or one curved-surface patch group) of a level mesh instance,
// filed in the spatial hierarchy on its own so it is culled and drawn alone.
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/Box.h"
#include "mesh/TextureRequestGate.h"
#include "spatial/BoundedObject.h"

class CMeshInstance;
class CMeshSection;
class COctree;
class CRenderContext;

// The section objects an instance keeps: its mesh's sections in section
// order, and its patch sections in patch group order.
struct MeshSectionLists {
  std::vector<CMeshSection*> sections;
  std::vector<CMeshSection*> patchSections;
};

// What the section objects need of parts built elsewhere; each does nothing
// (or reports none) until its provider installs it.
struct MeshSectionHooks {
  // The instance's two lists (kept by the mesh-instance code); null: none.
  std::function<MeshSectionLists*(CMeshInstance&)> listsOf;
  // The render context's section drawer, for translucent sections.
  std::function<void(CRenderContext&, CMeshSection&)> drawSection;
  // The instance's patch groups (patch detail state): their count and the box
  // stored in group g, in the mesh's own frame.
  std::function<uint32_t(CMeshInstance&)> patchGroupCount;
  std::function<TBox(CMeshInstance&, uint32_t)> patchGroupBox;
};
MeshSectionHooks& GetMeshSectionHooks();

namespace mesh_section_flags {
inline constexpr uint32_t kAdded = 0x80000202u;
inline constexpr uint32_t kPatch = 0x20000000u;
inline constexpr uint32_t kDynamic = 0x200u;
}  // namespace mesh_section_flags

class CMeshSection : public CBoundedObject {
 public:
  CMeshSection() = default;
  ~CMeshSection() override = default;

  void Init(CMeshInstance& instance, bool isPatch, uint32_t sectionIndex);
  // Records the pass that saw an opaque section; hands a translucent one to
  // the section drawer.
  void RenderVisible(CRenderContext& context) override;
  void OnVisible(CRenderContext& context) { RenderVisible(context); }

  // Makes and files the sections of the instance and of its child instances
  // whose meshes are not LOD meshes. Called once per registered level mesh;
  // the hierarchy and the instance's lists refer to the objects afterwards.
  static void CreateForInstance(CMeshInstance& instance, COctree& hierarchy);

  std::vector<uint32_t> words;
  bool translucent = false;
  uint32_t index = 0;
  uint32_t passKey = 0xFFFFFFFFu;
  TextureRequestGate textureRequests;

 private:
  TBox SectionBox(CMeshInstance& instance) const;
};
