/*
 * Keeps a tree of owned nodes and flattens its expanded part into a list of raw pointers, which
 * selection, scrolling, hit testing and drawing index. Rebuild makes that list in depth-first
 * order whenever the tree's shape changes, and Layout then places the rows inside the scroll
 * window. The font must be set before the box, because the box set-up writes to the template text
 * that the font set-up creates. The scroll container finds its tree and bars by name, copies the
 * bar positions into the tree on Update and turns presses and keys into selection, expansion and
 * bar moves.
 */
#include "ui/3d/3DUITreeControl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/GameWorld.h"
#include "framework/ResourceRegistry.h"
#include "framework/UIActionLayer.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshNode.h"
#include "render/Texture.h"
#include "scene/RenderContext.h"
#include "ui/3d/3DScrollBar.h"
#include "ui/3d/3DUITextField.h"
#include "ui/3d/NodeProperties.h"
#include "ui/text3d/3DText.h"

namespace {

constexpr float kIndentPerLine = 0.65f;
constexpr uint32_t kLinkBlendMode = 0x300;
constexpr uint32_t kClampedAddressing = 0x30000;

struct TexRect {
  float u0, v0, u1, v1;
};
// Indexed directly by the TreeConnector value, so the order here must match the enum. The two
// expand boxes use half of the texture's width, the line pieces a quarter.
constexpr TexRect kConnectorRects[6] = {
    {0.0f, 0.0f, 0.5f, 0.5f},  {0.0f, 0.5f, 0.5f, 1.0f},  {0.75f, 0.0f, 1.0f, 0.5f},
    {0.5f, 0.0f, 0.75f, 0.5f}, {0.5f, 0.5f, 0.75f, 1.0f}, {0.75f, 0.5f, 1.0f, 1.0f},
};

// Compares addresses, not contents. The root has no parent and so does not count as a last child.
bool IsLastChild(const C3DTreeNode& node) {
  return node.parentNode != nullptr && node.parentNode->childNodes.back().get() == &node;
}

}  // namespace

// Defined here and not in the header, because destroying the text member needs the complete
// C3DText type, which the header only declares.
C3DTreeNode::C3DTreeNode() = default;
C3DTreeNode::~C3DTreeNode() = default;

int C3DTreeNode::Depth() const {
  int depth = 0;
  for (const C3DTreeNode* p = parentNode; p != nullptr; p = p->parentNode) ++depth;
  return depth;
}

// The node's own line piece comes first, then its expand box in the same column, then a vertical
// line for those ancestors that have later siblings. A node of depth 3 has its own pieces at level
// 2, its parent's line at level 1 and its grandparent's at level 0. The root gives an empty list.
std::vector<std::pair<int, TreeConnector>> ConnectorsOf(const C3DTreeNode& node) {
  std::vector<std::pair<int, TreeConnector>> out;
  const int level = node.Depth() - 1;
  const C3DTreeNode* parent = node.parentNode;
  if (parent == nullptr) return out;
  // A single top-level node has nothing to be joined to, so it gets no line piece, though it can
  // still get an expand box.
  const bool onlyTopLevel = parent->parentNode == nullptr && parent->childNodes.size() == 1;
  if (!onlyTopLevel) {
    TreeConnector kind = kConnectorMiddle;
    // Only the first top-level node has no line coming from above. A first child deeper down still
    // joins its parent, so it counts as middle or last.
    if (parent->parentNode == nullptr && parent->childNodes.front().get() == &node) {
      kind = kConnectorFirstTop;
    } else if (IsLastChild(node)) {
      kind = kConnectorLast;
    }
    out.emplace_back(level, kind);
  }
  if (!node.childNodes.empty()) out.emplace_back(level, node.expanded ? kConnectorExpanded : kConnectorCollapsed);
  int ancestorLevel = level - 1;
  // Stops before the root, which has no row or column. An ancestor that is a last child leaves its
  // column empty, as no sibling follows below.
  for (const C3DTreeNode* ancestor = parent; ancestor->parentNode != nullptr; ancestor = ancestor->parentNode) {
    if (!IsLastChild(*ancestor)) out.emplace_back(ancestorLevel, kConnectorVertical);
    --ancestorLevel;
  }
  return out;
}

// ---------------------------------------------------------------- set-up

