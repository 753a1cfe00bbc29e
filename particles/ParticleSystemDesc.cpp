/*
 * Turns the text of a particle definition into a ParticleSystemDesc and back into text. Parsing
 * fills the header from plain keys, then searches the text for the keyword of each registered
 * module, lets the module turn its braces block into a record, and packs the records into one byte
 * array in text order. Writing walks the same option table and the entries, finding modules by
 * keyword, so the modules must be registered before either direction runs. The loader at the end
 * passes parsed definitions to the resource registry, which deletes them through the matching
 * callback.
 */
#include "particles/ParticleSystemDesc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "framework/FileUtils.h"
#include "framework/KeyValueReader.h"
#include "framework/ResourceRegistry.h"
#include "framework/TextTokenizer.h"
#include "particles/ParticleModuleRegistry.h"
#include "platform/Path.h"

namespace {

constexpr const char* kCrLf = "\r\n";
// One zeroed buffer of this many bytes serves as the record of every module in the template, so no
// module has to be asked for its record size.
constexpr uint32_t kTemplateRecordSize = 1000000;

// One row ties an option bit to its key in the text and to the remark written behind it.
struct OptionWord {
  uint32_t bit;
  const char* word;
  const char* comment;
};
// ReadHeader and WriteHeader both walk this table, so a new option needs one row to be read and
// written alike. A bit without a row is neither set from text nor written out, and the row order
// is the order in the written file.
constexpr OptionWord kOptions[] = {
    {kParticleTagRender, "TagRender", "specify to individually mark particles for render in a global system."},
    {kParticleVisCheckOnCreation, "VisCheckOnCreation",
     "specify to avoid creating particles that are not immediately visible."},
    {kParticleLightOnCreation, "LightOnCreation", "specify to have particles affected by scene lights."},
    {kParticleAnimateTextures, "AnimateTextures", "textures animate over the life of the particle."},
    {kParticleAdditiveTextures, "AdditiveTextures",
     "textures add light to the background (default is an alpha blend)."},
    {kParticleAnimatePingPong, "AnimateTexturesPingPong",
     "ping-pong the texture animation (if animate textures is enabled)"},
    {kParticleClipWithinRange, "ClipParticlesWithinRange", "destroy any particles that get outside of range."},
    {kParticleWrapWithinRange, "WrapParticlesWithinRange", "wrap any particles that get outside of range."},
    {kParticleShadeWithEmitterColor, "ShadeWithEmitterColor", "use the emitter color to shade the particle with."},
    {kParticleTickGeneratorsSeparate, "TickGeneratorsSeparate",
     "generator modules have to be ticked manually (use for global systems)."},
    {kParticleScaleInitialSize, "ScaleInitialSizeByEmitter", "scale the initial size by the current emit scalar."},
};

// Clears the whole field first, so the result is terminated and has no stale bytes behind the
// text. At most size - 1 characters are kept: a 40-character name in the 32-byte field keeps its
// first 31. A null source leaves the field empty; size must be at least 1.
void CopyCut(char* destination, size_t size, const char* source) {
  std::memset(destination, 0, size);
  if (source != nullptr) std::strncpy(destination, source, size - 1);
}

void ReadHeader(const char* text, ParticleSystemHeader& h) {
  CopyCut(h.name, sizeof(h.name), GetString(text, "Name"));
  for (const OptionWord& option : kOptions) {
    // The presence of the key alone sets the bit; a value after it is not looked at.
    if (HasKey(text, option.word)) h.options |= option.bit;
  }
  h.textureHandle = -1;
  CopyCut(h.sourceArt, sizeof(h.sourceArt), GetString(text, "SourceArt"));
  h.numTextureAnimationLoops = static_cast<int32_t>(GetFloat(text, "NumTextureAnimationLoops"));
  h.maxParticlesLowDetail = static_cast<int32_t>(GetFloat(text, "MaxParticlesLowDetail"));
  h.maxParticlesHighDetail = static_cast<int32_t>(GetFloat(text, "MaxParticlesHighDetail"));
  h.minPixels = GetFloat(text, "MinPixels");
  h.maxPixels = HasKey(text, "MaxPixels") ? GetFloat(text, "MaxPixels") : 1.0f;
  // Keeps the range above zero for the division below. With MinPixels 4 and no MaxPixels, the
  // default 1 is not above 4, so the maximum becomes 5 and the inverse range 1. The negated test
  // also catches a NaN.
  if (!(h.maxPixels > h.minPixels)) h.maxPixels = h.minPixels + 1.0f;
  h.inversePixelRange = 1.0f / (h.maxPixels - h.minPixels);
  h.defaultParticleSize = GetFloat(text, "DefaultParticleSize");
  const float lifespan = GetFloat(text, "DefaultLifespan");
  // Life is stored as a rate: a lifespan of 4 seconds gives 0.25 per second. Zero or a negative
  // value is kept as read, which avoids dividing by zero.
  h.lifeRate = lifespan > 0.0f ? 1.0f / lifespan : lifespan;
  h.emitScalarReference = GetFloat(text, "EmitScalarReference");
  // A missing, zero or negative reference falls back to 1, so the inverse on the next line stays
  // finite and scaling by it changes nothing.
  if (!(h.emitScalarReference > 0.0f)) h.emitScalarReference = 1.0f;
  h.inverseEmitScalarReference = 1.0f / h.emitScalarReference;
  h.minEmitScalar = GetFloat(text, "MinEmitScalar");
  h.maxEmitScalar = GetFloat(text, "MaxEmitScalar");
  h.range = GetFloat(text, "Range");
}

// The braces block after a keyword occurrence ("= { ... }"), nested braces
// kept; empty when no block follows.
std::string BlockAfter(const char* occurrence, size_t keywordLength) {
  // The tokenizer only checks the "= {" opening; the body is copied raw from its position so that
  // the module sees its own text unchanged.
  CTextTokenizer tokens(occurrence + keywordLength, "={}", "//", 256);
  if (std::strcmp(tokens.NextToken(), "=") != 0) return {};
  if (std::strcmp(tokens.NextToken(), "{") != 0) return {};
  std::string block;
  int depth = 1;
  // Depth starts at 1 for the brace already consumed. For "= { a { b } c }" the inner pair moves
  // it to 2 and back to 1 and is copied, and the last brace brings it to 0 and ends the block
  // uncopied. Without a closing brace, everything up to the end of the text is returned.
  for (const char* c = tokens.Position(); *c != '\0'; ++c) {
    if (*c == '{') ++depth;
    if (*c == '}' && --depth == 0) break;
    block.push_back(*c);
  }
  return block;
}

// A module block between parsing and packing. The position points into the definition text and
// serves only to restore the order of the blocks, so the text must stay alive until the sort is
// done.
struct ParsedBlock {
  const char* position;
  const CParticleModule* module;
  std::vector<uint8_t> record;
};

}  // namespace

