/*
 * Registers the caption fonts found under the data tree, then builds four art sets in memory and
 * hands each to one ContentOutput. The fonts come first because the art is drawn with text, and
 * nothing is written when none registers.
 */
#include "tools/content/interface/IngameInterfaceContent.h"

#include <cstdio>

#include "tools/content/output/ContentOutput.h"
#include "tools/content/frontend/CaptionCanvas.h"
#include "tools/content/interface/MenubarArt.h"
#include "tools/content/interface/WindowArt.h"

bool WriteIngameInterfaceContent(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                                 std::vector<std::string>& written) {
  (void)sourceRoot;
  ContentOutput out(dataRoot, written);
  // The captions are set in the faces the front end's module put into the data tree.
  if (RegisterCaptionFaces((dataRoot / "fonts").string()) == 0) {
    std::fprintf(stderr, "interface content: no TrueType face to draw with\n");
    return false;
  }
  bool ok = out.Bytes("ui/MENUBAR_2D/Menubar.bin", WriteMenubarArt());
  // The call stands left of && so that it still runs after an earlier set has failed.
  ok = out.Bytes("ui/Trash/Trash.bin", WriteTrashArt()) && ok;
  ok = out.Bytes("ui/INGAME_YESNO2D/yesno.bin", WriteYesNoArt()) && ok;
  return out.Bytes("ui/BUILD2D/Build2D.bin", WriteBuildWindowArt()) && ok;
}
