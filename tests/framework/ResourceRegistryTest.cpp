/*
 * Exercises the resource registry against a temporary data tree, with fake loaders, mesh queries,
 * model builders and deleters in place of real subsystems. A path is first registered and gets a
 * handle; the object is made only when it is asked for, and Release, Purge or destruction gives it
 * to the deleter of its type. The fakes count loads per path and live objects, so a test can see
 * repeated loads, leaks and wrong deleters. The last test covers the file collection helpers on
 * the same tree.
 */
#include "framework/ResourceRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "framework/FileUtils.h"
#include "framework/ResourceFileData.h"
#include "framework/Settings.h"
#include "platform/DebugSink.h"
#include "support/TempDir.h"

using testing_support::ScopedWorkingDirectory;
using testing_support::TempDir;

namespace {

// What the fake loaders make: the file's text and the type they made it as.
struct FakeObject {
  uint32_t type;
  std::string path;
  std::string text;
  // Copied from the ResourceFile the registry passes in, so a test can read back the bias the
  // loader was given.
  int lodBias;
  FakeObject* mesh = nullptr;  // a model keeps its mesh
};

// A file that cannot be read gives an empty string, the same result as an empty file.
std::string ReadText(const char* path) {
  uint32_t size = 0;
  FileBuffer data = LoadFile(path, &size, 0, kWholeFile);
  return data ? std::string(data.get(), size) : std::string();
}

// A data tree in a temporary game folder, and a registry with fake loaders
// for every type that count what they make and check what they delete.
class ResourceRegistryTest : public ::testing::Test {
 protected:
  ResourceRegistryTest() : cwd_(dir_.Path()) {
    dir_.Write("data/meshes/a.mesh", "plain");
    dir_.Write("data/meshes/car.mesh", "node50 node51");
    dir_.Write("data/meshes/ground.mesh", "node50");
    dir_.Write("data/meshes/broken.mesh", "broken");
    dir_.Write("data/textures/Stone.TeX", "stone");
    dir_.Write("data/textures/bad.tex", "broken");
    dir_.Write("data/textures/x.dds", "dds");
    dir_.Write("data/textures/noextension", "none");
    dir_.Write("data/textures/grass.tga", "grass");
    dir_.Write("data/sounds/small.wav", "riff");
    dir_.Write("data/sounds/music.ogg", "ogg");
    dir_.Write("data/particles/smoke.psys", "Smoke { }");
    dir_.Write("data/x/wave2.mesh", "two");
    dir_.Write("data/x/wave10.mesh", "ten");
    dir_.Write("data/x/wave1.mesh", "one");
    dir_.Write("data/x/wave_a.mesh", "not a member");
  }

  // Clears the global settings pointer, since a test may have pointed it at a local object and
  // then stopped early.
  ~ResourceRegistryTest() override { SetSettings(nullptr); }

  // Must run before objects are requested. The ASSERT macros here return only from this helper, so
  // a failed installation marks the test as failed but does not stop it.
  void InstallLoaders(CResourceRegistry& registry) {
    for (uint32_t type : {kResourceMesh, kResourceTexture, kResourceTarga, kResourceWave, kResourceParticleSystem,
                          kResourceOgg}) {
      ASSERT_TRUE(registry.SetLoader(type, Loader(type), Deleter(type)));
    }
    registry.SetMeshNodeQuery([](const void* mesh, uint32_t nodeType) {
      // The fake mesh "contains" a node when its text does: "node50 node51" answers yes for types
      // 50 and 51, while "plain" answers no for both.
      return static_cast<const FakeObject*>(mesh)->text.find("node" + std::to_string(nodeType)) != std::string::npos;
    });
    // Model types get a builder instead of a loader: the mesh loader runs first and its result is
    // passed to the builder.
    for (uint32_t type : {kResourcePhysicsModel, kResourceVehicleModel}) {
      ASSERT_TRUE(registry.SetMeshModelBuilder(type, Builder(type), Deleter(type)));
    }
  }

