// The kinds' panels and 3D handles through the editor's real scene.
#include <gtest/gtest.h>

#include <cmath>

#include "ParamEditorFixture.h"
#include "framework/Box.h"
#include "framework/Orientation.h"
#include "level/EnumParamDef.h"
#include "level/ParamEditSpace.h"
#include "level/VectorParamDef.h"
#include "platform/DebugSink.h"
#include "scene/RenderContext.h"
#include "spatial/BoundedObject.h"
#include "spatial/GenericIntersection.h"
#include "spatial/Octree.h"
#include "../scene/SceneFakes.h"

namespace param_editor_test {
namespace {

TEST_F(ParamEditorTest, OpensOnTheSceneWithEveryPanelInactive) {
  Value value(Kind("Integer"));
  EXPECT_EQ(manager_->GetEditedKey(), nullptr);
  ASSERT_TRUE(manager_->OpenEditor(&Kind("Integer"), value.Get(), "record.txt"));
  EXPECT_TRUE(manager_->IsEditing());
  // The edited key is the address of the kind itself, so it can be compared with the registered
  // kind, and it is null while no editor is open.
  EXPECT_EQ(manager_->GetEditedKey(), &Kind("Integer"));
  for (const char* panel : {"BooleanEdit", "SingleValue", "VectorEdit", "EnumEdit", "3DVectorEdit", "OrientationEdit",
                            "BoxEdit", "PathEdit"}) {
    ASSERT_NE(Widget(panel), nullptr) << panel;
  }
  // The open editor is one of the world's layers.
  const auto& layers = world_->GetLayers();
  EXPECT_NE(std::find(layers.begin(), layers.end(), manager_), layers.end());
  EXPECT_EQ(TreeText(Root()), "0");
  manager_->CloseEditor();
  manager_->CloseEditor();  // the second call does nothing
  EXPECT_FALSE(manager_->IsEditing());
  EXPECT_EQ(manager_->GetEditedKey(), nullptr);
}

TEST_F(ParamEditorTest, SingleValueKindsReadTheirField) {
  struct Case {
    const char* kind;
    const char* typed;
    const char* line;
  };
  // Type writes the whole text at once instead of key by key, and the frame after it carries the
  // text into the value and the tree line. A Number is shown with two decimals, so "15" comes back
  // as "15.00".
  for (const Case& c : {Case{"Integer", "13", "13"}, Case{"Number", "15", "15.00"}, Case{"String", "deck \"A\"", "deck \"A\""}}) {
    Value value(Kind(c.kind));
    ASSERT_TRUE(manager_->OpenEditor(&Kind(c.kind), value.Get(), ""));
    Select(Root());
    ASSERT_EQ(manager_->GetSelected(), &Root()) << c.kind;
    Type(Widget("SingleValue"), c.typed);
    Frame();
    EXPECT_EQ(TreeText(Root()), c.line) << c.kind;
    manager_->CloseEditor();
  }
}

TEST_F(ParamEditorTest, IntegerFieldChangesOnceAndNotForTheSameNumber) {
  Value value(Kind("Integer"));
  value.As<int32_t>() = 12;
  ASSERT_TRUE(manager_->OpenEditor(&Kind("Integer"), value.Get(), ""));
  Select(Root());
  auto& kind = Kind("Integer");
  Type(Widget("SingleValue"), "12");
  // The kind is called directly, without a frame, so that its answer can be seen: true only when
  // the number read differs from the one stored. 12 over 12 is no change, 13 over 12 is one, and
  // the next call finds 13 already stored.
  EXPECT_FALSE(kind.HandleEditInput(value.Get(), 0.05f));
  Type(Widget("SingleValue"), "13");
  EXPECT_TRUE(kind.HandleEditInput(value.Get(), 0.05f));
  EXPECT_FALSE(kind.HandleEditInput(value.Get(), 0.05f));
  EXPECT_EQ(value.As<int32_t>(), 13);
}

TEST_F(ParamEditorTest, BooleanFollowsItsCheckBox) {
  Value value(Kind("Boolean"));
  ASSERT_TRUE(manager_->OpenEditor(&Kind("Boolean"), value.Get(), ""));
  Select(Root());
  EXPECT_EQ(FirstLineOf(PanelWidget("BooleanEdit", "Label")), "False");
  // Pressing only marks the check box as selected; the value, the label and the tree line follow
  // in the next frame. The label and the tree spell the value differently, "True" and "true".
  Press(PanelWidget("BooleanEdit", "BooleanCheckbox"));
  Frame();
  EXPECT_TRUE(value.As<bool>());
  EXPECT_EQ(FirstLineOf(PanelWidget("BooleanEdit", "Label")), "True");
  EXPECT_EQ(TreeText(Root()), "true");
}

TEST_F(ParamEditorTest, VectorPanelInsertsDeletesAndClears) {
  Value value(Kind("IntegerVector"));
  ASSERT_TRUE(manager_->OpenEditor(&Kind("IntegerVector"), value.Get(), ""));
  Select(Root());
  ParamWidget* insert = PanelWidget("VectorEdit", "InsertButton");
  // Press only sets the button's state and the frame acts on it, so each insertion needs a frame
  // of its own. Elements are numbered from 0 and start at the default, which makes the third one
  // "Elem2 = 0".
  for (int i = 0; i < 3; ++i) {
    Press(insert);
    Frame();
  }
  EXPECT_EQ(Root().Children.size(), 3u);
  EXPECT_EQ(FirstLineOf(PanelWidget("VectorEdit", "NumElements")), "Num Elements: 3");
  EXPECT_EQ(TreeText(*Root().Children[2]), "Elem2 = 0");
  struct Case {
    const char* position;
    size_t count;
  };
  // At the count, one past the last element, nothing goes; at the last index it does.
  for (const Case& c : {Case{"3", 3u}, Case{"2", 2u}, Case{"9", 2u}}) {
    // The cases build on each other, as all of them work on the same vector: 3 elements stay 3 for
    // position 3, drop to 2 for position 2, and stay 2 for position 9.
    Type(PanelWidget("VectorEdit", "DeletePosition"), c.position);
    Press(PanelWidget("VectorEdit", "DeleteButton"));
    Frame();
    EXPECT_EQ(Root().Children.size(), c.count) << c.position;
    EXPECT_EQ(TreeText(Root()), "Count = " + std::to_string(c.count));
  }
  Press(PanelWidget("VectorEdit", "ClearButton"));
  Frame();
  // Clearing must empty both sides, the nodes shown in the tree and the count in the value block.
  EXPECT_TRUE(Root().Children.empty());
  EXPECT_EQ(value.As<ParamVectorValue>().Count, 0u);
}

TEST_F(ParamEditorTest, EnumerationChangesOnlyToAnotherLine) {
  // The kind is registered here only if the manager does not know it yet; its names are then
  // replaced, so the test does not depend on names read from elsewhere.
  auto* kind = dynamic_cast<CEnumParamDef*>(manager_->FindParamType("Characters"));
  if (kind == nullptr) {
    manager_->RegisterEnumKind(kParamEnumeration, "Characters");
    kind = dynamic_cast<CEnumParamDef*>(manager_->FindParamType("Characters"));
  }
  kind->Names = {"Captain", "Purser", "Chef"};
  Value value(*kind);
  ASSERT_TRUE(manager_->OpenEditor(kind, value.Get(), ""));
  Select(Root());
  ParamWidget* list = PanelWidget("EnumEdit", "ListBox");
  EXPECT_EQ(FirstLineOf(PanelWidget("EnumEdit", "CurrentValue")), "Captain");
  // No other line has been chosen yet, so the press has nothing to change and the kind reports
  // false.
  Press(PanelWidget("EnumEdit", "ChangeButton"));
  EXPECT_FALSE(kind->HandleEditInput(value.Get(), 0.05f));
  list->SelectLine(2);
  Press(PanelWidget("EnumEdit", "ChangeButton"));
  Frame();
  EXPECT_EQ(value.As<uint32_t>(), 2u);
  EXPECT_EQ(TreeText(Root()), "Chef");
  EXPECT_EQ(FirstLineOf(PanelWidget("EnumEdit", "CurrentValue")), "Chef");
}

// Each axis code drags its own axis by the horizontal motion; the line is
// refreshed once, when the drag ends.
TEST_F(ParamEditorTest, PointDragsOneAxisPerMouseCode) {
  struct Case {
    uint32_t code;
    TVector moved;
  };
  // The codes do not follow the order of the axes: 1 drags x, 3 drags y and 2 drags z. Two frames
  // with a motion of 1 add up to 2, so the motion is taken as it is and not multiplied by the
  // frame's step of 0.05.
  for (const Case& c : {Case{1, TVector(2, 0, 0)}, Case{3, TVector(0, 2, 0)}, Case{2, TVector(0, 0, 2)}}) {
    Value value(Kind("3DVector"));
    ASSERT_TRUE(manager_->OpenEditor(&Kind("3DVector"), value.Get(), ""));
    Select(Root());
    Press(PanelWidget("3DVectorEdit", "Move"));
    input_->mouseCodes = {c.code};
    input_->motionX = 1.0f;
    Frame();
    Frame();
    EXPECT_EQ(TreeText(Root()), "(0.00,0.00,0.00)") << c.code;  // not while dragging
    // The test input reports the cursor as held when its bounds shrink to a single point.
    EXPECT_TRUE(input_->cursorHeld) << c.code;
    // The drag ends when its code is gone. The frames after that free the cursor and bring the
    // tree line up to date.
    input_->mouseCodes.clear();
    input_->motionX = 0.0f;
    Frame();
    Frame();
    EXPECT_FALSE(input_->cursorHeld) << c.code;
    const TVector& v = value.As<TVector>();
    EXPECT_FLOAT_EQ(v.x, c.moved.x) << c.code;
    EXPECT_FLOAT_EQ(v.y, c.moved.y) << c.code;
    EXPECT_FLOAT_EQ(v.z, c.moved.z) << c.code;
    char line[64];
    std::snprintf(line, sizeof line, "(%.2f,%.2f,%.2f)", c.moved.x, c.moved.y, c.moved.z);
    EXPECT_EQ(TreeText(Root()), line);
    manager_->CloseEditor();
  }
}

// A wall across the view at x = 12 that only a ray with the editor's mask finds.
class Wall : public CBoundedObject {
 public:
  // The flags must carry the editor's mask for the pick ray to find the wall. The bounds are a
  // slab 0.2 thick around x = 12, while the hit itself is worked out on the plane x = 12.
  Wall() {
    Flags = kPickQueryMask;
    Bounds = TBox(TVector(11.9f, -50, -50), TVector(12.1f, 50, 50));
  }
  bool TestIntersection(GenericIntersection& query) override {
    // The cast is unchecked, so only ray queries may reach this object.
    auto& ray = static_cast<RayInfo&>(query);
    // The fraction of the ray at which it meets the plane: from x = 0 to x = 20 it is 12 / 20 =
    // 0.6, which puts the hit at x = 12. Below 0 the plane lies behind the start, above 1 beyond
    // the end.
    const float t = (12.0f - ray.Start.x) / (ray.End.x - ray.Start.x);
    if (t < 0.0f || t > 1.0f) return false;
    ray.Hit.HitFraction = t;
    ray.Hit.HitPoint = ray.Start + (ray.End - ray.Start) * t;
    ray.Hit.HitNormal = TVector(-1, 0, 0);
    return true;
  }
};

TEST_F(ParamEditorTest, PickRunsTwentyMetresAgainstTheEditorMask) {
  // From the origin along +x, the picked point's x is also its distance from the eye.
  AimCamera(TVector(0, 0, 0));
  Value value(Kind("3DVector"));
  ASSERT_TRUE(manager_->OpenEditor(&Kind("3DVector"), value.Get(), ""));
  Select(Root());
  Press(PanelWidget("3DVectorEdit", "Pick"));
  Frame();
  EXPECT_FLOAT_EQ(value.As<TVector>().x, kPickRayLength);  // nothing in the way
  EXPECT_TRUE(input_->cursorHeld);

  Wall wall;
  Level().GetOctree()->InsertObject(&wall, 0, 0);
  Frame();
  EXPECT_NEAR(value.As<TVector>().x, 11.5f, 1e-4);  // 0.5 m before the hit
  EXPECT_EQ(TreeText(Root()), "(0.00,0.00,0.00)");  // not while picking
  InputEvent click;
  click.code = kInputLeftPressed;
  manager_->HandleInput(click);  // a click ends picking
  Frame();
  EXPECT_EQ(TreeText(Root()), "(11.50,0.00,0.00)");
  EXPECT_FALSE(input_->cursorHeld);

  // The wall stays in the octree and in the ray's way; only its flags change, so the full length
  // reached below shows that the mask decides.
  wall.Flags = 0x1;  // another kind of object: the ray passes it
  Press(PanelWidget("3DVectorEdit", "Pick"));
  Frame();
  EXPECT_FLOAT_EQ(value.As<TVector>().x, kPickRayLength);
  // The wall is a local that dies with this test, while the level lives until the fixture is torn
  // down, so the octree must let go of it first.
  Level().GetOctree()->RemoveObject(&wall);
}

// The real scene, counting the left button's events that reach it.
class CountingScene : public ParamEditorScene {
 public:
  // Takes over the real scene and forwards each call to it. The counter belongs to the test and
  // must outlive the events sent here; it counts releases as well as presses.
  CountingScene(std::unique_ptr<ParamEditorScene> scene, int& presses) : scene_(std::move(scene)), presses_(presses) {}
  ParamWidget* Find(const char* name) override { return scene_->Find(name); }
  ParamTreeView* GetTree() override { return scene_->GetTree(); }
  void Update(float step) override { scene_->Update(step); }
  void HandleInput(const InputEvent& event) override {
    if (event.code == kInputLeftPressed || event.code == kInputLeftReleased) ++presses_;
    scene_->HandleInput(event);
  }
  void Render(RenderContextService* context, CpuSurface*& lockedSurface) override {
    scene_->Render(context, lockedSurface);
  }