RecordSpan ParticleSystemDesc::GetRecord(uint32_t entry) const {
  if (entry >= entries.size()) return {};
  const ParticleModuleEntry& e = entries[entry];
  // Testing the offset first keeps the subtraction from wrapping, and subtracting avoids an
  // overflow of offset + size. With 10 record bytes, offset 8 and size 4, only 2 remain and the
  // span is empty. The returned span points into records and is invalid once that vector
  // reallocates.
  if (e.offset > records.size() || e.size > records.size() - e.offset) return {};
  return {records.data() + e.offset, e.size};
}

// Null text is parsed like an empty one, giving a definition with default or zero properties and
// no entries rather than a null result.
std::unique_ptr<ParticleSystemDesc> ParseParticleSystem(const char* text) {
  if (text == nullptr) text = "";
  auto desc = std::make_unique<ParticleSystemDesc>();
  ReadHeader(text, desc->header);

  const CParticleModuleRegistry& registry = GetParticleModuleRegistry();
  std::vector<ParsedBlock> blocks;
  for (uint32_t i = 0; i < registry.GetCount(); ++i) {
    const CParticleModule* module = registry.GetModule(i);
    std::vector<const char*> occurrences;
    FindKeys(text, module->GetKeyword(), &occurrences);
    // A keyword may occur several times; each occurrence becomes an entry of its own with its own
    // record.
    for (const char* at : occurrences) {
      ParsedBlock block{at, module, {}};
      module->ParseBlock(BlockAfter(at, std::strlen(module->GetKeyword())).c_str(), block.record);
      // All modules of a system share one particle layout, so the stride is the largest size any
      // used module asks for, not the sum: 48 and 64 bytes give 64.
      desc->header.stride = std::max(desc->header.stride, module->GetParticleBytes());
      blocks.push_back(std::move(block));
    }
  }
  // The blocks were gathered module by module in registry order; sorting by position puts the
  // entries back in the order the author of the text gave them.
  std::stable_sort(blocks.begin(), blocks.end(),
                   [](const ParsedBlock& a, const ParsedBlock& b) { return a.position < b.position; });

  for (const ParsedBlock& block : blocks) {
    ParticleModuleEntry entry;
    CopyCut(entry.keyword, sizeof(entry.keyword), block.module->GetKeyword());
    // The offset is taken before the record is appended. Records of 12 and 8 bytes get offsets 0
    // and 12.
    entry.offset = static_cast<uint32_t>(desc->records.size());
    entry.size = static_cast<uint32_t>(block.record.size());
    desc->records.insert(desc->records.end(), block.record.begin(), block.record.end());
    desc->entries.push_back(entry);
  }
  desc->header.moduleCount = static_cast<uint32_t>(desc->entries.size());
  return desc;
}

