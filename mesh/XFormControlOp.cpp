/*
 * Keeps an operation and the nodes it drives in step: the destructor takes its operands off them,
 * and InvalidateNodes marks them stale.
 */
#include "mesh/XFormControlOp.h"

#include "mesh/XFormNode.h"

const char* CXFormControlOp::GetName() const { return "Unknown Op"; }

void CXFormControlOp::Update(float) {}

CXFormControlOp::~CXFormControlOp() {
  while (!drivenNodes_.empty()) {
    CXFormNode* node = drivenNodes_.front();
    const int index = node->FindOperandOf(this);
    if (index >= 0) {
      // The list shrinks on both paths, which ends the loop.
      node->RemoveOperand(index);  // erases this node's entry too
    } else {
      drivenNodes_.erase(drivenNodes_.begin());
    }
  }
}

void CXFormControlOp::InvalidateNodes() {
  // The first driven node stands for the whole subtree here.
  if (drivesWholeSubtree_ && !drivenNodes_.empty()) {
    drivenNodes_.front()->InvalidateAll();
    return;
  }
  for (CXFormNode* node : drivenNodes_) node->InvalidateLocal();
}

char* CXFormControlOp::SharedNameBuffer() {
  static char buffer[kNameBufferSize];
  return buffer;
}
