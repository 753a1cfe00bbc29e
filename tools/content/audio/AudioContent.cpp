/*
 * Turns the recipe texts of the sounds folder into encoded sound files. All sources are parsed
 * into one list and checked for repeated paths before the first output, so a broken or doubled
 * recipe stops the run early. Each recipe is then synthesised, encoded and written in list order,
 * and the first failure ends the run.
 */
#include "tools/content/audio/AudioContent.h"

#include <set>

#include "framework/FileUtils.h"
#include "tools/content/audio/ContentFiles.h"
#include "tools/content/audio/OggWriter.h"
#include "tools/content/audio/SoundRecipe.h"
#include "tools/content/audio/SoundSynth.h"
#include "tools/content/audio/WaveWriter.h"

namespace {

bool ReadAllRecipes(const std::filesystem::path& folder, std::vector<SoundRecipe>& recipes) {
  const std::vector<std::filesystem::path> sources = ListSources(folder, ".txt");
  if (sources.empty()) {
    DebugPrintf("AudioContent: no recipes in '%s'\n", folder.string().c_str());
    return false;
  }
  for (const std::filesystem::path& source : sources) {
    std::string text;
    // ReadSoundRecipes appends, so the list spans all sources and a path repeated in another file
    // is found too.
    if (!ReadSourceText(source, text) || !ReadSoundRecipes(text, source.filename().string(), recipes)) return false;
  }
  return true;
}

// A second recipe for one file would silently replace the first.
bool EachPathOnce(const std::vector<SoundRecipe>& recipes) {
  std::set<std::string> paths;
  for (const SoundRecipe& recipe : recipes) {
    if (!paths.insert(recipe.path).second) {
      DebugPrintf("AudioContent: '%s' has two recipes\n", recipe.path.c_str());
      return false;
    }
  }
  return true;
}

std::vector<uint8_t> Encode(const SoundRecipe& recipe) {
  const std::vector<int16_t> samples = SynthesiseSound(recipe);
  // The recipe parser accepts only .wav and .ogg endings, so whatever is not .ogg here is a wave
  // file.
  return recipe.path.ends_with(".ogg") ? WriteMonoOgg(samples, recipe.rate) : WriteMonoWave(samples, recipe.rate);
}

}  // namespace

bool WriteAudioContent(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                       std::vector<std::string>& written) {
  std::vector<SoundRecipe> recipes;
  if (!ReadAllRecipes(sourceRoot / "sounds", recipes) || !EachPathOnce(recipes)) return false;
  ContentOutput output(dataRoot, written);
  for (const SoundRecipe& recipe : recipes) {
    const std::vector<uint8_t> bytes = Encode(recipe);
    // WriteMonoOgg reports a refused rate by returning no bytes.
    if (bytes.empty()) {
      DebugPrintf("AudioContent: cannot encode '%s'\n", recipe.path.c_str());
      return false;
    }
    if (!output.Bytes(recipe.path, bytes)) return false;
  }
  return true;
}
