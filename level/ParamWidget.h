#pragma once
// What the parameter editor sees of its 3D interface scene. The interface
// toolkit is built after the level code, so the editor and the kinds' panels
// work through these small views; the program installs the maker that loads
// the editor's scene and wraps its elements (game/ParamEditorScene.cpp).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class RenderContextService;
struct CpuSurface;
struct InputEvent;

// The state codes the editor sets: inactive (hidden), normal, selected.
inline constexpr int32_t kWidgetInactive = 0;
inline constexpr int32_t kWidgetNormal = 1;
inline constexpr int32_t kWidgetSelected = 5;

// One named element: a button, a text field, a list box or a panel.
class ParamWidget {
 public:
  virtual ~ParamWidget() = default;
  virtual bool IsSelected() const = 0;
  virtual void SetState(int32_t state) = 0;
  virtual void SetVisible(bool visible) = 0;
  // A panel's widget of that name (exact, case-sensitive); null when none.
  virtual ParamWidget* Find(const char* name) = 0;
  // Text fields; a list box answers for its own text field.
  virtual std::string GetFirstLine() const = 0;
  virtual void ClearText() = 0;
  virtual void AddLine(const char* text) = 0;
  virtual void SetDigitsOnly(bool digitsOnly) = 0;
  // List boxes: the line of the caret, and the text of a line ("" past the end).
  virtual int GetSelectedLine() const = 0;
  virtual void SelectLine(int line) = 0;
  virtual std::string GetLineText(int line) const = 0;
};

// A node of the tree view; only the view knows what it is.
struct ParamTreeItem;

class ParamTreeView {
 public:
  virtual ~ParamTreeView() = default;
  virtual ParamTreeItem* GetRoot() = 0;
  // Appended as the parent's last child.
  virtual ParamTreeItem* AddNode(ParamTreeItem* parent, const char* text) = 0;
  // The node and everything below it.
  virtual void DeleteNode(ParamTreeItem* item) = 0;
  virtual void Clear() = 0;
  virtual void SetText(ParamTreeItem* item, const char* text) = 0;
  virtual std::string GetText(ParamTreeItem* item) = 0;
  // Null when the selected row is out of range.
  virtual ParamTreeItem* GetSelected() = 0;
  // Selects the row that shows the item, opening its ancestors.
  virtual void Select(ParamTreeItem* item) = 0;
};

class ParamEditorScene {
 public:
  virtual ~ParamEditorScene() = default;
  // An element anywhere in the scene; null when none.
  virtual ParamWidget* Find(const char* name) = 0;
  virtual ParamTreeView* GetTree() = 0;
  virtual void Update(float step) = 0;
  virtual void HandleInput(const InputEvent& event) = 0;
  virtual void Render(RenderContextService* context, CpuSurface*& lockedSurface) = 0;
};

// Null when the scene cannot be loaded.
using ParamEditorSceneMaker = std::function<std::unique_ptr<ParamEditorScene>()>;
void InstallParamEditorSceneMaker(ParamEditorSceneMaker maker);
std::unique_ptr<ParamEditorScene> MakeParamEditorScene();

// Null-safe helpers in the words of the panels: a button is selected, is
// reset to normal; a field is written (cleared, then the text as its first line).
bool IsWidgetSelected(const ParamWidget* widget);
void ResetWidget(ParamWidget* widget);
// A button's press, once: true when it was selected, which it no longer is.
bool TakePress(ParamWidget* button);
void WriteWidget(ParamWidget* widget, const std::string& text);
std::string FirstLineOf(const ParamWidget* widget);
// The leading integer of a field's first line (0 for none). A run of digits
// beyond the 32-bit range reads as the nearest end of it: a typed index or
// value never wraps round to a number of the other sign.
int32_t FirstLineInteger(const ParamWidget* widget);
void ShowWidget(ParamWidget* widget, bool visible);
// The single-value panel is a list box whose own field holds the value: the
// field, digits-only or not, written with the text.
ParamWidget* BindSingleValue(ParamWidget& panel, bool digitsOnly, const std::string& text);
