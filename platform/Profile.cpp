#include "platform/Profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/DebugSink.h"
#include "platform/Path.h"

namespace platform {
namespace {

// White space as the profile functions trim it, with the old end-of-file mark.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == 0x1A; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

enum class LineKind { kOther, kSection, kKey };

// One line of the file: its text [begin, end) without the line feed, the start
// of the next line, and what it holds.
struct Line {
  size_t begin = 0;
  size_t end = 0;
  size_t next = 0;
  LineKind kind = LineKind::kOther;
  std::string_view name;
  std::string_view value;  // trimmed; empty for a key line without "="
  size_t valueBegin = 0;   // where the trimmed value starts (or would start)
  bool hasEquals = false;
};

Line ParseLine(std::string_view text, size_t begin) {
  Line line;
  line.begin = begin;
  const size_t lineFeed = text.find('\n', begin);
  line.end = lineFeed == std::string_view::npos ? text.size() : lineFeed;
  line.next = lineFeed == std::string_view::npos ? text.size() : lineFeed + 1;
  const std::string_view content = Trim(text.substr(begin, line.end - begin));
  if (content.empty() || content.front() == ';') return line;
  if (content.front() == '[') {
    const size_t close = content.rfind(']');
    if (close != std::string_view::npos) {
      line.kind = LineKind::kSection;
      line.name = Trim(content.substr(1, close - 1));
      return line;
    }
  }
  line.kind = LineKind::kKey;
  const size_t equals = content.find('=');
  line.hasEquals = equals != std::string_view::npos;
  line.name = Trim(content.substr(0, equals));
  const size_t contentBegin = static_cast<size_t>(content.data() - text.data());
  if (line.hasEquals) {
    const std::string_view rest = content.substr(equals + 1);
    line.value = Trim(rest);
    line.valueBegin = line.value.empty() ? contentBegin + content.size()
                                         : static_cast<size_t>(line.value.data() - text.data());
  } else {
    line.valueBegin = contentBegin + content.size();
  }
  return line;
}

std::vector<Line> ParseLines(std::string_view text) {
  std::vector<Line> lines;
  for (size_t at = 0; at < text.size();) {
    lines.push_back(ParseLine(text, at));
    at = lines.back().next;
  }
  return lines;
}

// The lines of one section: its header and the lines up to the next header.
struct SectionRange {
  size_t header = 0;
  size_t first = 0;
  size_t end = 0;
};

std::optional<SectionRange> FindSection(const std::vector<Line>& lines, std::string_view name) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind != LineKind::kSection || !SameName(lines[i].name, name)) continue;
    SectionRange range{i, i + 1, i + 1};
    while (range.end < lines.size() && lines[range.end].kind != LineKind::kSection) ++range.end;
    return range;
  }
  return std::nullopt;
}

std::optional<size_t> FindKey(const std::vector<Line>& lines, const SectionRange& section, std::string_view key) {
  for (size_t i = section.first; i < section.end; ++i) {
    if (lines[i].kind == LineKind::kKey && SameName(lines[i].name, key)) return i;
  }
  return std::nullopt;
}

// One pair of matching quotes around a value is not part of it.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

uint32_t CopyValue(std::string_view value, char* out, uint32_t size) {
  const size_t length = value.size() < size - 1 ? value.size() : size - 1;
  std::memcpy(out, value.data(), length);
  out[length] = '\0';
  return static_cast<uint32_t>(length);
}

// Entries followed by one more NUL; when they do not fit, the list is cut and
// ends with two NULs, and the answer is size - 2.
uint32_t CopyList(const std::vector<std::string_view>& entries, char* out, uint32_t size) {
  std::string list;
  for (std::string_view entry : entries) {
    list.append(entry);
    list.push_back('\0');
  }
  if (list.size() + 1 <= size) {
    std::memcpy(out, list.data(), list.size());
    out[list.size()] = '\0';
    if (list.empty() && size >= 2) out[1] = '\0';
    return static_cast<uint32_t>(list.size());
  }
  if (size < 2) {
    out[0] = '\0';
    return 0;
  }
  std::memcpy(out, list.data(), size - 2);
  out[size - 2] = '\0';
  out[size - 1] = '\0';
  return size - 2;
}

// The default of a listing, ended by two NULs so that a caller walking the list
// stops after it.
uint32_t CopyDefaultAsList(std::string_view text, char* out, uint32_t size) {
  if (size < 2) {
    out[0] = '\0';
    return 0;
  }
  const size_t length = text.size() < size - 2 ? text.size() : size - 2;
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
  out[length + 1] = '\0';
  return static_cast<uint32_t>(length);
}

std::vector<std::string_view> SectionNames(const std::vector<Line>& lines) {
  std::vector<std::string_view> names;
  for (const Line& line : lines) {
    if (line.kind == LineKind::kSection && !line.name.empty()) names.push_back(line.name);
  }
  return names;
}

