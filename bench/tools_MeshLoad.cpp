// Loading a 200,000-face mesh next to reading the same file into memory: the
// loader's cost over plain I/O is parsing, checking and copying.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "framework/FileUtils.h"
#include "mesh/MeshData.h"
#include "platform/DebugSink.h"
#include "tools/MeshWriter.h"

namespace {

constexpr uint32_t kFaces = 200000;

// A 255 x 255 grid (the most that 16-bit indices reach) whose faces repeat
// until there are 200,000 of them, in a temporary file removed at exit.
class GeneratedMesh {
 public:
  GeneratedMesh() {
    MeshFileSpec meshSpec = MakeGridMesh(255, 255);
    const size_t gridFaces = meshSpec.faces.size();
    for (size_t f = gridFaces; f < kFaces; ++f) {
      meshSpec.faces.push_back(meshSpec.faces[f % gridFaces]);
      meshSpec.faceTextures.push_back(meshSpec.faceTextures[f % gridFaces]);
    }
    path_ = (std::filesystem::temp_directory_path() / "solvantis-bench-XXXXXX.mesh").string();
    const int fd = mkstemps(path_.data(), 5);
    if (fd >= 0) close(fd);
    SaveBytes(path_, WriteMeshFile(meshSpec));
  }
  ~GeneratedMesh() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

const std::string& MeshFile() {
  static const GeneratedMesh mesh;
  return mesh.Path();
}

void BM_LoadMesh(benchmark::State& state) {
  const std::string& path = MeshFile();
  const size_t bytes = std::filesystem::file_size(path);
  platform::DebugCapture quiet;
  for (auto _ : state) {
    MeshData mesh;
    if (!mesh.Load(path.c_str(), nullptr, 0, false, false, false)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(mesh.faces.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_LoadMesh)->Unit(benchmark::kMillisecond);

void BM_ReadFile(benchmark::State& state) {
  const std::string& path = MeshFile();
  const size_t bytes = std::filesystem::file_size(path);
  for (auto _ : state) {
    uint32_t size = 0;
    FileBuffer data = LoadFile(path.c_str(), &size);
    benchmark::DoNotOptimize(data.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond);

}  // namespace