  // The returned loader captures the fixture, so a registry using it must be destroyed before the
  // fixture is. The tests keep their registries as locals for this.
  ResourceLoader Loader(uint32_t type) {
    return [this, type](const ResourceFile& file) -> void* {
      ++loads_[file.path];
      // Textures, waves and particle systems arrive with their contents already read by the
      // registry. The other types get a null data pointer and read the file themselves through its
      // path.
      const bool readByRegistry = type == kResourceTexture || type == kResourceWave || type == kResourceParticleSystem;
      EXPECT_EQ(file.data != nullptr, readByRegistry);
      std::string text = readByRegistry ? std::string(file.data, file.size) : ReadText(file.path);
      if (readByRegistry) {
        // The contents are followed by a NUL that the size leaves out, so text parsers can rely on
        // a terminator.
        EXPECT_EQ(file.data[file.size], '\0');
        // Recorded while the load is running, because the buffer is given back once the load is
        // over.
        sharedDuringLoad_[file.path] = SharedReadBufferInUse();
        dataSeen_[file.path] = file.data;
      }
      // Returns before live_ is raised, so a failed load adds nothing to the balance.
      if (text == "broken") return nullptr;  // the reader failed
      ++live_;
      return new FakeObject{type, file.path, text, file.lodBias};
    };
  }

  // The model takes ownership of the mesh. Both count as live, so one loaded vehicle adds 2 to
  // live_.
  MeshModelBuilder Builder(uint32_t type) {
    return [this, type](void* mesh) -> void* {
      ++live_;
      FakeObject* model = new FakeObject{type, "", "model", 0};
      model->mesh = static_cast<FakeObject*>(mesh);
      return model;
    };
  }

  // Undoes what Loader and Builder counted: a model's mesh is deleted along with the model and
  // both are subtracted. The type check catches an object that reaches the deleter of another
  // type.
  ResourceDeleter Deleter(uint32_t type) {
    return [this, type](void* object) {
      FakeObject* fake = static_cast<FakeObject*>(object);
      EXPECT_EQ(fake->type, type) << "deleted with the wrong type's deleter";
      if (fake->mesh != nullptr) {
        delete fake->mesh;
        --live_;
      }
      delete fake;
      --live_;
    };
  }

  static const FakeObject* Fake(void* object) { return static_cast<const FakeObject*>(object); }

  // Must stay declared before cwd_, which is constructed from its path. Members are destroyed in
  // reverse order, so cwd_ also goes before the folder does.
  TempDir dir_;
  ScopedWorkingDirectory cwd_;
  // Objects made minus objects deleted, with meshes inside models included; 0 means nothing
  // leaked.
  int live_ = 0;
  // Counts loader calls per path, failed ones included.
  std::map<std::string, int> loads_;
  std::map<std::string, bool> sharedDuringLoad_;
  std::map<std::string, const char*> dataSeen_;
};

}  // namespace

TEST_F(ResourceRegistryTest, PathsBecomeDenseHandlesWithSlashesTurnedAndCaseKept) {
  CResourceRegistry registry;
  InstallLoaders(registry);
  char backslashed[] = "data\\meshes\\a.mesh";
  EXPECT_EQ(registry.FindOrRegister(backslashed), 0);
  EXPECT_STREQ(backslashed, "data\\meshes\\a.mesh");  // the caller's text is left alone
  // The slash form finds the entry registered with backslashes, so both spellings share handle 0.
  EXPECT_EQ(registry.GetIndex("data/meshes/a.mesh"), 0);
  EXPECT_STREQ(registry.GetPath(0), "data/meshes/a.mesh");

  // Letter case is significant in the map, but the file is still found.
  EXPECT_EQ(registry.GetIndex("data/Meshes/A.MESH"), 1);
  ASSERT_NE(registry.GetObject(1), nullptr);
  EXPECT_EQ(Fake(registry.GetObject(1))->text, "plain");
  EXPECT_EQ(registry.GetIndex("DATA/TEXTURES/stone.tex"), 2);

  platform::DebugCapture capture;
  EXPECT_EQ(registry.GetIndex(nullptr), kNoResource);
  EXPECT_EQ(registry.GetIndex(""), kNoResource);
  EXPECT_EQ(registry.GetIndex("data/meshes/missing.mesh"), kNoResource);
  // A folder is not a resource, even though the path exists.
  EXPECT_EQ(registry.GetIndex("data/meshes/"), kNoResource);
  EXPECT_EQ(capture.Text(), "");  // a missing file is the caller's business
  EXPECT_EQ(registry.GetIndex("../outside.mesh"), kNoResource);
  EXPECT_EQ(registry.GetIndex("/etc/hostname"), kNoResource);
  EXPECT_TRUE(capture.Contains("CResourceRegistry: Refused path outside the game folder: '../outside.mesh'\n"));
  // The three successful registrations took handles 0, 1 and 2; the refused and missing paths
  // added no entry.
  EXPECT_EQ(registry.GetCount(), 3u);

  // Handle 3 is the first one past the end, 1000 is far past it, and kNoResource is what a failed
  // lookup returns. Each accessor has to answer with its empty value, and Release has to ignore
  // them.
  for (ResourceHandle bad : {kNoResource, 3, 1000}) {
    EXPECT_EQ(registry.GetPath(bad), nullptr);
    EXPECT_EQ(registry.GetObject(bad), nullptr);
    EXPECT_EQ(registry.GetObjectCount(bad), 0u);
    EXPECT_EQ(registry.GetObjectList(bad), nullptr);
    EXPECT_EQ(registry.GetType(bad), 0u);
    EXPECT_FALSE(registry.IsLoaded(bad));
    EXPECT_FALSE(registry.IsKept(bad));
    registry.Release(bad);
  }
}

