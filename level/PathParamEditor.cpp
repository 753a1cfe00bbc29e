// The path kind's panel: the path editor.
#include <cmath>
#include <cstdio>

#include "framework/Camera.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/InputEvent.h"
#include "framework/MessageManager.h"
#include "framework/TextTokenizer.h"
#include "framework/VirtualKeys.h"
#include "level/3DPath.h"
#include "level/ParamAIServices.h"
#include "level/ParamEditSpace.h"
#include "level/PathParamDef.h"
#include "level/ParamWidget.h"
#include "scene/DebugDraw.h"
#include "spatial/Geometry.h"

namespace {

constexpr float kCursorDistance = 2.0f;
// Compared with squared distances, so it stands for a reach of 3.
constexpr float kNearNodeSquared = 9.0f;
constexpr float kSightLength = 20.0f;
constexpr float kChainStep = 0.5f;
constexpr float kNodeMergeRadius = 0.1f;
constexpr float kCursorSphereRadius = 0.25f;
constexpr uint32_t kCursorColour = 0xFFFFFF00u;
const TVector kLift(0.0f, 0.0f, 0.5f);
constexpr const char* kKeyHelp =
    "<CTRL-S> save, <L-CLICK> Select, <L-CLICK> cancel, <SPACE> new, <M> move, <L> link, <U> unlink, <DEL> delete, "
    "<ESC> quit";

// Each message replaces what line 0 showed.
void ShowLine(const char* text) {
  CMessageManager* messages = CMessageManager::GetCurrent();
  if (messages == nullptr) return;
  messages->ClearLine(0);
  messages->ShowMessage(text, 0);
}

// True on every frame the key is down, not once per press. A caller that must act once has to
// leave its state or remember that the key was held.
bool KeyHeld(uint32_t key) {
  CGameWorld* world = GetGameWorld();
  InputService* input = world != nullptr ? world->GetInputManager() : nullptr;
  return input != nullptr && input->IsKeyDown(key);
}

std::string NumberText(int32_t number) {
  // The longest number, -2147483648, takes 11 characters and the terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(number));
  return text;
}

uint32_t PathCount() {
  CParamAIServices* services = GetParamAIServices();
  return services != nullptr ? services->GetLoadedPathCount() : 0;
}

C3DPath* PathAt(uint32_t index) {
  CParamAIServices* services = GetParamAIServices();
  return services != nullptr ? services->GetLoadedPath(index) : nullptr;
}

// The largest coordinate difference plus a quarter of the two others.
float ChainDistance(const TVector& a, const TVector& b) {
  const float d[3] = {std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z)};
  const int largest = d[0] >= d[1] ? (d[0] >= d[2] ? 0 : 2) : (d[1] >= d[2] ? 1 : 2);
  // Approximates the length without a square root. Differences of 0.4, 0.4 and 0.2 give 0.4 + 0.25
  // * 0.6 = 0.55, which is beyond kChainStep.
  return d[largest] + 0.25f * (d[0] + d[1] + d[2] - d[largest]);
}

}  // namespace

int CPathParamDef::LineOfPath(const C3DPath* path) {
  if (path == nullptr) return 0;
  for (uint32_t i = 0; i < PathCount(); ++i) {
    if (PathAt(i) == path) return static_cast<int>(i) + 1;
  }
  // A path that is not in the list gets the line of "NULL", as no path does.
  return 0;
}

TVector CPathParamDef::GetEditCursorPoint() {
  const TCamera* camera = GetEditCamera();
  if (camera == nullptr) return TVector(0, 0, 0);
  return camera->frame.GetPosition() + camera->frame.GetAxis(0) * kCursorDistance;
}

