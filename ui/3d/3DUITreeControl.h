#pragma once
// An expandable tree of text lines on a flat box of a 3D interface scene,
// with connector lines and expand boxes cut from one small texture. Only the
// expanded part is laid out, as a list of visible nodes that scrolls by rows
// and sideways; one node is selected. The scroll tree holds a tree and two
// scroll bars and gives the tree its pointer and key handling.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "framework/Orientation.h"
#include "spatial/GenericIntersection.h"
#include "ui/3d/3DUIContainer.h"

class C3DScrollBar;
class C3DText;
class CTexture;
class CTextureFont;

struct C3DTreeNode {
  C3DTreeNode* parentNode = nullptr;
  std::vector<std::unique_ptr<C3DTreeNode>> childNodes;
  int visibleIndex = -1;
  uint8_t expanded = 0;
  int32_t userData = 0;
  std::unique_ptr<C3DText> text;

  C3DTreeNode();
  ~C3DTreeNode();
  // Ancestors counted: the root 0, its children 1.
  int Depth() const;
};

// Connector kinds: the two expand boxes, then the line pieces.
enum TreeConnector : int {
  kConnectorExpanded = 0,
  kConnectorCollapsed = 1,
  kConnectorFirstTop = 2,
  kConnectorVertical = 3,
  kConnectorMiddle = 4,
  kConnectorLast = 5,
};
// (level, kind) of every connector drawn on a node's row, in drawing order.
std::vector<std::pair<int, TreeConnector>> ConnectorsOf(const C3DTreeNode& node);

inline constexpr const char* kTreeLinkTexture = "data/textures/treelinks.tga";

class C3DUITreeControl : public C3DUIElement {
 public:
  C3DUITreeControl();
  ~C3DUITreeControl() override;

  const char* GetTypeName() const override { return "Tree Control"; }
  void ReadProperties(const char* text, int nodeIndex) override;
  bool IsSelected() const override { return state_ == k3DStateSelected; }
  bool HitTest(int x, int y) override;
  void Render(CRenderContext& context) override;
  void SetState(int32_t state) override;
  void HandleInput(const InputEvent& event) override { (void)event; }
  void Update(float dt) override { (void)dt; }

  C3DTreeNode* AddNode(C3DTreeNode* parent, const char* text, int32_t userData, size_t position);
  void DeleteNode(C3DTreeNode* node);
  void Clear();
  void SetNodeText(C3DTreeNode* node, const char* text);
  void SetNodeUserData(C3DTreeNode* node, int32_t value) { node->userData = value; }
  void SetExpanded(C3DTreeNode* node, bool expanded);
  C3DTreeNode* GetVisibleNode(int row) const;
  void Select(int index);
  void SetScrollIndex(int index);
  void SetHorizontalScroll(float fraction);
  // Set-up without a scene node, as the text field has.
  void SetFont(CTextureFont* font);
  void SetBox(const float box[6], int visibleLines);

  C3DTreeNode* GetRoot() const { return root_.get(); }
  int GetSelected() const { return selected_; }
  C3DTreeNode* GetSelectedNode() const;
  const std::vector<C3DTreeNode*>& GetVisibleNodes() const { return visibleNodes_; }
  int GetVisibleLines() const { return visibleLines_; }
  int GetScrollIndex() const { return scrollIndex_; }
  float GetHorizontalScroll() const { return horizontalScroll_; }
  int GetHitRow() const { return hitRow_; }
  int GetHitLevel() const { return hitLevel_; }

 private:
  void Rebuild();
  void Layout();
  void PositionNode(C3DTreeNode& node);
  void PlaceText(C3DTreeNode& node, float height);
  void SetNodeColour(C3DTreeNode& node, bool highlighted);
  void DrawConnector(CRenderContext& context, const COrientation& frame, int row, int level, TreeConnector kind);
  CXFormNode* TextNode() const;

  CTexture* linkTexture_ = nullptr;
  float box_[6] = {};  // x0, y0, z0, x1, y1, z1 as the node stores them
  COrientation textFrame_;
  int textNode_ = -1;
  HitRecord lastHit_;
  int hitRow_ = 0;
  int hitLevel_ = 0;
  float highlightColour_[3] = {1.0f, 1.0f, 1.0f};
  float highlightAlpha_ = 1.0f;
  float templateColour_[3] = {1.0f, 1.0f, 1.0f};
  float templateAlpha_ = 1.0f;
  int selected_ = -1;
  std::unique_ptr<C3DTreeNode> root_;
  std::vector<C3DTreeNode*> visibleNodes_;
  std::unique_ptr<C3DText> templateText_;
  float indent_ = 0.0f;
  float lineHeight_ = 1.0f;
  int visibleLines_ = 1;
  int scrollIndex_ = 0;
  float horizontalScroll_ = 0.0f;
  float widestRow_ = 0.0f;
  float boxWidth_ = 0.0f;
};

class C3DUIScrollTreeControl : public C3DUIContainer {
 public:
  const char* GetTypeName() const override { return "Scroll Tree Control"; }
  void HandleInput(const InputEvent& event) override;
  void Update(float dt) override;
  void AddElement(std::unique_ptr<C3DUIElement> element) override;

  C3DUITreeControl* GetTree() const { return tree_; }

 private:
  void UpdateScrollRange();
  void PressTree(const InputEvent& event);
  void HandleTreeKey(int key);

  C3DUITreeControl* tree_ = nullptr;
  C3DScrollBar* vScroll_ = nullptr;
  C3DScrollBar* hScroll_ = nullptr;
};