C3DUITreeControl::C3DUITreeControl() : root_(std::make_unique<C3DTreeNode>()) {
  stateDrivesVisibility_ = 0;
  ownsMesh_ = 0;
  // Rebuild goes only into expanded nodes, so a collapsed root would hide the whole tree.
  root_->expanded = 1;
}

C3DUITreeControl::~C3DUITreeControl() = default;

void C3DUITreeControl::ReadProperties(const char* text, int nodeIndex) {
  C3DUIElement::ReadProperties(text, nodeIndex);
  std::string face;
  std::string unused;
  if (!GetNodeProperty(text, "Type_Face", face) || face.empty()) face = "Times New Roman";
  // Makes the template text, so it must run before the colour and shadow calls below. For bold and
  // italic only the returned flag counts; the text read is ignored.
  SetFont(Get3DUIFont(face.c_str(), GetNodeProperty(text, "bold", unused), GetNodeProperty(text, "italic", unused)));
  visibleLines_ = std::max(GetNodeInt(text, "num_lines", 1), 1);
  float rgba[4];
  GetNodeColour(text, "color", rgba);
  std::copy(rgba, rgba + 3, templateColour_);
  templateAlpha_ = rgba[3];
  templateText_->SetColor(templateColour_);
  templateText_->SetAlpha(templateAlpha_);
  GetNodeColour(text, "highlight_color", rgba);
  std::copy(rgba, rgba + 3, highlightColour_);
  highlightAlpha_ = rgba[3];
  templateText_->SetShadow(GetNodeProperty(text, "shadow", unused));
  GetNodeColour(text, "shadow_color", rgba);
  templateText_->SetShadowColor(rgba);
  templateText_->SetShadowAlpha(rgba[3]);

  textNode_ = nodeIndex;
  const MeshData* mesh = mesh_ != nullptr ? mesh_->GetMesh() : nullptr;
  // Without a mesh or a valid node index the font and colours stay set, but box, frame and link
  // texture keep their earlier values.
  if (mesh == nullptr || nodeIndex < 0 || static_cast<uint32_t>(nodeIndex) >= mesh->NodeCount()) return;
  mesh_->GetNodeLocalMatrix(static_cast<uint32_t>(nodeIndex), textFrame_);
  templateText_->AttachToNode(TextNode(), &textFrame_);
  const MeshNode& node = mesh->nodes[static_cast<size_t>(nodeIndex)];
  // The type and size checks guard the copy below, which reads six floats from the node's raw
  // data.
  if (node.type != kNodeBoxVolume || node.DataSize() < sizeof box_) return;
  float box[6];
  std::memcpy(box, node.Data(), sizeof box);
  SetBox(box, visibleLines_);
  CGameWorld* world = GetGameWorld();
  CResourceRegistry* registry = world != nullptr ? world->GetResourceRegistry() : nullptr;
  // The link texture is fetched only on this path. A tree set up through SetFont and SetBox alone
  // has none and draws its text without connectors.
  linkTexture_ = registry != nullptr ? static_cast<CTexture*>(registry->GetObjectByPath(kTreeLinkTexture)) : nullptr;
  if (linkTexture_ != nullptr) {
    linkTexture_->SetBlendMode(kLinkBlendMode, 0, 0, true);
    linkTexture_->flags |= kClampedAddressing;
    linkTexture_->UpdateMaterialFlags();
  }
}

// Replaces the whole template and carries over only colour and alpha, so scale and clipping must
// be set again with SetBox. Nodes already added keep their own text objects.
void C3DUITreeControl::SetFont(CTextureFont* font) {
  templateText_ = std::make_unique<C3DText>(font);
  templateText_->SetColor(templateColour_);
  templateText_->SetAlpha(templateAlpha_);
}

// Derives the row measures from the box: a height of 10 with 5 visible lines gives a line height
// of 2 and an indent of 1.3. Text runs along the second axis and rows go down the third. At least
// one line is kept, so the division is by 1 or more.
void C3DUITreeControl::SetBox(const float box[6], int visibleLines) {
  std::copy(box, box + 6, box_);
  visibleLines_ = std::max(visibleLines, 1);
  boxWidth_ = box_[4] - box_[1];
  lineHeight_ = (box_[5] - box_[2]) / static_cast<float>(visibleLines_);
  indent_ = lineHeight_ * kIndentPerLine;
  templateText_->SetScale(lineHeight_);
  templateText_->SetClipRect({box_[1], box_[5]}, {box_[4], box_[2]});
  templateText_->EnableClip(true);
}

