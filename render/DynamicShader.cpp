// Linking a dynamic shader from fragments, and its compiled cache file.
#include "render/DynamicShader.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"
#include "platform/Path.h"
#include "render/BufferInterface.h"
#include "render/D3DRasterizer.h"
#include "render/ShaderLinker.h"

using namespace platform::gfx;

namespace {

// Raised by the constructor and lowered by the destructor, whether or not a program was ever
// created.
uint32_t liveShaders = 0;

// Base values of bufferType. CreateProgram adds 1 when it turns to software processing, so 8
// becomes 9 and 10 becomes 11; files hold only the base values.
constexpr uint32_t kPackedType32 = 8;
constexpr uint32_t kPackedType24 = 10;
// Marks a constant or light that has no register. It is written to cache files as it is and
// accepted when they are read.
constexpr uint32_t kNoRegister = 0xFFFFFFFFu;
// Size of the fragment hash that follows the code at the very end of a cache file.
constexpr size_t kHashBytes = 4;

// The result is a position in the link name table, not a fragment id. Link() uses it directly as
// an index, so names given here must be in that table.
uint32_t Fragment(const char* name) { return static_cast<uint32_t>(FindLinkName(name)); }

uint32_t NumberedFragment(const char* prefix, uint32_t bone, const char* suffix) {
  // For example "f_loadbone", 2 and "_index" give "f_loadbone2_index".
  return Fragment((std::string(prefix) + std::to_string(bone) + suffix).c_str());
}

// Expects a base type: a value already raised for software processing, such as 9, would get the
// layout of the other buffer.
std::vector<uint32_t> DeclarationFor(uint32_t bufferType) {
  std::vector<uint32_t> declaration;
  if (bufferType == kPackedType32) {
    CPackedBuffer32().BuildDeclaration(declaration, 0);
  } else {
    CPackedBuffer24().BuildDeclaration(declaration, 0);
  }
  return declaration;
}

bool VertexShadersAvailable(const CD3DRasterizer& rasterizer) {
  // The low 16 bits hold the major and minor version, so 0x101 asks for at least 1.1.
  return (rasterizer.GetVertexShaderVersion() & 0xFFFF) >= 0x101;
}

// Four 32-bit counts and eight flag bytes, 24 bytes in all. The same bytes go into the file and
// are rebuilt for the comparison in MatchesThisBuild, so the order and widths here are part of the
// file format.
void WriteKey(ByteWriter& out, const ShaderKey& key) {
  out.U32(key.boneWeights);
  out.U32(key.pointLights);
  out.U32(key.directionalLights);
  out.U32(key.fogMode);
  for (uint8_t flag : {key.reflective, key.basisVectors, key.animatedTexture, key.waveWarp, key.refraction,
                       key.lightmapUV, key.spare, key.vertexColoured}) {
    out.U8(flag);
  }
}

// A register of the file must be unused or inside the register file.
bool ValidRegister(uint32_t reg) { return reg == kNoRegister || reg < kVertexShaderConstantRegisters; }

}  // namespace

CDynamicShader::CDynamicShader(CD3DRasterizer& rasterizer, const ShaderKey& shaderKey)
    : key(shaderKey), shaderType(shaderKey.Value() + 6), rasterizer_(rasterizer) {
  // Everything starts without a register. Link() fills in only as many lights as the key asks for,
  // and the rest keep this marker. No program exists until Initialise() runs.
  constantRegisters.fill(kNoRegister);
  for (auto& light : directionalLightRegisters) light.fill(kNoRegister);
  for (auto& light : pointLightRegisters) light.fill(kNoRegister);
  ++liveShaders;
}

CDynamicShader::~CDynamicShader() {
  if (programHandle != 0) {
    if (IDevice* device = rasterizer_.GetDevice()) {
      CShaderLinker* linker = GetShaderLinker();
      // A program made by the linker goes back through the linker, while one loaded from a cache
      // file was created on the device directly and is deleted there. The device is also used when
      // the linker is already gone.
      if (linkedHere && linker) {
        linker->DestroyShader(*device, programHandle);
      } else {
        device->DeleteVertexShader(programHandle);
      }
    }
    programHandle = 0;
  }
  --liveShaders;
}

