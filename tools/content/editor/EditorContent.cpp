#include "tools/content/editor/EditorContent.h"

#include <cstdio>

#include "tools/content/frontend/CaptionCanvas.h"
#include "tools/content/frontend/ShellScene.h"
#include "tools/content/output/ContentOutput.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kLayout = "tools/content/editor/scenes/ParamEdit.scene";
constexpr const char* kSceneMesh = "ui/ParamEdit/ParamEdit.mesh";

bool Fail(const std::string& message) {
  std::fprintf(stderr, "editor content: %s\n", message.c_str());
  return false;
}

}  // namespace

bool WriteEditorContent(const fs::path& sourceRoot, const fs::path& dataRoot, std::vector<std::string>& written) {
  std::string text;
  if (!ReadSourceText(sourceRoot / kLayout, text)) return false;
  // The captions are set in the faces the front end's module copied.
  if (RegisterCaptionFaces((dataRoot / "fonts").string()) == 0) return Fail("no TrueType face to draw with");
  std::vector<std::string> errors;
  const std::vector<SceneElementLine> elements = ParseSceneLayout(text, errors);
  ContentOutput out(dataRoot, written);
  bool ok = true;
  for (const std::string& error : errors) ok = Fail(std::string("ParamEdit.scene ") + error);
  // The backdrop lies under the file controls only: the level shows around the panels.
  const SceneBackdrop backdrop{0, 356, 640, 124, false};
  for (const SceneFile& file : BuildSceneFiles(kSceneMesh, elements, backdrop)) ok = out.Bytes(file.path, file.bytes) && ok;
  return ok;
}
