#include "level/BoxParamDef.h"

#include <new>

#include "framework/Box.h"
#include "level/ParamText.h"

static_assert(sizeof(TBox) == 24, "a box value is six floats");

void CBoxParamDef::ConstructDefault(void* value) const {
  new (value) TBox(TVector(-0.5f, -0.5f, -0.5f), TVector(0.5f, 0.5f, 0.5f));
}

void CBoxParamDef::WriteText(const void* value, std::string& out, uint32_t) const {
  const TBox& box = *static_cast<const TBox*>(value);
  AppendTriple(out, "", box.min);
  AppendTriple(out, ", ", box.max);
}

void CBoxParamDef::ReadText(void* value, const char* text) const {
  float n[6];
  ReadCoordinates(text, n, 6);
  TBox& box = *static_cast<TBox*>(value);
  box.min.Set(n[0], n[1], n[2]);
  box.max.Set(n[3], n[4], n[5]);
}

void CBoxParamDef::GetDisplayText(const void* value, std::string& out) const {
  const TBox& box = *static_cast<const TBox*>(value);
  const TVector size = box.GetSize();
  AppendTriple(out, "", box.min + size * 0.5f);
  AppendTriple(out, ", Dims", size);
}