CXFormNode* C3DUITreeControl::TextNode() const {
  if (mesh_ == nullptr || textNode_ < 0) return nullptr;
  return mesh_->GetNodeTransformNode(static_cast<uint32_t>(textNode_));
}

// ---------------------------------------------------------------- nodes

C3DTreeNode* C3DUITreeControl::GetSelectedNode() const {
  return selected_ >= 0 && static_cast<size_t>(selected_) < visibleNodes_.size()
             ? visibleNodes_[static_cast<size_t>(selected_)]
             : nullptr;
}

// A null parent means the root, and a position past the end appends. The node's text is a copy of
// the template, so later template changes do not reach it. The returned pointer is owned by the
// tree and is valid until the node is deleted or the tree cleared.
C3DTreeNode* C3DUITreeControl::AddNode(C3DTreeNode* parent, const char* text, int32_t userData, size_t position) {
  if (parent == nullptr) parent = root_.get();
  auto owned = std::make_unique<C3DTreeNode>();
  C3DTreeNode* node = owned.get();
  node->parentNode = parent;
  if (templateText_ != nullptr) node->text = std::make_unique<C3DText>(*templateText_);
  position = std::min(position, parent->childNodes.size());
  parent->childNodes.insert(parent->childNodes.begin() + static_cast<std::ptrdiff_t>(position), std::move(owned));
  PositionNode(*node);
  if (parent->expanded != 0) Rebuild();
  SetNodeText(node, text);
  node->userData = userData;
  // With nothing selected, the first visible row takes the selection, so the first node added to
  // an empty tree becomes selected.
  if (GetSelectedNode() == nullptr) Select(0);
  return node;
}

// Deletes depth first, so a selection inside the subtree climbs to this node before the node
// itself goes. It then passes to the parent or, for a top-level node, to the next sibling, else
// the previous one. Deleting the root leaves root_ null, and Clear puts a new one in.
void C3DUITreeControl::DeleteNode(C3DTreeNode* node) {
  if (node == nullptr) return;
  while (!node->childNodes.empty()) DeleteNode(node->childNodes.back().get());
  C3DTreeNode* selection = GetSelectedNode();
  C3DTreeNode* parent = node->parentNode;
  if (selection == node) {
    selection = nullptr;
    if (parent != nullptr && parent->parentNode != nullptr) {
      selection = parent;
    } else if (parent != nullptr) {
      auto& siblings = parent->childNodes;
      const auto at = std::find_if(siblings.begin(), siblings.end(), [node](const auto& c) { return c.get() == node; });
      if (at + 1 != siblings.end()) {
        selection = (at + 1)->get();
      } else if (at != siblings.begin()) {
        selection = (at - 1)->get();
      }
    }
  }
  // Must come while the list is still intact, since it finds the old selection through it to
  // restore the normal colours.
  Select(-1);
  // The list must not keep the node that goes.
  for (C3DTreeNode* shown : visibleNodes_) shown->visibleIndex = -1;
  visibleNodes_.clear();
  if (parent == nullptr) {
    root_.reset();
    return;
  }
  // Destroys the node. The replacement selection is kept as a pointer because its index is known
  // only after Rebuild.
  std::erase_if(parent->childNodes, [node](const std::unique_ptr<C3DTreeNode>& c) { return c.get() == node; });
  Rebuild();
  Select(selection != nullptr ? selection->visibleIndex : -1);
  scrollIndex_ = std::clamp(scrollIndex_, 0, std::max(static_cast<int>(visibleNodes_.size()) - 1, 0));
}

void C3DUITreeControl::Clear() {
  DeleteNode(root_.get());
  root_ = std::make_unique<C3DTreeNode>();
  // The new root needs the flag again, or added nodes would not be listed.
  root_->expanded = 1;
  selected_ = -1;
  scrollIndex_ = 0;
}

void C3DUITreeControl::SetNodeText(C3DTreeNode* node, const char* text) {
  if (node != nullptr && node->text != nullptr) node->text->SetText(text);
}

void C3DUITreeControl::SetExpanded(C3DTreeNode* node, bool expanded) {
  // An unchanged state returns early and saves a rebuild of the list.
  if (node == nullptr || (node->expanded != 0) == expanded) return;
  node->expanded = expanded ? 1 : 0;
  Rebuild();
}

