#pragma once
// The registry of parameter kinds: every kind is registered under its name and
// found by it. The world makes the one manager at start-up with the standard
// kinds and the "Characters" enumeration. A value written under its kind's
// name (WriteNamedParam) is read back by ReadParamFromText.
//
// The manager is also the in-game parameter editor: a layer that shows one
// value (the record) as a tree of its elements, edits the selected element in
// its kind's panel or with its 3D handle, copies and pastes element values and
// saves and loads them as text files. While open it sits on the world's layer
// stack, takes all input and holds the game still; closing only takes it off
// the stack, the world keeps the manager.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/GameActionLayer.h"
#include "framework/WorldServices.h"
#include "level/ParamDef.h"
#include "level/ParamWidget.h"

class CRenderContext;

// One element of the open record: its kind and value (the value belongs to
// the record's owner) and its elements, one node each, in element order.
struct ParamNode {
  CParamDef* Kind = nullptr;
  void* Value = nullptr;
  ParamTreeItem* Item = nullptr;
  ParamNode* Parent = nullptr;
  std::vector<std::unique_ptr<ParamNode>> Children;
};

// The editor scene's element names besides the kinds' panels.
inline constexpr const char* kParamEditorSceneFile = "data/ui/ParamEdit/ParamEdit.mesh";
inline constexpr const char* kEditorKindName = "KindName";
inline constexpr const char* kEditorCopy = "CopyButton";
inline constexpr const char* kEditorPaste = "PasteButton";
inline constexpr const char* kEditorFolder = "FolderName";
inline constexpr const char* kEditorFile = "FileName";
inline constexpr const char* kEditorSaveRecord = "SaveRecordButton";
inline constexpr const char* kEditorClose = "CloseButton";
inline constexpr const char* kEditorSaveSelected = "SaveSelectedButton";
inline constexpr const char* kEditorLoadSelected = "LoadSelectedButton";

class CParamManager : public CGameActionLayer, public ParamManagerService {
 public:
  CParamManager();
  ~CParamManager() override;

  // The ten base kinds, then a vector kind over each.
  void RegisterStandardParamTypes();
  // Adds the kind under its name and answers it; a name already registered
  // keeps the first kind (the new one is freed) and answers null.
  CParamDef* RegisterParamType(std::unique_ptr<CParamDef> kind);
  // Byte for byte; null when none.
  CParamDef* FindParamType(const std::string& name) const;

  // Opens the editor on the record (kind and value; the caller keeps the
  // value) and puts it on the world's layer stack; the save-record button
  // writes recordFile. False (nothing opened) when the scene cannot be made.
  bool OpenEditor(CParamDef* kind, void* value, const std::string& recordFile);
  bool IsEditing() const { return scene_ != nullptr; }
  // The kind of the record open in the editor; null while none is open.
  CParamDef* GetEditedKey() const { return root_ != nullptr ? root_->Kind : nullptr; }
  void CloseEditor() override;
  // The selected element's 3D handle; nothing while no element is selected.
  void RenderGizmo(CRenderContext& context);

  // The layer.
  void Update(float step) override;
  void HandleInput(const InputEvent& event) override;
  bool CapturesInput() override { return true; }
  bool BlocksUpdates() override { return true; }
  void Render(RenderContextService* context, CpuSurface*& lockedSurface) override;

  // The tree and the selection, for the tests' checks.
  const ParamNode* GetRoot() const { return root_.get(); }
  const ParamNode* GetSelected() const { return selected_; }
  ParamEditorScene* GetScene() const { return scene_.get(); }
  const std::string& GetClipboard() const { return clipboard_; }

  // ParamManagerService.
  void RegisterStandardKinds() override { RegisterStandardParamTypes(); }
  void RegisterEnumKind(uint32_t kindCode, const char* name) override;
  bool IsEditorOpen() const override { return IsEditing(); }

 private:
  bool IsRegistered(const std::string& name) const;
  void BindScene();
  void AddParamSubtree(ParamNode& node, ParamTreeItem* parent);
  void AddElementNodes(ParamNode& node);
  void UpdateNodeText(const ParamNode& node);
  void RebuildSelectedSubtree();
  void SelectNode(ParamTreeItem* item);
  void ClearTree();
  void RunFileButtons();
  void RunSelectedElement(float step);
  void CopySelected();
  void PasteSelected();
  void FollowCursorRule();
  // Nothing selected, or a kind that leaves the camera to the user.
  bool CameraIsFree() const;
  void FlyCamera(float step);
  void PassInputToCamera(const InputEvent& event);
  // The folder and file fields joined; empty when the file field is.
  std::string SelectedFileName() const;

  std::unique_ptr<ParamEditorScene> scene_;
  ParamTreeView* tree_ = nullptr;
  ParamWidget* kindNameField_ = nullptr;
  ParamWidget* copyButton_ = nullptr;
  ParamWidget* pasteButton_ = nullptr;
  ParamWidget* folderField_ = nullptr;
  ParamWidget* fileField_ = nullptr;
  ParamWidget* saveRecordButton_ = nullptr;
  ParamWidget* closeButton_ = nullptr;
  ParamWidget* saveSelectedButton_ = nullptr;
  ParamWidget* loadSelectedButton_ = nullptr;
  std::unique_ptr<ParamNode> root_;
  ParamNode* selected_ = nullptr;
  std::unordered_map<ParamTreeItem*, ParamNode*> nodeOfItem_;
  std::string recordFile_;
  bool cursorHeld_ = false;
  // Mouse buttons pressed while the cursor was held: their releases stay
  // away from the scene as their presses did.
  uint8_t withheldButtons_ = 0;
  CParamDef* copiedKind_ = nullptr;
  std::string clipboard_;

  // The kinds in registration order; vector kinds point at earlier ones.
  std::vector<std::unique_ptr<CParamDef>> kinds_;
  std::unordered_map<std::string, CParamDef*> registry_;
};

// The world's manager; null without a world or with another kind of service.
CParamManager* GetWorldParamManager();

// Replaces the value by the one the text holds under the kind's name as a
// top-level key; false (the value untouched) without one.
bool ReadParamFromText(const CParamDef& kind, void* value, const char* text);
// Appends "<name> = <value text>\r\n\r\n".
void WriteNamedParam(const CParamDef& kind, const void* value, std::string& out);

// The editor's files: the name must be a confined relative path (inside the
// game folder); otherwise, or when the file cannot be written, the debug
// output gets the "Error Creating File" line and nothing is written.
bool WriteParamFile(const std::string& name, const std::string& text);
// The whole file; false with the "Error Loading File" lines when the name is
// not confined or the file cannot be read.
bool ReadParamFile(const std::string& name, std::string& text);
