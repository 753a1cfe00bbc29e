/*
 * Keeps the registry of parameter kinds and runs the in-game editor over one value. Opening loads
 * a scene, binds its widgets and builds a tree of nodes that point straight into the value's
 * memory. Update then follows the tree's selection, runs the buttons and hands the selected value
 * to its kind's hooks, while HandleInput feeds events to the scene, the kind and the camera. Since
 * nodes hold raw pointers, any step that replaces a value's storage must rebuild the nodes below
 * it. Kinds have to be registered before the editor opens, because binding the scene is what
 * attaches their panels.
 */
#include "level/ParamManager.h"

#include <algorithm>
#include <cstdio>

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/InputEvent.h"
#include "framework/KeyValueReader.h"
#include "level/EnumParamDef.h"
#include "level/GameLevel.h"
#include "level/GenericCam.h"
#include "level/ParamEditSpace.h"
#include "platform/Path.h"
#include "platform/Profile.h"

CParamManager::CParamManager() { SetFlag(kObjectNotWorldOwned, true); }

CParamManager::~CParamManager() {
  // Closing comes first, while the kinds are still alive, because it calls OnEditEnd on the
  // selected one.
  CloseEditor();
  ClearTree();
  for (const auto& kind : kinds_) kind->Panel = nullptr;
}

bool CParamManager::IsRegistered(const std::string& name) const { return registry_.count(name) != 0; }

void CParamManager::RegisterStandardParamTypes() {
  for (std::unique_ptr<CParamDef>& kind : CreateStandardParamKinds()) {
    // A vector kind keeps pointing at its element kind, so every standard kind
    // stays alive even when its name was taken.
    if (IsRegistered(kind->Name)) {
      DebugPrintf("Parameter Type %s Already Used!\n", kind->Name.c_str());
    } else {
      // The registry only refers to the kind; kinds_ owns it. The pointer survives the move below,
      // which transfers ownership without moving the kind itself.
      registry_[kind->Name] = kind.get();
    }
    kinds_.push_back(std::move(kind));
  }
}

CParamDef* CParamManager::RegisterParamType(std::unique_ptr<CParamDef> kind) {
  if (!kind) return nullptr;
  // The first registration of a name wins. A later kind of that name is freed on return and the
  // caller gets null, so its own pointer to the kind must not be used afterwards.
  if (IsRegistered(kind->Name)) {
    DebugPrintf("Parameter Type %s Already Used!\n", kind->Name.c_str());
    return nullptr;
  }
  CParamDef* registered = kind.get();
  registry_[kind->Name] = registered;
  kinds_.push_back(std::move(kind));
  return registered;
}

void CParamManager::RegisterEnumKind(uint32_t kindCode, const char* name) {
  // A null name is registered as an empty one. The result is dropped, so a name already taken
  // shows up only in the debug output.
  RegisterParamType(std::make_unique<CEnumParamDef>(kindCode, name ? name : ""));
}

CParamDef* CParamManager::FindParamType(const std::string& name) const {
  const auto found = registry_.find(name);
  return found == registry_.end() ? nullptr : found->second;
}

bool ReadParamFromText(const CParamDef& kind, void* value, const char* text) {
  std::string valueText;
  // The text is looked up before the value is touched, so a missing entry returns false and leaves
  // the value as it was. The value must already be constructed, since the next step destroys it.
  if (!text || !GetValueText(text, kind.Name.c_str(), valueText)) return false;
  kind.Destroy(value);
  kind.ConstructDefault(value);
  kind.ReadText(value, valueText.c_str());
  return true;
}

void WriteNamedParam(const CParamDef& kind, const void* value, std::string& out) {
  // The kind's name serves as the key, as in "Orientation = ", and ReadParamFromText searches for
  // the same name. Text saved from one kind therefore does not load into an element of another.
  out += kind.Name;
  out += " = ";
  kind.WriteText(value, out, 0);
  out += "\r\n\r\n";
}