C3DTreeNode* C3DUITreeControl::GetVisibleNode(int row) const {
  const int index = scrollIndex_ + row;
  return index >= 0 && static_cast<size_t>(index) < visibleNodes_.size() ? visibleNodes_[static_cast<size_t>(index)]
                                                                         : nullptr;
}

void C3DUITreeControl::SetNodeColour(C3DTreeNode& node, bool highlighted) {
  if (node.text == nullptr) return;
  node.text->SetColor(highlighted ? highlightColour_ : templateColour_);
  node.text->SetAlpha(highlighted ? highlightAlpha_ : templateAlpha_);
}

// Takes an index into the visible list, not a screen row. The old node must lose its highlight
// before selected_ changes, since it is looked up through that index. An index out of range just
// clears the selection.
void C3DUITreeControl::Select(int index) {
  if (C3DTreeNode* previous = GetSelectedNode()) SetNodeColour(*previous, false);
  selected_ = index;
  if (C3DTreeNode* node = GetSelectedNode()) SetNodeColour(*node, true);
}

void C3DUITreeControl::SetScrollIndex(int index) {
  // The outer max comes last so that an empty list, whose upper limit is -1, gives 0.
  const int clamped = std::max(std::min(index, static_cast<int>(visibleNodes_.size()) - 1), 0);
  if (clamped == scrollIndex_) return;
  scrollIndex_ = clamped;
  Layout();
}

void C3DUITreeControl::SetHorizontalScroll(float fraction) {
  // The fraction applies to the part that sticks out: a widest row of 12 in a box of 8 with
  // fraction 0.5 shifts by 2. Rows that fit are not shifted.
  const float shift = widestRow_ > boxWidth_ ? (widestRow_ - boxWidth_) * fraction : 0.0f;
  if (shift == horizontalScroll_) return;
  horizontalScroll_ = shift;
  for (C3DTreeNode* node : visibleNodes_) PositionNode(*node);
  Layout();
}

// ---------------------------------------------------------------- layout

void C3DUITreeControl::Rebuild() {
  C3DTreeNode* remembered = GetSelectedNode();
  Select(-1);
  for (C3DTreeNode* node : visibleNodes_) node->visibleIndex = -1;
  visibleNodes_.clear();
  widestRow_ = 0.0f;
  std::vector<C3DTreeNode*> stack;
  if (root_ != nullptr) stack.push_back(root_.get());
  while (!stack.empty()) {
    C3DTreeNode* node = stack.back();
    stack.pop_back();
    // The root only holds the top-level nodes and gets no row, so its visibleIndex stays -1.
    if (node != root_.get()) {
      node->visibleIndex = static_cast<int>(visibleNodes_.size());
      visibleNodes_.push_back(node);
      const float width = node->text != nullptr ? node->text->GetWidth() * lineHeight_ : 0.0f;
      widestRow_ = std::max(widestRow_, width + static_cast<float>(node->Depth()) * indent_);
    }
    if (node->expanded == 0) continue;
    // Children are pushed in reverse so that the first is popped first. With A expanded over A1,
    // followed by B, the stack takes B then A, and the list becomes A, A1, B.
    for (auto child = node->childNodes.rbegin(); child != node->childNodes.rend(); ++child)
      stack.push_back(child->get());
  }
  while (remembered != nullptr && remembered->visibleIndex < 0) remembered = remembered->parentNode;
  if (remembered != nullptr) Select(remembered->visibleIndex);
  Layout();
}

void C3DUITreeControl::PlaceText(C3DTreeNode& node, float height) {
  if (node.text == nullptr) return;
  // Top-level nodes have depth 1, so their text starts one indent in and column 0 stays free for
  // their connectors.
  const float along = box_[1] + static_cast<float>(node.Depth()) * indent_ - horizontalScroll_;
  node.text->SetOrigin(TVector(box_[3], along, height));
  node.text->SetPosition({along, height}, true);
}

void C3DUITreeControl::PositionNode(C3DTreeNode& node) { PlaceText(node, box_[5]); }

// Places only the rows in the scroll window, with row 0 at the top edge of the box. Other nodes
// get their height when they scroll into view.
void C3DUITreeControl::Layout() {
  for (int row = 0; row < visibleLines_; ++row) {
    if (C3DTreeNode* node = GetVisibleNode(row)) PlaceText(*node, box_[5] - static_cast<float>(row) * lineHeight_);
  }
}

