#pragma once
// An element that is also a container: scroll bars, list boxes, button groups
// and scroll trees. It passes updates, drawing, input and states on to its
// children and shows or hides the pieces of its mesh that no child owns.
#include "ui/3d/3DUIElement.h"
#include "ui/3d/BaseUIContainer.h"

class C3DUIContainer : public C3DUIElement, public CBaseUIContainer {
 public:
  C3DUIContainer();
  ~C3DUIContainer() override;

  void SetParent(CBaseUIContainer* container) override;
  const char* GetTypeName() const override { return "Generic UI Container"; }
  void Render(CRenderContext& context) override;
  void SetState(int32_t state) override;
  void HandleInput(const InputEvent& event) override;
  void Update(float dt) override;

  bool IsSearchable() const { return searchable_ != 0; }
  void SetSearchable(bool searchable) { searchable_ = searchable ? 1 : 0; }

 protected:
  // Null means the container's own mesh.
  void HideTree(CMeshInstance* instance = nullptr);
  void ShowTree(CMeshInstance* instance = nullptr);

  uint8_t searchable_ = 0;

 private:
  bool IsOwnedByChild(const CMeshInstance* instance) const;
  void HideTreeFrom(CMeshInstance* instance);
  void ShowTreeFrom(CMeshInstance* instance);
};
