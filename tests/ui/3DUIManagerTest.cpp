// Scenes from mesh files: which pieces become which elements, the camera,
// attaching a later mesh to an attach point, the sound file, and the layer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "3DUIFixtures.h"
#include "tools/ButtonSoundWriter.h"
#include "scene/RenderContext.h"
#include "ui/3d/3DCycleControl.h"
#include "ui/3d/3DUIActionLayer.h"
#include "ui/3d/3DUIButton.h"
#include "ui/3d/3DUIManager.h"
#include "ui/3d/3DUITextField.h"
#include "ui/3d/UIMeshInstance.h"
#include "ui/3d/UINode.h"

namespace {

using ui3d_test::CameraNode;
using ui3d_test::LinkedName;
using ui3d_test::Piece;
using ui3d_test::SceneWorld;

// A button whose select sound is the given one and whose hover sound is hover.wav.
UISoundRecord ButtonSounds(const std::string& name, const std::string& select) {
  UISoundRecord record;
  record.kind = kUISoundButton;
  record.name = name;
  record.selectSound = select;
  record.hoverLoop = 1;
  record.hoverSound = "hover.wav";
  return record;
}

class UI3DSceneTest : public ::testing::Test {
 protected:
  UI3DSceneTest() {
    for (const char* file : {"sel.wav", "hover.wav"}) world.Write(file, {0});
    // The root: camera, an attach point; pieces: a button piece whose first
    // control is the button, a radio group with one button inside.
    MeshFileSpec root = Piece("scene", {"type = attach point, ID = Dock"}, 2);
    root.nodes.push_back(CameraNode());
    root.nodes[1].position = TVector(3, 0, 0);
    world.Write("scene.mesh", WriteMeshFile(root));
    world.Write(LinkedName("scene.mesh", 0), WriteMeshFile(Piece("play", {"type = text field, ID = Label",
                                                                          "type = Button, ID = Play, state = selected",
                                                                          "type = node, ID = Ignored"})));
    world.Write(LinkedName("scene.mesh", 1),
                WriteMeshFile(Piece("group", {"type = Button_Group, ID = Choices, style = radio"}, 1)));
    world.Write(LinkedName(LinkedName("scene.mesh", 1), 0), WriteMeshFile(Piece("yes", {"type = button, ID = Yes"})));
    MeshFileSpec dock =
        Piece("dock", {"type = attach to, location = Dock", "type = cycle control, ID = Speed, num_states = 3"});
    dock.nodes[1].position = TVector(1, 0, 0);
    world.Write("dock.mesh", WriteMeshFile(dock));
    // A container that is not in the scene, with a nested list, then a button.
    UISoundRecord missing;
    missing.kind = kUISoundContainer;
    missing.name = "Missing";
    missing.children = {ButtonSounds("Nested", "sel.wav")};
    world.Write("scene.bsnd", WriteButtonSoundFile({missing, ButtonSounds("Play", "sel.wav")}));
  }

  SceneWorld world;
  C3DUIManager scene;
  const float viewport[6] = {0, 0, 0, 800, 600, 1};
};

TEST_F(UI3DSceneTest, PiecesBecomeElementsInSceneOrder) {
  EXPECT_EQ(scene.Load("scene.mesh", true), 0);
  EXPECT_NE(scene.FindElement("Dock"), nullptr);
  auto* play = dynamic_cast<C3DUIButton*>(scene.FindElement("Play"));
  ASSERT_NE(play, nullptr) << "the piece's first control node";
  EXPECT_EQ(scene.FindElement("Ignored"), nullptr) << "a second control in one piece is ignored";
  auto* label = dynamic_cast<C3DUITextField*>(scene.FindElement("Label"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetParent(), &scene) << "a button is no container";
  EXPECT_EQ(play->GetState(), k3DStateSelected) << "made selected";
  EXPECT_TRUE(world.handles.sound->played.empty()) << "without its select sound";
  auto* group = dynamic_cast<C3DUIButtonGroup*>(scene.FindElement("Choices"));
  ASSERT_NE(group, nullptr) << "Button_Group names the button group";
  EXPECT_TRUE(group->KeepsOne());
  ASSERT_NE(scene.FindElement("Yes"), nullptr);
  EXPECT_EQ(scene.FindElement("Yes")->GetParent(), group) << "pieces below a container belong to it";
  EXPECT_EQ(scene.GetElementCount(), 4u);
}

TEST_F(UI3DSceneTest, TheSoundFileReachesButtonsPastAMissingContainer) {
  scene.Load("scene.mesh", true);
  auto* play = dynamic_cast<C3DUIButton*>(scene.FindElement("Play"));
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->GetSelectSoundId(), world.Registry().GetIndex("sel.wav"));
  EXPECT_EQ(play->GetHoverSoundId(), world.Registry().GetIndex("hover.wav"));
  EXPECT_EQ(play->GetUnhoverSoundId(), -1);
  EXPECT_EQ(SceneSoundFileName("data/ui/Menu.MESH.bak"), "data/ui/Menu.bsnd");
  EXPECT_EQ(SceneSoundFileName("menu"), "menu.bsnd");
}

TEST_F(UI3DSceneTest, TheCameraNodeGivesTheDefaultViewAndThePointerHitsPieces) {
  scene.Load("scene.mesh", true);
  ASSERT_NE(scene.GetCamera(), nullptr);
  EXPECT_EQ(scene.GetCamera(), scene.GetDefaultCamera());
  EXPECT_EQ(scene.GetCurrentCameraIndex(), -1);
  EXPECT_FLOAT_EQ(scene.GetCamera()->farPlane, 100.0f);
  scene.SetViewport(viewport);
  C3DUIElement* yes = scene.FindElement("Yes");
  ASSERT_NE(yes, nullptr);
  EXPECT_TRUE(yes->HitTest(400, 300));
  EXPECT_FALSE(yes->HitTest(0, 0));
  world.handles.input->cursorX = 400;
  scene.Update(0.033f);
  EXPECT_EQ(yes->GetState(), k3DStateOver);
  world.handles.input->cursorX = 0;
  scene.Update(0.033f);
  EXPECT_EQ(yes->GetState(), k3DStateNormal);
}

TEST_F(UI3DSceneTest, ALaterMeshHangsOnItsAttachPoint) {
  scene.Load("scene.mesh", true);
  EXPECT_EQ(scene.Load("dock.mesh", false), 1);
  ASSERT_EQ(scene.GetMeshInstances().size(), 2u);
  CUIMeshInstance* dock = scene.GetMeshInstances()[1];
  EXPECT_EQ(dock->GetAttachLocation(), "Dock");
  ASSERT_NE(dock->GetParent(), nullptr);
  EXPECT_NEAR(dock->GetWorld().position.x, 2.0f, 1e-5f) << "its attach node sits on the point";
  EXPECT_TRUE(dock->IsAnimationRoot());
  auto* speed = dynamic_cast<C3DCycleControl*>(scene.FindElement("Speed"));
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->GetLookCount(), 3);
  EXPECT_EQ(scene.GetCamera(), scene.GetDefaultCamera()) << "a further load keeps the camera";
}

