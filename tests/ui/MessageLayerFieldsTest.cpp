// The message layer on a world with the toolkit's UI services: its lines are
// text fields (id 666) of the layer's own element container, which the layer
// draws, and they scroll away with the layer's ticks.
#include <gtest/gtest.h>

#include "FontFake.h"
#include "framework/WorldFakes.h"
#include "ui/UIContainerAdapter.h"

namespace {

using Lines = std::vector<std::string>;

class MessageLayerFieldsTest : public world_test::WorldFixture {
 protected:
  void SetUp() override {
    uiFactory = [] { return std::unique_ptr<UiContainer>(std::make_unique<CUIContainerAdapter>()); };
    BuildWorld();
    ASSERT_NE(Messages(), nullptr);
    manager_ = GetLayerUIManager(*Messages());
    ASSERT_NE(manager_, nullptr);
  }
  static CMessageManager* Messages() { return CMessageManager::GetCurrent(); }

  FakeFont font_;
  CUIManager* manager_ = nullptr;
};

TEST_F(MessageLayerFieldsTest, EachLineIsATextFieldOfTheLayer) {
  EXPECT_EQ(Messages()->AddLine({0, 300, 640, 480}, &font_, 5, 2.0f), 0u);
  EXPECT_EQ(Messages()->AddLine({0, 0, 640, 100}, &font_, 2, 0.0f), 1u);
  ASSERT_EQ(manager_->GetElementCount(), 2u);
  CUITextField* line = GetMessageLine(*manager_, 0);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetId(), 666);
  Messages()->ShowMessage("Setting Gamma to 1.100000\n", 0);
  Messages()->ShowMessage("", 1);
  Messages()->ShowMessage("Missing line\n", 7);
  EXPECT_EQ(Messages()->GetVisibleLines(0), Lines{"Setting Gamma to 1.100000"});
  EXPECT_TRUE(Messages()->GetVisibleLines(1).empty());
  EXPECT_EQ(Messages()->GetLineCount(), 2u);
  Messages()->ClearAllLines();
  EXPECT_TRUE(Messages()->GetVisibleLines(0).empty());
  EXPECT_EQ(line->GetMaxLines(), 5) << "clearing keeps the line count";
}

TEST_F(MessageLayerFieldsTest, TheLayersContainerDrawsTheLinesText) {
  Messages()->AddLine({0, 300, 640, 480}, &font_, 5, 2.0f);
  Messages()->ShowMessage("Player Ann has left the game.\n", 0);
  auto* container = dynamic_cast<CUIContainerAdapter*>(Messages()->GetUIManager());
  ASSERT_NE(container, nullptr);
  EXPECT_FALSE(container->IsEmpty()) << "the layer locks the frame and draws";
  std::vector<uint8_t> pixels(640 * 480 * 4);
  container->Draw(CpuSurface{pixels.data(), 640, 480, 640 * 4, 32, 0}, 0, 0);
  ASSERT_FALSE(font_.drawn.empty());
  EXPECT_EQ(font_.drawn.front().text.rfind("Player Ann has left the game.", 0), 0u);
  EXPECT_GE(font_.drawn.front().y, 300);
}

// A window that takes the screen stops every other layer, but not the notices.
TEST_F(MessageLayerFieldsTest, TheLayerStaysActiveWhenTheOthersAreStopped) {
  auto* other = new CUIActionLayer();
  world->PushLayer(other);
  world->DeactivateLayers();
  EXPECT_FALSE(other->IsActive());
  EXPECT_TRUE(Messages()->IsActive());
  world->ActivateLayers();
  EXPECT_TRUE(other->IsActive());
}

// Once its text has gone the layer draws nothing, so it takes no frame lock.
TEST_F(MessageLayerFieldsTest, LinesScrollAwayWithTheTicks) {
  Messages()->AddLine({0, 300, 640, 480}, &font_, 5, 2.0f);
  auto* container = dynamic_cast<CUIContainerAdapter*>(Messages()->GetUIManager());
  ASSERT_NE(container, nullptr);
  EXPECT_TRUE(container->IsEmpty());
  Messages()->ShowMessage("Welcome aboard\n", 0);
  EXPECT_FALSE(container->IsEmpty());
  for (int i = 0; i < 150; ++i) world->Tick(0.1f);
  EXPECT_TRUE(Messages()->GetVisibleLines(0).empty());
  EXPECT_TRUE(container->IsEmpty());
}

}  // namespace