uint32_t CDynamicShader::GetLiveCount() { return liveShaders; }

// The cache file is tried first; linking happens only if that fails for whatever reason, be it a
// missing, corrupt or stale file or a program the device refused.
void CDynamicShader::Initialise() { valid = (LoadCompiledShader() || Link()) ? 1 : 0; }

// Builds the list in the order the linker receives it. An all-zero key gives nine fragments:
// uncompressed position, texture 0 and normal, fixed position and normal, clip space output,
// ambient, diffuse result and default texture.
std::vector<uint32_t> CDynamicShader::ChooseFragments(const ShaderKey& key) {
  const bool lit = key.pointLights > 0 || key.directionalLights > 0;
  const bool normalNeeded = lit || key.reflective || key.basisVectors || key.boneWeights > 0;
  const bool basis = normalNeeded && key.basisVectors;
  const bool eye = key.reflective || key.fogMode != 0;
  // Must stay the same as the condition in Link(), which picks the vertex declaration. If they
  // differ, the fragments read a layout the buffer does not have.
  const bool packed32 = key.waveWarp || key.boneWeights > 0 || key.basisVectors || key.refraction;
  std::vector<uint32_t> list;
  auto add = [&list](const char* name) { list.push_back(Fragment(name)); };
  if (packed32) {
    add("f_decompress_position");
    add("f_decompress_texture0");
    add(key.basisVectors ? "f_decompress_basis" : "f_decompress_normal");
  } else {
    add("f_move_uncompressed_position");
    add("f_decompress_texture0");
    add("f_decompress_normal");
    if (key.lightmapUV) add("f_decompress_texture1");
  }
  if (key.boneWeights > 0) {
    // Six bones have fragments of their own; more would name none.
    for (uint32_t bone = 0; bone < key.boneWeights && bone < 6; ++bone) {
      // Five fragments per bone, or five of the basis vector kind. Shared ones such as
      // f_getbonepos are listed again for each bone, so the list holds repeats that must not be
      // removed.
      list.push_back(NumberedFragment("f_loadbone", bone, "_index"));
      add("f_getbonepos");
      list.push_back(NumberedFragment("f_accumulatebone", bone, "_pos"));
      if (key.basisVectors) {
        add("f_get_basisvectors_bones");
        list.push_back(NumberedFragment("f_accumulatebone", bone, "_basisvectors"));
      } else {
        add("f_getbonenormal");
        list.push_back(NumberedFragment("f_accumulatebone", bone, "_normal"));
      }
    }
  } else {
    add("f_move_fixed_localposition");
    add(key.basisVectors ? "f_move_fixed_basisvectors" : "f_move_fixed_localnormal");
  }
  if (basis) add("f_calculate_normal_from_inputbasisvectors");
  if (key.boneWeights > 0) add("f_normalizeobject_normal");
  if (key.waveWarp) add("f_wavewarp");
  add("f_outputobjectpos_clipspace");
  add(key.vertexColoured ? "f_set_vertexcolor" : "f_set_ambient");
  if (eye) add("f_create_objectspace_eyevector_local_viewer");
  if (key.reflective) {
    add("f_calculate_objectspace_reflection");
    add(key.lightmapUV ? "f_calculate_cubereflection_vector_t2" : "f_calculate_cubereflection_vector_t1");
  }
  // Any fog mode other than 0 brings in the eye vector above, but only modes 1 and 2 add the
  // height fog.
  if (key.fogMode == 1 || key.fogMode == 2) add("f_calculate_height_fog");
  if (lit) {
    // The group is repeated for each light: three fragments per directional light and four per
    // point light, so one and two of them add 3 + 8 = 11.
    for (uint32_t i = 0; i < key.directionalLights; ++i) {
      add("f_calculate_objectspace_directionallight_diffuse_intensity");
      add("f_clamp_diffuse_exponentiate_specular");
      add("f_dirlight_accumulate_diffuse");
    }
    for (uint32_t i = 0; i < key.pointLights; ++i) {
      add("f_calculate_objectspace_pointlight_vector");
      add("f_calculate_objectspace_pointlight_diffuse_intensity");
      add("f_clamp_diffuse_exponentiate_specular");
      add("f_pointlight_accumulate_diffuse");
    }
  }
  add("f_write_diffuse_result");
  // Refraction takes the place of the first texture coordinate write; its own fragment is added
  // last.
  if (!key.refraction) add(key.animatedTexture ? "f_write_default_texture_uv_xform" : "f_write_default_texture");
  if (key.lightmapUV) add("f_write_default_texture1");
  if (key.refraction) add("f_refraction");
  return list;
}

