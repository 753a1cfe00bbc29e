// Loading a 200,000-face mesh next to reading the same file into memory: the
// loader's cost over plain I/O is parsing, checking and copying. The read, a
// yardstick measured first in the run, fills one buffer allocated before the
// loop; "vsRead" is the load's median repetition over the read's.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "IterationTimes.h"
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

double& ReadSeconds() {
  static double seconds = 0;
  return seconds;
}

// The whole file into `buffer`; false when it could not be read.
bool ReadInto(const std::string& path, std::vector<char>& buffer) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t got = read(fd, buffer.data() + done, buffer.size() - done);
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  close(fd);
  return done == buffer.size();
}

void BM_ReadFile(benchmark::State& state) {
  const std::string& path = MeshFile();
  std::vector<char> buffer(std::filesystem::file_size(path));
  IterationTimes times;
  for (auto _ : state) {
    times.Start();
    if (!ReadInto(path, buffer)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
    times.Stop();
  }
  ReadSeconds() = times.Median();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size()));
}
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond);

void BM_LoadMesh(benchmark::State& state) {
  const std::string& path = MeshFile();
  const size_t bytes = std::filesystem::file_size(path);
  platform::DebugCapture quiet;
  IterationTimes times;
  for (auto _ : state) {
    times.Start();
    MeshData mesh;
    if (!mesh.Load(path.c_str(), nullptr, 0, false, false, false)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(mesh.faces.data());
    times.Stop();
  }
  if (ReadSeconds() > 0) state.counters["vsRead"] = times.Median() / ReadSeconds();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_LoadMesh)->Unit(benchmark::kMillisecond);

}  // namespace
