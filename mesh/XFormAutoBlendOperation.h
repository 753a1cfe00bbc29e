#pragma once
// Cross-fades from what played before (input 1) to the operand directly below
// (input 0) over the blend time, then takes itself and the faded-out operands
// off every node it drives.
#include <vector>

#include "mesh/XFormControlOp.h"

class CXFormAutoBlendOperation : public CXFormControlOp {
 public:
  CXFormAutoBlendOperation(float blendTime, std::vector<float> weights);

  const char* GetName() const override;
  void Evaluate(COrientation& out, CXFormNode& node, int operandIndex) override;
  float Weight(CXFormNode& node, int operandIndex) override;
  void Update(float dt) override;

  // The weights interpolated at elapsed / blend time; with the weights 0 and 1
  // the fraction of the blend done, clamped to 0 ... 1.
  float GetBlendFactor() const;
  float GetElapsed() const { return elapsed_; }

 private:
  void Finish(int keptInput);

  float blendTime_;
  float inverseBlendTime_;
  float elapsed_ = 0.0f;
  std::vector<float> weights_;
};
