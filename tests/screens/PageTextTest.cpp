// The pages' 3D text fields on the sample scene: the text they are given is
// laid out into line meshes that hang in the scene where the field lies.
#include <gtest/gtest.h>

#include <cmath>

#include "screens/FrontEndFixture.h"
#include "screens/frontend/MainScreen.h"
#include "mesh/MeshInstance.h"
#include "ui/3d/3DUITextField.h"
#include "ui/text3d/3DText.h"

namespace {

using frontend_test::FrontEndWorld;

TEST(PageTextTest, TheBoatDescriptionIsLaidOutIntoDrawnLines) {
  FrontEndWorld world;
  ASSERT_TRUE(world.ContentWritten());
  auto* screen = new CMainScreen(false);
  world.World().PushLayer(screen);
  screen->SetState(kMenuBoatAndCourse, -1);
  C3DUITextField* box = FindTextField(screen->GetScene(), "BOATSELSCREEN_BOATDESCRIPT");
  ASSERT_NE(box, nullptr);
  ASSERT_GE(box->GetLineCount(), 2);
  EXPECT_EQ(box->GetLineText(0), "Ship Name: Coral Coaster");
  C3DText* line = box->GetLineObject(0);
  ASSERT_NE(line, nullptr);
  EXPECT_NE(line->GetMesh(), nullptr) << "no glyphs built";
  ASSERT_NE(line->GetInstance(), nullptr);
  EXPECT_FALSE(line->GetInstance()->IsHidden());
  // The glyphs lie in the box's face, turned towards the viewer (along the
  // scene's z), not edge-on along the piece's own axes.
  const TVector facing = line->GetInstance()->GetWorld().GetAxis(0);
  EXPECT_GT(std::fabs(facing.z), 0.9f * facing.Length());
  // The next line stands straight below it.
  C3DText* next = box->GetLineObject(1);
  ASSERT_NE(next, nullptr);
  ASSERT_NE(next->GetInstance(), nullptr);
  const TVector first = line->GetInstance()->GetWorld().position;
  const TVector second = next->GetInstance()->GetWorld().position;
  EXPECT_NEAR(second.x, first.x, 1e-4f);
  EXPECT_NEAR(second.z, first.z, 1e-4f);
  EXPECT_LT(second.y, first.y);
}

}  // namespace