void CPathParamDef::FillEditPanel(void* value) {
  ListBox = Panel->Find("ListBox");
  PathNameField = Panel->Find("PathName");
  NewButton = Panel->Find("NewButton");
  CurrentNodeField = Panel->Find("CurrentNode");
  EditModeButton = Panel->Find("EditMode");
  NodeCountField = Panel->Find("NumNodes");
  SaveButton = Panel->Find("SaveButton");
  // Set before ResetPanel, which selects the list line and fills the node count from it.
  EditedPath = *static_cast<C3DPath**>(value);
  ResetPanel();
}

void CPathParamDef::ResetPanel() {
  for (ParamWidget* field : {ListBox, PathNameField, CurrentNodeField, NodeCountField}) {
    if (field != nullptr) field->ClearText();
  }
  ResetWidget(NewButton);
  ResetWidget(EditModeButton);
  SelectedNode = HoveredNode = -1;
  State = kPathNotEditing;
  if (ListBox != nullptr) {
    ListBox->AddLine("NULL");
    for (uint32_t i = 0; i < PathCount(); ++i) {
      const C3DPath* path = PathAt(i);
      // A missing path still gets a line, or the lines after it would no longer match their
      // indices.
      ListBox->AddLine(path != nullptr ? path->Name.c_str() : "");
    }
    // ChoosePathFromList takes a difference between the selected line and the value's line as a
    // choice by the user, so the selection has to be set again after each refill.
    ListBox->SelectLine(LineOfPath(EditedPath));
    WriteWidget(PathNameField, ListBox->GetLineText(ListBox->GetSelectedLine()));
  }
  if (EditedPath != nullptr) WriteWidget(NodeCountField, NumberText(static_cast<int32_t>(EditedPath->NodeCount())));
}

void CPathParamDef::EnterEditMode() {
  State = kPathIdle;
  SelectedNode = HoveredNode = -1;
  Anchor = MoveOffset = TVector(0, 0, 0);
  ShowLine("Path Editing Mode ON.\n");
  ShowLine(kKeyHelp);
}

int32_t CPathParamDef::FindNodeNearCursor() const {
  if (EditedPath == nullptr) return -1;
  const TVector cursor = GetEditCursorPoint();
  const TCamera* camera = GetEditCamera();
  // The search covers the 20 units of sight that start at the cursor, not at the camera. Without a
  // camera it runs along the x axis from the origin.
  const TVector sightEnd = cursor + (camera != nullptr ? camera->frame.GetAxis(0) : TVector(1, 0, 0)) * kSightLength;
  int32_t nearest = -1;
  // Starting at the limit makes -1 the answer when no node is nearer than that. The comparison is
  // strict, so of two equally near nodes the one with the lower index is kept.
  float best = kNearNodeSquared;
  for (uint32_t i = 0; i < EditedPath->NodeCount(); ++i) {
    TVector closest;
    ClosestPointOnSegment(closest, cursor, sightEnd, EditedPath->GetNode(i)->Position);
    const TVector apart = closest - EditedPath->GetNode(i)->Position;
    const float squared = apart.Dot(apart);
    if (squared < best) {
      best = squared;
      nearest = static_cast<int32_t>(i);
    }
  }
  return nearest;
}

// Runs once per frame and answers true when the value was set anew from the list or the name
// field. That ends the call early, so the new path is edited from the next call on. Edit mode
// lasts as long as its button stays selected, which is why the button is only looked at here and
// not taken like a press.
bool CPathParamDef::HandleEditInput(void* value, float) {
  C3DPath*& path = *static_cast<C3DPath**>(value);
  if (ChoosePathFromList(path) || CreateNamedPath(path)) return true;
  // Resetting also puts the edit mode button back to normal, so the test below no longer enters
  // EditPath in this call.
  if (KeyHeld(vk::kEscape)) ResetPanel();
  if (TakePress(SaveButton)) SavePath();
  if (IsWidgetSelected(EditModeButton) && EditedPath != nullptr) {
    EditPath(GetEditCursorPoint());
  } else if (State != kPathNotEditing) {
    ResetPanel();
  }
  return false;
}