TEST_F(UI3DSceneTest, ACameraElementNamedCameraIsTheView) {
  struct Case {
    const char* id;
    bool selected;
  };
  for (const Case& c : {Case{"Camera", true}, Case{"camera", false}}) {
    MeshFileSpec root = Piece(c.id, {std::string("type = camera, ID = ") + c.id});
    root.nodes.push_back(CameraNode());
    const std::string file = std::string(c.id) + (c.selected ? "1.mesh" : "2.mesh");
    world.Write(file, WriteMeshFile(root));
    C3DUIManager view;
    view.Load(file.c_str(), true);
    EXPECT_EQ(view.GetCurrentCameraIndex(), c.selected ? 0 : -1) << c.id;
    auto* element = dynamic_cast<CUICamera*>(view.GetElement(0));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(view.GetCamera() == element->GetCamera(), c.selected) << c.id;
  }
}

TEST_F(UI3DSceneTest, AMissingMeshMakesNothingAndTheLayerKeepsItsScene) {
  C3DUIManager empty;
  empty.Load("nothing.mesh", true);
  EXPECT_EQ(empty.GetElementCount(), 0u);
  EXPECT_EQ(empty.GetCamera(), nullptr);
  C3DUIActionLayer layer;
  EXPECT_FALSE(layer.LoadScene(nullptr));
  EXPECT_FALSE(layer.LoadScene("nothing.mesh"));
  EXPECT_EQ(layer.GetScene(), nullptr);
  ASSERT_TRUE(layer.LoadScene("scene.mesh"));
  C3DUIManager* loaded = layer.GetScene();
  ASSERT_NE(loaded, nullptr);
  EXPECT_NE(loaded->FindElement("Play"), nullptr);
  EXPECT_FALSE(layer.LoadScene("nothing.mesh"));
  EXPECT_EQ(layer.GetScene(), loaded);
}

TEST_F(UI3DSceneTest, DrawingRestoresTheContextsEnvironment) {
  scene.Load("scene.mesh", true);
  CRenderContext context;
  CEnvironmentContext level;
  context.SetEnvironment(&level);
  scene.Render(context);
  EXPECT_EQ(context.GetEnvironment(), &level);
  EXPECT_FLOAT_EQ(scene.GetCamera()->aspect, 1.3333334f);
  scene.SetViewport(viewport);
  scene.Render(context);
  EXPECT_FLOAT_EQ(scene.GetCamera()->aspect, 800.0f / 600.0f);
  C3DUIManager empty;
  empty.Render(context);  // no camera: nothing is drawn
  EXPECT_EQ(context.GetEnvironment(), &level);
}

TEST_F(UI3DSceneTest, DisabledInputReachesNoElement) {
  scene.Load("scene.mesh", true);
  scene.SetViewport(viewport);
  EXPECT_FALSE(scene.SetInputDisabled(true));
  auto* play = scene.FindElement("Play");
  InputEvent release;
  release.code = kLeftButtonReleased;
  release.x = 400;
  release.y = 300;
  scene.HandleInput(release);
  EXPECT_EQ(play->GetState(), k3DStateSelected);
  EXPECT_TRUE(scene.SetInputDisabled(false));
  scene.HandleInput(release);
  EXPECT_EQ(play->GetState(), k3DStateOver) << "a click on a selected button deselects it";
}

}  // namespace