namespace {

void WriteHeader(const ParticleSystemHeader& h, std::string& out) {
  out += "/**** Particle System Properties ****/\r\r\n";
  out += kCrLf;
  AppendFormat(out, "Name = %s\r\n", h.name);
  out += kCrLf;
  out += "// Particle System Options:\r\n";
  out += kCrLf;
  // Every option is written whether set or not; only the prefix tells the two apart.
  for (const OptionWord& option : kOptions) {
    AppendFormat(out, "%s%s // %s\r\n", OptionPrefix((h.options & option.bit) != 0), option.word, option.comment);
  }
  out += kCrLf;
  out += "// Particle source art - specify path, otherwise uses material if a mesh attachment.\r\n";
  AppendFormat(out, "SourceArt = %s\r\n", h.sourceArt);
  AppendFormat(out,
               "NumTextureAnimationLoops = %i // number of times to repeat the texture animation over a particle's "
               "life\r\n",
               h.numTextureAnimationLoops);
  out += kCrLf;
  out += "// Particle system limits\r\n";
  AppendFormat(out, "MinPixels = %d\r\n", static_cast<int>(h.minPixels));
  AppendFormat(out, "MaxPixels = %d\r\n", static_cast<int>(h.maxPixels));
  AppendFormat(out, "MaxParticlesLowDetail = %d\r\n", h.maxParticlesLowDetail);
  AppendFormat(out, "MaxParticlesHighDetail = %d\r\n", h.maxParticlesHighDetail);
  AppendFormat(out, "DefaultParticleSize = %f\r\n", h.defaultParticleSize);
  // Turns the stored rate back into seconds: 0.25 is written as 4. A rate of 0 is written as 0,
  // which parses to 0 again.
  AppendFormat(out, "DefaultLifespan = %f\r\n", h.lifeRate != 0.0f ? 1.0f / h.lifeRate : 0.0f);
  AppendFormat(out,
               "Range = %f // max range of the particles from the source (specify in flags whether or not to "
               "clip.)\r\n",
               h.range);
  out += kCrLf;
  out += "// Specify a refernce size so that we can scale this system to objects of different size.\r\n";
  AppendFormat(out, "EmitScalarReference = %f\r\n", h.emitScalarReference);
  AppendFormat(out, "MinEmitScalar = %f // scale values that fall below min are dropped.\r\n", h.minEmitScalar);
  AppendFormat(out, "MaxEmitScalar = %f // maximum scale value\r\n", h.maxEmitScalar);
  out += kCrLf;
  out += "/**** Individual Module Properties Below Here ****/\r\n";
  out += kCrLf;
  out += kCrLf;
}

}  // namespace

// The "= {" and the closing brace are what BlockAfter looks for, so the two must change together.
void WriteModuleBlock(const CParticleModule& module, RecordSpan record, std::string& out) {
  out += module.GetKeyword();
  out += " = {\r\n";
  module.WriteBlock(record, out);
  out += "}\r\n\r\n";
}

void WriteParticleSystem(const ParticleSystemDesc& desc, std::string& out) {
  WriteHeader(desc.header, out);
  const CParticleModuleRegistry& registry = GetParticleModuleRegistry();
  for (uint32_t i = 0; i < desc.entries.size(); ++i) {
    const CParticleModule* module = registry.FindByKeyword(desc.entries[i].keyword);
    // An entry whose keyword is not registered is left out of the text. Stride and module count
    // are not written either, since parsing derives them again.
    if (module != nullptr) WriteModuleBlock(*module, desc.GetRecord(i), out);
  }
}

void WriteParticleTemplate(std::string& out) {
  // The header's defaults of 1 and -1 are set to zero here so that the template shows zero for
  // each number.
  ParticleSystemHeader zero;
  zero.textureHandle = 0;
  zero.maxPixels = 0.0f;
  zero.inversePixelRange = 0.0f;
  zero.emitScalarReference = 0.0f;
  zero.inverseEmitScalarReference = 0.0f;
  WriteHeader(zero, out);
  const std::vector<uint8_t> record(kTemplateRecordSize, 0);
  const CParticleModuleRegistry& registry = GetParticleModuleRegistry();
  for (uint32_t i = 0; i < registry.GetCount(); ++i) {
    WriteModuleBlock(*registry.GetModule(i), {record.data(), kTemplateRecordSize}, out);
  }
}

bool WriteParticleTemplateFile(const char* fileName) {
  std::string text;
  WriteParticleTemplate(text);
  // Binary mode keeps the explicit CR LF line ends from being translated again.
  FILE* file = std::fopen(platform::ResolvePath(fileName).c_str(), "wb");
  const bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Closing flushes buffered bytes and can fail after a complete fwrite, so its result counts too.
  if (file != nullptr && std::fclose(file) != 0) return false;
  if (!written) {
    DebugPrintf("Error Creating File: '%s' - Check Path and File Attributes!\n", fileName);
    return false;
  }
  return true;
}

void* LoadParticleSystemResource(const ResourceFile& file) {
  if (file.data == nullptr) return nullptr;
  // Ownership passes to the caller as an untyped pointer. The data must end in a zero byte,
  // because parsing reads it as a C string.
  return ParseParticleSystem(file.data).release();
}

void RegisterParticleLoader(CResourceRegistry& registry) {
  // The deleter casts back to the exact type the loader released; change both together.
  registry.SetLoader(kResourceParticleSystem, LoadParticleSystemResource,
                     [](void* object) { delete static_cast<ParticleSystemDesc*>(object); });
}