uint32_t CDynamicShader::PaletteSizeFor(const ShaderKey& key) {
  if (key.boneWeights == 0) return 0;
  // Works out how many three-register palette entries fit after lights and wave warp have taken
  // their share. One point and one directional light with wave warp leave 76 - 4 - 6 = 66, so 22
  // entries. The sum is signed because many lights can push it below zero, which then counts as no
  // palette.
  const int32_t registers = 76 - 2 * static_cast<int32_t>(key.pointLights + key.directionalLights) -
                            (key.waveWarp ? 6 : 0);
  return registers > 0 ? static_cast<uint32_t>(registers) / 3 : 0;
}

// Serves both sources of a program: with linkIds the linker builds it and code is ignored, without
// them the given code goes straight to the device. Hardware is tried first if the vertex shader
// version allows it, then software processing. bufferType must hold a base value on entry.
bool CDynamicShader::CreateProgram(const std::vector<uint32_t>& declaration, const void* code, uint32_t codeBytes,
                                   const char* hardwareText, const char* softwareText, const uint32_t* linkIds) {
  IDevice* device = rasterizer_.GetDevice();
  if (!device) return false;
  auto create = [&](uint32_t usage) {
    // The linker reports success as any value from 0 up, whereas the device call must return
    // exactly kOk.
    if (linkIds) return GetShaderLinker()->CreateShader(*device, declaration.data(), linkIds, programHandle, usage) >= 0;
    return device->CreateVertexShader(declaration.data(), code, codeBytes, usage, programHandle) == kOk;
  };
  if (VertexShadersAvailable(rasterizer_)) {
    hardware = 1;
    if (create(0)) {
      DebugPrintf("%s", hardwareText);
      return true;
    }
  }
  // Takes back the 1 set before a failed hardware attempt.
  hardware = 0;
  const bool created = create(kUsageSoftwareProcessing);
  DebugPrintf("%s", softwareText);
  // Moves to the software variant of the buffer type, even if creation failed. The declaration was
  // built by the caller beforehand, from the base value.
  bufferType += 1;
  return created;
}

bool CDynamicShader::Link() {
  CShaderLinker* linker = GetShaderLinker();
  if (!linker || !IsShaderLinkerReady()) {
    DebugPrintf("CDynamicShader: ERROR! Shader Linker Is Not Available!\n");
    return false;
  }
  const auto& table = GetLinkNameTable();
  std::vector<uint32_t> ids;
  for (uint32_t index : ChooseFragments(key)) {
    // A fragment the files did not hold would end the list early.
    if (table[index].id == 0) {
      DebugPrintf("CDynamicShader: Missing Shader Fragment '%s'\n", table[index].name);
      return false;
    }
    ids.push_back(table[index].id);
  }
  // The id list is passed as a bare pointer, so this zero is what marks its end.
  ids.push_back(0);
  const bool packed32 = key.waveWarp || key.boneWeights > 0 || key.basisVectors || key.refraction;
  bufferType = packed32 ? kPackedType32 : kPackedType24;
  const std::vector<uint32_t> declaration = DeclarationFor(bufferType);
  paletteSize = PaletteSizeFor(key);
  // The same sum as in PaletteSizeFor, but reserving the whole range rather than paletteSize x 3:
  // with no lights and no wave warp that is 76 registers for 25 entries. The sum is unsigned, and
  // testing paletteSize first keeps it from wrapping.
  linker->ReserveConstantRegisters(paletteSize > 0 ? 76 - 2 * (key.pointLights + key.directionalLights) -
                                                         (key.waveWarp ? 6 : 0)
                                                   : 0);
  // Tells the destructor to destroy the program through the linker.
  linkedHere = 1;
  if (!CreateProgram(declaration, nullptr, 0, "CDynamicShader: Linking of Shader in Hardware!\n",
                     "CDynamicShader: Linking Shader in Software!\n", ids.data())) {
    return false;
  }
  // Looks up the register the linker gave to a constant, with element choosing the light in
  // per-light arrays. It is used only after the program has been created.
  auto reg = [&](uint32_t constant, uint32_t element) {
    return static_cast<uint32_t>(linker->GetConstantRegister(table[constant].id, element));
  };
  // The constants take the first places in the link name table, so one index serves both the table
  // and constantRegisters.
  for (uint32_t i = 0; i < kDynamicShaderConstants; ++i) constantRegisters[i] = reg(i, 0);
  for (uint32_t i = 0; i < key.pointLights && i < kMaxShaderLights; ++i) {
    pointLightRegisters[i] = {reg(kConstPointLightPosition, i), reg(kConstPointLightDiffuse, i),
                              reg(kConstPointLightSpecular, i)};
  }
  for (uint32_t i = 0; i < key.directionalLights && i < kMaxShaderLights; ++i) {
    directionalLightRegisters[i] = {reg(kConstDirLightDirection, i), reg(kConstDirLightDiffuse, i),
                                    reg(kConstDirLightSpecular, i), reg(kConstDirLightHalfVector, i)};
  }
  // Saves the program for the next start. If the code cannot be had or the file cannot be written,
  // the shader itself still counts as linked.
  std::string code;
  if (linker->GetProgramCode(ids.data(), code)) {
    WriteCompiledShader(GetCachePath().c_str(), declaration.data(),
                        static_cast<uint32_t>(declaration.size() * sizeof(uint32_t)), code.data(),
                        static_cast<uint32_t>(code.size()));
  }
  return true;
}