 private:
  std::unique_ptr<ParamEditorScene> scene_;
  int& presses_;
};

// The held cursor stands on Pick: the click that ends picking must not reach
// the scene, where it would press Pick again.
TEST_F(ParamEditorTest, ClickOfAHeldCursorOnlyEndsTheMode) {
  int presses = 0;
  // The maker has to be in place before the editor opens, so that the editor works on the counting
  // scene.
  InstallParamEditorSceneMaker([&presses]() -> std::unique_ptr<ParamEditorScene> {
    return std::make_unique<CountingScene>(LoadParamEditorScene(kParamEditorSceneFile), presses);
  });
  Value value(Kind("3DVector"));
  ASSERT_TRUE(manager_->OpenEditor(&Kind("3DVector"), value.Get(), ""));
  Select(Root());
  Press(PanelWidget("3DVectorEdit", "Pick"));
  Frame();
  ASSERT_TRUE(input_->cursorHeld);
  InputEvent click;
  // The press ends the mode, and the release that belongs to it is withheld too; a count of 0
  // covers both.
  for (const int32_t code : {kInputLeftPressed, kInputLeftReleased}) {
    click.code = code;
    manager_->HandleInput(click);
  }
  EXPECT_EQ(presses, 0);
  EXPECT_FALSE(IsWidgetSelected(PanelWidget("3DVectorEdit", "Pick")));
  Frame();
  EXPECT_FALSE(input_->cursorHeld);
  click.code = kInputLeftPressed;
  manager_->HandleInput(click);
  EXPECT_EQ(presses, 1);  // a free cursor's clicks go to the scene
  Press(PanelWidget("3DVectorEdit", "Pick"));
  Frame();
  // Pick holds the cursor again, but this release pairs with the press counted above, so it still
  // goes through and the scene sees both ends of the click.
  click.code = kInputLeftReleased;
  manager_->HandleInput(click);
  EXPECT_EQ(presses, 2);  // the release of a press the scene saw reaches it
}

TEST_F(ParamEditorTest, FocusStopsFiveMetresShortOnTheLineOfSight) {
  AimCamera(TVector(0, 0, 0));
  Value value(Kind("3DVector"));
  value.As<TVector>() = TVector(12, 0, 0);
  ASSERT_TRUE(manager_->OpenEditor(&Kind("3DVector"), value.Get(), ""));
  Select(Root());
  Press(PanelWidget("3DVectorEdit", "Focus"));
  Frame();
  // The point is 12 m ahead and the camera stops 5 m before it, at 12 - 5 = 7, still facing it.
  EXPECT_NEAR(Camera().frame.position.x, 7.0f, 1e-4);
  EXPECT_NEAR(Camera().frame.GetAxis(0).x, 1.0f, 1e-4);
  EXPECT_FALSE(IsWidgetSelected(PanelWidget("3DVectorEdit", "Focus")));  // once per press
}

TEST_F(ParamEditorTest, OrientationMovesAlongItsOwnAxisAndRotatesAboutIt) {
  Value value(Kind("Orientation"));
  auto& frame = value.As<COrientation>();
  frame.matrix.RotateZ(static_cast<float>(M_PI / 2));  // first axis now along world y
  ASSERT_TRUE(manager_->OpenEditor(&Kind("Orientation"), value.Get(), ""));
  Select(Root());
  Press(PanelWidget("OrientationEdit", "Move"));
  // Code 1 drags along the frame's own first axis, not world x. The expected position is built
  // from GetAxis(0), so a motion of 3 must give three times that axis.
  input_->mouseCodes = {1};
  input_->motionX = 3.0f;
  Frame();
  // The motion stays at 3, but without a code held it moves nothing, so the next frame only ends
  // the drag.
  input_->mouseCodes.clear();
  Frame();
  EXPECT_NEAR(frame.position.x, 3.0f * frame.GetAxis(0).x, 1e-4);
  EXPECT_NEAR(frame.position.y, 3.0f * frame.GetAxis(0).y, 1e-4);
  const TVector before = frame.position;
  // Move holds while it is selected (it is looked at first): the user clicks it off.
  Press(PanelWidget("OrientationEdit", "Rotate"));
  Frame();
  EXPECT_FALSE(IsWidgetSelected(PanelWidget("OrientationEdit", "Rotate")));
  // While Move was selected, the press on Rotate was dropped. With Move reset, the same press
  // takes hold.
  ResetWidget(PanelWidget("OrientationEdit", "Move"));
  Press(PanelWidget("OrientationEdit", "Rotate"));
  // Code 2 turns the frame about its own third axis, so that axis must still point along world z
  // afterwards.
  input_->mouseCodes = {2};
  input_->motionX = 0.5f;
  Frame();
  input_->mouseCodes.clear();
  Frame();
  // Rotate stays selected after the drag, unlike Focus, which lets go after one use.
  EXPECT_TRUE(IsWidgetSelected(PanelWidget("OrientationEdit", "Rotate")));
  EXPECT_FLOAT_EQ(frame.position.x, before.x);  // a rotation keeps the position
  EXPECT_NEAR(frame.GetAxis(2).z, 1.0f, 1e-4);
}

TEST_F(ParamEditorTest, BoxScaledNegativeKeepsAValidBox) {
  Value value(Kind("Box"));
  ASSERT_TRUE(manager_->OpenEditor(&Kind("Box"), value.Get(), ""));
  Select(Root());
  Press(PanelWidget("BoxEdit", "Scale"));
  input_->mouseCodes = {1};
  // The sides left alone read 1.00. A width of 1 changed by -3 becomes -2, which would put min at
  // 1 and max at -1; the ends must come back in order, as -1 and 1, with a width of 2.
  input_->motionX = -3.0f;
  Frame();
  input_->mouseCodes.clear();
  Frame();
  const TBox& box = value.As<TBox>();
  EXPECT_FLOAT_EQ(box.min.x, -1.0f);
  EXPECT_FLOAT_EQ(box.max.x, 1.0f);
  EXPECT_LE(box.min.y, box.max.y);
  EXPECT_EQ(TreeText(Root()), "(0.00,0.00,0.00), Dims(2.00,1.00,1.00)");
}

// The handles drawn through a recording device: the dragged axis adds its bar in its colour.
TEST_F(ParamEditorTest, HandlesDrawTheDraggedAxisBar) {
  struct Case {
    const char* kind;
    const char* panel;
    uint32_t code;
    uint32_t colour;
  };
  // Each row pairs another kind with another axis code, so three rows cover the three kinds and
  // the three axes once each.
  for (const Case& c : {Case{"3DVector", "3DVectorEdit", 1, 0xFFC80000u}, Case{"Orientation", "OrientationEdit", 3, 0xFF00C800u},
                        Case{"Box", "BoxEdit", 2, 0xFF0000C8u}}) {
    Value value(Kind(c.kind));
    ASSERT_TRUE(manager_->OpenEditor(&Kind(c.kind), value.Get(), ""));
    Select(Root());
    Press(PanelWidget(c.panel, "Move"));
    // A held code with no motion is enough: the bar marks the axis being dragged even when nothing
    // moves.
    input_->mouseCodes = {c.code};
    Frame();
    CRecordingRasterizer device;
    CRenderContext context;
    context.AttachRasterizer(&device, nullptr);
    COrientation eye;
    eye.SetIdentity();
    // The eye stands 10 m back on x, so the handle at the origin is in front of it.
    eye.position = TVector(-10, 0, 0);
    TCamera camera;
    camera.frame = eye;
    context.SetCamera(&camera, nullptr);
    context.BeginScene(nullptr, nullptr);
    manager_->RenderGizmo(context);
    // One line whose first end has exactly the axis colour is enough; the handle's other lines may
    // have other colours.
    const bool barDrawn = std::any_of(device.lines.begin(), device.lines.end(),
                                      [&](const CRecordingRasterizer::Line& line) { return line.a.diffuse == c.colour; });
    EXPECT_TRUE(barDrawn) << c.kind;
    EXPECT_FALSE(device.lines.empty());
    // A code left held would carry the drag into the next kind's case.
    input_->mouseCodes.clear();
    manager_->CloseEditor();
  }
}

// The observer camera's forward push (action 37) and its mode action (18).
TEST_F(ParamEditorTest, TheCameraFliesUnlessAHandleHoldsIt) {
  struct Case {
    const char* what;
    bool selectAndMove;
    bool flies;
  };
  const Case cases[] = {{"nothing selected", false, true}, {"a point being moved", true, false}};
  for (const Case& c : cases) {
    Value value(Kind("3DVector"));
    ASSERT_TRUE(manager_->OpenEditor(&Kind("3DVector"), value.Get(), ""));
    if (c.selectAndMove) {
      Select(Root());
      Press(PanelWidget("3DVectorEdit", "Move"));
    }
    // The cast throws for another type of camera; the fixture's level text asks for the default
    // observer camera.
    auto& camera = dynamic_cast<CObserverCam&>(*Level().GetCurrentGenericCamera());
    COrientation still;
    still.SetIdentity();
    // Both cases start at the origin in the free mode, so an x above 0 can only come from the
    // push, and another mode only from the mode action.
    camera.SetPose(still, kObserverFree, 0.95f, 0);
    input_->actions[37] = 1.0f;
    Frame();
    // The push lasts for one frame; the mode action then arrives as an event through the manager,
    // so the hold is tested on both ways of steering the camera.
    input_->actions.clear();
    InputEvent cycle;
    cycle.code = 18;
    manager_->HandleInput(cycle);
    EXPECT_EQ(Camera().frame.position.x > 0.0f, c.flies) << c.what;
    EXPECT_EQ(camera.mode, c.flies ? kObserverLookAt : kObserverFree) << c.what;
    manager_->CloseEditor();
    // The level's default camera is program-wide: leave it as still as it was.
    camera.SetPose(still, kObserverFree, 0.0f, 0);
    camera.enabled = 0;
  }
}

}  // namespace
}  // namespace param_editor_test