bool CPathParamDef::ChoosePathFromList(C3DPath*& value) {
  if (ListBox == nullptr) return false;
  const int line = ListBox->GetSelectedLine();
  if (line == LineOfPath(value)) return false;
  value = EditedPath = line > 0 ? PathAt(static_cast<uint32_t>(line - 1)) : nullptr;
  ResetPanel();
  return true;
}

bool CPathParamDef::CreateNamedPath(C3DPath*& value) {
  // The press is used up even when the name field is empty, so a name typed later does not create
  // a path by itself.
  if (!TakePress(NewButton)) return false;
  const std::string name = FirstLineOf(PathNameField);
  if (name.empty()) return false;
  if (EqualsNoCase(name.c_str(), "NULL")) {
    value = nullptr;
  } else {
    CParamAIServices* services = GetParamAIServices();
    value = EditedPath = services != nullptr ? services->LoadPath(name.c_str()) : nullptr;
  }
  ResetPanel();
  return true;
}

void CPathParamDef::SavePath() {
  if (EditedPath == nullptr) return;
  // The path marks no selection with kNoIndex, the panel with -1; the two are converted before and
  // after compacting.
  EditedPath->SelectedNode = SelectedNode >= 0 ? static_cast<uint32_t>(SelectedNode) : kNoIndex;
  EditedPath->Compact();
  // Compacting renumbers the nodes: the path carries the selection through
  // it, a hovered node is forgotten.
  SelectedNode = EditedPath->SelectedNode != kNoIndex ? static_cast<int32_t>(EditedPath->SelectedNode) : -1;
  HoveredNode = -1;
  // The states above idle work on the selected node and cannot go on without one.
  if (SelectedNode < 0 && State > kPathIdle) State = kPathIdle;
  ShowLine("Saving Path...\n");
  CParamAIServices* services = GetParamAIServices();
  if (services == nullptr || !services->SaveLoadedPath(*EditedPath)) {
    ShowLine("Path Not Saved!\n");
    return;
  }
  ShowLine("Done Saving...\n");
  DebugPrintf("Path saved.\n");
}

void CPathParamDef::EditPath(const TVector& cursor) {
  if (State == kPathNotEditing) EnterEditMode();
  // Held down it would save on every frame: once per press.
  const bool saveKeys = KeyHeld(vk::kControl) && KeyHeld(vk::Letter('S'));
  if (saveKeys && !saveHeld_) SavePath();
  saveHeld_ = saveKeys;
  RunState(cursor);
  // Comes last, so the fields show the selection and node count this frame's step left behind.
  ShowPathState();
}

// Runs one step of the edit state, at most one state's work per frame. Idle leads to a selected
// node by a pick, or straight to moving by a new segment. From a selected node the keys lead to
// moving, linking or unlinking.
void CPathParamDef::RunState(const TVector& cursor) {
  // Checked on every frame because the nodes may have changed since the last one, and the states
  // below use the index without testing it again.
  const bool selectionValid = SelectedNode >= 0 && static_cast<uint32_t>(SelectedNode) < EditedPath->NodeCount();
  if (State > kPathIdle && !selectionValid) {
    SelectedNode = -1;
    State = kPathIdle;
  }
  switch (State) {
    case kPathIdle: RunIdle(cursor); break;
    case kPathNodeSelected: RunSelected(cursor); break;
    case kPathMoveStarting:
      // Keeping the distance to the cursor stops the node from jumping to it. With the node at x =
      // 5 and the cursor at x = 3 the offset is 2, so a cursor at 4 puts the node at 6.
      MoveOffset = EditedPath->GetNode(static_cast<uint32_t>(SelectedNode))->Position - cursor;
      State = kPathMoving;
      break;
    case kPathMoving: RunMoving(cursor); break;
    case kPathLinking: RunLinking(); break;
    case kPathUnlinking: RunUnlinking(); break;
    default: break;
  }
}

