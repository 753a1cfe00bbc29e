// 3D text: when its mesh is built again, where its instances and shadow sit,
// and copies.
#include <gtest/gtest.h>

#include "TextureFontFixtures.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/XFormNode.h"
#include "support/TempDir.h"
#include "tools/ArtSetWriter.h"
#include "ui/text3d/3DText.h"
#include "ui/text3d/TextureFont.h"

namespace {

// Gives each test a loaded font and an empty node. Member order matters: cwd is built from
// dir.Path(), so dir must come first, and it is destroyed after cwd. The texts are locals of the
// test bodies and are given the addresses of font and node, which outlive them as fixture members.
class Text3DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The relative name lands in the temporary directory, because cwd was constructed before SetUp
    // runs.
    ASSERT_TRUE(WriteFileBytes("font.qmf", WriteTestFontFile()));
    ASSERT_TRUE(font.Load("font.qmf"));
  }

  testing_support::TempDir dir;
  testing_support::ScopedWorkingDirectory cwd{dir.Path()};
  CTextureFont font;
  CXFormNode node;
};

TEST_F(Text3DTest, SameTextKeepsItsMeshAndBlanksBuildNone) {
  C3DText text(&font);
  text.SetText("Deck");
  ASSERT_NE(text.GetMesh(), nullptr);
  ASSERT_NE(text.GetInstance(), nullptr);
  // The name marks this particular mesh. A rebuilt mesh would not carry it, so finding "kept"
  // after the second SetText shows that nothing was built again.
  text.GetMesh()->name = "kept";
  text.SetText("Deck");
  EXPECT_EQ(text.GetMesh()->name, "kept");
  // Blanks draw nothing, so mesh and instance both go away, but the text itself is stored
  // unchanged. A null text is different: GetText then returns null, not an empty string.
  text.SetText("   ");
  EXPECT_EQ(text.GetMesh(), nullptr);
  EXPECT_EQ(text.GetInstance(), nullptr);
  EXPECT_STREQ(text.GetText(), "   ");
  text.SetText(nullptr);
  EXPECT_EQ(text.GetText(), nullptr);
}

TEST_F(Text3DTest, InstancesHangUnderTheNodeAndTheShadowFollowsTheOrigin) {
  C3DText text(&font);
  text.AttachToNode(&node, nullptr);
  text.SetScale(2.0f);
  text.SetShadow(true);
  text.SetText("Bar");
  ASSERT_NE(text.GetShadowInstance(), nullptr);
  EXPECT_EQ(text.GetInstance()->GetParent(), &node);
  EXPECT_EQ(text.GetShadowInstance()->GetParent(), &node);
  // The origin changes after the mesh was built, so the existing text and shadow instances must
  // both move.
  text.SetOrigin(TVector(1.0f, 2.0f, 3.0f));
  const TVector& at = text.GetInstance()->GetRestLocal().position;
  const TVector& shadowAt = text.GetShadowInstance()->GetRestLocal().position;
  EXPECT_FLOAT_EQ(at.y, 2.0f);
  // At scale 2 the shadow is offset by (-0.0002, 0.16, -0.08) from the text, which puts it at
  // (0.9998, 2.16, 2.92) for the origin (1, 2, 3).
  EXPECT_FLOAT_EQ(shadowAt.x, 1.0f - 0.0002f);
  EXPECT_FLOAT_EQ(shadowAt.y, 2.0f + 0.16f);
  EXPECT_FLOAT_EQ(shadowAt.z, 3.0f - 0.08f);
  EXPECT_FLOAT_EQ(text.GetInstance()->GetRestLocal().matrix.GetRow(1).y, 2.0f) << "scaled";
}

