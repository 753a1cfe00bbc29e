/*
 * Writes a path value as the path's name only and finds the path again by that name through the AI
 * services, so the text never carries the nodes.
 */
#include "level/PathParamDef.h"

#include "framework/TextTokenizer.h"
#include "level/3DPath.h"
#include "level/ParamAIServices.h"

void CPathParamDef::ConstructDefault(void* value) const { *static_cast<C3DPath**>(value) = nullptr; }

void CPathParamDef::WriteText(const void* value, std::string& out, uint32_t) const {
  const C3DPath* path = *static_cast<C3DPath* const*>(value);
  out += path != nullptr ? path->Name : "NULL";
}

void CPathParamDef::ReadText(void* value, const char* text) const {
  C3DPath*& path = *static_cast<C3DPath**>(value);
  // Cleared first, so every early way out leaves no path.
  path = nullptr;
  if (text[0] == '\0' || EqualsNoCase(text, "NULL")) return;
  CParamAIServices* services = GetParamAIServices();
  if (services != nullptr) path = services->LoadPath(text);
}