CParamManager* GetWorldParamManager() {
  CGameWorld* world = GetGameWorld();
  return world ? dynamic_cast<CParamManager*>(world->GetParamManager()) : nullptr;
}

// ---------------------------------------------------------------- files

bool WriteParamFile(const std::string& name, const std::string& text) {
  const std::optional<std::string> resolved = platform::ResolveConfinedPath(name);
  // Put in place whole: a write that fails (a full disk) keeps the old file
  // rather than leaving it cut short, and a link there is replaced, not
  // written through into the file it names.
  const bool written = resolved && platform::ReplaceWholeFile(*resolved, text);
  if (!written) {
    DebugPrintf("Error Creating File: '");
    DebugPrintf("%s", name.c_str());
    DebugPrintf("' - Check Path and File Attributes!\n");
  } else {
    DebugPrintf("Parameter editor: wrote '%s'\n", name.c_str());
  }
  return written;
}

bool ReadParamFile(const std::string& name, std::string& text) {
  const std::optional<std::string> resolved = platform::ResolveConfinedPath(name);
  uint32_t size = 0;
  FileBuffer data = resolved ? LoadFile(resolved->c_str(), &size) : nullptr;
  if (data == nullptr) {
    std::string directory;
    GetWorkingDirectory(directory);
    DebugPrintf("Error Loading File: '");
    DebugPrintf("%s", name.c_str());
    DebugPrintf("' - Check Path and File Exists!\n");
    DebugPrintf("Current Working Directory: ");
    DebugPrintf("%s", directory.c_str());
    DebugPrintf("\n");
    return false;
  }
  // The length is given explicitly, so the copy does not stop at a zero byte inside the file.
  text.assign(data.get(), size);
  return true;
}

// ---------------------------------------------------------------- the editor

bool CParamManager::OpenEditor(CParamDef* kind, void* value, const std::string& recordFile) {
  if (kind == nullptr || value == nullptr) return false;
  // An editor that is already open is ended properly before its scene is replaced. Null arguments
  // were turned away above, so they leave an open editor untouched.
  CloseEditor();
  scene_ = MakeParamEditorScene();
  if (scene_ == nullptr || scene_->GetTree() == nullptr) {
    scene_.reset();
    DebugPrintf("CParamManager: the editor's scene cannot be loaded\n");
    return false;
  }
  // This sets tree_, which AddParamSubtree needs below.
  BindScene();
  root_ = std::make_unique<ParamNode>();
  root_->Kind = kind;
  root_->Value = value;
  recordFile_ = recordFile;
  AddParamSubtree(*root_, tree_->GetRoot());
  // CloseEditor leaves this object marked for destruction, so opening again has to take the mark
  // back.
  SetFlag(kObjectMarkedForDestroy, false);
  CGameWorld* world = GetGameWorld();
  if (world != nullptr) {
    const auto& layers = world->GetLayers();
    // The object may still be in the layer list when it is reopened soon after a close; the search
    // keeps it from being pushed twice.
    if (std::find(layers.begin(), layers.end(), this) == layers.end()) world->PushLayer(this);
  }
  DebugPrintf("Window: parameter editor\n");
  return true;
}

void CParamManager::BindScene() {
  tree_ = scene_->GetTree();
  kindNameField_ = scene_->Find(kEditorKindName);
  copyButton_ = scene_->Find(kEditorCopy);
  pasteButton_ = scene_->Find(kEditorPaste);
  folderField_ = scene_->Find(kEditorFolder);
  fileField_ = scene_->Find(kEditorFile);
  saveRecordButton_ = scene_->Find(kEditorSaveRecord);
  closeButton_ = scene_->Find(kEditorClose);
  saveSelectedButton_ = scene_->Find(kEditorSaveSelected);
  loadSelectedButton_ = scene_->Find(kEditorLoadSelected);
  for (const auto& kind : kinds_) {
    const char* panel = kind->GetEditPanelName();
    // A kind without a panel name, or whose panel the scene lacks, keeps a null Panel. Its values
    // can still be selected, copied and saved, but get no edit input and no gizmo.
    kind->Panel = panel != nullptr ? scene_->Find(panel) : nullptr;
    if (kind->Panel != nullptr) kind->Panel->SetState(kWidgetInactive);
  }
}

