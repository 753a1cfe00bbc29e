// The path editor's states, driven by held keys, clicks and the camera that
// aims its 3D cursor, on a path the AI manager loads and saves.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ParamEditorFixture.h"
#include "actors/AIManager.h"
#include "framework/FileUtils.h"
#include "framework/MessageManager.h"
#include "framework/VirtualKeys.h"
#include "level/3DPath.h"
#include "level/ParamAIServices.h"
#include "level/PathParamDef.h"
#include "platform/DebugSink.h"

namespace param_editor_test {
namespace {

// Opens the editor on path_, a member of the fixture, so the editor writes the chosen path
// straight into the test's own pointer. ai_ supplies the paths behind the global services pointer.
class PathEditorTest : public ParamEditorTest {
 protected:
  PathEditorTest() {
    ai_.SetPathFolder("paths/");
    std::filesystem::create_directories(dir_.Path() / "paths");
    // The services must be set before the editor opens, since the panel fills its list of paths
    // from them.
    SetParamAIServices(&ai_);
    // The message manager is global: one is made only if none exists, and ownMessages_ then owns
    // it.
    if (CMessageManager::GetCurrent() == nullptr) ownMessages_ = std::make_unique<CMessageManager>();
    messages_ = CMessageManager::GetCurrent();
    if (messages_->GetLineCount() == 0) messages_->AddLine(MessageLineRect{0, 0, 100, 20}, nullptr, 4, 10.0f);
    path_ = ai_.LoadPath("route");
    kind_ = dynamic_cast<CPathParamDef*>(&Kind("Path"));
    EXPECT_TRUE(manager_->OpenEditor(kind_, &path_, ""));
    Select(Root());
    AimCamera(TVector(0, 0, 0));
  }
  // The editor holds the address of path_, and the services pointer that of ai_. Both are let go
  // here, before these members are destroyed and the base fixture follows.
  ~PathEditorTest() override {
    manager_->CloseEditor();
    SetParamAIServices(nullptr);
  }

  ParamWidget* PathWidget(const char* name) { return PanelWidget("PathEdit", name); }
  // The cursor lies 2 m in front of the eye: aim it at a point.
  void AimCursorAt(const TVector& point) { AimCamera(point - TVector(2, 0, 0)); }
  // A key stays down for every frame until Release, so holding it over several frames is one long
  // press.
  void Hold(uint32_t key) { input_->keysDown.insert(key); }
  void Release(uint32_t key) { input_->keysDown.erase(key); }
  void Event(int32_t code) {
    InputEvent event;
    event.code = code;
    manager_->HandleInput(event);
  }
  void Click() { Event(kInputLeftPressed); }
  void Cancel() { Event(kInputRightPressed); }
  // The newest text of line 0.
  std::string Message() {
    const std::vector<std::string> lines = messages_->GetVisibleLines(0);
    // Searches from the back, since the newest line comes last, and skips empty entries.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
      if (!line->empty()) return *line;
    }
    return std::string();
  }
  TVector NodeAt(uint32_t node) { return path_->GetNode(node)->Position; }
  // The aim comes first because a click carries no position of its own: the node is picked by the
  // 3D cursor.
  void ClickNode(uint32_t node) {
    AimCursorAt(NodeAt(node));
    Click();
    Frame();
  }
  void EnterEditMode() {
    Press(PathWidget("EditMode"));
    Frame();
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(kind_->State, CPathParamDef::kPathIdle);
  }
  // From the cursor at the origin of y, a chain of three nodes 0.6 m apart.
  void AddChain() {
    EnterEditMode();
    AimCursorAt(TVector(2, 0, 0));
    Hold(vk::kSpace);
    Frame();
    // Steps of 0.6 exceed the 0.5 needed for a new node. The first frame with Space down makes two
    // nodes and each step adds one, so the path ends with 2 + 2 = 4.
    for (float y : {0.6f, 1.2f}) {
      AimCursorAt(TVector(2, y, 0));
      Frame();
    }
    Release(vk::kSpace);
    Frame();
  }

