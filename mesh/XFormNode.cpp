/*
 * Places a tree of nodes in world space and animates them through per-node operand stacks. Changes
 * clear valid bits; GetWorld later updates the parents, evaluates the top operand if the local
 * matrix is stale, and combines parent world, rest and evaluated local. The stack keeps inputs
 * below the operation that consumes them, and pushing or removing an operand also updates the
 * operation's list of driven nodes. PlayKeySequence and PushMarker share one operation among nodes
 * and leave it with the root, whose UpdateOps advances it and deletes it once it drives no node.
 */
#include "mesh/XFormNode.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/FileUtils.h"
#include "mesh/KeySequenceXForm.h"
#include "mesh/KeyTrack.h"
#include "mesh/MarkerOperation.h"
#include "mesh/XFormAutoBlendOperation.h"

namespace {

constexpr float kScaleTolerance = 0.01f;
constexpr uint16_t kValidBits = CXFormNode::kMatrixValid | CXFormNode::kDerivedValid;

bool IsMarker(const XFormOperand& operand) { return operand.operation->GetKind() == CXFormControlOp::kMarker; }

// A bound of how far an axis row reaches: its largest component plus a quarter
// of the other two.
float AxisReach(const TVector& axis) {
  const float a = std::fabs(axis.x);
  const float b = std::fabs(axis.y);
  const float c = std::fabs(axis.z);
  const float largest = std::max({a, b, c});
  return largest + 0.25f * (a + b + c - largest);
}

}  // namespace

CXFormNode::CXFormNode() = default;

CXFormNode::~CXFormNode() {
  // Operations owned by another node, such as the root, must drop this node from their DrivenNodes
  // before it disappears.
  ClearOperands(false);
  // Each owned operation takes its operands off the nodes it still drives.
  stack_.OwnedOps().clear();
  Detach();
  for (CXFormNode* child : children_) {
    child->parent_ = nullptr;
    child->InvalidateWorld();
  }
}

// ---------------------------------------------------------------- tree

void CXFormNode::AttachChild(CXFormNode* child, const COrientation* matrix) {
  // A node has one parent: leave the old one first so it no longer lists us.
  if (child->parent_ != nullptr) child->parent_->DetachChild(child);
  // The parent is set first because SetLocalMatrix computes the child's world at once and needs
  // the new parent for it.
  child->parent_ = this;
  const COrientation rest = matrix != nullptr ? *matrix : child->restLocal_;
  child->SetLocalMatrix(rest, true);
  children_.push_back(child);
}

void CXFormNode::DetachChild(CXFormNode* child) {
  if (child->parent_ != this) return;
  child->parent_ = nullptr;
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
  child->InvalidateWorld();
}

void CXFormNode::Detach() {
  if (parent_ != nullptr) parent_->DetachChild(this);
}

CXFormNode* CXFormNode::GetRoot() {
  CXFormNode* node = this;
  while (node->parent_ != nullptr) node = node->parent_;
  return node;
}

// ---------------------------------------------------------------- matrices

bool CXFormNode::HasValidBits() const { return (worldFlags_ & kValidBits) != 0 || (localFlags_ & kValidBits) != 0; }

void CXFormNode::SetLocalMatrix(const COrientation& matrix, bool classify) {
  restLocal_ = matrix;
  if (worldFlags_ & kValidBits) InvalidateWorld();
  if (!classify) return;
  // The kind bits must be settled first: UpdateWorld copies them into the world word, and
  // ComputeWorldScale skips measuring when kScaled is missing.
  ClassifyRestMatrix();
  UpdateWorld();
}

void CXFormNode::ClassifyRestMatrix() {
  localFlags_ &= kMatrixValid;
  if (restLocal_.matrix.IsMirrored()) {
    localFlags_ |= kKindMask;
    return;
  }
  switch (restLocal_.matrix.ClassifyScale(kScaleTolerance)) {
    case 1:
      localFlags_ |= kNotIdentity | kScaled;
      break;
    case 2:
      localFlags_ |= kNotIdentity | kScaled | kNonUniform;
      break;
    default:
      if (!restLocal_.IsIdentity()) localFlags_ |= kNotIdentity;
      break;
  }
}

// The override lands where the stack writes its result. With keepAnimating false it holds until
// InvalidateLocal or InvalidateAll clears bit 0; with true, a stale local is still evaluated over
// it at the next read.
void CXFormNode::SetLocalOverride(const COrientation& matrix, bool keepAnimating) {
  evaluatedLocal_ = matrix;
  if (worldFlags_ & kValidBits) InvalidateWorld();
  if (!keepAnimating) localFlags_ |= kMatrixValid;
}