void CParamManager::CloseEditor() {
  if (!IsEditing()) return;
  // The kind ends its edit first, while its panel and the value's node still exist.
  if (selected_ != nullptr) selected_->Kind->OnEditEnd(selected_->Value);
  // The tree is emptied while tree_ is still valid, since the scene that it came from is released
  // just below.
  ClearTree();
  // The panels die with the scene.
  for (const auto& kind : kinds_) kind->Panel = nullptr;
  scene_.reset();
  tree_ = nullptr;
  kindNameField_ = copyButton_ = pasteButton_ = folderField_ = fileField_ = nullptr;
  saveRecordButton_ = closeButton_ = saveSelectedButton_ = loadSelectedButton_ = nullptr;
  MarkForDestroy();
  cursorHeld_ = false;
  CGameWorld* world = GetGameWorld();
  if (world != nullptr && world->GetMouseCursor() != nullptr) {
    world->GetMouseCursor()->SetShape(0);
    // Opens the bounds to the whole screen again, as FollowCursorRule may have closed them on a
    // single point.
    if (InputService* input = world->GetInputManager()) input->SetCursorBounds(0.0f, 0.0f, 1.0f, 1.0f);
  }
}

void CParamManager::ClearTree() {
  if (tree_ != nullptr) tree_->Clear();
  // The map and selected_ both point at nodes owned by root_, so all three are cleared together.
  // The edited value itself stays with its holder.
  nodeOfItem_.clear();
  root_.reset();
  selected_ = nullptr;
}

void CParamManager::AddParamSubtree(ParamNode& node, ParamTreeItem* parent) {
  node.Item = tree_->AddNode(parent, "");
  nodeOfItem_[node.Item] = &node;
  UpdateNodeText(node);
  // AddElementNodes calls back into this method for each child it adds, so the tree is built depth
  // first, as deep as the values nest.
  AddElementNodes(node);
}

void CParamManager::AddElementNodes(ParamNode& node) {
  const uint32_t count = node.Kind->GetElementCount(node.Value);
  for (uint32_t i = 0; i < count; ++i) {
    CParamDef* kind = node.Kind->GetElementKind(node.Value, i);
    void* value = node.Kind->GetElement(node.Value, i);
    if (kind == nullptr || value == nullptr) continue;
    auto child = std::make_unique<ParamNode>();
    child->Kind = kind;
    child->Value = value;
    child->Parent = &node;
    // The reference is taken before the move and stays good while Children grows, because the node
    // itself lives on the heap.
    ParamNode& added = *child;
    node.Children.push_back(std::move(child));
    // The child must be in Children by now: UpdateNodeText finds its index by its place among its
    // siblings.
    AddParamSubtree(added, node.Item);
  }
}

void CParamManager::UpdateNodeText(const ParamNode& node) {
  std::string text;
  if (node.Parent != nullptr) {
    const auto& siblings = node.Parent->Children;
    const auto at = std::find_if(siblings.begin(), siblings.end(), [&](const auto& child) { return child.get() == &node; });
    // The index comes from the position in Children, so the third child asks its parent's kind for
    // the text of element 2. The root has no parent and shows only its own display text.
    node.Parent->Kind->GetElementText(static_cast<uint32_t>(at - siblings.begin()), text);
  }
  node.Kind->GetDisplayText(node.Value, text);
  tree_->SetText(node.Item, text.c_str());
}

namespace {
void ForgetItems(const ParamNode& node, std::unordered_map<ParamTreeItem*, ParamNode*>& items) {
  for (const auto& child : node.Children) {
    // Only descendants are dropped; the entry of the node passed in remains, so that node can stay
    // selected.
    items.erase(child->Item);
    ForgetItems(*child, items);
  }
}
}  // namespace

