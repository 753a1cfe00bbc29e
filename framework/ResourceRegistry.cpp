/*
 * Turns file paths into handles and handles into loaded objects. FindOrRegister checks a path and
 * appends an entry without reading the file; the first request for its object goes through Load to
 * LoadOne, or to LoadSeries for a "*" path, and the type bits in the entry's flags choose the
 * handler. Each entry keeps its objects and their types in two parallel vectors, so that Unload
 * can give every object to the deleter of the type it really became. Handlers therefore have to be
 * set before the first request and stay callable until the registry is gone. CollectFiles shares
 * the directory listing and pattern matching used for registration.
 */
#include "framework/ResourceRegistry.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "framework/FileUtils.h"
#include "framework/ResourceFileData.h"
#include "framework/Settings.h"
#include "platform/Path.h"

namespace {

// One upper-case extension per type, in type order; the first match wins, so
// "mesh" is always a plain mesh until it is loaded.
constexpr const char* kExtensions[kResourceTypeCount] = {"", "MESH", "TEX", "TGA", "MESH", "MESH", "WAV", "PSYS", "OGG"};

// Independent of the locale: bytes outside A-Z, such as those of UTF-8 names, come back unchanged
// and so compare exactly.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Compared as unsigned so that bytes from 0x80 up sort after ASCII whether or not char is
    // signed.
    return static_cast<unsigned char>(LowerAscii(x)) < static_cast<unsigned char>(LowerAscii(y));
  });
}

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

// Directory-search matching: "*" any run, "?" one character, letter case ignored.
bool MatchesPattern(std::string_view pattern, std::string_view name) {
  // One backtrack point is enough: starP is the last "*" met and starN the place in the name where
  // its run ends for now.
  size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      // A mismatch after a star lets that star take one more character and retries behind it. With
      // "a*c" and "abcc" the star first takes "b", then "bc", and the last "c" matches.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Trailing stars match an empty run; anything else left over means the name ended too early.
  return p == pattern.size();
}

uint32_t TypeOfPath(std::string_view path) {
  // The last dot of the whole path counts, so "data.v1/readme" yields "v1/readme", which matches
  // no extension and gives kResourceNone.
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return kResourceNone;
  const std::string_view extension = path.substr(dot + 1);
  for (uint32_t type = 1; type < kResourceTypeCount; ++type) {
    if (EqualsNoCase(extension, kExtensions[type])) return type;
  }
  return kResourceNone;
}

