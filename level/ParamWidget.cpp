#include "level/ParamWidget.h"

namespace {
ParamEditorSceneMaker& SceneMaker() {
  static ParamEditorSceneMaker maker;
  return maker;
}
}  // namespace

void InstallParamEditorSceneMaker(ParamEditorSceneMaker maker) { SceneMaker() = std::move(maker); }

std::unique_ptr<ParamEditorScene> MakeParamEditorScene() {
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

void ShowWidget(ParamWidget* widget, bool visible) {
  if (widget != nullptr) widget->SetVisible(visible);
}

ParamWidget* BindSingleValue(ParamWidget& panel, bool digitsOnly, const std::string& text) {
  panel.SetDigitsOnly(digitsOnly);
  WriteWidget(&panel, text);
  return &panel;
}