  CAIManager ai_;
  std::unique_ptr<CMessageManager> ownMessages_;
  CMessageManager* messages_ = nullptr;
  C3DPath* path_ = nullptr;
  CPathParamDef* kind_ = nullptr;
};

TEST_F(PathEditorTest, ListShowsNullAndTheLoadedPaths) {
  EXPECT_EQ(PathWidget("ListBox")->GetLineText(0), "NULL");
  EXPECT_EQ(PathWidget("ListBox")->GetLineText(1), "route");
  EXPECT_EQ(FirstLineOf(PathWidget("PathName")), "route");
  EXPECT_EQ(FirstLineOf(PathWidget("NumNodes")), "0");
  EXPECT_EQ(kind_->State, CPathParamDef::kPathNotEditing);
  // Choosing "NULL" sets no path; the frame answers true.
  PathWidget("ListBox")->SelectLine(0);
  // Called directly instead of through Frame() so that the answer, whether the value changed, can
  // be checked.
  EXPECT_TRUE(kind_->HandleEditInput(&path_, 0.05f));
  EXPECT_EQ(path_, nullptr);
}

TEST_F(PathEditorTest, NewWithAnEmptyNameDoesNothing) {
  Type(PathWidget("PathName"), "");
  Press(PathWidget("NewButton"));
  EXPECT_FALSE(kind_->HandleEditInput(&path_, 0.05f));
  // Loading a path that is already loaded gives the same object, so this comparison shows that
  // path_ was left alone. The later count of 2, route and harbour, shows that no second copy was
  // made.
  EXPECT_EQ(path_, ai_.LoadPath("route"));
  Type(PathWidget("PathName"), "harbour");
  Press(PathWidget("NewButton"));
  EXPECT_TRUE(kind_->HandleEditInput(&path_, 0.05f));
  ASSERT_NE(path_, nullptr);
  EXPECT_EQ(path_->Name, "harbour");
  EXPECT_EQ(ai_.GetLoadedPathCount(), 2u);
}

TEST_F(PathEditorTest, SpaceStartsAnEdgeWhoseUpperNodeFollowsTheCursor) {
  EnterEditMode();
  EXPECT_NE(Message().find("<CTRL-S> save"), std::string::npos);
  AimCursorAt(TVector(2, 0, 0));
  Hold(vk::kSpace);
  Frame();
  EXPECT_EQ(kind_->State, CPathParamDef::kPathMoving);
  EXPECT_EQ(path_->NodeCount(), 2u);
  EXPECT_EQ(Message(), "Creating New Edge From Scratch.");
  // Kept from the first frame, to check at the end that this same node moved along while another
  // was added.
  const uint32_t upper = static_cast<uint32_t>(kind_->SelectedNode);
  // A move of exactly 0.5 along one axis adds no node; past it one is added.
  struct Case {
    float y;
    uint32_t nodes;
  };
  // The cases build on each other. The distance is measured from where the last node was placed,
  // not from the previous frame: going from 0.5 to 0.51 is a move of just 0.01, yet it adds a
  // node.
  for (const Case& c : {Case{0.5f, 2u}, Case{0.51f, 3u}}) {
    AimCursorAt(TVector(2, c.y, 0));
    Frame();
    EXPECT_EQ(path_->NodeCount(), c.nodes) << c.y;
  }
  EXPECT_FLOAT_EQ(NodeAt(upper).y, 0.51f);  // it followed the cursor
  EXPECT_EQ(FirstLineOf(PathWidget("NumNodes")), "3");
}

TEST_F(PathEditorTest, ChainSelectLinkUnlinkMoveDelete) {
  AddChain();
  ASSERT_EQ(path_->NodeCount(), 4u);
  for (uint32_t i = 0; i + 1 < 3; ++i) EXPECT_NE(path_->FindEdge(i, i + 1), kNoIndex) << i;
  // Cancel steps back: moving, selected, idle, then out of edit mode.
  const int32_t steps[] = {CPathParamDef::kPathNodeSelected, CPathParamDef::kPathIdle, CPathParamDef::kPathNotEditing};
  // Releasing Space does not end the moving state, so three cancels are needed. Each takes effect
  // with the event itself, without a frame.
  for (int32_t expected : steps) {
    Cancel();
    EXPECT_EQ(kind_->State, expected);
  }
  EnterEditMode();

  ClickNode(0);
  EXPECT_EQ(kind_->State, CPathParamDef::kPathNodeSelected);
  EXPECT_EQ(kind_->SelectedNode, 0);
  EXPECT_EQ(Message(), "Selecting Node.");
  EXPECT_EQ(FirstLineOf(PathWidget("CurrentNode")), "0");

  // Held for one frame and then released, so the key acts once and cannot disturb the clicks that
  // follow.
  Hold(vk::Letter('L'));
  Frame();
  Release(vk::Letter('L'));
  EXPECT_EQ(kind_->State, CPathParamDef::kPathLinking);
  ClickNode(0);
  EXPECT_EQ(Message(), "Cannot Build Edge!");  // not to itself
  // A refused click keeps the linking state, so another node can be tried without pressing L
  // again.
  EXPECT_EQ(kind_->State, CPathParamDef::kPathLinking);
  ClickNode(2);
  EXPECT_EQ(Message(), "Building Edge.");
  // Edges have a direction: one link makes two of them, and unlinking has to remove both.
  EXPECT_NE(path_->FindEdge(0, 2), kNoIndex);
  EXPECT_NE(path_->FindEdge(2, 0), kNoIndex);
  Frame();  // the hovered node is selected next
  EXPECT_EQ(kind_->SelectedNode, 2);

  Hold(vk::Letter('U'));
  Frame();
  Release(vk::Letter('U'));
  EXPECT_EQ(kind_->State, CPathParamDef::kPathUnlinking);
  ClickNode(3);
  EXPECT_EQ(Message(), "Cannot Delete Edge!");  // 3 and 2 are not joined
  EXPECT_EQ(kind_->State, CPathParamDef::kPathUnlinking);
  ClickNode(0);
  EXPECT_EQ(Message(), "Deleting Edge.");
  EXPECT_EQ(path_->FindEdge(0, 2), kNoIndex);
  EXPECT_EQ(path_->FindEdge(2, 0), kNoIndex);
  EXPECT_EQ(kind_->State, CPathParamDef::kPathNodeSelected);
  Frame();
  ASSERT_EQ(kind_->SelectedNode, 0);

  Hold(vk::Letter('M'));
  Frame();
  Release(vk::Letter('M'));
  EXPECT_EQ(kind_->State, CPathParamDef::kPathMoveStarting);
  // The move is relative. The frame at (2,0,0) sets the reference, and shifting the cursor by 1
  // along z shifts the node by 1 from where it stood, rather than putting it at the cursor.
  const TVector start = NodeAt(0);
  AimCursorAt(TVector(2, 0, 0));
  Frame();
  AimCursorAt(TVector(2, 0, 1));
  Frame();
  EXPECT_FLOAT_EQ(NodeAt(0).z, start.z + 1.0f);
  Cancel();
  EXPECT_EQ(kind_->State, CPathParamDef::kPathNodeSelected);

  Hold(vk::kDelete);
  Frame();
  Release(vk::kDelete);
  EXPECT_EQ(Message(), "Deleting Selected.");
  EXPECT_EQ(kind_->State, CPathParamDef::kPathIdle);
  // Deleting a node also takes the edges its neighbours had to it.
  EXPECT_EQ(path_->FindEdge(1, 0), kNoIndex);
}

// Saving compacts the path: the selection follows its node to the new
// number, and the file reads back as the path now is. Ctrl+S held down saves once.
TEST_F(PathEditorTest, SaveCompactsAndReadsBackEqual) {
  AddChain();
  Cancel();
  ClickNode(0);
  Hold(vk::kDelete);
  Frame();
  Release(vk::kDelete);
  // Node 2 still has its old number here: deleting node 0 does not renumber the others until the
  // path is saved.
  ClickNode(2);
  // A copy of the position, as number 2 may name a different node after the save.
  const TVector selected = NodeAt(2);
  platform::DebugCapture capture;
  Hold(vk::kControl);
  Hold(vk::Letter('S'));
  // Three frames with both keys down must give one save, not one per frame.
  for (int i = 0; i < 3; ++i) Frame();
  Release(vk::Letter('S'));
  Release(vk::kControl);
  size_t saves = 0;
  for (size_t at = capture.Text().find("Path saved."); at != std::string::npos; at = capture.Text().find("Path saved.", at + 1)) ++saves;
  EXPECT_EQ(saves, 1u);
  ASSERT_EQ(path_->NodeCount(), 3u);  // the deleted node is gone
  ASSERT_GE(kind_->SelectedNode, 0);
  EXPECT_FLOAT_EQ(NodeAt(static_cast<uint32_t>(kind_->SelectedNode)).y, selected.y);
  // A hover number from before the renumbering could name the wrong node, so it is cleared.
  EXPECT_EQ(kind_->HoveredNode, -1);

  uint32_t size = 0;
  FileBuffer data = LoadFile("paths/route.path", &size);
  ASSERT_NE(data, nullptr);
  C3DPath read;
  ASSERT_TRUE(read.ReadFromBuffer(reinterpret_cast<const uint8_t*>(data.get()), size));
  ASSERT_EQ(read.NodeCount(), path_->NodeCount());
  ASSERT_EQ(read.EdgeCount(), path_->EdgeCount());
  // Nodes and edges are compared by index, so the file has to keep their order as well as their
  // content.
  for (uint32_t i = 0; i < read.NodeCount(); ++i) {
    EXPECT_FLOAT_EQ(read.GetNode(i)->Position.x, NodeAt(i).x) << i;
    EXPECT_FLOAT_EQ(read.GetNode(i)->Position.y, NodeAt(i).y) << i;
    EXPECT_FLOAT_EQ(read.GetNode(i)->Position.z, NodeAt(i).z) << i;
  }
  for (uint32_t e = 0; e < read.EdgeCount(); ++e) {
    EXPECT_EQ(read.GetEdge(e)->From, path_->GetEdge(e)->From) << e;
    EXPECT_EQ(read.GetEdge(e)->To, path_->GetEdge(e)->To) << e;
  }

  Press(PathWidget("SaveButton"));
  Frame();
  // The capture still holds the message from Ctrl+S, so the button's save shows as a second one.
  EXPECT_NE(capture.Text().find("Path saved.", capture.Text().find("Path saved.") + 1), std::string::npos);
  EXPECT_FALSE(IsWidgetSelected(PathWidget("SaveButton")));
}

TEST_F(PathEditorTest, EscapeAndDeselectingEditModeLeaveIt) {
  EnterEditMode();
  // Edit mode takes the free cursor away because the camera aims the 3D cursor; leaving the mode
  // gives it back.
  EXPECT_FALSE(kind_->UsesFreeCursor());
  Hold(vk::kEscape);
  Frame();
  Release(vk::kEscape);
  EXPECT_EQ(kind_->State, CPathParamDef::kPathNotEditing);
  EXPECT_TRUE(kind_->UsesFreeCursor());
  EnterEditMode();
  // Switching the widget off is enough; the next frame sees it and ends edit mode without any key.
  ResetWidget(PathWidget("EditMode"));
  Frame();
  EXPECT_EQ(kind_->State, CPathParamDef::kPathNotEditing);
}

}  // namespace
}  // namespace param_editor_test
