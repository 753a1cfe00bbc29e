/*
 * Holds the installed scene maker and gives the editor and the kinds' panels helpers for their
 * widgets. The helpers accept null, so a panel that lacks an element can still be used through
 * them.
 */
#include "level/ParamWidget.h"

#include <algorithm>
#include <climits>

namespace {
ParamEditorSceneMaker& SceneMaker() {
  // Built on first use, so a maker can be installed even while other files' static objects are
  // being constructed.
  static ParamEditorSceneMaker maker;
  return maker;
}
}  // namespace

void InstallParamEditorSceneMaker(ParamEditorSceneMaker maker) { SceneMaker() = std::move(maker); }

std::unique_ptr<ParamEditorScene> MakeParamEditorScene() {
  // Calling an empty std::function would throw, so without a maker the answer is null.
  return SceneMaker() ? SceneMaker()() : nullptr;
}

bool IsWidgetSelected(const ParamWidget* widget) { return widget != nullptr && widget->IsSelected(); }

void ResetWidget(ParamWidget* widget) {
  if (widget != nullptr) widget->SetState(kWidgetNormal);
}

bool TakePress(ParamWidget* button) {
  if (!IsWidgetSelected(button)) return false;
  ResetWidget(button);
  return true;
}

void WriteWidget(ParamWidget* widget, const std::string& text) {
  if (widget == nullptr) return;
  widget->ClearText();
  widget->AddLine(text.c_str());
}

std::string FirstLineOf(const ParamWidget* widget) { return widget != nullptr ? widget->GetFirstLine() : std::string(); }

int32_t FirstLineInteger(const ParamWidget* widget) {
  const std::string line = FirstLineOf(widget);
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos) return 0;
  const bool negative = line[at] == '-';
  if (line[at] == '+' || line[at] == '-') ++at;
  // The lowest 32-bit value has no positive 32-bit counterpart, so it is widened before its sign
  // is turned.
  const int64_t most = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
  int64_t magnitude = 0;
  for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at) {
    // Clamping at every digit keeps the sum within 64 bits however long the run is: 99999999999
    // stops at 2147483647.
    magnitude = std::min(magnitude * 10 + (line[at] - '0'), most);
  }
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

void ShowWidget(ParamWidget* widget, bool visible) {
  if (widget != nullptr) widget->SetVisible(visible);
}

ParamWidget* BindSingleValue(ParamWidget& panel, bool digitsOnly, const std::string& text) {
  panel.SetDigitsOnly(digitsOnly);
  WriteWidget(&panel, text);
  return &panel;
}