std::vector<std::string_view> KeyNames(const std::vector<Line>& lines, std::string_view section) {
  std::vector<std::string_view> names;
  const std::optional<SectionRange> range = FindSection(lines, section);
  if (!range) return names;
  for (size_t i = range->first; i < range->end; ++i) {
    if (lines[i].kind == LineKind::kKey && !lines[i].name.empty()) names.push_back(lines[i].name);
  }
  return names;
}

// The default without its trailing blanks, as the profile functions strip them.
std::string_view DefaultText(const char* defaultValue) {
  std::string_view text = defaultValue != nullptr ? defaultValue : "";
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::optional<std::string_view> FindValue(const std::vector<Line>& lines, std::string_view section,
                                          std::string_view key) {
  const std::optional<SectionRange> range = FindSection(lines, section);
  if (!range || key.empty()) return std::nullopt;
  const std::optional<size_t> line = FindKey(lines, *range, key);
  if (!line || !lines[*line].hasEquals) return std::nullopt;
  return Unquote(lines[*line].value);
}

bool HasAny(std::string_view text, std::string_view characters) {
  return text.find_first_of(characters) != std::string_view::npos;
}

// Names and values that would change the file's line structure if written.
bool IsWritable(const char* section, const char* key, const char* value) {
  if (section == nullptr || *section == '\0' || HasAny(section, "\r\n]")) return false;
  if (key != nullptr) {
    const std::string_view name = Trim(key);
    if (name.empty() || HasAny(key, "\r\n=") || name.front() == '[' || name.front() == ';') return false;
  }
  return value == nullptr || !HasAny(value, "\r\n");
}

std::string_view LineBreakOf(std::string_view text) {
  const size_t lineFeed = text.find('\n');
  return lineFeed != std::string_view::npos && (lineFeed == 0 || text[lineFeed - 1] != '\r') ? "\n" : "\r\n";
}

// Text inserted at `at` that starts on a line of its own.
void InsertLines(std::string& text, size_t at, std::string_view lines) {
  std::string insert;
  if (at > 0 && text[at - 1] != '\n') insert.append(LineBreakOf(text));
  insert.append(lines);
  text.insert(at, insert);
}

std::string KeyLine(std::string_view key, std::string_view value, std::string_view lineBreak) {
  std::string line(key);
  line.push_back('=');
  line.append(value);
  line.append(lineBreak);
  return line;
}

void SetValue(std::string& text, const std::vector<Line>& lines, const char* section, const char* key,
              const char* value) {
  const std::string_view lineBreak = LineBreakOf(text);
  const std::optional<SectionRange> range = FindSection(lines, section);
  if (!range) {
    InsertLines(text, text.size(), "[" + std::string(section) + "]" + std::string(lineBreak) +
                                       KeyLine(Trim(key), value, lineBreak));
    return;
  }
  const std::optional<size_t> found = FindKey(lines, *range, Trim(key));
  if (found) {
    const Line& line = lines[*found];
    // The old value and any blanks after it go; the line's break stays.
    const size_t valueEnd = line.end > line.valueBegin && text[line.end - 1] == '\r' ? line.end - 1 : line.end;
    text.replace(line.valueBegin, valueEnd - line.valueBegin, line.hasEquals ? value : "=" + std::string(value));
    return;
  }
  // After the section's last line with content, so blank lines between
  // sections stay where they are.
  size_t last = range->header;
  for (size_t i = range->first; i < range->end; ++i) {
    if (!Trim(std::string_view(text).substr(lines[i].begin, lines[i].end - lines[i].begin)).empty()) last = i;
  }
  InsertLines(text, lines[last].next, KeyLine(Trim(key), value, lineBreak));
}

enum class ReadResult { kRead, kMissing, kFailed };

ReadResult ReadTextFile(const std::string& path, std::string& out) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? ReadResult::kMissing : ReadResult::kFailed;
  struct stat info {};
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  char chunk[4096];
  while (ok) {
    const ssize_t got = read(fd, chunk, sizeof(chunk));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    out.append(chunk, static_cast<size_t>(got));
  }
  close(fd);
  return ok ? ReadResult::kRead : ReadResult::kFailed;
}

uint32_t AnswerQuery(const std::vector<Line>& lines, const char* section, const char* key, const char* defaultValue,
                     char* out, uint32_t size) {
  if (out == nullptr || size == 0) return 0;
  if (section == nullptr) return CopyList(SectionNames(lines), out, size);
  if (key == nullptr) {
    const std::vector<std::string_view> names = KeyNames(lines, section);
    return names.empty() ? CopyDefaultAsList(DefaultText(defaultValue), out, size) : CopyList(names, out, size);
  }
  const std::optional<std::string_view> value = FindValue(lines, section, key);
  return CopyValue(value ? *value : DefaultText(defaultValue), out, size);
}