// ---------------------------------------------------------------- pointer and drawing

bool C3DUITreeControl::HitTest(int x, int y) {
  const bool hit = HitTextBox(x, y, TextNode(), textFrame_, box_, lastHit_);
  // Row and level are set whether or not the box was hit, so callers must check the result and the
  // row range. With 10 lines, a SurfaceV of 0.45 gives row 4 and one of exactly 1 gives row 10,
  // one past the last.
  hitRow_ = static_cast<int>(lastHit_.SurfaceV * static_cast<float>(visibleLines_));
  // The sideways shift is added back so that the level counts columns of the tree, not of the
  // visible box. The indent is 0 until SetBox has run, hence the test.
  hitLevel_ = indent_ > 0.0f ? static_cast<int>((lastHit_.SurfaceU * boxWidth_ + horizontalScroll_) / indent_) : 0;
  return hit;
}

void C3DUITreeControl::SetState(int32_t state) {
  if (state != state_) C3DUIElement::SetState(state);
}

void C3DUITreeControl::DrawConnector(CRenderContext& context, const COrientation& frame, int row, int level,
                                     TreeConnector kind) {
  // Without the link texture the quads would show as plain squares.
  if (linkTexture_ == nullptr || static_cast<float>(level) * indent_ < horizontalScroll_) return;
  const bool box = kind == kConnectorExpanded || kind == kConnectorCollapsed;
  // Expand boxes are moved half an indent along the first axis, off the plane of the line pieces
  // they share a cell with. For line height 2 and indent 1.3, row 1 at level 0 is centred 0.65
  // along and 3 below the top.
  const TVector centre(box_[3] + (box ? indent_ * 0.5f : 0.0f),
                       box_[1] + (static_cast<float>(level) + 0.5f) * indent_ - horizontalScroll_,
                       box_[5] - (static_cast<float>(row) + 0.5f) * lineHeight_);
  const TexRect& rect = kConnectorRects[kind];
  context.DrawSprite(frame.TransformPoint(centre), frame.GetAxis(2) * (lineHeight_ * 0.5f),
                     frame.GetAxis(1) * (indent_ * 0.5f), linkTexture_, 0xFFFFFFFFu, rect.u0, rect.v0, rect.u1,
                     rect.v1);
}

void C3DUITreeControl::Render(CRenderContext& context) {
  if (state_ == k3DStateHidden || visibleNodes_.empty()) return;
  if (mesh_ != nullptr && (mesh_->IsHidden() || mesh_->GetAlpha() <= 0.0f)) return;
  CXFormNode* node = TextNode();
  COrientation frame = textFrame_;
  // Connectors are drawn in world space, so the node's world frame is combined with the text
  // frame. Without a node the text frame is used alone.
  if (node != nullptr) ComposeOrientations(node->GetWorld(), textFrame_, frame);
  for (int row = 0; row < visibleLines_; ++row) {
    C3DTreeNode* shown = GetVisibleNode(row);
    // The visible list has no gaps, so the first missing row ends the drawing.
    if (shown == nullptr) break;
    if (shown->text != nullptr) shown->text->Draw(&context);
    for (const auto& [level, kind] : ConnectorsOf(*shown)) DrawConnector(context, frame, row, level, kind);
  }
}

// ---------------------------------------------------------------- scroll tree

void C3DUIScrollTreeControl::AddElement(std::unique_ptr<C3DUIElement> element) {
  C3DUIElement* added = element.get();
  C3DUIContainer::AddElement(std::move(element));
  if (added == nullptr) return;
  if (added->GetName() == "Tree") {
    if (auto* tree = dynamic_cast<C3DUITreeControl*>(added)) tree_ = tree;
  } else if (added->GetName() == "VScroll") {
    if (auto* bar = dynamic_cast<C3DScrollBar*>(added)) {
      vScroll_ = bar;
      bar->SetTrackClickDrags(true);
      bar->SetStopPoints(1);
    }
  } else if (added->GetName() == "HScroll") {
    if (auto* bar = dynamic_cast<C3DScrollBar*>(added)) {
      hScroll_ = bar;
      bar->SetTrackClickDrags(false);
    }
  }
}