// The folder part up to and including the last separator, and the name.
std::pair<std::string, std::string> SplitFolder(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  // An empty folder part is listed as "." by ListDirectory, while the paths built from it stay
  // without a prefix.
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

struct DirectoryEntry {
  std::string name;
  bool isFolder = false;  // a real folder: links are not followed, so a looping link cannot recurse forever
};

// The error_code overloads are used, so a folder that cannot be opened gives an empty list instead
// of an exception. The order is whatever the file system delivers.
std::vector<DirectoryEntry> ListDirectory(const std::string& folder) {
  std::vector<DirectoryEntry> entries;
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path where = platform::ResolvePath(folder.empty() ? "." : folder);
  for (fs::directory_iterator it(where, error), end; !error && it != end; it.increment(error)) {
    // A separate code, because a failed query of one entry must not end the loop through its
    // condition on error.
    std::error_code ignored;
    const bool isFolder = it->is_directory(ignored) && !it->is_symlink(ignored);
    entries.push_back({it->path().filename().string(), isFolder});
  }
  return entries;
}

// What a directory search for the path would find.
bool AnyFileMatches(const std::string& path) {
  const std::pair<std::string, std::string> parts = SplitFolder(path);
  const std::string& folder = parts.first;
  const std::string& name = parts.second;
  // Wildcards work in the name only; a path that ends in a separator has no name and matches
  // nothing.
  if (name.empty() || HasWildcard(folder)) return false;
  if (!HasWildcard(name)) {
    struct stat info {};
    return stat(platform::ResolvePath(path).c_str(), &info) == 0;
  }
  const std::vector<DirectoryEntry> entries = ListDirectory(folder);
  return std::any_of(entries.begin(), entries.end(),
                     [&](const DirectoryEntry& entry) { return MatchesPattern(name, entry.name); });
}

// The number stays text, so a file name with more digits than an integer can hold still sorts
// correctly.
struct SeriesMember {
  std::string path;
  std::string digits;  // without leading zeros
};

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// By number, however many digits it has; equal numbers by path.
bool SeriesOrder(const SeriesMember& a, const SeriesMember& b) {
  // Without leading zeros the longer text is the larger number, so "9" comes before "10"; equal
  // lengths compare correctly as text.
  if (a.digits.size() != b.digits.size()) return a.digits.size() < b.digits.size();
  if (a.digits != b.digits) return a.digits < b.digits;
  return a.path < b.path;
}

// Splits the name at its first "*" and keeps the files with nothing but digits in that place:
// "wave*.wav" takes wave1.wav and wave10.wav but not wave_a.wav. The name must hold a "*";
// LoadSeries ensures it, since the wildcard flag needs one and AnyFileMatches refuses it in the
// folder.
std::vector<SeriesMember> FindSeriesMembers(const std::string& path) {
  const auto [folder, pattern] = SplitFolder(path);
  const size_t star = pattern.find('*');
  const std::string_view prefix = std::string_view(pattern).substr(0, star);
  const std::string_view suffix = std::string_view(pattern).substr(star + 1);
  std::vector<SeriesMember> members;
  for (const DirectoryEntry& entry : ListDirectory(folder)) {
    const std::string& name = entry.name;
    // The length test keeps the subtraction below from wrapping. "a**b" has the suffix "*b" and
    // matches "ab", whose 2 characters are fewer than 1 + 2.
    if (!MatchesPattern(pattern, name) || name.size() < prefix.size() + suffix.size()) continue;
    const std::string_view number =
        std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (!AllDigits(number)) continue;
    // "007" becomes "7". For all zeros the search finds nothing, and the minimum falls back to the
    // last digit, so "000" becomes "0" rather than empty.
    const size_t firstNonZero = std::min(number.find_first_not_of('0'), number.size() - 1);
    members.push_back({folder + name, std::string(number.substr(firstNonZero))});
  }
  std::sort(members.begin(), members.end(), SeriesOrder);
  return members;
}

// The mip bias of the settings' texture detail: 0 full, 1 half, 2 lowest.
int TextureLodBias() {
  const CSettings* settings = GetSettings();
  // Missing settings count as full detail. A detail of 0.5 gives a bias of 1, and 0.3 gives 1.4,
  // which is cut to 1.
  const float detail = settings != nullptr ? settings->Display().textureDetail : 1.0f;
  const float bias = (1.0f - detail) * 2.0f;
  // Written as a negation so that NaN also ends here; converting it to int would be undefined.
  if (!(bias > 0.0f)) return 0;
  return bias >= 2.0f ? 2 : static_cast<int>(bias);
}

// The two model types are left out because they have no files of their own: they are built from a
// loaded mesh and set through SetMeshModelBuilder.
bool IsFileType(uint32_t type) {
  return type == kResourceMesh || type == kResourceTexture || type == kResourceTarga || type == kResourceWave ||
         type == kResourceParticleSystem || type == kResourceOgg;
}

}  // namespace

CResourceRegistry::CResourceRegistry() { byPath_.reserve(100); }

CResourceRegistry::~CResourceRegistry() {
  FreeSharedReadBuffer();
  // Kept entries go too. This has to happen in the body, while handlers_ still exists to supply
  // the deleters.
  for (Entry& entry : entries_) Unload(entry);
}

