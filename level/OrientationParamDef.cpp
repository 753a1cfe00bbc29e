#include "level/OrientationParamDef.h"

#include <new>

#include "framework/Orientation.h"
#include "level/ParamText.h"

static_assert(sizeof(COrientation) == 48, "an orientation value is twelve floats");

void COrientationParamDef::ConstructDefault(void* value) const {
  COrientation* frame = new (value) COrientation();
  frame->SetIdentity();
}

void COrientationParamDef::WriteText(const void* value, std::string& out, uint32_t) const {
  const COrientation& frame = *static_cast<const COrientation*>(value);
  for (int row = 0; row < 3; ++row) AppendTriple(out, row == 0 ? "" : ", ", frame.matrix.GetRow(row));
  AppendTriple(out, ", ", frame.position);
}

void COrientationParamDef::ReadText(void* value, const char* text) const {
  float n[12];
  ReadCoordinates(text, n, 12);
  COrientation& frame = *static_cast<COrientation*>(value);
  for (int i = 0; i < 9; ++i) frame.matrix.m[i] = n[i];
  frame.position.Set(n[9], n[10], n[11]);
}

void COrientationParamDef::GetDisplayText(const void* value, std::string& out) const {
  const COrientation& frame = *static_cast<const COrientation*>(value);
  AppendTriple(out, "P", frame.position);
  AppendTriple(out, ", F", frame.matrix.GetRow(0));
}
