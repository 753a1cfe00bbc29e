#include "level/3DVectorParamDef.h"

#include <new>

#include "framework/Vector.h"
#include "level/ParamText.h"

void C3DVectorParamDef::ConstructDefault(void* value) const { new (value) TVector(0.0f, 0.0f, 0.0f); }

void C3DVectorParamDef::WriteText(const void* value, std::string& out, uint32_t) const {
  AppendTriple(out, "", *static_cast<const TVector*>(value));
}

void C3DVectorParamDef::ReadText(void* value, const char* text) const {
  float n[3];
  ReadCoordinates(text, n, 3);
  static_cast<TVector*>(value)->Set(n[0], n[1], n[2]);
}