// An empty stack leaves evaluatedLocal_ as it was, so a node whose operands are gone keeps its
// last local transform.
void CXFormNode::EvaluateLocal() {
  const int top = stack_.GetTopIndex();
  if (top >= 0) stack_.Operands()[top].operation->Evaluate(evaluatedLocal_, *this, top);
}

float CXFormNode::EvaluateWeight() {
  const int top = stack_.GetTopIndex();
  if (top < 0) return 1.0f;
  return stack_.Operands()[top].operation->Weight(*this, top);
}

const COrientation& CXFormNode::GetLocal() {
  if (!(localFlags_ & kMatrixValid)) {
    EvaluateLocal();
    localFlags_ |= kMatrixValid;
  }
  return evaluatedLocal_;
}

void CXFormNode::UpdateWorld() {
  if (worldFlags_ & kMatrixValid) return;
  const uint16_t derived = worldFlags_ & kDerivedValid;
  // This is the result of the previous recomputation, which need not be the previous frame: two
  // invalidate-and-read rounds in one frame replace it twice.
  previousWorld_ = world_;
  COrientation placed;
  if (parent_ != nullptr) {
    parent_->UpdateWorld();
    const COrientation& local = GetLocal();
    // The OR hands kind bits down, so a plain child under a scaled parent counts as scaled.
    worldFlags_ = localFlags_ | parent_->worldFlags_;
    placed.SetProduct(restLocal_, local);
    world_.SetProduct(parent_->world_, placed);
  } else {
    const COrientation& local = GetLocal();
    worldFlags_ = localFlags_;
    world_.SetProduct(restLocal_, local);
  }
  ComputeWorldScale();
  // The derived bit speaks for one node's own matrix and must not be inherited. A parent word of
  // 0x25 over a local word of 0x01 merges to 0x25 and ends as 0x05 unless this node's own bit was
  // set.
  worldFlags_ = static_cast<uint16_t>((worldFlags_ & ~kDerivedValid) | derived);
}

void CXFormNode::ComputeWorldScale() {
  // Without kScaled the scale is exactly 1.0 instead of an AxisReach estimate, which would give
  // 0.8 + 0.25 * 0.6 = 0.95 for the unit axis (0.6, 0.8, 0).
  if (!(worldFlags_ & kScaled)) {
    worldScale_ = 1.0f;
    return;
  }
  worldScale_ = std::max({AxisReach(world_.GetAxis(0)), AxisReach(world_.GetAxis(1)), AxisReach(world_.GetAxis(2))});
}

const COrientation& CXFormNode::GetWorld() {
  UpdateWorld();
  return world_;
}

float CXFormNode::GetWorldScale() {
  UpdateWorld();
  return worldScale_;
}

void CXFormNode::InvalidateWorld() {
  worldFlags_ &= static_cast<uint16_t>(~kValidBits);
  for (CXFormNode* child : children_) {
    // The descent can end at a stale child, because computing a world updates the parents first
    // and so leaves no computed world below a stale one.
    if (child->worldFlags_ & kValidBits) child->InvalidateWorld();
  }
}

void CXFormNode::InvalidateAll() {
  if (!HasValidBits()) return;
  worldFlags_ &= static_cast<uint16_t>(~kValidBits);
  localFlags_ &= static_cast<uint16_t>(~kValidBits);
  for (CXFormNode* child : children_) child->InvalidateAll();
}

void CXFormNode::InvalidateLocal() {
  localFlags_ &= static_cast<uint16_t>(~kMatrixValid);
  if (worldFlags_ & kValidBits) InvalidateWorld();
}

// ---------------------------------------------------------------- animation data

void CXFormNode::SetFrameSnap(uint8_t snap, bool recursive) {
  if (keyTrack_ != nullptr) keyTrack_->SetSnapToFrame(snap);
  if (!recursive) return;
  for (CXFormNode* child : children_) child->SetFrameSnap(snap, true);
}

bool CXFormNode::IsAnimated() const {
  if (keyTrack_ != nullptr || stack_.GetCurrentSequence() != nullptr) return true;
  return std::any_of(children_.begin(), children_.end(), [](const CXFormNode* child) { return child->IsAnimated(); });
}

// ---------------------------------------------------------------- operand stack

void CXFormNode::AddOwnedOp(CXFormControlOp* operation) { stack_.OwnedOps().emplace_back(operation); }

// The top of layer layerId: directly below the marker that closes it, or the
// very top. Layers that are not found put the operand at the top of layer -1.
int CXFormNode::FindInsertionPoint(int layerId) const {
  // In [A, M5, B, M7, C], where M5 opens layer 5 and M7 opens layer 7, layer 5 yields 3: M7 lowers
  // insertion to 3, then M5 stops the scan. Layer -1 passes both markers and yields 1.
  const auto& operands = stack_.Operands();
  int insertion = static_cast<int>(operands.size());
  for (int i = insertion - 1; i >= 0; --i) {
    if (!IsMarker(operands[i])) continue;
    if (static_cast<const CMarkerOperation*>(operands[i].operation)->OpensLayer(layerId)) break;
    insertion = i;
  }
  return insertion;
}