// Loaders ask for one key at a time: starting a game asks thousands of keys of
// a few dozen files, each asked many times in a row. Parsing is what costs, so
// the last few files read are kept parsed and reused while their bytes are the
// same (compared whole, so a file rewritten in place is never answered stale).
class ParsedFileCache {
 public:
  uint32_t Answer(const std::string& path, std::string&& text, const char* section, const char* key,
                  const char* defaultValue, char* out, uint32_t size) {
    std::lock_guard<std::mutex> lock(mutex_);
    return AnswerQuery(Find(path, std::move(text)).lines, section, key, defaultValue, out, size);
  }

 private:
  struct Entry {
    std::string path;
    std::string text;
    std::vector<Line> lines;  // views into text, which never moves once parsed
  };

  const Entry& Find(const std::string& path, std::string&& text) {
    for (const std::unique_ptr<Entry>& entry : entries_) {
      if (entry && entry->path == path && entry->text == text) return *entry;
    }
    std::unique_ptr<Entry>& slot = entries_[next_];
    next_ = (next_ + 1) % entries_.size();
    slot = std::make_unique<Entry>();
    slot->path = path;
    slot->text = std::move(text);
    slot->lines = ParseLines(slot->text);
    return *slot;
  }

  std::mutex mutex_;
  std::array<std::unique_ptr<Entry>, 4> entries_;
  size_t next_ = 0;
};

ParsedFileCache& TheParsedFiles() {
  static ParsedFileCache cache;
  return cache;
}

}  // namespace

uint32_t ProfileGetString(std::string_view text, const char* section, const char* key, const char* defaultValue,
                          char* out, uint32_t size) {
  return AnswerQuery(ParseLines(text), section, key, defaultValue, out, size);
}

std::vector<std::pair<std::string_view, std::string_view>> ProfileSectionEntries(std::string_view text,
                                                                                 const char* section) {
  std::vector<std::pair<std::string_view, std::string_view>> entries;
  const std::vector<Line> lines = ParseLines(text);
  const std::optional<SectionRange> range = FindSection(lines, section != nullptr ? section : "");
  if (!range) return entries;
  for (size_t i = range->first; i < range->end; ++i) {
    if (lines[i].kind == LineKind::kKey) entries.emplace_back(lines[i].name, Unquote(lines[i].value));
  }
  return entries;
}

bool ProfileSetString(std::string& text, const char* section, const char* key, const char* value) {
  if (!IsWritable(section, key, value)) return false;
  const std::vector<Line> lines = ParseLines(text);
  const std::optional<SectionRange> range = FindSection(lines, section);
  if (key == nullptr) {
    if (range) {
      const size_t end = range->end < lines.size() ? lines[range->end].begin : text.size();
      text.erase(lines[range->header].begin, end - lines[range->header].begin);
    }
    return true;
  }
  if (value == nullptr) {
    const std::optional<size_t> line = range ? FindKey(lines, *range, Trim(key)) : std::nullopt;
    if (line) text.erase(lines[*line].begin, lines[*line].next - lines[*line].begin);
    return true;
  }
  SetValue(text, lines, section, key, value);
  return true;
}

uint32_t GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* out,
                                 uint32_t size, const char* path) {
  std::string text;
  if (path == nullptr) return ProfileGetString(text, section, key, defaultValue, out, size);
  const std::string resolved = ResolvePath(path);
  if (ReadTextFile(resolved, text) != ReadResult::kRead) text.clear();
  return TheParsedFiles().Answer(resolved, std::move(text), section, key, defaultValue, out, size);
}

int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* path) {
  char value[64];
  if (GetPrivateProfileString(section, key, "", value, sizeof(value), path) == 0) return defaultValue;
  const char* c = value;
  const bool negative = *c == '-';
  if (*c == '-' || *c == '+') ++c;
  uint32_t number = 0;
  for (; *c >= '0' && *c <= '9'; ++c) number = number * 10u + static_cast<uint32_t>(*c - '0');
  return static_cast<int>(negative ? 0u - number : number);
}

bool WritePrivateProfileString(const char* section, const char* key, const char* value, const char* path) {
  if (path == nullptr) return false;
  const std::string resolved = ResolvePath(path);
  std::string text;
  // A file that exists but cannot be read is not replaced by a nearly empty one.
  const ReadResult read = ReadTextFile(resolved, text);
  if (read == ReadResult::kFailed) {
    DebugSinkWrite("Profile: cannot read '" + std::string(path) + "'\n");
    return false;
  }
  const std::string before = text;
  if (!ProfileSetString(text, section, key, value)) {
    DebugSinkWrite("Profile: refused to write an entry that would break the file's lines\n");
    return false;
  }
  // Deleting what is not there changes nothing and creates no file.
  if (text == before && (read == ReadResult::kRead || text.empty())) return true;
  if (!ReplaceWholeFile(resolved, text)) {
    DebugSinkWrite("Profile: cannot write '" + std::string(path) + "'\n");
    return false;
  }
  return true;
}

}  // namespace platform