bool CResourceRegistry::SetLoader(uint32_t type, ResourceLoader load, ResourceDeleter destroy) {
  // Loader and deleter come as a pair, which lets LoadMesh call the mesh deleter without testing
  // it. Objects already loaded are later deleted with whichever deleter is set at that time.
  if (!IsFileType(type) || !load || !destroy) return false;
  handlers_[type].load = std::move(load);
  handlers_[type].destroy = std::move(destroy);
  return true;
}

bool CResourceRegistry::SetMeshModelBuilder(uint32_t type, MeshModelBuilder build, ResourceDeleter destroy) {
  if ((type != kResourcePhysicsModel && type != kResourceVehicleModel) || !build || !destroy) return false;
  handlers_[type].build = std::move(build);
  handlers_[type].destroy = std::move(destroy);
  return true;
}

void CResourceRegistry::SetMeshNodeQuery(MeshNodeQuery query) { meshNodeQuery_ = std::move(query); }

ResourceHandle CResourceRegistry::FindOrRegister(const char* path) {
  // No name is a caller asking for nothing (a kind without that sound, say), not a path to refuse.
  if (path == nullptr || *path == '\0') return kNoResource;
  // The key keeps its letter case, so two spellings of one file become two entries with an object
  // each.
  std::string key(path);
  std::replace(key.begin(), key.end(), '\\', '/');
  // A known path returns here without touching the disk. Refused and unmatched paths are not
  // remembered, so a file that appears later can still be registered.
  if (const auto found = byPath_.find(key); found != byPath_.end()) return found->second;
  if (!platform::IsConfinedPath(key)) {
    DebugPrintf("CResourceRegistry: Refused path outside the game folder: '%s'\n", key.c_str());
    return kNoResource;
  }
  if (!AnyFileMatches(key)) return kNoResource;

  const ResourceHandle handle = static_cast<ResourceHandle>(entries_.size());
  Entry& entry = entries_.emplace_back();
  entry.path = key;
  // The type comes from the extension even for a series: "wave*.wav" gets 6 | 0x10000 = 0x10006.
  entry.flags = TypeOfPath(key) | (key.find('*') != std::string::npos ? kResourceWildcardFlag : 0);
  byPath_.emplace(std::move(key), handle);
  return handle;
}

// Null for kNoResource and for any index past the end, which is why callers can pass on a failed
// registration. The pointer stays good while entries are added, since a deque does not move its
// elements at the end; a loader may thus register further files while its own entry is loading.
CResourceRegistry::Entry* CResourceRegistry::Find(ResourceHandle handle) {
  if (handle < 0 || static_cast<size_t>(handle) >= entries_.size()) return nullptr;
  return &entries_[static_cast<size_t>(handle)];
}

const CResourceRegistry::Entry* CResourceRegistry::Find(ResourceHandle handle) const {
  return const_cast<CResourceRegistry*>(this)->Find(handle);
}

const char* CResourceRegistry::GetPath(ResourceHandle handle) const {
  const Entry* entry = Find(handle);
  return entry != nullptr ? entry->path.c_str() : nullptr;
}

void* CResourceRegistry::GetObject(ResourceHandle handle) {
  Entry* entry = Find(handle);
  if (entry == nullptr || !Load(*entry) || entry->objects.empty()) return nullptr;
  // In a series this is null when the first member failed, even if later ones loaded.
  return entry->objects.front();
}

uint32_t CResourceRegistry::GetObjectCount(ResourceHandle handle) {
  Entry* entry = Find(handle);
  if (entry == nullptr || !Load(*entry)) return 0;
  return static_cast<uint32_t>(entry->objects.size());
}

// The array belongs to the entry and is gone after the next unload. Its length is GetObjectCount,
// and slots of a series may be null.
void* const* CResourceRegistry::GetObjectList(ResourceHandle handle) {
  Entry* entry = Find(handle);
  if (entry == nullptr || !Load(*entry)) return nullptr;
  return entry->objects.data();
}