// The free operands below index become its inputs, nearest first.
void CXFormNode::LinkInputs(int index) {
  // FindInputOperand numbers inputs in this same direction, so the closest free operand becomes
  // input 0. With too few free operands the remaining inputs stay missing.
  auto& operands = stack_.Operands();
  CXFormControlOp* operation = operands[index].operation;
  uint32_t linked = 0;
  for (int i = index - 1; i >= 0 && linked < operation->GetInputCount(); --i) {
    if (operands[i].consumer != nullptr) continue;
    operands[i].consumer = operation;
    ++linked;
  }
}

// Removes the free trees below index within its layer; returns index moved
// down past the removals.
int CXFormNode::RemoveReplaced(int index) {
  // Consumed operands are stepped over, as they go or stay with their consumer. In [A, B, Blend,
  // P], with A and B feeding a free Blend and index 3 for P, RemoveOperand(2) takes three, so
  // index becomes 0 and i becomes -1.
  auto& operands = stack_.Operands();
  int i = index - 1;
  while (i >= 0 && !IsMarker(operands[i])) {
    if (operands[i].consumer != nullptr) {
      --i;
      continue;
    }
    const int removed = RemoveOperand(i);
    index -= removed;
    i -= removed;
  }
  return index;
}

int CXFormNode::PushOperand(CXFormControlOp* operation, int layerId, bool removeReplaced, bool recursive) {
  if (HasValidBits()) InvalidateAll();
  auto& operands = stack_.Operands();
  const int insertion = FindInsertionPoint(layerId);
  // If a marker closes the layer, it consumes the new top in place of the old one.
  CXFormControlOp* consumer = insertion < static_cast<int>(operands.size()) ? operands[insertion].operation : nullptr;
  // The old top must be free again, so that LinkInputs can give it to the new operation. Linking
  // precedes removal because RemoveReplaced spares operands that have a consumer.
  if (insertion > 0) operands[insertion - 1].consumer = nullptr;
  operands.insert(operands.begin() + insertion, XFormOperand{operation, consumer});
  // There is one entry per operand, and RemoveOperand takes out one, so an operation pushed twice
  // on a node stays listed until both are gone.
  operation->DrivenNodes().push_back(this);
  LinkInputs(insertion);
  const int index = removeReplaced ? RemoveReplaced(insertion) : insertion;

  const int count = static_cast<int>(operands.size());
  if (count > kOperandWarningCount) DebugPrintf("Warning: Node Operand Count is getting high! (%d)\n", count);

  if (recursive) {
    if (parent_ == nullptr) operation->SetDrivesWholeSubtree(true);
    for (CXFormNode* child : children_) {
      if (!child->IsAnimationRoot()) child->PushOperand(operation, layerId, removeReplaced, true);
    }
  }
  return index;
}

// In [old, play, blend], with both lower operands consumed by blend at index 2, n = 0 finds index
// 1 and n = 1 finds index 0.
int CXFormNode::FindInputOperand(int index, int n) const {
  const auto& operands = stack_.Operands();
  const CXFormControlOp* operation = operands[index].operation;
  int remaining = n;
  for (int i = index - 1; i >= 0; --i) {
    if (operands[i].consumer != operation) continue;
    if (remaining == 0) return i;
    --remaining;
  }
  return -1;
}

int CXFormNode::FindOperandOf(const CXFormControlOp* operation) const {
  const auto& operands = stack_.Operands();
  for (size_t i = 0; i < operands.size(); ++i) {
    if (operands[i].operation == operation) return static_cast<int>(i);
  }
  return -1;
}

void CXFormNode::EvaluateInput(COrientation& out, int index, int n) {
  const int input = FindInputOperand(index, n);
  // A missing input leaves out untouched, so its earlier content stands.
  if (input >= 0) stack_.Operands()[input].operation->Evaluate(out, *this, input);
}

float CXFormNode::EvaluateInputWeight(int index, int n) {
  const int input = FindInputOperand(index, n);
  if (input < 0) return 1.0f;
  return stack_.Operands()[input].operation->Weight(*this, input);
}