bool CPathParamDef::TakeHoveredNode() {
  // The pick may be older than the last removal of a node, so its index is checked against the
  // present count.
  if (HoveredNode < 0 || static_cast<uint32_t>(HoveredNode) >= EditedPath->NodeCount()) return false;
  ShowLine("Selecting Node.\n");
  SelectedNode = HoveredNode;
  // Cleared so that one pick selects once.
  HoveredNode = -1;
  State = kPathNodeSelected;
  return true;
}

bool CPathParamDef::DragOutSegment(const TVector& from, const TVector& cursor, float mergeRadius) {
  // The lift gives the segment a length even when it starts at the cursor itself, as it does from
  // idle.
  const uint32_t edge = EditedPath->AddSegment(from, cursor + kLift, "", mergeRadius, true);
  if (edge == kNoIndex) return false;
  // The far end becomes the selection, so the move that follows drags the new node and not the one
  // it started from.
  SelectedNode = static_cast<int32_t>(EditedPath->GetEdge(edge)->To);
  return true;
}

void CPathParamDef::RunIdle(const TVector& cursor) {
  if (KeyHeld(vk::kSpace) && DragOutSegment(cursor, cursor, 0.0f)) {
    // From the next frame on the new end sits exactly at the cursor, and the lift is gone.
    MoveOffset = TVector(0, 0, 0);
    Anchor = cursor;
    State = kPathMoving;
    ShowLine("Creating New Edge From Scratch.\n");
  }
  // Runs after the space key, so a waiting pick wins over the node just dragged out and ends its
  // move.
  TakeHoveredNode();
}

void CPathParamDef::RunSelected(const TVector& cursor) {
  // Runs first, so the keys below already act on the newly picked node.
  TakeHoveredNode();
  const TVector selected = EditedPath->GetNode(static_cast<uint32_t>(SelectedNode))->Position;
  if (KeyHeld(vk::kSpace) && DragOutSegment(selected, cursor, kNodeMergeRadius)) {
    Anchor = cursor;
    // Passes through the starting state, which measures an offset, so the new end keeps its height
    // above the cursor. A segment begun from idle drops to the cursor instead.
    State = kPathMoveStarting;
    ShowLine("Creating New Edge From Selected.\n");
  }
  if (KeyHeld(vk::kDelete)) {
    EditedPath->RemoveNodeAt(static_cast<uint32_t>(SelectedNode));
    // The index must not outlive its node, or the next step would work on another one.
    SelectedNode = -1;
    State = kPathIdle;
    ShowLine("Deleting Selected.\n");
    // The keys below need a selected node.
    return;
  }
  // The keys are tested in turn and each sets the state, so with several held the last one wins: U
  // over L, and M over both.
  if (KeyHeld(vk::Letter('L'))) {
    State = kPathLinking;
    ShowLine("Select Node To Link To.\n");
  }
  if (KeyHeld(vk::Letter('U'))) {
    State = kPathUnlinking;
    ShowLine("Select Node To Unlink.\n");
  }
  if (KeyHeld(vk::Letter('M'))) {
    State = kPathMoveStarting;
    ShowLine("Moving Node.\n");
  }
}

// Has no way out of its own: the move goes on until a cancel event returns to the selected node,
// which stays where it was dragged.
void CPathParamDef::RunMoving(const TVector& cursor) {
  CPathNode* node = EditedPath->GetNode(static_cast<uint32_t>(SelectedNode));
  node->Position = cursor + MoveOffset;
  // With space held, moving lays a chain of nodes, a new one each time the cursor is more than
  // kChainStep away from where the last one was made.
  if (!KeyHeld(vk::kSpace) || ChainDistance(Anchor, cursor) <= kChainStep) return;
  // When no segment came about, the anchor stays put and the next frame tries again.
  if (!DragOutSegment(node->Position, cursor, kNodeMergeRadius)) return;
  MoveOffset = TVector(0, 0, 0);
  ShowLine("Creating New Edge From Selected.\n");
  Anchor = cursor;
}

