#pragma once
// Path values: a pointer to a C3DPath that the AI manager owns. Building a
// default and destroying a value both store no path; a path is never deleted here.
//
// The kind's panel is the path editor (PathParamEditor.cpp): it chooses the
// path a value names and, in edit mode, edits that path in place with a 3D
// cursor the camera aims, keys held down and clicks; the AI manager lists,
// loads and saves the paths.
#include "framework/Vector.h"
#include "level/ParamDef.h"

class C3DPath;

class CPathParamDef : public CParamDef {
 public:
  CPathParamDef() : CParamDef(kParamPath, "Path") {}
  uint32_t GetValueSize() const override { return sizeof(C3DPath*); }
  void ConstructDefault(void* value) const override;
  void Destroy(void* value) const override { ConstructDefault(value); }
  void WriteText(const void* value, std::string& out, uint32_t depth) const override;
  // "" or "NULL" in any case: no path; another name: the AI manager's path of that name.
  void ReadText(void* value, const char* text) const override;
  void GetDisplayText(const void* value, std::string& out) const override { WriteText(value, out, 0); }
  const char* GetEditPanelName() const override { return "PathEdit"; }
  void FillEditPanel(void* value) override;
  bool HandleEditInput(void* value, float step) override;
  void HandleEditEvent(void* value, const InputEvent& event) override;
  void OnEditEnd(void* value) override;
  bool UsesFreeCursor() const override { return State == kPathNotEditing; }
  void RenderGizmo(CRenderContext& context, void* value) override;

  // Outside edit mode with every field emptied and the list refilled.
  void ResetPanel();
  void EnterEditMode();
  // The node nearest the line of sight from the 3D cursor, -1 when none lies within 3 m.
  int32_t FindNodeNearCursor() const;
  void PickHoveredNode() { HoveredNode = FindNodeNearCursor(); }
  // 2 m in front of the camera.
  static TVector GetEditCursorPoint();

  enum EditState : int32_t {
    kPathNotEditing = 0,
    kPathIdle = 1,
    kPathNodeSelected = 2,
    kPathMoveStarting = 3,
    kPathMoving = 4,
    kPathLinking = 5,
    kPathUnlinking = 6,
  };

  ParamWidget* ListBox = nullptr;
  ParamWidget* PathNameField = nullptr;
  ParamWidget* NewButton = nullptr;
  ParamWidget* CurrentNodeField = nullptr;
  ParamWidget* EditModeButton = nullptr;
  ParamWidget* NodeCountField = nullptr;
  ParamWidget* SaveButton = nullptr;
  int32_t SelectedNode = -1;
  int32_t HoveredNode = -1;
  int32_t State = kPathNotEditing;
  TVector Anchor{0, 0, 0};
  TVector MoveOffset{0, 0, 0};
  C3DPath* EditedPath = nullptr;

 private:
  bool ChoosePathFromList(C3DPath*& value);
  bool CreateNamedPath(C3DPath*& value);
  void SavePath();
  void EditPath(const TVector& cursor);
  void RunState(const TVector& cursor);
  void RunIdle(const TVector& cursor);
  void RunSelected(const TVector& cursor);
  void RunMoving(const TVector& cursor);
  void RunLinking();
  void RunUnlinking();
  bool TakeHoveredNode();
  // A segment from a to 0.5 above the cursor; the new end node is selected.
  bool DragOutSegment(const TVector& from, const TVector& cursor, float mergeRadius);
  void ShowPathState();
  // The line of the path in the list: its index among the AI manager's paths plus 1, 0 for none.
  static int LineOfPath(const C3DPath* path);
  bool saveHeld_ = false;
};
