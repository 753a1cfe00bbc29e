#pragma once
// The level's readings of its settings text and of the engine settings that
// need no level object: its data folder, companion file names, the word lists
// of its blocks, the fog block to use and the detail-dependent tables.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CSettings;

inline constexpr uint32_t kTextureCacheMinimum = 500;
inline constexpr uint32_t kTextureCacheMaximum = 1000;
inline constexpr size_t kShadowLayerCount = 10;

// "AuxillaryFolder" with "/" appended unless it ends in "/" or "\\"; empty
// without the setting.
std::string LevelDataFolder(const char* text);
// The raw "AuxillaryFolder" value, nullopt without the setting.
std::optional<std::string> RawAuxiliaryFolder(const char* text);
// The level file's companion: its last four characters replaced by the
// suffix; nullopt for a name of four characters or fewer.
std::optional<std::string> CompanionFilePath(const std::string& levelFile, const char* suffix);
std::optional<std::string> TriggerFilePath(const std::string& levelFile);
// The words of a braces block split at tabs, line breaks, blanks and commas.
std::vector<std::string> SplitBlockWords(const char* text, const char* key);
// "lowfog" at fog detail 0 when present, "medfog" at most 0.5 when present,
// else "fog" when present; null when no block fits.
const char* SelectFogBlock(const char* text, float fogDetail);

std::vector<float> TextureCacheRatios(float textureDetail);
std::array<uint32_t, kShadowLayerCount> ShadowCasterCounts(float shadowDetail);

float FogDetail(const CSettings& settings);
float ShadowDetail(const CSettings& settings);