int CXFormNode::RemoveOperand(int index) {
  auto& operands = stack_.Operands();
  CXFormControlOp* operation = operands[index].operation;
  int removed = 0;
  // The deepest input goes first: removing input 0 would renumber input 1 to 0, and the next
  // lookup would miss it. Removed operands lie below index, hence the shift.
  for (int n = static_cast<int>(operation->GetInputCount()) - 1; n >= 0; --n) {
    const int input = FindInputOperand(index, n);
    if (input < 0) continue;
    const int count = RemoveOperand(input);
    index -= count;
    removed += count;
  }
  auto& driven = operation->DrivenNodes();
  const auto entry = std::find(driven.begin(), driven.end(), this);
  if (entry != driven.end()) driven.erase(entry);
  operands.erase(operands.begin() + index);
  InvalidateLocal();
  return 1 + removed;
}

// Collapses a blend onto one input. With [old, play, blend] and keptInput 0, old is removed, index
// drops from 2 to 1, play takes over the blend's consumer, and [play] remains. nodeSlot must be
// this node's position in the blend's DrivenNodes.
void CXFormNode::RemoveBlendOperand(int index, int keptInput, size_t nodeSlot) {
  auto& operands = stack_.Operands();
  CXFormControlOp* blend = operands[index].operation;
  for (int n = static_cast<int>(blend->GetInputCount()) - 1; n >= 0; --n) {
    if (n == keptInput) continue;
    const int input = FindInputOperand(index, n);
    if (input >= 0) index -= RemoveOperand(input);
  }
  if (index > 0) operands[index - 1].consumer = operands[index].consumer;
  auto& driven = blend->DrivenNodes();
  if (nodeSlot < driven.size()) driven.erase(driven.begin() + static_cast<std::ptrdiff_t>(nodeSlot));
  operands.erase(operands.begin() + index);
  InvalidateLocal();
}

void CXFormNode::ClearOperands(bool recursive) {
  while (stack_.GetTopIndex() >= 0) RemoveOperand(stack_.GetTopIndex());
  if (!recursive) return;
  for (CXFormNode* child : children_) child->ClearOperands(true);
}

void CXFormNode::UpdateOps(float dt) {
  auto& owned = stack_.OwnedOps();
  for (size_t i = 0; i < owned.size();) {
    // Update runs before the check, so an operation that releases its last node there is deleted
    // in the same pass. The next one then moves into slot i, so i stays.
    owned[i]->Update(dt);
    if (owned[i]->DrivenNodes().empty()) {
      owned.erase(owned.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

// ---------------------------------------------------------------- sequences

void CXFormNode::PlayKeySequence(const AnimSequence* sequence, float startTime, float blendTime, bool recursive,
                                 float rate) {
  CXFormNode* root = GetRoot();
  auto* play = new CKeySequenceXForm();
  root->AddOwnedOp(play);
  play->Start(sequence, startTime, rate);
  CXFormAutoBlendOperation* blend = nullptr;
  if (blendTime > 0.0f) {
    blend = new CXFormAutoBlendOperation(blendTime, {0.0f, 1.0f});
    root->AddOwnedOp(blend);
  }

  bool skippedRoot = false;
  std::vector<CXFormNode*> walk{this};
  while (!walk.empty()) {
    CXFormNode* node = walk.back();
    walk.pop_back();
    if (node != this && node->IsAnimationRoot()) {
      skippedRoot = true;
      continue;
    }
    const auto& operands = node->stack_.Operands();
    // This is decided before play is pushed, which would make the stack non-empty. A marker at the
    // bottom means layer -1 holds nothing to blend from.
    const bool blends =
        blend != nullptr && node->keyTrack_ != nullptr && !operands.empty() && !IsMarker(operands.front());
    node->PushOperand(play, -1, !blends, false);
    // Pushing the blend after play makes play its input 0, with the old top next in line. A blend
    // that lands on no node is deleted by the root's next UpdateOps.
    if (blends) node->PushOperand(blend, -1, false, false);
    if (recursive) walk.insert(walk.end(), node->children_.begin(), node->children_.end());
  }

  play->SetDrivesWholeSubtree(!skippedRoot);
  if (blend != nullptr) {
    // The blend may sit on only some nodes; one recursive invalidation covers
    // them only when this node is the first of them.
    const auto& driven = blend->DrivenNodes();
    blend->SetDrivesWholeSubtree(!skippedRoot && !driven.empty() && driven.front() == this);
  }
}

// Unlike PlayKeySequence, this walk also enters animation roots, and it removes nothing from the
// stacks.
void CXFormNode::PushMarker(uint32_t markerId, bool recursive, int layerId) {
  auto* marker = new CMarkerOperation(markerId);
  GetRoot()->AddOwnedOp(marker);
  std::vector<CXFormNode*> walk{this};
  while (!walk.empty()) {
    CXFormNode* node = walk.back();
    walk.pop_back();
    node->PushOperand(marker, layerId, false, false);
    if (recursive) walk.insert(walk.end(), node->children_.begin(), node->children_.end());
  }
}
