#pragma once
// The one place where data files become loaded objects. A path becomes a small
// dense handle on registration; the object is loaded, by the kind its extension
// calls for, on the first request and stays until the entry is released or the
// registry purged. A path with "*" names a numbered series (wave1, wave2, ...)
// loaded as one entry. The subsystems that own the object kinds plug their
// loaders in per type; a type without one loads as not available.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

enum ResourceType : uint32_t {
  kResourceNone = 0,
  kResourceMesh = 1,  // MeshData
  kResourceTexture = 2,  // CTexture from a texture file
  kResourceTarga = 3,  // CTexture from a Targa image
  kResourcePhysicsModel = 4,  // PhysicsModel from a mesh with a physical-environment node
  kResourceVehicleModel = 5,  // VehicleModel from a mesh with a vehicle-handling node
  kResourceWave = 6,  // CWaveFile
  kResourceParticleSystem = 7,  // ParticleSystemDesc
  kResourceOgg = 8,  // COggFile
};
inline constexpr uint32_t kResourceTypeCount = 9;

inline constexpr uint32_t kPhysicalEnvironmentNode = 50;
inline constexpr uint32_t kVehicleHandlingNode = 51;

inline constexpr uint32_t kResourceTypeMask = 0xFFFF;
inline constexpr uint32_t kResourceWildcardFlag = 0x10000;
inline constexpr uint32_t kResourceKeepFlag = 0x20000;

// Dense and stable: 0 ... count - 1 in registration order, never reused.
using ResourceHandle = int;
inline constexpr ResourceHandle kNoResource = -1;

// What a loader gets for one file.
struct ResourceFile {
  // The entry's path with "/" separators, as registered (letter case as the
  // caller wrote it): open it through platform::ResolvePath.
  const char* path = nullptr;
  // (1 - the settings' texture detail) x 2: 0 full detail, 1 half, 2 lowest.
  int lodBias = 0;
  // Texture, wave and particle-system files are read by the registry: the whole
  // file and a NUL after it, valid only during the call (it may be the shared
  // read buffer). Null for the other types, whose loaders open the path.
  const char* data = nullptr;
  uint32_t size = 0;
};

// Makes the object of a file, or answers null having freed what it made; a
// loader whose reader fails must answer null, so a broken file never counts as
// loaded. The registry owns what it answers.
using ResourceLoader = std::function<void*(const ResourceFile& file)>;
using ResourceDeleter = std::function<void(void* object)>;
// Whether a loaded mesh has a node of the given type.
using MeshNodeQuery = std::function<bool(const void* mesh, uint32_t nodeType)>;
// Makes a model from a loaded mesh; the model keeps the mesh. On null the mesh
// stays the registry's, which deletes it.
using MeshModelBuilder = std::function<void*(void* mesh)>;

class CResourceRegistry {
 public:
  CResourceRegistry();
  ~CResourceRegistry();
  CResourceRegistry(const CResourceRegistry&) = delete;
  CResourceRegistry& operator=(const CResourceRegistry&) = delete;

  // The loader and deleter of a type loaded from files (mesh, texture, Targa,
  // wave, particle system, Ogg). False for any other type or a missing function.
  bool SetLoader(uint32_t type, ResourceLoader load, ResourceDeleter destroy);
  // How a loaded mesh becomes a physics model (kResourcePhysicsModel, node 50)
  // or a vehicle model (kResourceVehicleModel, node 51), and how that is deleted.
  bool SetMeshModelBuilder(uint32_t type, MeshModelBuilder build, ResourceDeleter destroy);
  // Without it every mesh stays a mesh.
  void SetMeshNodeQuery(MeshNodeQuery query);

  // The handle of the path ("\\" read as "/"), registered on first use; -1 for
  // a null path, a path that leaves the game folder, or when no file matches.
  ResourceHandle FindOrRegister(const char* path);
  ResourceHandle GetIndex(const char* path) { return FindOrRegister(path); }

  size_t GetCount() const { return entries_.size(); }
  const char* GetPath(ResourceHandle handle) const;
  // The object (the first of a series), loaded first when the entry holds none.
  void* GetObject(ResourceHandle handle);
  void* GetObjectByPath(const char* path) { return GetObject(GetIndex(path)); }
  // After loading as GetObject does: 0 unloaded, 1 plain, the member count of a series.
  uint32_t GetObjectCount(ResourceHandle handle);
  // After loading as GetObject does: the objects, or null when nothing is loaded.
  void* const* GetObjectList(ResourceHandle handle);
  uint32_t GetType(ResourceHandle handle) const;
  bool IsLoaded(ResourceHandle handle) const;
  bool IsKept(ResourceHandle handle) const;
  // A kept entry survives Purge.
  void SetKept(ResourceHandle handle, bool keep);
  // Unloads the entry; the handle stays valid and the next request loads again.
  void Release(ResourceHandle handle);
  // Unloads every entry that is not kept.
  void Purge();

 private:
  struct Entry {
    std::string path;
    uint32_t flags = 0;
    bool loaded = false;
    bool loading = false;
    std::vector<void*> objects;
    std::vector<uint32_t> objectTypes;  // each object's own type, for its deleter
  };
  struct Loaded {
    void* object = nullptr;
    uint32_t type = kResourceNone;
  };
  struct Handler {
    ResourceLoader load;
    MeshModelBuilder build;
    ResourceDeleter destroy;
  };

  Entry* Find(ResourceHandle handle);
  const Entry* Find(ResourceHandle handle) const;
  bool Load(Entry& entry);
  void LoadSeries(Entry& entry);
  Loaded LoadOne(uint32_t type, const std::string& path);
  Loaded LoadMesh(const ResourceFile& file);
  void ReportNotAvailable(uint32_t type, const std::string& path) const;
  void Unload(Entry& entry);

  std::unordered_map<std::string, ResourceHandle> byPath_;
  std::deque<Entry> entries_;  // a deque keeps every path's text in place
  Handler handlers_[kResourceTypeCount];
  MeshNodeQuery meshNodeQuery_;
};

// Appends folder + name for every entry of the folder that matches the pattern
// ("*" and "?", letter case ignored), files and folders alike, in directory
// order; with recurse, then the same in every sub-folder, depth first.
void CollectFiles(const char* folder, const char* pattern, std::vector<std::string>& list, bool recurse);
// CollectFiles, then the whole list sorted by path, ignoring ASCII letter case.
void CollectFilesSorted(const char* folder, const char* pattern, std::vector<std::string>& list, bool recurse);
