/*
 * Turns text lists into button sound files. Each .txt file in the source folder is parsed line by
 * line into a tree of containers and buttons, which is then encoded and stored under the path the
 * list itself names. While a list is read, the sound settings act as running state: a button takes
 * the values in force at its line. One bad line rejects its whole list, but the other lists are
 * still written.
 */
#include "tools/content/shellsounds/ShellSoundContent.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "tools/ButtonSoundWriter.h"
#include "tools/content/output/ContentOutput.h"

namespace {

struct ButtonSounds {
  std::string select, hover, unhover, deselect;
};

std::string_view Trimmed(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) return {};
  // The last position is inclusive, hence the + 1: for "  ab " start is 2 and the last is 3,
  // giving length 2.
  return text.substr(start, text.find_last_not_of(" \t\r") - start + 1);
}

// The record of the named element in the list, made when it is not there yet.
UISoundRecord& RecordIn(std::vector<UISoundRecord>& list, std::string_view name, uint8_t kind) {
  // The match is by name alone, so the record found may be of another kind; AddButton checks that.
  // The returned reference holds only until this list grows.
  auto found = std::find_if(list.begin(), list.end(), [&](const UISoundRecord& r) { return r.name == name; });
  if (found != list.end()) return *found;
  UISoundRecord& made = list.emplace_back();
  made.kind = kind;
  made.name = std::string(name);
  return made;
}

// Walks the path one slash at a time. "menu/main/ok" finds or makes the containers "menu" and
// "main", then the button "ok" among the children of "main". A path given twice keeps one record,
// with the later sounds.
bool AddButton(std::vector<UISoundRecord>& top, std::string_view path, const ButtonSounds& sounds) {
  std::vector<UISoundRecord>* list = &top;
  for (size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/')) {
    UISoundRecord& container = RecordIn(*list, path.substr(0, slash), kUISoundContainer);
    // A name already used for a button cannot hold children, and a leading or doubled slash would
    // make a container without a name.
    if (container.kind != kUISoundContainer || slash == 0) return false;
    list = &container.children;
    path.remove_prefix(slash + 1);
  }
  // Reached with nothing left when the path ends in a slash.
  if (path.empty()) return false;
  UISoundRecord& button = RecordIn(*list, path, kUISoundButton);
  if (button.kind != kUISoundButton) return false;
  button.selectSound = sounds.select;
  button.hoverSound = sounds.hover;
  button.unhoverSound = sounds.unhover;
  button.deselectSound = sounds.deselect;
  return true;
}

}  // namespace

bool ParseShellSoundList(std::string_view text, ShellSoundList& out) {
  out = {};
  ButtonSounds sounds;
  const std::pair<const char*, std::string*> settings[] = {{"file", &out.file},
                                                           {"select", &sounds.select},
                                                           {"hover", &sounds.hover},
                                                           {"unhover", &sounds.unhover},
                                                           {"deselect", &sounds.deselect}};
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = Trimmed(text.substr(0, end));
    // The last line may lack its newline; the limit keeps remove_prefix within the text.
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.empty() || line.front() == '#') continue;
    const size_t blank = line.find(' ');
    const std::string_view word = line.substr(0, blank);
    auto setting = std::find_if(std::begin(settings), std::end(settings), [&](const auto& s) { return word == s.first; });
    // A setting needs a value after a space. The word "hover" alone is taken as the path of a
    // button, and any other line with a space in it is refused.
    if (setting != std::end(settings) && blank != std::string_view::npos) {
      *setting->second = std::string(Trimmed(line.substr(blank)));
    } else if (blank != std::string_view::npos || !AddButton(out.records, line, sounds)) {
      std::fprintf(stderr, "shell sounds: cannot take '%.*s'\n", static_cast<int>(line.size()), line.data());
      return false;
    }
  }
  // The file setting is the output path, so a list without it cannot be stored.
  return !out.file.empty();
}

bool WriteShellSoundContent(const std::filesystem::path& sources, const std::filesystem::path& dataRoot,
                            std::vector<std::string>& written) {
  std::error_code error;
  std::vector<std::filesystem::path> lists;
  for (const auto& entry : std::filesystem::directory_iterator(sources, error)) {
    if (entry.path().extension() == ".txt") lists.push_back(entry.path());
  }
  // Directory iteration has no fixed order; sorting keeps the order of the written names the same
  // between runs.
  std::sort(lists.begin(), lists.end());
  ContentOutput out(dataRoot, written);
  // A folder that cannot be read and one without lists both count as failure.
  bool ok = !error && !lists.empty();
  for (const std::filesystem::path& path : lists) {
    std::string text;
    ShellSoundList list;
    if (!ReadSourceText(path, text) || !ParseShellSoundList(text, list)) {
      ok = false;
      continue;
    }
    ok = out.Bytes(list.file, WriteButtonSoundFile(list.records)) && ok;
  }
  return ok;
}