// A text box turned on its node (its x axis towards the viewer): the line's
// origin and its plane follow the box's frame, and a copy keeps it.
TEST_F(Text3DTest, TheOriginIsPlacedWithinTheBoxFrame) {
  COrientation box;
  box.SetIdentity();
  // The rows are the unit axes in rotated order, which is a pure rotation without mirroring. No
  // axis keeps its direction, so a text that ignored the box's frame would show up in the checks
  // below.
  box.matrix.SetRow(0, TVector(0.0f, 0.0f, 1.0f));
  box.matrix.SetRow(1, TVector(1.0f, 0.0f, 0.0f));
  box.matrix.SetRow(2, TVector(0.0f, 1.0f, 0.0f));
  box.position = TVector(5.0f, 6.0f, 7.0f);
  C3DText text(&font);
  text.AttachToNode(&node, &box);
  text.SetText("Deck");
  text.SetOrigin(TVector(0.0f, 1.0f, 2.0f));
  const TVector expected = box.TransformPoint(TVector(0.0f, 1.0f, 2.0f));
  const TVector& at = text.GetInstance()->GetRestLocal().position;
  EXPECT_FLOAT_EQ(at.x, expected.x);
  EXPECT_FLOAT_EQ(at.y, expected.y);
  EXPECT_FLOAT_EQ(at.z, expected.z);
  const TVector facing = text.GetAttachMatrix().GetAxis(0);
  const TVector boxFacing = box.GetAxis(0);
  EXPECT_FLOAT_EQ(facing.x, boxFacing.x);
  EXPECT_FLOAT_EQ(facing.z, boxFacing.z);
  C3DText copy(text);
  // The copy is given its origin again without a new AttachToNode call, so the right position can
  // only come from the frame it took over from the source.
  copy.SetOrigin(TVector(0.0f, 1.0f, 2.0f));
  EXPECT_FLOAT_EQ(copy.GetInstance()->GetRestLocal().position.x, expected.x);
}

// The device draws a glyph in its corner colours: the text's colour is there.
TEST_F(Text3DTest, TheColourReachesTheGlyphCorners) {
  C3DText text(&font);
  const float brown[3] = {40.0f / 255.0f, 28.0f / 255.0f, 16.0f / 255.0f};
  text.SetColor(brown);
  text.SetText("Hold");
  ASSERT_NE(text.GetInstance(), nullptr);
  const VertexColorBlock* colours = text.GetInstance()->GetVertexColors();
  ASSERT_NE(colours, nullptr);
  ASSERT_FALSE(colours->cornerColours.empty());
  // 40, 28 and 16 are 0x28, 0x1C and 0x10, packed with red highest, which gives 0x281C10. The mask
  // drops the top byte, so that byte is not checked.
  EXPECT_EQ(colours->cornerColours[0] & 0xFFFFFFu, 0x281C10u);
}

TEST_F(Text3DTest, ScrollingRebuildsOnlyWhenTheClipCutsTheLine) {
  C3DText text(&font);
  text.SetText("Cabin prices");
  // The first corner is left and top, the second right and bottom, with y growing upwards: this
  // clip spans x from 0 to 3 and y from -5 to 5.
  text.SetClipRect({0.0f, 5.0f}, {3.0f, -5.0f});
  text.EnableClip(true);
  ASSERT_NE(text.GetMesh(), nullptr);
  text.GetMesh()->name = "kept";
  text.SetPosition({0.0f, 1.0f}, true);
  EXPECT_EQ(text.GetMesh()->name, "kept") << "vertical move inside the clip";
  // The line now starts one unit left of the clip's edge at x = 0, so its first unit is cut away.
  // Mesh positions are relative to the line's start and run along y, hence the first vertex at 0 -
  // (-1) = 1.
  text.SetPosition({-1.0f, 1.0f}, true);
  ASSERT_NE(text.GetMesh(), nullptr);
  EXPECT_FLOAT_EQ(text.GetMesh()->allPositions[0].y, 1.0f) << "the left edge now cuts the line";
  // The clip now covers y from 10 to 20 while the line sits at y = 1, so no glyph is left and the
  // mesh is dropped.
  text.SetClipRect({0.0f, 20.0f}, {3.0f, 10.0f});
  EXPECT_EQ(text.GetMesh(), nullptr) << "the clip lies above the line";
}

TEST_F(Text3DTest, CopyBuildsItsOwnMeshWithTheSameSettings) {
  C3DText text(&font);
  text.AttachToNode(&node, nullptr);
  text.SetScale(0.5f);
  text.SetText("Port");
  C3DText copy(text);
  ASSERT_NE(copy.GetMesh(), nullptr);
  EXPECT_NE(copy.GetMesh(), text.GetMesh());
  EXPECT_STREQ(copy.GetText(), "Port");
  EXPECT_EQ(copy.GetInstance()->GetParent(), &node);
  EXPECT_FLOAT_EQ(copy.GetWidth(), text.GetWidth());
  // One child per text: the copy hangs its own instance under the shared node beside the source's.
  // A shadow would add further children, but none is enabled here.
  EXPECT_EQ(node.GetChildren().size(), 2u);
}

}  // namespace