void CParamManager::RebuildSelectedSubtree() {
  UpdateNodeText(*selected_);
  for (auto child = selected_->Children.rbegin(); child != selected_->Children.rend(); ++child) {
    // The tree items go first, while the nodes still hold their Item pointers. The map entries
    // follow, and only then the nodes, so that no entry is left pointing at a freed node.
    tree_->DeleteNode((*child)->Item);
  }
  ForgetItems(*selected_, nodeOfItem_);
  selected_->Children.clear();
  AddElementNodes(*selected_);
}

void CParamManager::SelectNode(ParamTreeItem* item) {
  if (selected_ != nullptr) {
    if (selected_->Kind->Panel != nullptr) selected_->Kind->Panel->SetState(kWidgetInactive);
    // The old element is finished before selected_ changes. The load and paste steps rely on this:
    // they deselect first, so the edit ends on the old value before that value is destroyed.
    selected_->Kind->OnEditEnd(selected_->Value);
  }
  const auto found = item != nullptr ? nodeOfItem_.find(item) : nodeOfItem_.end();
  // A null or unknown item leaves nothing selected, which the rest of the editor accepts as a
  // normal state.
  selected_ = found != nodeOfItem_.end() ? found->second : nullptr;
  if (kindNameField_ != nullptr) kindNameField_->ClearText();
  if (selected_ == nullptr) return;
  CParamDef& kind = *selected_->Kind;
  if (kind.Panel != nullptr) {
    kind.Panel->SetState(kWidgetNormal);
    kind.FillEditPanel(selected_->Value);
  }
  // Kinds are compared by address, which works because there is one object of each kind.
  if (copiedKind_ == &kind) ResetWidget(pasteButton_);
  if (kindNameField_ != nullptr) kindNameField_->AddLine(kind.Name.c_str());
  std::string shown;
  kind.GetDisplayText(selected_->Value, shown);
  DebugPrintf("Parameter editor: %s selected: %s\n", kind.Name.c_str(), shown.c_str());
}

std::string CParamManager::SelectedFileName() const {
  const std::string file = FirstLineOf(fileField_);
  // Folder and file are joined without a separator, so the folder field has to end in one: "data/"
  // and "a.txt" give "data/a.txt". An empty file name gives an empty result whatever the folder,
  // and the callers then do nothing.
  return file.empty() ? file : FirstLineOf(folderField_) + file;
}

void CParamManager::Update(float step) {
  if (!IsEditing()) return;
  // The scene runs first, so the selection and button states read below are those of this update.
  scene_->Update(step);
  ParamTreeItem* item = tree_->GetSelected();
  const auto found = item != nullptr ? nodeOfItem_.find(item) : nodeOfItem_.end();
  if ((found != nodeOfItem_.end() ? found->second : nullptr) != selected_) SelectNode(item);
  if (IsWidgetSelected(closeButton_)) {
    CloseEditor();
    // Closing has released the scene and the tree, so nothing further may run in this update.
    return;
  }
  RunFileButtons();
  if (selected_ != nullptr) RunSelectedElement(step);
  FollowCursorRule();
  FlyCamera(step);
}

namespace {
void SaveNode(const ParamNode* node, const std::string& file) {
  if (node == nullptr || file.empty()) return;
  std::string text;
  WriteNamedParam(*node->Kind, node->Value, text);
  WriteParamFile(file, text);
}
}  // namespace

void CParamManager::RunFileButtons() {
  // The whole record goes to the file given at opening; SaveNode does nothing when that name is
  // empty.
  if (TakePress(saveRecordButton_)) SaveNode(root_.get(), recordFile_);
  const std::string file = SelectedFileName();
  if (TakePress(saveSelectedButton_)) SaveNode(selected_, file);
  if (TakePress(loadSelectedButton_)) {
    std::string text;
    if (selected_ != nullptr && !file.empty() && ReadParamFile(file, text)) {
      // The panel is filled again from the loaded value (it would otherwise
      // write its old fields back), and the tree below the element is rebuilt:
      // its nodes pointed into the value's old storage.
      ParamNode* node = selected_;
      // This clears selected_, which is why the node is kept in a local.
      SelectNode(nullptr);
      const bool read = ReadParamFromText(*node->Kind, node->Value, text.c_str());
      SelectNode(node->Item);
      // The rebuild works on selected_, so it has to follow the reselection. When the entry was
      // not found the value is unchanged and its child nodes are still valid.
      if (read) RebuildSelectedSubtree();
    }
  }
}

