// The element kinds a scene node's "type" names, and the two factories of a
// container: the first control node of a piece, and every part node.
#include <memory>
#include <string>

#include "mesh/MeshInstance.h"
#include "ui/3d/3DCycleControl.h"
#include "ui/3d/3DScrollBar.h"
#include "ui/3d/3DUIButton.h"
#include "ui/3d/3DUITextField.h"
#include "ui/3d/3DUITreeControl.h"
#include "ui/3d/BaseUIContainer.h"
#include "ui/3d/NodeProperties.h"
#include "ui/3d/UIMeshInstance.h"
#include "ui/3d/UINode.h"

namespace {

// A piece yields at most one control, from its first matching node, but a part for each matching
// node.
enum class KindSet { kControl, kPart };

// The text must be in the form NormalizeTypeText returns, lower case with blanks, because FindKind
// compares it exactly.
struct ElementKind {
  const char* typeText;
  KindSet set;
  std::unique_ptr<C3DUIElement> (*make)();
};

// Gives the constructors one common signature, so that the table can hold them as plain function
// pointers.
template <class T>
std::unique_ptr<C3DUIElement> Make() {
  return std::make_unique<T>();
}

constexpr ElementKind kKinds[] = {
    {"button", KindSet::kControl, &Make<C3DUIButton>},
    {"button group", KindSet::kControl, &Make<C3DUIButtonGroup>},
    {"node", KindSet::kControl, &Make<CUINode>},
    {"scroll bar", KindSet::kControl, &Make<C3DScrollBar>},
    {"scroll list box", KindSet::kControl, &Make<C3DScrollListBox>},
    {"cycle control", KindSet::kControl, &Make<C3DCycleControl>},
    {"scroll tree control", KindSet::kControl, &Make<C3DUIScrollTreeControl>},
    {"text field", KindSet::kPart, &Make<C3DUITextField>},
    {"attach point", KindSet::kPart, &Make<CUIAttachPoint>},
    {"camera", KindSet::kPart, &Make<CUICamera>},
    {"tree control", KindSet::kPart, &Make<C3DUITreeControl>},
};

// A node typed "Scroll_List_Box" becomes "scroll list box" and matches in the control set; the
// same node looked up as a part gives null, as does a node with no type.
const ElementKind* FindKind(const char* text, KindSet set) {
  std::string type;
  if (!GetNodeProperty(text, "type", type)) return nullptr;
  const std::string normal = NormalizeTypeText(type);
  for (const ElementKind& kind : kKinds) {
    if (kind.set == set && normal == kind.typeText) return &kind;
  }
  return nullptr;
}

// The properties are read last because overrides use the mesh: CUICamera, for one, searches mesh_
// for its camera node there. The element has not been given a parent at this point; for parts
// AddElement does that afterwards.
std::unique_ptr<C3DUIElement> MakeElement(const ElementKind& kind, CUIMeshInstance* scene, CMeshInstance* piece,
                                          const char* text, uint32_t node) {
  std::unique_ptr<C3DUIElement> element = kind.make();
  element->BindCollisionJoints(piece);
  element->SetMesh(scene, false);
  element->ReadProperties(text, static_cast<int>(node));
  return element;
}

}  // namespace

std::unique_ptr<C3DUIElement> CBaseUIContainer::CreateControl(CUIMeshInstance* scene, CMeshInstance* piece,
                                                              int& nodeOut) {
  // Set first, so that a null piece, a missing mesh or a piece with no control node leaves -1
  // along with the null result.
  nodeOut = -1;
  const MeshData* mesh = piece != nullptr ? piece->GetMesh() : nullptr;
  for (uint32_t node = 0; mesh != nullptr && node < mesh->NodeCount(); ++node) {
    const char* text = mesh->GetNodeText(node);
    if (const ElementKind* kind = FindKind(text, KindSet::kControl)) {
      nodeOut = static_cast<int>(node);
      // Returning here means that later control nodes of the same piece are ignored.
      return MakeElement(*kind, scene, piece, text, node);
    }
  }
  return nullptr;
}

// A null piece or missing mesh adds nothing. Parts join the list in node order, which is then also
// their order in walks and index lookups.
void CBaseUIContainer::CreateParts(CUIMeshInstance* scene, CMeshInstance* piece) {
  const MeshData* mesh = piece != nullptr ? piece->GetMesh() : nullptr;
  for (uint32_t node = 0; mesh != nullptr && node < mesh->NodeCount(); ++node) {
    const char* text = mesh->GetNodeText(node);
    if (const ElementKind* kind = FindKind(text, KindSet::kPart))
      AddElement(MakeElement(*kind, scene, piece, text, node));
  }
}
