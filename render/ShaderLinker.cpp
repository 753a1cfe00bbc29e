/*
 * Builds vertex shader programs by joining named text fragments. Fragment files are parsed into a
 * list, a zero-terminated array of fragment ids picks and orders the pieces, and each `$name` in
 * them becomes a constant register `c[n]`. Registers are laid out anew for each program, so
 * GetConstantRegister answers for the program generated last and has to be asked before the next
 * one is built. One linker serves the process: InitShaderLinker creates it, loads the files and
 * then fills the ids in the name table, and ReleaseShaderLinker undoes all of that.
 */
#include "render/ShaderLinker.h"

#include <memory>
#include <string>

#include "framework/FileUtils.h"
#include "render/Crc32.h"

namespace {

// Loaded in this order, which sets the fragment ids and decides which of two fragments with the
// same name is found.
constexpr const char* kFragmentFiles[] = {
    "data\\quillcore\\dx8\\basisskinning.nvo", "data\\quillcore\\dx8\\miscvertex.nvo",
    "data\\quillcore\\dx8\\lighting.nvo",      "data\\quillcore\\dx8\\objectspace.nvo",
    "data\\quillcore\\dx8\\eyespace.nvo",      "data\\quillcore\\dx8\\skinning.nvo",
    "data\\quillcore\\dx8\\spacewarps.nvo"};

std::unique_ptr<CShaderLinker>& LinkerSlot() {
  static std::unique_ptr<CShaderLinker> linker;
  return linker;
}
// Set once every file has loaded and the name table is resolved. The slot alone can't tell this,
// as it is filled before loading starts.
bool linkerReady = false;

// Plain ASCII test, also used to find where a `$name` ends: in `$c_world_0.x` the dot ends the
// name.
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsValidName(std::string_view name) {
  if (name.empty() || name.size() > 128) return false;
  for (char c : name) {
    if (!IsNameChar(c)) return false;
  }
  return true;
}

// Carriage returns are cut from the end too, so lines of a CRLF file still match `end` and the
// fragment header. The result points into the caller's text.
std::string_view Trim(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

// Calls `use` for every `$name` of a fragment's code.
template <typename Use>
void ForEachConstant(std::string_view code, Use use) {
  // `at` is the index of the `$` and `end` is one past the name. In `mul r0, $c_fogconst.x` they
  // are 8 and 19, and the name is `c_fogconst`. A `$` with no name character after it yields an
  // empty name.
  for (size_t at = code.find('$'); at != std::string_view::npos; at = code.find('$', at + 1)) {
    size_t end = at + 1;
    while (end < code.size() && IsNameChar(code[end])) ++end;
    use(code.substr(at + 1, end - at - 1), at, end);
  }
}

}  // namespace

// Kind 1 marks a constant, kind 0 a fragment. The ids are 0 until InitShaderLinker resolves them
// and again after ReleaseShaderLinker. FindLinkName returns positions in this table, and the order
// of the constants also decides their ids, so moving a row changes both.
std::array<LinkNameRecord, kLinkNameCount>& GetLinkNameTable() {
  static std::array<LinkNameRecord, kLinkNameCount> table{{
      {1, "c_constants", 0},
      {1, "c_constants2", 0},
      {1, "c_worldviewprojection_0", 0},
      {1, "c_worldviewprojection_1", 0},
      {1, "c_worldviewprojection_2", 0},
      {1, "c_worldviewprojection_3", 0},
      {1, "c_world_0", 0},
      {1, "c_world_1", 0},
      {1, "c_world_2", 0},
      {1, "c_viewprojection_0", 0},
      {1, "c_viewprojection_1", 0},
      {1, "c_viewprojection_2", 0},
      {1, "c_viewprojection_3", 0},
      {1, "c_uvxform_0", 0},
      {1, "c_uvxform_1", 0},
      {1, "c_mat_power", 0},
      {1, "c_pointlight_diffuse", 0},
      {1, "c_pointlight_specular", 0},
      {1, "c_dirlight_diffuse", 0},
      {1, "c_dirlight_specular", 0},
      {1, "c_worldviewcubemap_0", 0},
      {1, "c_worldviewcubemap_1", 0},
      {1, "c_worldviewcubemap_2", 0},
      {1, "c_worldview_0", 0},
      {1, "c_worldview_1", 0},
      {1, "c_worldview_2", 0},
      {1, "c_worldview_3", 0},
      {1, "c_worldviewit_0", 0},
      {1, "c_worldviewit_1", 0},
      {1, "c_worldviewit_2", 0},
      {1, "c_dirlight_direction", 0},
      {1, "c_dirlight_halfvector", 0},
      {1, "c_pointlight_position", 0},
      {1, "c_eyespace_eyevector", 0},
      {1, "c_ambient_light", 0},
      {1, "c_cubematrix_0", 0},
      {1, "c_cubematrix_1", 0},
      {1, "c_cubematrix_2", 0},
      {1, "c_fogconst", 0},
      {1, "c_objectspace_eyeposition", 0},
      {1, "c_objectspace_eyevector", 0},
      {1, "c_worldspace_eyeposition", 0},
      {1, "c_worldspace_eyevector", 0},
      {1, "c_world_offset_object_scale", 0},
      {1, "c_world_offset_scene_ref", 0},
      {1, "c_world_offset_scene_region_inv", 0},
      {1, "c_world_offset_addr", 0},
      {1, "c_world_offset_scene_ref2", 0},
      {1, "c_world_offset_scene_region_inv2", 0},
      {1, "c_decompress_object_scale", 0},
      {1, "c_wavewarp_ref1", 0},
      {1, "c_wavewarp_amt1", 0},
      {1, "c_wavewarp_dir1", 0},
      {1, "c_wavewarp_ref2", 0},
      {1, "c_wavewarp_amt2", 0},
      {1, "c_wavewarp_dir2", 0},
      {1, "c_screen_const", 0},
      {1, "c_refraction_const", 0},
      {1, "c_heightfogplane", 0},
      {1, "c_heightfogconst", 0},
      {0, "f_loadbone0_index", 0},
      {0, "f_loadbone1_index", 0},
      {0, "f_loadbone2_index", 0},
      {0, "f_loadbone3_index", 0},
      {0, "f_loadbone4_index", 0},
      {0, "f_loadbone5_index", 0},
      {0, "f_getbonepos", 0},
      {0, "f_getbonenormal", 0},
      {0, "f_accumulatebone0_pos", 0},
      {0, "f_accumulatebone1_pos", 0},
      {0, "f_accumulatebone2_pos", 0},
      {0, "f_accumulatebone3_pos", 0},
      {0, "f_accumulatebone4_pos", 0},
      {0, "f_accumulatebone5_pos", 0},
      {0, "f_accumulatebone0_normal", 0},
      {0, "f_accumulatebone1_normal", 0},
      {0, "f_accumulatebone2_normal", 0},
      {0, "f_accumulatebone3_normal", 0},
      {0, "f_accumulatebone4_normal", 0},
      {0, "f_accumulatebone5_normal", 0},
      {0, "f_normalizeobject_normal", 0},
      {0, "f_objectspace_to_worldspace", 0},
      {0, "f_outputworldpos_clipspace", 0},
      {0, "f_outputobjectpos_clipspace", 0},
      {0, "f_decompress_position", 0},
      {0, "f_decompress_texture0", 0},
      {0, "f_decompress_texture1", 0},
      {0, "f_decompress_normal", 0},
      {0, "f_decompress_basis", 0},
      {0, "f_move_uncompressed_position", 0},
      {0, "f_move_fixed_localposition", 0},
      {0, "f_move_fixed_localnormal", 0},
      {0, "f_move_fixed_basisvectors", 0},
      {0, "f_wavewarp", 0},
      {0, "f_refraction", 0},
      {0, "f_set_power", 0},
      {0, "f_clamp_diffuse_exponentiate_specular", 0},
      {0, "f_pointlight_accumulate_diffuse", 0},
      {0, "f_pointlight_accumulate_specular", 0},
      {0, "f_dirlight_accumulate_diffuse", 0},
      {0, "f_dirlight_accumulate_specular", 0},
      {0, "f_write_diffuse_result", 0},
      {0, "f_write_specular_result", 0},
      {0, "f_output_basisvector_eyevector", 0},
      {0, "f_skin_basisvectors", 0},
      {0, "f_get_basisvectors_bones", 0},
      {0, "f_accumulatebone0_basisvectors", 0},
      {0, "f_accumulatebone1_basisvectors", 0},
      {0, "f_accumulatebone2_basisvectors", 0},
      {0, "f_accumulatebone3_basisvectors", 0},
      {0, "f_accumulatebone4_basisvectors", 0},
      {0, "f_accumulatebone5_basisvectors", 0},
      {0, "f_calculate_normal_from_skinnedbasisvectors", 0},
      {0, "f_calculate_normal_from_inputbasisvectors", 0},
      {0, "f_calculate_basisvectors", 0},
      {0, "f_create_eyespace_vertex", 0},
      {0, "f_create_eyespace_normal", 0},
      {0, "f_create_eyespace_eyevector_local_viewer", 0},
      {0, "f_calculate_eyespace_reflection", 0},
      {0, "f_calculate_eyespace_directionallight_diffuse_intensity", 0},
      {0, "f_calculate_eyespace_directionallight_diffuse_and_specular_intensity_localviewer", 0},
      {0, "f_calculate_eyespace_directionallight_diffuse_and_specular_intensity_nonlocalviewer", 0},
      {0, "f_calculate_eyespace_directionallight_diffuse_and_specular_intensity_rdotl", 0},
      {0, "f_calculate_eyespace_pointlight_vector", 0},
      {0, "f_calculate_eyespace_pointlight_diffuse_intensity", 0},
      {0, "f_calculate_eyespace_pointlight_diffuse_and_specular_intensity_localviewer", 0},
      {0, "f_calculate_eyespace_pointlight_diffuse_and_specular_intensity_nonlocalviewer", 0},
      {0, "f_calculate_eyespace_pointlight_diffuse_and_specular_intensity_rdotl", 0},
      {0, "f_set_defaults", 0},
      {0, "f_set_ambient", 0},
      {0, "f_set_vertexcolor", 0},
      {0, "f_add_vertexcolor", 0},
      {0, "f_set_objectspace_normal", 0},
      {0, "f_calculate_cubereflection_vector_t1", 0},
      {0, "f_calculate_cubereflection_vector_t2", 0},
      {0, "f_calculate_linear_range_fog", 0},
      {0, "f_calculate_height_fog", 0},
      {0, "f_write_texture", 0},
      {0, "f_write_default_diffuse", 0},
      {0, "f_write_default_specular", 0},
      {0, "f_write_default_texture", 0},
      {0, "f_write_default_texture_uv_xform", 0},
      {0, "f_write_default_texture1", 0},
      {0, "f_create_objectspace_eyevector_local_viewer", 0},
      {0, "f_calculate_objectspace_reflection", 0},
      {0, "f_calculate_objectspace_directionallight_diffuse_intensity", 0},
      {0, "f_calculate_objectspace_directionallight_diffuse_and_specular_intensity_localviewer", 0},
      {0, "f_calculate_objectspace_directionallight_diffuse_and_specular_intensity_nonlocalviewer", 0},
      {0, "f_calculate_objectspace_directionallight_diffuse_and_specular_intensity_rdotl", 0},
      {0, "f_calculate_objectspace_pointlight_vector", 0},
      {0, "f_calculate_objectspace_pointlight_diffuse_intensity", 0},
      {0, "f_calculate_objectspace_pointlight_diffuse_and_specular_intensity_localviewer", 0},
      {0, "f_calculate_objectspace_pointlight_diffuse_and_specular_intensity_nonlocalviewer", 0},
      {0, "f_calculate_objectspace_pointlight_diffuse_and_specular_intensity_rdotl", 0},
      {0, "f_create_worldspace_eyevector_local_viewer", 0},
      {0, "f_calculate_worldspace_reflection", 0},
      {0, "f_calculate_worldspace_directionallight_diffuse_intensity", 0},
      {0, "f_calculate_worldspace_directionallight_diffuse_and_specular_intensity_localviewer", 0},
      {0, "f_calculate_worldspace_directionallight_diffuse_and_specular_intensity_nonlocalviewer", 0},
      {0, "f_calculate_worldspace_directionallight_diffuse_and_specular_intensity_rdotl", 0},
      {0, "f_calculate_worldspace_pointlight_vector", 0},
      {0, "f_calculate_worldspace_pointlight_diffuse_intensity", 0},
      {0, "f_calculate_worldspace_pointlight_diffuse_and_specular_intensity_localviewer", 0},
      {0, "f_calculate_worldspace_pointlight_diffuse_and_specular_intensity_nonlocalviewer", 0},
      {0, "f_calculate_worldspace_pointlight_diffuse_and_specular_intensity_rdotl", 0},
  }};
  return table;
}

// Returns the row's index in the table, not its link id; -1 when the name is not listed.
int32_t FindLinkName(std::string_view name) {
  const auto& table = GetLinkNameTable();
  for (size_t i = 0; i < table.size(); ++i) {
    if (name == table[i].name) return static_cast<int32_t>(i);
  }
  return -1;
}

// Takes the text whole or not at all: fragments are gathered in `added` and reach the linker only
// after the last check, so a false return leaves the linker as it was. Outside a fragment, blank
// lines, lines starting with `#` and `fragment <name>` headers are accepted; anything else rejects
// the text.
bool CShaderLinker::AddFragments(const char* data, size_t size) {
  if (!data) return false;
  std::vector<Fragment> added;
  Fragment* open = nullptr;
  std::string_view text(data, size);
  while (!text.empty()) {
    const size_t newline = text.find('\n');
    const std::string_view raw = text.substr(0, newline);
    // A last line without a newline takes the rest of the text, which ends the loop.
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    const std::string_view line = Trim(raw);
    if (raw.find('\0') != std::string_view::npos) return false;
    if (!open) {
      // Skipped only between fragments; inside one, blank lines and `#` lines are kept as code.
      if (line.empty() || line.front() == '#') continue;
      if (line.substr(0, 9) != "fragment ") return false;
      // The second trim allows extra spaces before the name. A bare `fragment` has already failed
      // above, as trimming took its trailing space.
      const std::string_view name = Trim(line.substr(9));
      if (!IsValidName(name)) return false;
      added.push_back({std::string(name), {}});
      // Points into `added`, which may move its elements when it grows. That can't happen while
      // `open` is set, because a new fragment is pushed only after `end` has cleared it.
      open = &added.back();
    } else if (line == "end") {
      open = nullptr;
    } else {
      // The untrimmed line is stored, with the newline that the split removed put back, so the
      // next line or fragment can't run into it.
      open->code.append(raw).push_back('\n');
    }
  }
  // The text ended before the fragment's `end`.
  if (open) return false;
  for (Fragment& fragment : added) {
    bool constantsValid = true;
    // The scan stops at the first character that can't be in a name, so what fails here is an
    // empty name or one longer than 128 characters. Checking now means code generation meets only
    // names that GetConstantId accepts.
    ForEachConstant(fragment.code, [&](std::string_view name, size_t, size_t) {
      constantsValid = constantsValid && IsValidName(name);
    });
    if (!constantsValid) return false;
  }
  // Appending keeps the ids already handed out valid, since an id is a position in this list plus
  // one.
  for (Fragment& fragment : added) fragments_.push_back(std::move(fragment));
  // Runs on over the raw bytes of each accepted text, comments included; rejected text never gets
  // here.
  textHash_ = Crc32Update(textHash_, reinterpret_cast<const uint8_t*>(data), static_cast<int32_t>(size));
  return true;
}

bool CShaderLinker::GetFragmentId(std::string_view name, uint32_t& id) const {
  // A name given twice is the later fragment's.
  for (size_t i = fragments_.size(); i-- > 0;) {
    if (fragments_[i].name == name) {
      // Ids start at 1 because 0 ends a fragment list; the first fragment loaded has id 1.
      id = static_cast<uint32_t>(i + 1);
      return true;
    }
  }
  id = 0;
  return false;
}

// Finds the name's id or gives it the next free one, so asking for an unknown but valid name
// registers it. Only an invalid name fails, with id 0.
bool CShaderLinker::GetConstantId(std::string_view name, uint32_t& id) {
  if (!IsValidName(name)) {
    id = 0;
    return false;
  }
  auto found = constantIds_.find(name);
  if (found == constantIds_.end()) {
    // The size is read before the insertion, so the first name gets 1 and the ids run on without
    // gaps.
    found = constantIds_.emplace(std::string(name), static_cast<uint32_t>(constantIds_.size() + 1)).first;
  }
  id = found->second;
  return true;
}

// Counts the elements of every constant the list uses, then lays the
// constants out in id order above the reserved registers.
bool CShaderLinker::Assign(const uint32_t* fragmentIds) {
  // The previous program's layout is dropped even if this list turns out to be invalid.
  assigned_.clear();
  std::map<uint32_t, uint32_t> uses;  // fragment id -> uses so far
  for (const uint32_t* id = fragmentIds; *id != 0; ++id) {
    if (*id > fragments_.size()) return false;
    // Counts earlier uses of the same fragment in the list: its first use works with element 0 of
    // its constants, its second with element 1.
    const uint32_t element = uses[*id]++;
    bool known = true;
    ForEachConstant(fragments_[*id - 1].code, [&](std::string_view name, size_t, size_t) {
      uint32_t constant = 0;
      known = known && GetConstantId(name, constant);
      auto& entry = assigned_[constant];
      // The largest need wins rather than the sum, as fragments share a constant's elements. If
      // one fragment is listed twice and another once, and both use the constant, it gets 2
      // registers, not 3.
      entry.second = std::max(entry.second, element + 1);
    });
    if (!known) return false;
  }
  uint32_t next = reservedEnd_;
  for (auto& [constant, entry] : assigned_) {
    // Each constant's elements are adjacent. From register 10, a constant with 2 elements takes 10
    // and 11 and the next one starts at 12.
    entry.first = static_cast<int32_t>(next);
    next += entry.second;
  }
  // `next` is one past the last register used, so being equal to the limit still fits.
  return next <= platform::gfx::kVertexShaderConstantRegisters;
}

// Needs two passes over the list: a register depends on how many elements the constants before it
// need, which is known only after all fragments are counted. On failure `code` is left empty; a
// list that holds only the 0 succeeds with empty code.
bool CShaderLinker::GetProgramCode(const uint32_t* fragmentIds, std::string& code) {
  code.clear();
  if (!fragmentIds || !Assign(fragmentIds)) return false;
  std::map<uint32_t, uint32_t> uses;
  for (const uint32_t* id = fragmentIds; *id != 0; ++id) {
    const Fragment& fragment = fragments_[*id - 1];
    // Has to count just as Assign does, or the element would lie outside what was reserved for it.
    const uint32_t element = uses[*id]++;
    size_t copied = 0;
    ForEachConstant(fragment.code, [&](std::string_view name, size_t at, size_t end) {
      uint32_t constant = 0;
      GetConstantId(name, constant);
      // Copies the text between the previous constant and this one; `copied` marks how far the
      // fragment has been written.
      code.append(fragment.code, copied, at - copied);
      // With the constant's first register at 12, element 1 is written as `c[13]`.
      code += "c[" + std::to_string(GetConstantRegister(constant, element)) + "]";
      copied = end;
    });
    // The rest after the last constant, or the whole fragment if it uses none.
    code.append(fragment.code, copied, std::string::npos);
  }
  return true;
}

// Returns 0 on success and -1 on any failure. `handle` is cleared first, so it is 0 if the program
// could not be generated. After success the register layout stays in place for loading the
// constants.
int32_t CShaderLinker::CreateShader(platform::gfx::IDevice& device, const uint32_t* declaration,
                                    const uint32_t* fragmentIds, uint32_t& handle, uint32_t usage) {
  handle = 0;
  std::string code;
  if (!declaration || !GetProgramCode(fragmentIds, code)) return -1;
  const platform::gfx::Result result =
      device.CreateVertexShader(declaration, code.data(), static_cast<uint32_t>(code.size()), usage, handle);
  return result == platform::gfx::kOk ? 0 : -1;
}

void CShaderLinker::DestroyShader(platform::gfx::IDevice& device, uint32_t handle) {
  // Handle 0 means no shader, so the result of a program that was never generated can be passed
  // in.
  if (handle != 0) device.DeleteVertexShader(handle);
}

// Gives -1 if the last program doesn't use the constant or has fewer elements of it. For a
// constant with 2 elements from register 12, elements 0 and 1 give 12 and 13, and element 2 gives
// -1.
int32_t CShaderLinker::GetConstantRegister(uint32_t constantId, uint32_t element) const {
  const auto found = assigned_.find(constantId);
  if (found == assigned_.end() || element >= found->second.second) return -1;
  return found->second.first + static_cast<int32_t>(element);
}

// Null before InitShaderLinker and after ReleaseShaderLinker. Not null does not mean that loading
// succeeded; IsShaderLinkerReady tells that.
CShaderLinker* GetShaderLinker() { return LinkerSlot().get(); }

bool IsShaderLinkerReady() { return LinkerSlot() && linkerReady; }

// Adds to the process's linker, so the slot must be filled first. False if the file can't be
// loaded, there is no linker or the text is rejected.
bool LoadFragmentFile(const char* path) {
  CShaderLinker* linker = GetShaderLinker();
  uint32_t size = 0;
  FileBuffer file = LoadFile(path, &size);
  if (!file) return false;
  return linker && linker->AddFragments(file.get(), size);
}

bool InitShaderLinker() {
  if (LinkerSlot()) return true;
  // Stored before the loop because LoadFragmentFile fetches the linker from the slot.
  LinkerSlot() = std::make_unique<CShaderLinker>();
  linkerReady = false;
  for (const char* path : kFragmentFiles) {
    if (!LoadFragmentFile(path)) return false;
  }
  // Runs after all files are in, so that a fragment is found whichever file holds it.
  for (LinkNameRecord& record : GetLinkNameTable()) {
    if (record.kind == 1) {
      // Loading only checks constant names, so the first ids are given out here in table order:
      // `c_constants` gets 1 and `c_constants2` gets 2. Registers follow id order, so `c_world_0`
      // to `c_world_2`, each with one element in a program, land in adjacent registers. A constant
      // missing from the table gets a higher id when a program first uses it.
      LinkerSlot()->GetConstantId(record.name, record.id);
    } else {
      // A name that no file defines gets id 0, which a fragment list reads as its end.
      LinkerSlot()->GetFragmentId(record.name, record.id);
    }
  }
  linkerReady = true;
  return true;
}

void ReleaseShaderLinker() {
  LinkerSlot().reset();
  linkerReady = false;
  // The ids belong to the linker just destroyed; the next InitShaderLinker fills them again.
  for (LinkNameRecord& record : GetLinkNameTable()) record.id = 0;
}
