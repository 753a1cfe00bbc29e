#pragma once
// Base of the animation operations that sit on the operand stacks of transform
// nodes. One operation can drive many nodes (a sequence started on a character
// drives every node of its subtree); it keeps one entry in its driven-node list
// for each operand it has on any node.
#include <cstddef>
#include <cstdint>
#include <vector>

class COrientation;
class CXFormNode;

class CXFormControlOp {
 public:
  enum Kind : uint32_t { kMarker = 0, kKeySequence = 3, kAutoBlend = 5 };

  CXFormControlOp(uint32_t kind, uint32_t inputCount) : kind_(kind), inputCount_(inputCount) {}
  CXFormControlOp(const CXFormControlOp&) = delete;
  CXFormControlOp& operator=(const CXFormControlOp&) = delete;

  virtual const char* GetName() const;
  // Writes the operation's output for the operand at operandIndex of node.
  virtual void Evaluate(COrientation& out, CXFormNode& node, int operandIndex) = 0;
  virtual float Weight(CXFormNode& node, int operandIndex) = 0;
  virtual void Update(float dt);
  // Removes every operand of this operation from the nodes it still drives.
  virtual ~CXFormControlOp();

  uint32_t GetKind() const { return kind_; }
  uint32_t GetInputCount() const { return inputCount_; }
  bool DrivesWholeSubtree() const { return drivesWholeSubtree_ != 0; }
  void SetDrivesWholeSubtree(bool whole) { drivesWholeSubtree_ = whole ? 1 : 0; }
  std::vector<CXFormNode*>& DrivenNodes() { return drivenNodes_; }
  const std::vector<CXFormNode*>& DrivenNodes() const { return drivenNodes_; }

  // Marks the matrices of every driven node stale.
  void InvalidateNodes();

 protected:
  // Operation names are only used for debug output, so they share one buffer.
  static constexpr size_t kNameBufferSize = 128;
  static char* SharedNameBuffer();

 private:
  uint32_t kind_;
  uint32_t inputCount_;
  uint8_t drivesWholeSubtree_ = 0;
  std::vector<CXFormNode*> drivenNodes_;
};