std::string CDynamicShader::GetCachePath() const {
  char path[96];
  // The name depends only on the format version and the key's value; a value of 42 ends in
  // "000000000042.bin". Should two keys share a value they share a file, and the full key stored
  // inside tells them apart.
  std::snprintf(path, sizeof(path), "data/quillcore/dx8/compiled_pc/VShader%03d-%012d.bin",
                static_cast<int>(kCompiledShaderVersion), static_cast<int>(key.Value()));
  return path;
}

void CDynamicShader::WriteCompiledShader(const char* path, const uint32_t* declaration, uint32_t declarationSize,
                                         const void* code, uint32_t codeSize) const {
  ByteWriter out;
  out.U32(kCompiledShaderVersion);
  // Undoes the step CreateProgram made for software processing, so 9 is stored as 8. The file then
  // suits both kinds of processing, and the reader accepts only base values.
  out.U32(hardware ? bufferType : bufferType - 1);
  out.U32(paletteSize);
  out.U32(kCompiledShaderHeaderBytes);
  // Offset of the code, right behind the declaration. Everything written before the declaration
  // must add up to kCompiledShaderHeaderBytes, or this offset points to the wrong place.
  out.U32(kCompiledShaderHeaderBytes + declarationSize);
  WriteKey(out, key);
  for (uint32_t reg : constantRegisters) out.U32(reg);
  for (const auto& light : directionalLightRegisters) {
    for (uint32_t reg : light) out.U32(reg);
  }
  for (const auto& light : pointLightRegisters) {
    for (uint32_t reg : light) out.U32(reg);
  }
  out.Bytes(declaration, declarationSize);
  out.Bytes(code, codeSize);
  // Stays last, as the reader finds it by counting back from the end of the file.
  out.U32(CurrentFragmentHash());
  const std::string resolved = platform::ResolvePath(path);
  std::FILE* file = std::fopen(resolved.c_str(), "wb");
  if (!file) {
    DebugPrintf("Error Creating File: '%s' - Check Path and File Attributes!\n", path);
    return;
  }
  std::fwrite(out.Buffer().data(), 1, out.Size(), file);
  std::fclose(file);
}