TEST_F(ResourceRegistryTest, ExtensionsGiveTheType) {
  CResourceRegistry registry;
  InstallLoaders(registry);
  // The extension is matched without regard to letter case, as Stone.TeX shows. An unknown or
  // absent extension still yields a valid handle, but its type is kResourceNone and it never
  // produces an object.
  const struct {
    const char* path;
    uint32_t type;
  } cases[] = {
      {"data/meshes/a.mesh", kResourceMesh},         {"data/textures/Stone.TeX", kResourceTexture},
      {"data/textures/grass.tga", kResourceTarga},   {"data/sounds/small.wav", kResourceWave},
      {"data/sounds/music.ogg", kResourceOgg},       {"data/particles/smoke.psys", kResourceParticleSystem},
      {"data/textures/x.dds", kResourceNone},        {"data/textures/noextension", kResourceNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const ResourceHandle handle = registry.GetIndex(c.path);
    ASSERT_NE(handle, kNoResource);
    EXPECT_EQ(registry.GetType(handle), c.type);
    void* object = registry.GetObject(handle);
    if (c.type == kResourceNone) {
      EXPECT_EQ(object, nullptr);
      EXPECT_FALSE(registry.IsLoaded(handle));
    } else {
      ASSERT_NE(object, nullptr);
      EXPECT_EQ(Fake(object)->type, c.type);
      // A single file is also available through the list interface, as a series of one.
      EXPECT_EQ(registry.GetObjectCount(handle), 1u);
      EXPECT_EQ(registry.GetObjectList(handle)[0], object);
    }
  }
}

TEST_F(ResourceRegistryTest, TypesWithoutALoaderAreNotAvailable) {
  CResourceRegistry registry;
  const ResourceHandle mesh = registry.GetIndex("data/meshes/a.mesh");
  const ResourceHandle texture = registry.GetIndex("data/textures/Stone.TeX");
  platform::DebugCapture capture;
  EXPECT_EQ(registry.GetObject(mesh), nullptr);
  // Comparing the whole text shows that one request prints exactly one line.
  EXPECT_EQ(capture.Text(), "CResourceRegistry: No loader for type 1 - 'data/meshes/a.mesh' is not available!\n");
  EXPECT_FALSE(registry.IsLoaded(mesh));
  EXPECT_EQ(registry.GetObject(texture), nullptr);
  EXPECT_TRUE(capture.Contains("No loader for type 2 - 'data/textures/Stone.TeX'"));
  // Textures are normally read by the registry itself, so this makes sure the refused request did
  // not leave the shared buffer held.
  EXPECT_FALSE(SharedReadBufferInUse());

  // Once the subsystem plugs its loader in, the same handle loads.
  ASSERT_TRUE(registry.SetLoader(kResourceMesh, Loader(kResourceMesh), Deleter(kResourceMesh)));
  EXPECT_NE(registry.GetObject(mesh), nullptr);
  // SetLoader refuses the vehicle model type, which is made by a mesh model builder, and the none
  // type. It also refuses a loader without a deleter, since its objects could not be destroyed.
  EXPECT_FALSE(registry.SetLoader(kResourceVehicleModel, Loader(kResourceMesh), Deleter(kResourceMesh)));
  EXPECT_FALSE(registry.SetLoader(kResourceNone, Loader(kResourceMesh), Deleter(kResourceMesh)));
  EXPECT_FALSE(registry.SetLoader(kResourceOgg, Loader(kResourceOgg), nullptr));
}

TEST_F(ResourceRegistryTest, FailedLoadsLeaveTheEntryUnloadedAndAreRetried) {
  CResourceRegistry registry;
  InstallLoaders(registry);
  const ResourceHandle texture = registry.GetIndex("data/textures/bad.tex");
  const ResourceHandle mesh = registry.GetIndex("data/meshes/broken.mesh");
  EXPECT_EQ(registry.GetObject(texture), nullptr);
  EXPECT_EQ(registry.GetObject(texture), nullptr);
  // A failure is not remembered: each request runs the loader again, so two requests make two
  // calls.
  EXPECT_EQ(loads_["data/textures/bad.tex"], 2);
  EXPECT_FALSE(registry.IsLoaded(texture));
  EXPECT_EQ(registry.GetObjectCount(texture), 0u);
  EXPECT_EQ(registry.GetObject(mesh), nullptr);
  EXPECT_EQ(registry.GetType(mesh), kResourceMesh);

  // A file that vanished after registration: the loader's messages, no object.
  const ResourceHandle particles = registry.GetIndex("data/particles/smoke.psys");
  // Removed only after GetIndex succeeded, because a path that does not exist would get no handle.
  // The failure then happens during the read, before the fake loader is called.
  std::filesystem::remove(dir_.Path() / "data/particles/smoke.psys");
  platform::DebugCapture capture;
  EXPECT_EQ(registry.GetObject(particles), nullptr);
  std::string here;
  GetWorkingDirectory(here);
  EXPECT_EQ(capture.Text(),
            "Error Loading File: 'data/particles/smoke.psys' - Check Path and File Exists!\n"
            "Current Working Directory: " + here + "\n");
  EXPECT_EQ(live_, 0);
}

TEST_F(ResourceRegistryTest, MeshesWithModelNodesAreRetypedOnLoad) {
  CResourceRegistry registry;
  InstallLoaders(registry);
  const ResourceHandle car = registry.GetIndex("data/meshes/car.mesh");
  const ResourceHandle ground = registry.GetIndex("data/meshes/ground.mesh");
  const ResourceHandle plain = registry.GetIndex("data/meshes/a.mesh");
  // Before loading, only the extension is known, so a car still counts as a plain mesh.
  EXPECT_EQ(registry.GetType(car), kResourceMesh);

  // Vehicle handling (51) wins over the physical environment (50).
  const FakeObject* vehicle = Fake(registry.GetObject(car));
  // The text of car.mesh names both node types, so this load also decides which of the two takes
  // precedence.
  ASSERT_NE(vehicle, nullptr);
  EXPECT_EQ(registry.GetType(car), kResourceVehicleModel);
  EXPECT_EQ(vehicle->type, kResourceVehicleModel);
  ASSERT_NE(vehicle->mesh, nullptr);
  EXPECT_EQ(vehicle->mesh->path, "data/meshes/car.mesh");

  EXPECT_EQ(Fake(registry.GetObject(ground))->type, kResourcePhysicsModel);
  EXPECT_EQ(registry.GetType(ground), kResourcePhysicsModel);
  EXPECT_EQ(Fake(registry.GetObject(plain))->type, kResourceMesh);
  EXPECT_EQ(registry.GetType(plain), kResourceMesh);

  // Released and loaded again, the retyped entry still goes through the mesh loader.
  registry.Release(car);
  EXPECT_EQ(Fake(registry.GetObject(car))->type, kResourceVehicleModel);
  // The type is now the vehicle model, which has no loader of its own, so a second mesh load
  // proves the entry remembers where it came from.
  EXPECT_EQ(loads_["data/meshes/car.mesh"], 2);
}

TEST_F(ResourceRegistryTest, AModelWithoutItsBuilderIsNotAvailable) {
  CResourceRegistry registry;
  // Only the mesh loader and the node query are installed, so the mesh loads and is recognized as
  // a vehicle, but nothing can turn it into one.
  ASSERT_TRUE(registry.SetLoader(kResourceMesh, Loader(kResourceMesh), Deleter(kResourceMesh)));
  registry.SetMeshNodeQuery([](const void* mesh, uint32_t nodeType) {
    return static_cast<const FakeObject*>(mesh)->text.find("node" + std::to_string(nodeType)) != std::string::npos;
  });
  const ResourceHandle car = registry.GetIndex("data/meshes/car.mesh");
  platform::DebugCapture capture;
  EXPECT_EQ(registry.GetObject(car), nullptr);
  // The message names type 5, the model type that was needed, and not type 1, which did have a
  // loader.
  EXPECT_EQ(capture.Text(), "CResourceRegistry: No loader for type 5 - 'data/meshes/car.mesh' is not available!\n");
  EXPECT_FALSE(registry.IsLoaded(car));
  EXPECT_EQ(live_, 0);  // the mesh that was loaded is deleted again
}

TEST_F(ResourceRegistryTest, WildcardSeriesLoadsInNumberOrder) {
  CResourceRegistry registry;
  InstallLoaders(registry);
  const ResourceHandle series = registry.GetIndex("data\\x\\wave*.mesh");
  ASSERT_NE(series, kNoResource);
  // The type comes from the pattern's extension, before any member has been loaded.
  EXPECT_EQ(registry.GetType(series), kResourceMesh);
  EXPECT_FALSE(registry.IsLoaded(series));

  // Asking for the count loads the series; IsLoaded was still false just before.
  ASSERT_EQ(registry.GetObjectCount(series), 3u);
  void* const* list = registry.GetObjectList(series);
  // Members are ordered by the value of their number, giving 1, 2, 10. Plain text order would put
  // wave10 ahead of wave2.
  EXPECT_EQ(Fake(list[0])->path, "data/x/wave1.mesh");
  EXPECT_EQ(Fake(list[1])->path, "data/x/wave2.mesh");
  EXPECT_EQ(Fake(list[2])->path, "data/x/wave10.mesh");
  EXPECT_EQ(registry.GetObject(series), list[0]);
  EXPECT_EQ(loads_.count("data/x/wave_a.mesh"), 0u);

  // A pattern that only matches non-numbered files registers but cannot load.
  const ResourceHandle lettered = registry.GetIndex("data/x/wave_*.mesh");
  ASSERT_NE(lettered, kNoResource);
  EXPECT_EQ(registry.GetObject(lettered), nullptr);
  EXPECT_FALSE(registry.IsLoaded(lettered));
  EXPECT_EQ(registry.GetIndex("data/x/nothing*.mesh"), kNoResource);
  // The wildcard may stand only in the file name. data/x/wave1.mesh exists, yet a wildcard in the
  // folder part finds nothing.
  EXPECT_EQ(registry.GetIndex("data/*/wave1.mesh"), kNoResource);
}

TEST_F(ResourceRegistryTest, SeriesNumbersOfAnyLengthAndMixedTypes) {
  dir_.Write("data/y/w40.mesh", "forty");
  // Thirty digits do not fit a 64-bit integer, so ordering must not depend on converting the
  // number. The capital letters also have to match the lower-case pattern.
  dir_.Write("data/y/W123456789012345678901234567890.MESH", "huge");
  dir_.Write("data/y/w5.mesh", "five node51");
  // Leading zeros do not count: 007 is 7 and sorts between 5 and 40.
  dir_.Write("data/y/w007.mesh", "seven");
  CResourceRegistry registry;
  InstallLoaders(registry);
  const ResourceHandle series = registry.GetIndex("data/y/w*.mesh");
  ASSERT_EQ(registry.GetObjectCount(series), 4u);
  void* const* list = registry.GetObjectList(series);
  // Retyping is done per member: w5 becomes a vehicle model while its neighbours stay meshes.
  EXPECT_EQ(Fake(list[0])->type, kResourceVehicleModel);
  EXPECT_EQ(Fake(list[0])->mesh->text, "five node51");
  EXPECT_EQ(Fake(list[1])->text, "seven");
  EXPECT_EQ(Fake(list[2])->text, "forty");
  EXPECT_EQ(Fake(list[3])->text, "huge");
  // Each member goes back through its own type's deleter (checked by the fakes).
  registry.Release(series);
  EXPECT_EQ(live_, 0);
}

TEST_F(ResourceRegistryTest, PurgeUnloadsAllButKeptEntriesAndTheyLoadAgain) {
  CResourceRegistry registry;
  InstallLoaders(registry);
  const ResourceHandle mesh = registry.GetIndex("data/meshes/a.mesh");
  const ResourceHandle series = registry.GetIndex("data/x/wave*.mesh");
  const ResourceHandle sound = registry.GetIndex("data/sounds/small.wav");
  const ResourceHandle kept = registry.GetIndex("data/textures/grass.tga");
  for (ResourceHandle h : {mesh, series, sound, kept}) ASSERT_NE(registry.GetObject(h), nullptr);
  registry.SetKept(kept, true);
  EXPECT_TRUE(registry.IsKept(kept));

  platform::DebugCapture capture;
  registry.Purge();
  // The kept entry is the only one reported; unloading the others prints nothing.
  EXPECT_EQ(capture.Text(), "Mininuke: Skip Object: data/textures/grass.tga\n");
  for (ResourceHandle h : {mesh, series, sound}) EXPECT_FALSE(registry.IsLoaded(h));
  EXPECT_TRUE(registry.IsLoaded(kept));
  EXPECT_EQ(live_, 1);

  // Purge drops objects, not entries, so handles held elsewhere stay valid and the next request
  // loads the file again.
  EXPECT_EQ(registry.GetIndex("data/meshes/a.mesh"), mesh);
  EXPECT_EQ(Fake(registry.GetObject(mesh))->text, "plain");
  EXPECT_EQ(registry.GetObjectCount(series), 3u);
  EXPECT_EQ(loads_["data/meshes/a.mesh"], 2);
  // The kept texture was never unloaded, so its loader ran only once.
  EXPECT_EQ(loads_["data/textures/grass.tga"], 1);

  registry.SetKept(kept, false);
  registry.Purge();
  EXPECT_EQ(live_, 0);
}

TEST_F(ResourceRegistryTest, DestructionDeletesEveryObject) {
  {
    CResourceRegistry registry;
    InstallLoaders(registry);
    registry.GetObjectByPath("data/meshes/car.mesh");
    registry.GetObjectByPath("data/x/wave*.mesh");
    registry.GetObjectByPath("data/sounds/music.ogg");
    EXPECT_EQ(live_, 6);  // the vehicle and its mesh, three waves, the stream
  }
  EXPECT_EQ(live_, 0);
}

TEST_F(ResourceRegistryTest, SmallFilesShareTheReadBufferAndLargeOnesGetTheirOwn) {
  // These two sizes sit on either side of the limit: 999998 bytes still go into the shared buffer,
  // while 999999 bytes get a block of their own.
  dir_.Write("data/sounds/big.wav", std::string(999999, 'b'));
  dir_.Write("data/sounds/almost.wav", std::string(999998, 'a'));
  CResourceRegistry registry;
  InstallLoaders(registry);
  ASSERT_NE(registry.GetObjectByPath("data/sounds/small.wav"), nullptr);
  ASSERT_NE(registry.GetObjectByPath("data/sounds/almost.wav"), nullptr);
  ASSERT_NE(registry.GetObjectByPath("data/sounds/big.wav"), nullptr);
  EXPECT_TRUE(sharedDuringLoad_["data/sounds/small.wav"]);
  EXPECT_TRUE(sharedDuringLoad_["data/sounds/almost.wav"]);
  EXPECT_FALSE(sharedDuringLoad_["data/sounds/big.wav"]);
  // The object is already loaded, so this returns the same one, and its length shows the large
  // file was read whole.
  EXPECT_EQ(Fake(registry.GetObjectByPath("data/sounds/big.wav"))->text.size(), 999999u);
  EXPECT_FALSE(SharedReadBufferInUse());
}

TEST_F(ResourceRegistryTest, ALoaderThatReadsAnotherFileGetsItsOwnBlock) {
  CResourceRegistry registry;
  InstallLoaders(registry);
  const ResourceHandle inner = registry.GetIndex("data/particles/smoke.psys");
  ResourceHandle outer = kNoResource;
  std::string innerText;
  const char* outerData = nullptr;
  // Serves only as a recognizable non-null result. It points to a local that is destroyed before
  // the registry, so the deleter passed below must not touch it.
  void* self = &outer;
  registry.SetLoader(
      kResourceWave,
      [&](const ResourceFile& file) -> void* {
        EXPECT_TRUE(SharedReadBufferInUse());
        const std::string mine(file.data, file.size);
        outerData = file.data;
        const ResourceFileData other = ResourceFileData::Read("data/particles/smoke.psys");
        EXPECT_FALSE(other.InSharedBuffer());
        // Starts a full registry load from inside another one; its loader has to receive a
        // different block as well.
        innerText = Fake(registry.GetObject(inner))->text;
        EXPECT_EQ(registry.GetObject(outer), nullptr);  // asking for itself does not recurse
        EXPECT_EQ(std::string(file.data, file.size), mine);  // the outer data is untouched
        return self;
      },
      [](void*) {});
  // The loader captured outer by reference, so it sees this handle by the time GetObject runs it.
  outer = registry.GetIndex("data/sounds/small.wav");
  EXPECT_EQ(registry.GetObject(outer), self);
  EXPECT_EQ(innerText, "Smoke { }");
  EXPECT_NE(dataSeen_["data/particles/smoke.psys"], outerData);
  EXPECT_FALSE(SharedReadBufferInUse());
}

TEST_F(ResourceRegistryTest, LoadersGetTheTextureDetailAsMipBias) {
  const struct {
    float detail;
    int bias;
  } cases[] = {{1.0f, 0}, {0.5f, 1}, {0.0f, 2}, {-3.0f, 2}, {7.0f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.detail);
    CGameSettings settings;
    settings.Display().textureDetail = c.detail;
    // The settings object lives for one pass of the loop, so the global pointer has to be replaced
    // or cleared before the next registry loads anything.
    SetSettings(&settings);
    CResourceRegistry registry;
    InstallLoaders(registry);
    EXPECT_EQ(Fake(registry.GetObjectByPath("data/meshes/a.mesh"))->lodBias, c.bias);
  }
  SetSettings(nullptr);
  CResourceRegistry registry;
  InstallLoaders(registry);
  // Without settings the loaders get a bias of 0, the same as full detail.
  EXPECT_EQ(Fake(registry.GetObjectByPath("data/meshes/a.mesh"))->lodBias, 0);
}

TEST_F(ResourceRegistryTest, CollectFilesSortedIgnoresLetterCase) {
  dir_.Write("data/a/c.ini", "");
  dir_.Write("data/a/B.ini", "");
  dir_.Write("data/a/a.ini", "");
  dir_.Write("data/a/notes.txt", "");
  dir_.Write("data/a/sub/d.INI", "");
  dir_.Write("data/a/.hidden/e.ini", "");
  // The link leads back to its own parent folder. A recursive search that followed it would list
  // the same files again under data/a/loop.
  std::filesystem::create_directory_symlink(dir_.Path() / "data/a", dir_.Path() / "data/a/loop");

  std::vector<std::string> flat;
  CollectFilesSorted("data/a", "*.ini", flat, false);
  EXPECT_EQ(flat, (std::vector<std::string>{"data/a/a.ini", "data/a/B.ini", "data/a/c.ini"}));

  // The list already has an entry, which must survive. Sorting covers the whole list, so data/zzz
  // ends up after the new names.
  std::vector<std::string> deep = {"data/zzz"};
  CollectFilesSorted("DATA/A/", "*.ini", deep, true);
  // Results keep the folder spelling the caller gave, without doubling the trailing slash, and the
  // file names keep their case on disk. Nothing from .hidden or loop appears.
  EXPECT_EQ(deep, (std::vector<std::string>{"DATA/A/a.ini", "DATA/A/B.ini", "DATA/A/c.ini", "DATA/A/sub/d.INI",
                                            "data/zzz"}));

  std::vector<std::string> unsorted;
  CollectFiles("data/a", "?.ini", unsorted, false);
  // CollectFiles is checked by count only, as its order is not part of what is tested.
  EXPECT_EQ(unsorted.size(), 3u);
  std::vector<std::string> folders;
  CollectFiles("data", "A", folders, false);
  // Folders match a pattern too, again without regard to letter case.
  EXPECT_EQ(folders, std::vector<std::string>{"data/a"});
}