uint32_t CResourceRegistry::GetType(ResourceHandle handle) const {
  // The answer can change with loading: a mesh path is type 1 at first and becomes 4 or 5 once its
  // mesh has turned into a model.
  const Entry* entry = Find(handle);
  return entry != nullptr ? entry->flags & kResourceTypeMask : kResourceNone;
}

bool CResourceRegistry::IsLoaded(ResourceHandle handle) const {
  const Entry* entry = Find(handle);
  return entry != nullptr && entry->loaded;
}

bool CResourceRegistry::IsKept(ResourceHandle handle) const {
  const Entry* entry = Find(handle);
  return entry != nullptr && (entry->flags & kResourceKeepFlag) != 0;
}

void CResourceRegistry::SetKept(ResourceHandle handle, bool keep) {
  if (Entry* entry = Find(handle)) {
    entry->flags = keep ? entry->flags | kResourceKeepFlag : entry->flags & ~kResourceKeepFlag;
  }
}

void CResourceRegistry::Release(ResourceHandle handle) {
  // The keep flag is not consulted here; it guards against Purge alone.
  if (Entry* entry = Find(handle)) Unload(*entry);
}

void CResourceRegistry::Purge() {
  for (Entry& entry : entries_) {
    if ((entry.flags & kResourceKeepFlag) != 0) {
      DebugPrintf("Mininuke: Skip Object: %s\n", entry.path.c_str());
    } else {
      Unload(entry);
    }
  }
}

// Loads the entry when it holds nothing; whether it holds its objects now. A
// loader that asks for the entry it is loading gets nothing instead of recursing.
bool CResourceRegistry::Load(Entry& entry) {
  if (entry.loaded || entry.loading) return entry.loaded;
  entry.loading = true;
  if ((entry.flags & kResourceWildcardFlag) != 0) {
    LoadSeries(entry);
  } else if (const Loaded result = LoadOne(entry.flags & kResourceTypeMask, entry.path); result.object != nullptr) {
    entry.objects.assign(1, result.object);
    entry.objectTypes.assign(1, result.type);
    // Only the type bits are replaced. A kept mesh, 0x20001, that became a vehicle model is now
    // 0x20005, and after an unload LoadOne sends type 5 to LoadMesh again.
    entry.flags = (entry.flags & ~kResourceTypeMask) | result.type;
    entry.loaded = true;
  }
  // After a failure loaded is still false, so the next request tries the file again.
  entry.loading = false;
  return entry.loaded;
}

void CResourceRegistry::LoadSeries(Entry& entry) {
  const std::vector<SeriesMember> members = FindSeriesMembers(entry.path);
  if (members.empty()) return;
  for (const SeriesMember& member : members) {
    const Loaded result = LoadOne(entry.flags & kResourceTypeMask, member.path);
    // A failed member keeps its slot as null, so positions in the list still follow the sorted
    // files.
    entry.objects.push_back(result.object);
    entry.objectTypes.push_back(result.type);
    if (result.object != nullptr) entry.flags = (entry.flags & ~kResourceTypeMask) | result.type;
  }
  entry.loaded = true;
}

CResourceRegistry::Loaded CResourceRegistry::LoadOne(uint32_t type, const std::string& path) {
  ResourceFile file;
  file.path = path.c_str();
  // Read for each file, so a changed detail setting reaches files loaded afterwards and leaves
  // loaded ones alone.
  file.lodBias = TextureLodBias();
  switch (type) {
    case kResourceMesh:
    case kResourcePhysicsModel:
    case kResourceVehicleModel:
      return LoadMesh(file);
    case kResourceTexture:
    case kResourceWave:
    case kResourceParticleSystem: {
      if (!handlers_[type].load) break;
      // Holds the read buffer until the loader has returned, so the loader must copy what its
      // object needs later.
      const ResourceFileData data = ResourceFileData::Read(file.path);
      if (!data) return {nullptr, type};
      file.data = data.Data();
      file.size = data.Size();
      return {handlers_[type].load(file), type};
    }
    case kResourceTarga:
    case kResourceOgg:
      if (!handlers_[type].load) break;
      return {handlers_[type].load(file), type};
    default:
      return {nullptr, type};
  }
  ReportNotAvailable(type, path);
  return {nullptr, type};
}

