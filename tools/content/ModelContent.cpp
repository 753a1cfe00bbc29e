// The hand-described models (level, sky, water, wind, port, ships, structure
// state signs): every file under sources/models is one model, its "[model]"
// section naming the mesh file, its frames and key sequences, followed by
// its materials and parts (see Model.h).
#include <algorithm>
#include <cstdio>
#include <system_error>

#include "tools/content/ContentModules.h"
#include "tools/content/output/ContentOutput.h"
#include "tools/content/Model.h"

namespace {

// Fails unless the first section is "model". The whole section list, head included, then goes to
// Read, and because of the && nothing is written when Read refuses it.
bool WriteModelFile(const std::filesystem::path& source, ContentOutput& out) {
  const std::vector<SourceSection> sections = ParseSourceText(ReadSourceText(source));
  if (sections.empty() || sections.front().name != "model") return false;
  const SourceSection& head = sections.front();
  Model model(head.Get("File"));
  model.SetFrameCount(static_cast<uint32_t>(head.Number("Frames", 1)));
  // Negative counts are raised to 0 before the cast, since turning a negative float into an
  // unsigned integer is undefined; 0 means no voxel companion.
  const std::vector<float> voxels = SourceNumbers(head.Get("VoxelGrid"), 2);
  model.SetVoxelColumns(static_cast<uint32_t>(std::max(voxels[0], 0.0f)), static_cast<uint32_t>(std::max(voxels[1], 0.0f)));
  for (const std::string& line : head.All("Sequence")) {
    const std::vector<std::string> words = SourceWords(line);
    // The name takes slot 0 of the numbers too, so "open 10 20" gives first frame 10 and count 20.
    const std::vector<float> n = SourceNumbers(line, 3);
    model.Sequences().push_back(
        ModelSequence{words.empty() ? std::string() : words[0], static_cast<uint32_t>(n[1]), static_cast<uint32_t>(n[2])});
  }
  return model.Read(sections) && out.Files(model.Write());
}

}  // namespace

bool WriteModelContent(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                       std::vector<std::string>& written) {
  std::vector<std::filesystem::path> sources;
  std::error_code error;
  // With the error code, a missing folder ends the loop instead of throwing, and the result is
  // then false.
  for (auto it = std::filesystem::recursive_directory_iterator(sourceRoot / "tools/content/sources/models", error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file() && it->path().extension() == ".txt") sources.push_back(it->path());
  }
  // Directory order is unspecified; sorting keeps the order of output the same on each run.
  std::sort(sources.begin(), sources.end());
  ContentOutput out(dataRoot, written);
  bool ok = !error && !sources.empty();
  for (const std::filesystem::path& source : sources) {
    // A failed source is reported and makes the result false, but the remaining ones are still
    // written.
    if (!WriteModelFile(source, out)) {
      std::fprintf(stderr, "content: model source %s is not a model\n", source.string().c_str());
      ok = false;
    }
  }
  return ok;
}
