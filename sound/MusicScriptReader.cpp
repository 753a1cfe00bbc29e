// Music script format ("Keelmara.spt"), one statement a line:
//
//   # a comment, to the end of the line (also after a statement)
//   var NAME VALUE        a numeric variable and its starting value
//   routine NAME          a routine; its steps follow, one a line, up to
//   end                   the end line
//
// Steps inside a routine:
//
//   play SEGMENT [loop]   stops the playing segment and starts the Ogg Vorbis
//                         file SEGMENT (a relative path inside the script's
//                         folder), once or looping
//   stop                  stops the music
//   volume NAME           sets the music's volume to the variable's value, in
//                         hundredths of a decibel (-10000 silent ... 0 full)
//   set NAME VALUE        sets a variable
//
// Any step may be guarded: "when NAME VALUE STEP ..." runs the step only while
// the variable holds VALUE (for choosing a segment by "port_location").
//
// Names are letters, digits and underscores, at most 64 characters, and are
// matched exactly. Values are decimal 32-bit integers. Variables are declared
// before a step uses them. A name may not be declared twice, routines do not
// nest, and every routine is closed. Segment names are letters, digits, "_",
// "-", "." and "/" and may not leave the folder. At most 256 routines, 256
// variables and 64 steps a routine; the text is at most 64 KB.
#include "sound/MusicScriptReader.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "framework/ByteReader.h"
#include "framework/FileUtils.h"
#include "platform/Path.h"

namespace {

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsName(const std::string& word) {
  if (word.empty() || word.size() > kMaxMusicNameLength) return false;
  for (char c : word) {
    if (!IsNameChar(c)) return false;
  }
  return true;
}

bool IsSegmentName(const std::string& word) {
  if (word.empty() || word.size() > 255) return false;
  for (char c : word) {
    if (!IsNameChar(c) && c != '-' && c != '.' && c != '/') return false;
  }
  return platform::IsConfinedPath(word);
}

bool ParseValue(const std::string& word, int32_t& value) {
  if (word.empty() || word.size() > 11) return false;
  char* end = nullptr;
  errno = 0;
  const long parsed = std::strtol(word.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) return false;
  value = static_cast<int32_t>(parsed);
  return true;
}

// The next line's words, comment cut off; false at the end of the text.
bool NextLine(ByteReader& reader, std::vector<std::string>& words) {
  if (reader.AtEnd()) return false;
  words.clear();
  std::string line;
  while (!reader.AtEnd()) {
    const char c = static_cast<char>(reader.U8());
    if (c == '\n') break;
    line.push_back(c);
  }
  const size_t comment = line.find('#');
  if (comment != std::string::npos) line.resize(comment);
  std::istringstream stream(line);
  for (std::string word; stream >> word;) words.push_back(word);
  return true;
}

class ScriptParser {
 public:
  explicit ScriptParser(MusicScriptData& out) : out_(out) {}

  bool Line(const std::vector<std::string>& words) {
    ++line_;
    if (words.empty()) return true;
    if (routine_) {
      if (words[0] == "end" && words.size() == 1) {
        routine_ = nullptr;
        return true;
      }
      return Step(words);
    }
    if (words[0] == "var") return Variable(words);
    if (words[0] == "routine" && words.size() == 2) return Routine(words[1]);
    return Fail("Unknown statement");
  }

  bool Finish() {
    if (routine_) return Fail("Routine without end");
    return true;
  }

 private:
  bool Fail(const char* what) {
    DebugPrintf("CMusicScript: %s on line %d\n", what, line_);
    return false;
  }

  bool Variable(const std::vector<std::string>& words) {
    MusicScriptVariable variable;
    if (words.size() != 3 || !IsName(words[1]) || !ParseValue(words[2], variable.initial)) {
      return Fail("Bad variable");
    }
    if (out_.FindVariable(words[1]) >= 0) return Fail("Variable declared twice");
    if (out_.variables.size() >= kMaxMusicScriptNames) return Fail("Too many variables");
    variable.name = words[1];
    out_.variables.push_back(variable);
    return true;
  }

  bool Routine(const std::string& name) {
    if (!IsName(name)) return Fail("Bad routine name");
    if (out_.FindRoutine(name)) return Fail("Routine declared twice");
    if (out_.routines.size() >= kMaxMusicScriptNames) return Fail("Too many routines");
    out_.routines.push_back({name, {}});
    routine_ = &out_.routines.back();
    return true;
  }

  bool VariableWord(const std::string& word, int32_t& index) {
    index = IsName(word) ? out_.FindVariable(word) : -1;
    return index >= 0;
  }

  bool Step(std::vector<std::string> words) {
    MusicScriptStep step;
    if (words[0] == "when") {
      if (words.size() < 4 || !VariableWord(words[1], step.guardVariable) || !ParseValue(words[2], step.guardValue)) {
        return Fail("Bad guard");
      }
      words.erase(words.begin(), words.begin() + 3);
    }
    const std::string& verb = words[0];
    bool ok = false;
    if (verb == "play") {
      step.kind = MusicStepKind::kPlay;
      ok = (words.size() == 2 || (words.size() == 3 && words[2] == "loop")) && IsSegmentName(words[1]);
      if (ok) {
        step.segment = words[1];
        step.loop = words.size() == 3;
      }
    } else if (verb == "stop") {
      step.kind = MusicStepKind::kStop;
      ok = words.size() == 1;
    } else if (verb == "volume") {
      step.kind = MusicStepKind::kVolume;
      ok = words.size() == 2 && VariableWord(words[1], step.variable);
    } else if (verb == "set") {
      step.kind = MusicStepKind::kSet;
      ok = words.size() == 3 && VariableWord(words[1], step.variable) && ParseValue(words[2], step.value);
    }
    if (!ok) return Fail("Bad step");
    if (routine_->steps.size() >= kMaxMusicRoutineSteps) return Fail("Too many steps");
    routine_->steps.push_back(step);
    return true;
  }

  MusicScriptData& out_;
  MusicScriptRoutine* routine_ = nullptr;
  int line_ = 0;
};

}  // namespace

int32_t MusicScriptData::FindVariable(const std::string& name) const {
  for (size_t i = 0; i < variables.size(); ++i) {
    if (variables[i].name == name) return static_cast<int32_t>(i);
  }
  return -1;
}

const MusicScriptRoutine* MusicScriptData::FindRoutine(const std::string& name) const {
  for (const MusicScriptRoutine& routine : routines) {
    if (routine.name == name) return &routine;
  }
  return nullptr;
}

bool ReadMusicScript(const char* text, size_t size, MusicScriptData& out) {
  out = MusicScriptData();
  if (!text || size > kMaxMusicScriptBytes) {
    DebugPrintf("CMusicScript: Script text missing or too long\n");
    return false;
  }
  MusicScriptData parsed;
  ScriptParser parser(parsed);
  ByteReader reader(text, size);
  std::vector<std::string> words;
  while (NextLine(reader, words)) {
    if (!parser.Line(words)) return false;
  }
  if (!parser.Finish()) return false;
  out = std::move(parsed);
  return true;
}
