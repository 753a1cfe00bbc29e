#pragma once
// Splits an operand stack into layers: a marker with id M consumes the free
// top of the layer below it, passes that result through and opens layer M.
#include <cstdint>

#include "mesh/XFormControlOp.h"

class CMarkerOperation : public CXFormControlOp {
 public:
  explicit CMarkerOperation(uint32_t markerId) : CXFormControlOp(kMarker, 1), markerId_(markerId) {}

  const char* GetName() const override;
  void Evaluate(COrientation& out, CXFormNode& node, int operandIndex) override;
  float Weight(CXFormNode& node, int operandIndex) override;

  uint32_t GetMarkerId() const { return markerId_; }
  // Layer ids are signed (the bottom layer is -1); marker ids compare as such.
  bool OpensLayer(int layerId) const { return static_cast<int>(markerId_) == layerId; }

 private:
  uint32_t markerId_;
};