void CParamManager::RunSelectedElement(float step) {
  CParamDef& kind = *selected_->Kind;
  if (TakePress(copyButton_)) {
    copiedKind_ = &kind;
    // The clipboard has the same "name = value" form as a saved file, so pasting can cut the value
    // out with GetValueText.
    clipboard_ = kind.Name + " = ";
    kind.WriteText(selected_->Value, clipboard_, 0);
    ResetWidget(pasteButton_);
  } else if (TakePress(pasteButton_)) {
    // A paste onto a different kind uses up the press and changes nothing. Copy, paste and panel
    // input exclude one another within one update.
    if (copiedKind_ == &kind) PasteSelected();
  } else if (kind.Panel != nullptr && kind.HandleEditInput(selected_->Value, step)) {
    // A true result means the hook changed the value, so its text and the element pointers below
    // it may be out of date.
    RebuildSelectedSubtree();
  }
}

void CParamManager::PasteSelected() {
  ParamNode* node = selected_;
  SelectNode(nullptr);
  // The clipboard is text and shares no storage with any value, so pasting still works when the
  // value copied from is the one destroyed here.
  node->Kind->Destroy(node->Value);
  // Reading goes over a value: a default one, never the freed storage.
  node->Kind->ConstructDefault(node->Value);
  std::string text;
  GetValueText(clipboard_.c_str(), node->Kind->Name.c_str(), text);
  node->Kind->ReadText(node->Value, text.c_str());
  SelectNode(node->Item);
  RebuildSelectedSubtree();
}

void CParamManager::FollowCursorRule() {
  const bool free = selected_ == nullptr || selected_->Kind->Panel == nullptr || selected_->Kind->UsesFreeCursor();
  CGameWorld* world = GetGameWorld();
  if (world == nullptr) return;
  if (MouseCursorService* cursor = world->GetMouseCursor()) cursor->SetShape(free ? 1 : 0);
  InputService* input = world->GetInputManager();
  if (input == nullptr) return;
  if (free) {
    input->SetCursorBounds(0.0f, 0.0f, 1.0f, 1.0f);
  } else if (!cursorHeld_) {
    // The bounds close on the cursor where it stands, so it stays there (and
    // a click that began a drag is let go on what it pressed).
    int x = 0;
    int y = 0;
    input->GetCursorPos(x, y);
    RasterizerService* screen = world->GetRasterizer();
    const float width = screen != nullptr && screen->GetScreenWidth() > 0 ? static_cast<float>(screen->GetScreenWidth()) : 1.0f;
    const float height = screen != nullptr && screen->GetScreenHeight() > 0 ? static_cast<float>(screen->GetScreenHeight()) : 1.0f;
    // Bounds are fractions of the screen: x = 480 on a width of 1920 gives 0.25. The fallback size
    // of 1 avoids dividing by zero, and the clamp keeps a cursor outside the window within range.
    const float fx = std::clamp(static_cast<float>(x) / width, 0.0f, 1.0f);
    const float fy = std::clamp(static_cast<float>(y) / height, 0.0f, 1.0f);
    input->SetCursorBounds(fx, fy, fx, fy);
  }
  // Remembering the hold means the point is taken once, when the hold begins. HandleInput reads
  // the same flag to decide which clicks to keep from the scene.
  cursorHeld_ = !free;
}

bool CParamManager::CameraIsFree() const {
  return selected_ == nullptr || selected_->Kind->Panel == nullptr || selected_->Kind->AllowsCameraControl();
}