// A mesh with a vehicle-handling node becomes a vehicle model, else one with a
// physical-environment node a physics model, else it stays a mesh.
CResourceRegistry::Loaded CResourceRegistry::LoadMesh(const ResourceFile& file) {
  const Handler& mesh = handlers_[kResourceMesh];
  if (!mesh.load) {
    ReportNotAvailable(kResourceMesh, file.path);
    return {nullptr, kResourceMesh};
  }
  void* object = mesh.load(file);
  if (object == nullptr) return {nullptr, kResourceMesh};

  // The order decides: a mesh with both nodes becomes a vehicle model.
  constexpr std::pair<uint32_t, uint32_t> kModels[] = {{kResourceVehicleModel, kVehicleHandlingNode},
                                                       {kResourcePhysicsModel, kPhysicalEnvironmentNode}};
  for (const auto& [modelType, nodeType] : kModels) {
    if (!meshNodeQuery_ || !meshNodeQuery_(object, nodeType)) continue;
    const Handler& model = handlers_[modelType];
    void* built = model.build ? model.build(object) : nullptr;
    if (!model.build) ReportNotAvailable(modelType, file.path);
    // A mesh that should become a model but cannot is a failed load, not a plain mesh, so it is
    // deleted here.
    if (built == nullptr) {
      mesh.destroy(object);
      return {nullptr, kResourceMesh};
    }
    // The mesh now belongs to the model. The entry records the model's type, so its deleter runs
    // and the mesh deleter does not.
    return {built, modelType};
  }
  return {object, kResourceMesh};
}

void CResourceRegistry::ReportNotAvailable(uint32_t type, const std::string& path) const {
  DebugPrintf("CResourceRegistry: No loader for type %u - '%s' is not available!\n", type, path.c_str());
}

// Deletes by each object's own type, because one series can mix meshes and models. Both vectors
// are cleared together to stay parallel; the entry, its path and its handle remain. An entry that
// holds nothing passes through unchanged.
void CResourceRegistry::Unload(Entry& entry) {
  for (size_t i = 0; i < entry.objects.size(); ++i) {
    const ResourceDeleter& destroy = handlers_[entry.objectTypes[i]].destroy;
    if (entry.objects[i] != nullptr && destroy) destroy(entry.objects[i]);
  }
  entry.objects.clear();
  entry.objectTypes.clear();
  entry.loaded = false;
}

void CollectFiles(const char* folder, const char* pattern, std::vector<std::string>& list, bool recurse) {
  if (folder == nullptr || pattern == nullptr) return;
  std::string base(folder);
  if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
  const std::vector<DirectoryEntry> entries = ListDirectory(base);
  for (const DirectoryEntry& entry : entries) {
    if (MatchesPattern(pattern, entry.name)) list.push_back(base + entry.name);
  }
  if (!recurse) return;
  // Sub-folders are entered whether or not their names match the pattern, except those starting
  // with a dot.
  for (const DirectoryEntry& entry : entries) {
    if (entry.isFolder && entry.name.front() != '.') CollectFiles((base + entry.name).c_str(), pattern, list, true);
  }
}

void CollectFilesSorted(const char* folder, const char* pattern, std::vector<std::string>& list, bool recurse) {
  CollectFiles(folder, pattern, list, recurse);
  // Sorts everything in the list, including what it held before the call. Paths that differ only
  // in letter case keep their relative order.
  std::stable_sort(list.begin(), list.end(), LessNoCase);
}