void C3DUIScrollTreeControl::UpdateScrollRange() {
  if (tree_ == nullptr || vScroll_ == nullptr) return;
  // One stop for each possible top row: 25 nodes in a box of 10 lines give 16 stops, 0 to 15. The
  // count is written only when it differs.
  const int extra = std::max(static_cast<int>(tree_->GetVisibleNodes().size()) - tree_->GetVisibleLines(), 0);
  if (vScroll_->GetStopCount() != extra + 1) vScroll_->SetStopPoints(extra + 1);
}

// The bars decide the scroll position: a value set directly on the tree is overwritten here if the
// matching bar exists. The range is updated first, so the stop is read against the current number
// of rows.
void C3DUIScrollTreeControl::Update(float dt) {
  C3DUIContainer::Update(dt);
  if (tree_ == nullptr) return;
  UpdateScrollRange();
  if (vScroll_ != nullptr) tree_->SetScrollIndex(vScroll_->GetCurrentStop());
  if (hScroll_ != nullptr) tree_->SetHorizontalScroll(hScroll_->GetPosition());
}

void C3DUIScrollTreeControl::PressTree(const InputEvent& event) {
  const bool hit = tree_->HitTest(TruncateCoordinate(event.x), TruncateCoordinate(event.y));
  // A press outside the tree returns it to normal, and it then gets no keys until it is pressed
  // again.
  tree_->SetState(hit ? k3DStateSelected : k3DStateNormal);
  const int row = tree_->GetHitRow();
  if (!tree_->IsSelected() || row < 0 || row >= tree_->GetVisibleLines()) return;
  C3DTreeNode* node = tree_->GetVisibleNode(row);
  if (node == nullptr) return;
  const int depth = node->Depth();
  // Compares the pressed column with the node's depth. At depth 2, level 2 and beyond is the text
  // and selects, level 1 holds the expand box and toggles it if there are children, and level 0
  // does nothing.
  if (tree_->GetHitLevel() >= depth) {
    tree_->Select(tree_->GetScrollIndex() + row);
  } else if (tree_->GetHitLevel() == depth - 1 && !node->childNodes.empty()) {
    tree_->SetExpanded(node, node->expanded == 0);
  }
}

// Changes the selection or the expansion, then moves the vertical bar just far enough to show the
// selected row. A target of -1 means no move.
void C3DUIScrollTreeControl::HandleTreeKey(int key) {
  const int n = static_cast<int>(tree_->GetVisibleNodes().size());
  const int s = tree_->GetSelected();
  const int page = tree_->GetVisibleLines();
  int target = -1;
  switch (key) {
    case 0x21:
      target = std::max(s - page, 0);
      break;
    case 0x22:
      target = std::min(s + page, n - 1);
      break;
    case 0x23:
      target = n - 1;
      break;
    case 0x24:
      target = 0;
      break;
    case 0x26:
      target = s > 0 ? s - 1 : -1;
      break;
    case 0x28:
      target = s < n - 1 ? s + 1 : -1;
      break;
    case 0x25:
    case 0x27:
      if (s >= 0 && s < n) tree_->SetExpanded(tree_->GetVisibleNodes()[static_cast<size_t>(s)], key == 0x27);
      // Brings the number of stops up to date at once, so that a SetStop below works with the new
      // row count.
      UpdateScrollRange();
      break;
    default:
      return;
  }
  // Some keys give target 0 even for an empty tree, so the count is tested too.
  if (target >= 0 && n > 0) tree_->Select(target);
  const int selected = tree_->GetSelected();
  if (vScroll_ == nullptr || selected < 0) return;
  // With 10 lines, scroll index 0 and row 12 selected, the bar goes to stop 3, which shows rows 3
  // to 12. Only the bar is moved; the tree follows on the next Update.
  if (selected >= tree_->GetScrollIndex() + page) {
    vScroll_->SetStop(selected - page + 1);
  } else if (selected < tree_->GetScrollIndex()) {
    vScroll_->SetStop(selected);
  }
}

void C3DUIScrollTreeControl::HandleInput(const InputEvent& event) {
  C3DUIContainer::HandleInput(event);
  if (tree_ == nullptr || IsDisabled()) return;
  if (event.code == kLeftButtonPressed) {
    // The container has already handled the event, so the bars get it first. For events with code
    // 0 the key is carried in the x coordinate.
    PressTree(event);
  } else if (event.code == 0 && tree_->IsSelected()) {
    HandleTreeKey(TruncateCoordinate(event.x));
  }
}
