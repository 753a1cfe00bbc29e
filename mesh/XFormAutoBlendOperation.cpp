/*
 * Fades a node's operand from an older input to a newer one along a curve of weights. Update
 * advances the time and marks the driven nodes stale, Evaluate and Weight mix the two inputs by
 * the current factor, and Finish removes the blend once it has settled on one input.
 */
#include "mesh/XFormAutoBlendOperation.h"

#include <cmath>
#include <utility>

#include "mesh/XFormNode.h"

// A zero blend time stores 0 as its inverse, which keeps the product in GetBlendFactor finite.
CXFormAutoBlendOperation::CXFormAutoBlendOperation(float blendTime, std::vector<float> weights)
    : CXFormControlOp(kAutoBlend, 2),
      blendTime_(blendTime),
      inverseBlendTime_(blendTime != 0.0f ? 1.0f / blendTime : 0.0f),
      weights_(std::move(weights)) {}

const char* CXFormAutoBlendOperation::GetName() const { return "Auto Blend XForm"; }

float CXFormAutoBlendOperation::GetBlendFactor() const {
  // Without weights there is nothing to fade between: the new input holds.
  if (weights_.empty()) return 1.0f;
  // The weights are spread evenly over the blend time. With 0, 0.2, 1 over 2 seconds, 1.5 seconds
  // give x = 2 * 1.5 * 0.5 = 1.5, so 0.2 + 0.8 * 0.5 = 0.6.
  const float last = static_cast<float>(weights_.size() - 1);
  const float x = last * elapsed_ * inverseBlendTime_;
  if (x >= last) return weights_.back();
  if (x <= 0.0f) return weights_.front();
  const float whole = std::floor(x);
  const size_t i = static_cast<size_t>(whole);
  // x is below last here, so i + 1 is a valid index.
  return weights_[i] + (weights_[i + 1] - weights_[i]) * (x - whole);
}

void CXFormAutoBlendOperation::Evaluate(COrientation& out, CXFormNode& node, int operandIndex) {
  const float f = GetBlendFactor();
  // At either end only the input that counts is evaluated.
  if (f == 0.0f) {
    node.EvaluateInput(out, operandIndex, 1);
    return;
  }
  if (f == 1.0f) {
    node.EvaluateInput(out, operandIndex, 0);
    return;
  }
  COrientation from;
  COrientation to;
  node.EvaluateInput(from, operandIndex, 1);
  node.EvaluateInput(to, operandIndex, 0);
  out.Interpolate(from, to, f);
}

float CXFormAutoBlendOperation::Weight(CXFormNode& node, int operandIndex) {
  const float from = node.EvaluateInputWeight(operandIndex, 1);
  const float to = node.EvaluateInputWeight(operandIndex, 0);
  return from + (to - from) * GetBlendFactor();
}

void CXFormAutoBlendOperation::Update(float dt) {
  elapsed_ += dt;
  InvalidateNodes();
  if (elapsed_ < blendTime_) return;
  // A curve ending between 0 and 1 keeps the blend in place, since both inputs still contribute.
  const float f = GetBlendFactor();
  if (f == 0.0f) {
    Finish(1);
  } else if (f == 1.0f) {
    Finish(0);
  }
}

// Takes the blend off every node, keeping input keptInput in its place. The
// owner's next UpdateOps deletes the blend, and the dropped operations once
// they drive nothing.
void CXFormAutoBlendOperation::Finish(int keptInput) {
  while (!DrivenNodes().empty()) {
    const size_t slot = DrivenNodes().size() - 1;
    CXFormNode* node = DrivenNodes()[slot];
    const int index = node->FindOperandOf(this);
    // Stops here, as the list would not shrink and the loop would not end.
    if (index < 0) return;
    node->RemoveBlendOperand(index, keptInput, slot);
  }
}
