/*
 * Loads the parameter editor's scene into a 3D interface manager and shows it to the editor
 * through thin views. ToolkitScene makes an ElementView the first time an element is looked up and
 * keeps it, so later lookups give the same pointer; TreeView does the same service for the tree,
 * passing its nodes as opaque items. The views refer to objects inside the manager, so no view may
 * be used after its scene is gone.
 */
#include "game/ParamEditorScene.h"

#include <unordered_map>

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "level/ParamManager.h"
#include "scene/RenderContext.h"
#include "ui/3d/3DScrollBar.h"
#include "ui/3d/3DUIManager.h"
#include "ui/3d/3DUITextField.h"
#include "ui/3d/3DUITreeControl.h"
#include "ui/text3d/3DText.h"

namespace {

constexpr const char* kTreeElement = "ParamTree";

// One element; a list box answers the text calls with its own text field.
class ElementView final : public ParamWidget {
 public:
  using Lookup = std::function<ParamWidget*(C3DUIElement*)>;
  // The lookup leads back to the scene's ViewOf, so children found through an element share the
  // scene's one set of views.
  ElementView(C3DUIElement& element, Lookup lookup) : element_(element), lookup_(std::move(lookup)) {}

  bool IsSelected() const override { return element_.IsSelected(); }
  void SetState(int32_t state) override { element_.SetState(state); }
  void SetVisible(bool visible) override {
    if (!visible) {
      // Showing acts only on a hidden element. One that is already visible keeps its state, so a
      // state given through SetState survives SetVisible(true).
      element_.SetState(k3DStateHidden);
    } else if (element_.GetState() == k3DStateHidden) {
      element_.SetState(k3DStateNormal);
    }
  }
  ParamWidget* Find(const char* name) override {
    auto* container = dynamic_cast<CBaseUIContainer*>(&element_);
    // An element that is not a container has no children and answers null. A name that is not
    // found reaches the lookup as null and comes back as null.
    return container != nullptr ? lookup_(container->FindElementAny(name)) : nullptr;
  }
  std::string GetFirstLine() const override {
    const C3DUITextField* field = Text();
    return field != nullptr && field->GetLineCount() > 0 ? field->GetLineText(0) : std::string();
  }
  void ClearText() override {
    if (C3DUITextField* field = Text()) field->Clear();
  }
  void AddLine(const char* text) override {
    if (C3DUITextField* field = Text()) field->AddLine(text);
    if (auto* list = dynamic_cast<C3DScrollListBox*>(&element_)) list->Sync(true);
  }
  void SetDigitsOnly(bool digitsOnly) override {
    if (C3DUITextField* field = Text()) field->SetDigitsOnly(digitsOnly);
  }
  // The line is the selected row for a list box and the caret's line for a plain text field; any
  // other element gives -1.
  int GetSelectedLine() const override {
    if (auto* list = dynamic_cast<const C3DScrollListBox*>(&element_)) return list->GetSelectedLine();
    const C3DUITextField* field = Text();
    return field != nullptr ? field->GetCaretLine() : -1;
  }
  void SelectLine(int line) override {
    if (auto* list = dynamic_cast<C3DScrollListBox*>(&element_)) {
      list->SelectLine(line);
    } else if (C3DUITextField* field = Text()) {
      field->SelectLine(line);
    }
  }
  std::string GetLineText(int line) const override {
    const C3DUITextField* field = Text();
    // The range test makes the -1 of GetSelectedLine valid input: it yields an empty string, as
    // does a line at or past the count.
    return field != nullptr && line >= 0 && line < field->GetLineCount() ? field->GetLineText(line) : std::string();
  }

 private:
  // A list box is tried first and answers with its inner field. The result is null for an element
  // without text, which the callers test.
  C3DUITextField* Text() const {
    if (auto* list = dynamic_cast<C3DScrollListBox*>(&element_)) return list->GetText();
    return dynamic_cast<C3DUITextField*>(&element_);
  }

  C3DUIElement& element_;
  Lookup lookup_;
};

// An item is a tree node under another type name. It is never read as a ParamTreeItem here, only
// cast back, and null stays null both ways.
C3DTreeNode* NodeOf(ParamTreeItem* item) { return reinterpret_cast<C3DTreeNode*>(item); }
ParamTreeItem* ItemOf(C3DTreeNode* node) { return reinterpret_cast<ParamTreeItem*>(node); }

class TreeView final : public ParamTreeView {
 public:
  explicit TreeView(C3DUITreeControl& tree) : tree_(tree) {}

