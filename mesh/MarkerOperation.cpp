/*
 * Forwards the transform and the weight of input 0 unchanged, and formats the marker's name and id
 * into a buffer obtained from SharedNameBuffer.
 */
#include "mesh/MarkerOperation.h"

#include <cstdio>

#include "mesh/XFormNode.h"

const char* CMarkerOperation::GetName() const {
  char* buffer = SharedNameBuffer();
  std::snprintf(buffer, kNameBufferSize, "<<< MARKER >>> id = %d", static_cast<int>(markerId_));
  return buffer;
}

void CMarkerOperation::Evaluate(COrientation& out, CXFormNode& node, int operandIndex) {
  node.EvaluateInput(out, operandIndex, 0);
}

float CMarkerOperation::Weight(CXFormNode& node, int operandIndex) { return node.EvaluateInputWeight(operandIndex, 0); }