void CPathParamDef::RunLinking() {
  if (HoveredNode < 0 || static_cast<uint32_t>(HoveredNode) >= EditedPath->NodeCount()) return;
  // The state is kept, so linking goes on until another node is picked or the user cancels.
  if (HoveredNode == SelectedNode) {
    ShowLine("Cannot Build Edge!\n");
    return;
  }
  EditedPath->AddSegment(EditedPath->GetNode(static_cast<uint32_t>(SelectedNode))->Position,
                         EditedPath->GetNode(static_cast<uint32_t>(HoveredNode))->Position, "", kNodeMergeRadius,
                         true);
  // The hovered node is not cleared, so the next RunSelected takes it as the selection. Linking
  // node 2 to node 5 leaves 5 selected, ready for the next link.
  State = kPathNodeSelected;
  ShowLine("Building Edge.\n");
}

void CPathParamDef::RunUnlinking() {
  if (HoveredNode < 0) return;
  const uint32_t edge = EditedPath->FindEdge(static_cast<uint32_t>(HoveredNode), static_cast<uint32_t>(SelectedNode));
  if (edge == kNoIndex) {
    ShowLine("Cannot Delete Edge!\n");
    return;
  }
  ShowLine("Deleting Edge.\n");
  // Read before the edge is removed, since its record may not be used afterwards. An edge with a
  // counterpart loses both directions.
  const uint32_t reverse = EditedPath->GetEdge(edge)->Reverse;
  EditedPath->RemoveEdge(edge);
  if (reverse != kNoIndex) EditedPath->RemoveEdge(reverse);
  State = kPathNodeSelected;
}

void CPathParamDef::ShowPathState() {
  // Keeps the path's own selection equal to the panel's.
  EditedPath->SelectedNode = SelectedNode >= 0 ? static_cast<uint32_t>(SelectedNode) : kNoIndex;
  const auto count = static_cast<int32_t>(EditedPath->NodeCount());
  // Written only when the number differs, so the field is not cleared and refilled on every frame.
  if (FirstLineInteger(NodeCountField) != count) WriteWidget(NodeCountField, NumberText(count));
  if (FirstLineInteger(CurrentNodeField) != SelectedNode) WriteWidget(CurrentNodeField, NumberText(SelectedNode));
}

void CPathParamDef::HandleEditEvent(void* value, const InputEvent& event) {
  if (*static_cast<C3DPath**>(value) == nullptr) return;
  if (event.code == kSelectActionCode) {
    // Only records the node; the state step of a later HandleEditInput acts on it. A pick made
    // outside edit mode is dropped, because EnterEditMode clears it.
    PickHoveredNode();
  } else if (event.code == kCancelActionCode) {
    // Cancel goes back one level at a time: from moving, linking or unlinking to the selected
    // node, from there to idle, and from idle out of edit mode.
    if (State == kPathIdle) {
      ResetPanel();
    } else if (State == kPathNodeSelected) {
      State = kPathIdle;
    } else if (State > kPathNodeSelected) {
      State = kPathNodeSelected;
    }
  }
}

void CPathParamDef::OnEditEnd(void*) {
  // Removes the last help or status text, which ShowLine puts on this line.
  if (CMessageManager* messages = CMessageManager::GetCurrent()) messages->ClearLine(0);
}

void CPathParamDef::RenderGizmo(CRenderContext& context, void* value) {
  C3DPath* path = *static_cast<C3DPath**>(value);
  if (path == nullptr) return;
  // The path is drawn whenever the value names one; the cursor sphere below belongs to edit mode
  // alone.
  path->RenderVisible(context);
  if (State == kPathNotEditing) return;
  COrientation frame;
  frame.SetIdentity();
  frame.GetPosition() = GetEditCursorPoint();
  DrawDebugSphere(context, frame, kCursorSphereRadius, kCursorColour);
}