  ParamTreeItem* GetRoot() override { return ItemOf(tree_.GetRoot()); }
  ParamTreeItem* AddNode(ParamTreeItem* parent, const char* text) override {
    C3DTreeNode* parentNode = parent != nullptr ? NodeOf(parent) : tree_.GetRoot();
    // The child count is the insert position, so the new node goes last: under a parent with three
    // children it gets index 3. A null parent means the root.
    return ItemOf(tree_.AddNode(parentNode, text, 0, parentNode->childNodes.size()));
  }
  void DeleteNode(ParamTreeItem* item) override { tree_.DeleteNode(NodeOf(item)); }
  void Clear() override { tree_.Clear(); }
  void SetText(ParamTreeItem* item, const char* text) override { tree_.SetNodeText(NodeOf(item), text); }
  std::string GetText(ParamTreeItem* item) override {
    const C3DTreeNode* node = NodeOf(item);
    const char* text = node->text != nullptr ? node->text->GetText() : nullptr;
    return text != nullptr ? text : "";
  }
  ParamTreeItem* GetSelected() override { return ItemOf(tree_.GetSelectedNode()); }
  void Select(ParamTreeItem* item) override {
    C3DTreeNode* node = NodeOf(item);
    // The tree selects by row number, and a node below a closed one has no row. All closed
    // ancestors are therefore opened before the rows are read; a node that is still in no row
    // leaves the selection unchanged.
    for (C3DTreeNode* above = node->parentNode; above != nullptr; above = above->parentNode) {
      if (above->expanded == 0) tree_.SetExpanded(above, true);
    }
    const auto& rows = tree_.GetVisibleNodes();
    for (size_t row = 0; row < rows.size(); ++row) {
      if (rows[row] == node) tree_.Select(static_cast<int>(row));
    }
  }

 private:
  C3DUITreeControl& tree_;
};

class ToolkitScene final : public ParamEditorScene {
 public:
  // False when the path is null, the file is missing or the file holds no scroll tree with a tree
  // inside. The caller then drops the whole scene, so tree_ is set in every scene that is handed
  // out.
  bool Load(const char* path) {
    if (path == nullptr || !DataFileExists(path)) return false;
    manager_.Load(path, true);
    auto* scroll = dynamic_cast<C3DUIScrollTreeControl*>(manager_.FindElementAny(kTreeElement));
    if (scroll == nullptr || scroll->GetTree() == nullptr) return false;
    tree_ = std::make_unique<TreeView>(*scroll->GetTree());
    return true;
  }

  ParamWidget* Find(const char* name) override { return ViewOf(manager_.FindElementAny(name)); }
  ParamTreeView* GetTree() override { return tree_.get(); }
  void Update(float step) override { manager_.Update(step); }
  void HandleInput(const InputEvent& event) override { manager_.HandleInput(event); }
  // Over the layers below: a back buffer they locked for 2D drawing is
  // handed back first, or its upload would cover the scene.
  void Render(RenderContextService* context, CpuSurface*& lockedSurface) override {
    // A context of another kind cannot draw this scene; the return comes before the lock is
    // touched, so the caller still holds its surface.
    auto* renderContext = dynamic_cast<CRenderContext*>(context);
    if (renderContext == nullptr) return;
    if (lockedSurface != nullptr && context->GetRasterizer() != nullptr) {
      context->GetRasterizer()->UnlockBackBuffer();
      // This is the caller's own pointer, passed by reference; clearing it tells the caller that
      // the lock is over.
      lockedSurface = nullptr;
    }
    manager_.Render(*renderContext);
  }

 private:
  ParamWidget* ViewOf(C3DUIElement* element) {
    if (element == nullptr) return nullptr;
    // The first lookup inserts an empty slot that the next line fills. The views sit behind
    // pointers, so they keep their addresses when the map grows.
    std::unique_ptr<ElementView>& view = views_[element];
    // The lambda holds this, so the scene must stay at one address; LoadParamEditorScene creates
    // it on the heap.
    if (view == nullptr) view = std::make_unique<ElementView>(*element, [this](C3DUIElement* e) { return ViewOf(e); });
    return view.get();
  }

  // Declared before the views, so it is destroyed after them and their references stay valid to
  // the end.
  C3DUIManager manager_;
  std::unique_ptr<TreeView> tree_;
  std::unordered_map<C3DUIElement*, std::unique_ptr<ElementView>> views_;
};

}  // namespace

std::unique_ptr<ParamEditorScene> LoadParamEditorScene(const char* path) {
  auto scene = std::make_unique<ToolkitScene>();
  if (!scene->Load(path)) return nullptr;
  return scene;
}

void InstallParamEditorScene() {
  // The file is loaded when the maker is called, not here, so a missing scene shows up as null at
  // that time.
  InstallParamEditorSceneMaker([] { return LoadParamEditorScene(kParamEditorSceneFile); });
}
