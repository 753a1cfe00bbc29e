/*
 * Keeps a text in a malloc block whose pointer is the value, and replaces the whole block on each
 * change. Every path that stores a text goes through CopyText, so free always matches the
 * allocation.
 */
#include "level/StringParamDef.h"

#include <cstdlib>
#include <cstring>

#include "level/ParamText.h"
#include "level/ParamWidget.h"

namespace {
char*& TextOf(void* value) { return *static_cast<char**>(value); }
// A null pointer reads as empty text, which also covers a failed allocation in CopyText.
const char* TextOf(const void* value) {
  const char* text = *static_cast<char* const*>(value);
  return text != nullptr ? text : "";
}

char* CopyText(const char* text) {
  const size_t length = std::strlen(text);
  char* copy = static_cast<char*>(std::malloc(length + 1));
  if (copy != nullptr) std::memcpy(copy, text, length + 1);
  return copy;
}
}  // namespace

// Overwrites the pointer without freeing it, so the slot must be raw or already destroyed.
void CStringParamDef::ConstructDefault(void* value) const { TextOf(value) = CopyText(""); }

void CStringParamDef::Destroy(void* value) const {
  std::free(TextOf(value));
  // Cleared so that a second Destroy or a later ReadText frees null, which does nothing.
  TextOf(value) = nullptr;
}

void CStringParamDef::WriteText(const void* value, std::string& out, uint32_t) const {
  out += '"';
  AppendEscapedText(out, TextOf(value));
  out += '"';
}

void CStringParamDef::ReadText(void* value, const char* text) const {
  // The old block goes before the text is read, so text must not point into this value.
  std::free(TextOf(value));
  TextOf(value) = CopyText(UnescapeText(text).c_str());
}

void CStringParamDef::GetDisplayText(const void* value, std::string& out) const { out += TextOf(value); }

// The panel is a list box; the text is typed into its own text field.
void CStringParamDef::FillEditPanel(void* value) {
  ValueField = BindSingleValue(*Panel, false, TextOf(static_cast<const void*>(value)));
}

bool CStringParamDef::HandleEditInput(void* value, float) {
  const std::string typed = FirstLineOf(ValueField);
  // Unchanged input keeps the block and reports no edit.
  if (typed == TextOf(static_cast<const void*>(value))) return false;
  std::free(TextOf(value));
  TextOf(value) = CopyText(typed.c_str());
  return true;
}