bool CDynamicShader::LoadCompiledShader() {
  const std::string path = GetCachePath();
  std::error_code error;
  // A missing file is the normal first run and is not logged. The error_code form keeps a file
  // system error from throwing.
  if (!std::filesystem::is_regular_file(platform::ResolvePath(path), error)) return false;
  uint32_t size = 0;
  FileBuffer file = LoadFile(path.c_str(), &size);
  if (!file) return false;
  // Its code pointer refers into the file buffer, so file has to stay alive until CreateProgram
  // has returned.
  CompiledShaderImage image;
  if (!ReadCompiledShaderImage(reinterpret_cast<const uint8_t*>(file.get()), size, image)) {
    DebugPrintf("CDynamicShader: Corrupt Compiled Shader File '%s'\n", path.c_str());
    return false;
  }
  if (!MatchesThisBuild(image)) {
    DebugPrintf("CDynamicShader: Stale Compiled Shader File '%s'\n", path.c_str());
    return false;
  }
  // Members are changed only after both checks have passed, so a rejected file leaves the shader
  // untouched for Link().
  bufferType = image.bufferType;
  paletteSize = image.paletteSize;
  constantRegisters = image.constantRegisters;
  directionalLightRegisters = image.directionalLightRegisters;
  pointLightRegisters = image.pointLightRegisters;
  linkedHere = 0;
  // The declaration is built anew from the buffer type; the copy stored in the file is not used.
  const std::vector<uint32_t> declaration = DeclarationFor(bufferType);
  return CreateProgram(declaration, image.code, image.codeSize,
                       "CDynamicShader: Loading Shader in Hardware!\n", "CDynamicShader: Loading Shader in Software!\n",
                       nullptr);
}

uint32_t CDynamicShader::CurrentFragmentHash() {
  const CShaderLinker* linker = IsShaderLinkerReady() ? GetShaderLinker() : nullptr;
  // Without a ready linker the hash is 0.
  return linker != nullptr ? linker->GetFragmentTextHash() : 0;
}

// A file of another format, another key layout or other fragment texts holds
// a program this build would not link: it is linked again. Without fragment
// files the cache is all there is, so their hash is not compared then.
bool CDynamicShader::MatchesThisBuild(const CompiledShaderImage& image) const {
  // Comparing the key in its written form covers each field and avoids any padding in the struct.
  ByteWriter ownKey;
  WriteKey(ownKey, key);
  if (image.version != kCompiledShaderVersion ||
      std::memcmp(image.key.data(), ownKey.Buffer().data(), kCompiledShaderKeyBytes) != 0) {
    return false;
  }
  return !IsShaderLinkerReady() || image.fragmentHash == CurrentFragmentHash();
}

// Reads the fields in the order WriteCompiledShader wrote them. Problems are gathered and judged
// once at the end, so after a false result out may be half filled and must not be used.
bool ReadCompiledShaderImage(const uint8_t* data, size_t size, CompiledShaderImage& out) {
  ByteReader in(data, size);
  out.version = in.U32();
  out.bufferType = in.U32();
  out.paletteSize = in.U32();
  // Skips the offset of the declaration.
  in.U32();
  const uint32_t codeOffset = in.U32();
  if (const uint8_t* storedKey = in.Take(kCompiledShaderKeyBytes)) {
    std::memcpy(out.key.data(), storedKey, kCompiledShaderKeyBytes);
  }
  bool sound = true;
  auto readRegister = [&](uint32_t& reg) {
    reg = in.U32();
    sound = sound && ValidRegister(reg);
  };
  for (uint32_t& reg : out.constantRegisters) readRegister(reg);
  for (auto& light : out.directionalLightRegisters) {
    for (uint32_t& reg : light) readRegister(reg);
  }
  for (auto& light : out.pointLightRegisters) {
    for (uint32_t& reg : light) readRegister(reg);
  }
  // in.Ok() has to come before size - kHashBytes, which would wrap for data shorter than four
  // bytes. The last test demands at least one byte of code between the offset and the hash.
  sound = sound && in.Ok() && (out.bufferType == kPackedType32 || out.bufferType == kPackedType24) &&
          out.paletteSize * 3 <= kVertexShaderConstantRegisters && codeOffset >= kCompiledShaderHeaderBytes &&
          codeOffset < size - kHashBytes;
  if (!sound) return false;
  // Points into the caller's data without copying. For a size of 1000 and a code offset of 600,
  // the code is 1000 - 4 - 600 = 396 bytes long.
  out.code = data + codeOffset;
  out.codeSize = static_cast<uint32_t>(size - kHashBytes - codeOffset);
  ByteReader trailer(data + size - kHashBytes, kHashBytes);
  out.fragmentHash = trailer.U32();
  return true;
}
