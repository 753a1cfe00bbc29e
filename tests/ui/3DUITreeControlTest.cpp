// The 3D tree: the visible list, connectors, selection through deletes and
// expansion, and scrolling.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ui/3d/3DUITreeControl.h"

namespace {

using Connectors = std::vector<std::pair<int, TreeConnector>>;

class UI3DTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.SetFont(nullptr);
    const float box[6] = {0, 0, 0, 0, 4, 4};
    tree.SetBox(box, 4);
  }
  C3DUITreeControl tree;
};

TEST_F(UI3DTreeTest, ConnectorsFollowThePlaceOfEachNode) {
  C3DTreeNode* top = tree.AddNode(nullptr, "Decks", 1, 0);
  C3DTreeNode* first = tree.AddNode(top, "Sun", 2, 9);
  C3DTreeNode* second = tree.AddNode(top, "Lido", 3, 9);
  // Both children are in the tree by now, but a row counts as visible only while its parent is
  // expanded.
  EXPECT_EQ(tree.GetVisibleNodes().size(), 1u) << "a new node is collapsed";
  EXPECT_EQ(ConnectorsOf(*top), (Connectors{{0, kConnectorCollapsed}}));
  tree.SetExpanded(top, true);
  ASSERT_EQ(tree.GetVisibleNodes().size(), 3u);
  EXPECT_EQ(ConnectorsOf(*top), (Connectors{{0, kConnectorExpanded}})) << "the only top-level node has no line";
  EXPECT_EQ(ConnectorsOf(*first), (Connectors{{1, kConnectorMiddle}}));
  EXPECT_EQ(ConnectorsOf(*second), (Connectors{{1, kConnectorLast}}));
  C3DTreeNode* other = tree.AddNode(nullptr, "Crew", 4, 9);
  // The number in each pair is the depth of the piece. A second top-level node gives Decks a line
  // of its own, and that line has to run on past its children, so Sun keeps its piece at depth 1
  // and gains a vertical one at depth 0.
  EXPECT_EQ(ConnectorsOf(*top), (Connectors{{0, kConnectorFirstTop}, {0, kConnectorExpanded}}));
  EXPECT_EQ(ConnectorsOf(*first), (Connectors{{1, kConnectorMiddle}, {0, kConnectorVertical}}));
  EXPECT_EQ(ConnectorsOf(*other), (Connectors{{0, kConnectorLast}}));
}

TEST_F(UI3DTreeTest, SelectionSurvivesExpandingAndMovesUpOnDelete) {
  C3DTreeNode* top = tree.AddNode(nullptr, "Decks", 0, 0);
  C3DTreeNode* crew = tree.AddNode(nullptr, "Crew", 0, 9);
  tree.AddNode(top, "Sun", 0, 9);
  C3DTreeNode* lido = tree.AddNode(top, "Lido", 0, 9);
  EXPECT_EQ(tree.GetSelectedNode(), top) << "the first node added is selected";
  // Select takes a row of the visible list, and expanding renumbers the rows: Crew is row 1 here
  // and row 3 once Sun and Lido appear above it. The selection has to follow the node, not the
  // number.
  tree.Select(crew->visibleIndex);
  tree.SetExpanded(top, true);
  EXPECT_EQ(tree.GetSelectedNode(), crew);
  EXPECT_EQ(tree.GetSelected(), 3);
  tree.Select(lido->visibleIndex);
  // A nested node hands the selection to its parent, even though its sibling Sun is still there.
  tree.DeleteNode(lido);
  EXPECT_EQ(tree.GetSelectedNode(), top);
  tree.DeleteNode(top);
  EXPECT_EQ(tree.GetSelectedNode(), crew) << "a top-level node hands the selection to its next sibling";
  tree.DeleteNode(crew);
  EXPECT_EQ(tree.GetSelectedNode(), nullptr);
  EXPECT_EQ(tree.GetScrollIndex(), 0);
  tree.Clear();
  EXPECT_TRUE(tree.GetVisibleNodes().empty());
  EXPECT_NE(tree.GetRoot(), nullptr);
}

TEST_F(UI3DTreeTest, ScrollingShowsLaterRowsAndNarrowRowsDoNotShift) {
  for (int i = 0; i < 8; ++i) tree.AddNode(nullptr, "Row", i, 99);
  tree.SetScrollIndex(3);
  ASSERT_NE(tree.GetVisibleNode(0), nullptr);
  EXPECT_EQ(tree.GetVisibleNode(0)->userData, 3);
  // Rows count from the scroll index: 3 + 5 = 8 is one past the last of the eight nodes. Scrolling
  // itself stops at the last node, index 7.
  EXPECT_EQ(tree.GetVisibleNode(5), nullptr);
  tree.SetScrollIndex(50);
  EXPECT_EQ(tree.GetScrollIndex(), 7);
  tree.SetHorizontalScroll(1.0f);
  EXPECT_FLOAT_EQ(tree.GetHorizontalScroll(), 0.0f);
}

}  // namespace
