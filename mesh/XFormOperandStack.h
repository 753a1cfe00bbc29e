#pragma once
// The animation state of one transform node: the operations the node owns and
// its stack of operands, read bottom (index 0) to top. Markers split the stack
// into layers; the layer below the first marker has the id -1.
#include <memory>
#include <vector>

#include "mesh/XFormControlOp.h"

struct AnimSequence;
class CKeySequenceXForm;

// One entry of the stack: the operation and the operation that takes it as an
// input (null when the operand is free).
struct XFormOperand {
  CXFormControlOp* operation = nullptr;
  CXFormControlOp* consumer = nullptr;
};

class XFormOperandStack {
 public:
  std::vector<std::unique_ptr<CXFormControlOp>>& OwnedOps() { return ownedOps_; }
  const std::vector<std::unique_ptr<CXFormControlOp>>& OwnedOps() const { return ownedOps_; }
  std::vector<XFormOperand>& Operands() { return operands_; }
  const std::vector<XFormOperand>& Operands() const { return operands_; }

  // End (exclusive) of layer layerId: the index of the marker that closes it,
  // or the operand count.
  int FindLayerTop(int layerId) const;
  int GetTopIndex() const { return static_cast<int>(operands_.size()) - 1; }

  // The topmost key sequence of the bottom layer.
  CKeySequenceXForm* GetCurrentKeySequence() const;
  // The topmost key sequence below the top operand, whatever its layer.
  CKeySequenceXForm* GetPreviousKeySequence() const;
  const AnimSequence* GetCurrentSequence() const;
  float GetCurrentTime() const;
  void SetCurrentTime(float time);
  float GetCurrentDuration() const;
  bool IsSequenceFinished() const;
  float GetEventWeight(uint32_t eventId) const;

 private:
  std::vector<std::unique_ptr<CXFormControlOp>> ownedOps_;
  std::vector<XFormOperand> operands_;
};
