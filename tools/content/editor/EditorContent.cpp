#include "tools/content/editor/EditorContent.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "tools/content/frontend/CaptionCanvas.h"
#include "tools/content/frontend/ShellScene.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kLayout = "tools/content/editor/scenes/ParamEdit.scene";
constexpr const char* kSceneMesh = "ui/ParamEdit/ParamEdit.mesh";

bool Fail(const std::string& message) {
  std::fprintf(stderr, "editor content: %s\n", message.c_str());
  return false;
}

bool WriteFile(const fs::path& dataRoot, const SceneFile& file, std::vector<std::string>& written) {
  const fs::path path = dataRoot / file.path;
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
  out.close();
  if (!out) return Fail("cannot write " + path.string());
  written.push_back(file.path);
  return true;
}

}  // namespace

bool WriteEditorContent(const fs::path& sourceRoot, const fs::path& dataRoot, std::vector<std::string>& written) {
  std::ifstream in(sourceRoot / kLayout, std::ios::binary);
  if (!in) return Fail(std::string("missing layout ") + kLayout);
  std::stringstream text;
  text << in.rdbuf();
  // The captions are set in the faces the front end's module copied.
  if (RegisterCaptionFaces((dataRoot / "fonts").string()) == 0) return Fail("no TrueType face to draw with");
  std::vector<std::string> errors;
  const std::vector<SceneElementLine> elements = ParseSceneLayout(text.str(), errors);
  bool ok = true;
  for (const std::string& error : errors) ok = Fail(std::string("ParamEdit.scene ") + error);
  // The backdrop lies under the file controls only: the level shows around the panels.
  const SceneBackdrop backdrop{0, 356, 640, 124, false};
  for (const SceneFile& file : BuildSceneFiles(kSceneMesh, elements, backdrop)) ok = WriteFile(dataRoot, file, written) && ok;
  return ok;
}