// The editor blocks the layers below it, so the avatar and the camera move
// only through it while it is open.
void CParamManager::FlyCamera(float step) {
  auto* level = dynamic_cast<CGameLevel*>(GetCurrentLevel());
  if (!CameraIsFree() || level == nullptr) return;
  CGameObject* avatar = level->GetLocalAvatar();
  // The avatar is updated before the camera, which is then given its mesh, or null when the avatar
  // is absent or not a bounded object.
  if (avatar != nullptr) avatar->Update(step);
  auto* body = dynamic_cast<CBoundedObject*>(avatar);
  COrientation focus;
  focus.SetIdentity();
  level->GetCurrentGenericCamera()->UpdateCamera(focus, step, GetWorldControlInterface(),
                                                 body != nullptr ? body->Mesh : nullptr);
}

void CParamManager::PassInputToCamera(const InputEvent& event) {
  auto* level = dynamic_cast<CGameLevel*>(GetCurrentLevel());
  // The same condition as in FlyCamera, so the camera gets input exactly when it is also being
  // updated.
  if (!CameraIsFree() || level == nullptr) return;
  if (CGameObject* avatar = level->GetLocalAvatar()) avatar->HandleInput(event);
  level->GetCurrentGenericCamera()->HandleInput(event);
}

namespace {
// The mouse button an event presses or lets go of (bits 1, 2 and 4), 0 for
// any other event.
uint8_t ButtonOf(const InputEvent& event, bool& pressed) {
  pressed = event.code == kInputLeftPressed || event.code == kInputRightPressed || event.code == kInputMiddlePressed;
  switch (event.code) {
    case kInputLeftPressed:
    case kInputLeftReleased:
      return 1;
    case kInputRightPressed:
    case kInputRightReleased:
      return 2;
    case kInputMiddlePressed:
    case kInputMiddleReleased:
      return 4;
    default:
      return 0;
  }
}
}  // namespace

void CParamManager::HandleInput(const InputEvent& event) {
  if (!IsEditing()) return;
  // While a handle holds the cursor still, the cursor stands on the button
  // that began the mode: a click is then the handle's select or cancel action
  // alone and must not press that button as well (Pick would come back on,
  // the path editor's Edit would go off). Its release stays away too; the
  // release of a press the scene saw (the one that began a drag) reaches it.
  bool pressed = false;
  const uint8_t button = ButtonOf(event, pressed);
  if (pressed) withheldButtons_ = cursorHeld_ ? (withheldButtons_ | button) : (withheldButtons_ & ~button);
  // The bit is read before a release clears it. A left press during a hold sets bit 1 and is
  // withheld; its release still finds the bit set, is withheld too, and then clears it. Events of
  // other kinds have button 0 and always pass.
  const bool withheld = (withheldButtons_ & button) != 0;
  if (!pressed) withheldButtons_ &= static_cast<uint8_t>(~button);
  if (!withheld) scene_->HandleInput(event);
  if (selected_ != nullptr && selected_->Kind->Panel != nullptr) {
    // The kind sees the raw event first, even one withheld from the scene, and then the matching
    // action if there is one.
    selected_->Kind->HandleEditEvent(selected_->Value, event);
    // The world keeps bound-action events off: a click stands for the select
    // action and the right button for the cancel action.
    InputEvent action = event;
    action.code =
        event.code == kInputLeftPressed ? kSelectActionCode : (event.code == kInputRightPressed ? kCancelActionCode : 0);
    if (action.code != 0) selected_->Kind->HandleEditEvent(selected_->Value, action);
  }
  PassInputToCamera(event);
}

void CParamManager::Render(RenderContextService* context, CpuSurface*& lockedSurface) {
  if (IsEditing()) scene_->Render(context, lockedSurface);
}

void CParamManager::RenderGizmo(CRenderContext& context) {
  // Uses the same panel condition as edit input and events, so a gizmo is drawn only for an
  // element that can be edited.
  if (selected_ != nullptr && root_ != nullptr && selected_->Kind->Panel != nullptr) {
    selected_->Kind->RenderGizmo(context, selected_->Value);
  }
}
