#pragma once
// The vertex-shader linker: it joins program fragments (read from the
// fragment files under data/quillcore/dx8/) in the order a shader lists them,
// gives the named constants they use their constant registers, and creates
// the device program. One linker serves the whole process.
//
// Fragment file text: "fragment NAME" starts a fragment, "end" closes it,
// lines starting with '#' are comments. Inside a fragment `$c_name` names a
// constant; the n-th use of a fragment in one program reads element n of
// each constant it names, so repeated light fragments address one light each.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/GfxDevice.h"

struct LinkNameRecord {
  uint32_t kind = 0;  // 1 constant, 0 fragment
  const char* name = nullptr;
  uint32_t id = 0;
};
inline constexpr size_t kLinkConstantCount = 60;
inline constexpr size_t kLinkNameCount = 165;
// The 60 constants in register-table order, then the 105 fragments.
std::array<LinkNameRecord, kLinkNameCount>& GetLinkNameTable();
// The table index of a name; -1 when it is not in the table.
int32_t FindLinkName(std::string_view name);

class CShaderLinker {
 public:
  // False (and nothing kept) when the text is not a well-formed fragment file.
  bool AddFragments(const char* data, size_t size);
  bool GetFragmentId(std::string_view name, uint32_t& id) const;
  bool GetConstantId(std::string_view name, uint32_t& id);
  // Registers 0 to count - 1 hold bone matrices; named constants go above.
  void ReserveConstantRegisters(uint32_t count) { reservedEnd_ = count; }
  // The joined program of the ids (ending with 0); false when an id names no
  // fragment or the constants do not fit the registers.
  bool GetProgramCode(const uint32_t* fragmentIds, std::string& code);
  // 0 on success, negative on failure; the registers of the link stay
  // readable through GetConstantRegister.
  int32_t CreateShader(platform::gfx::IDevice& device, const uint32_t* declaration, const uint32_t* fragmentIds,
                       uint32_t& handle, uint32_t usage);
  void DestroyShader(platform::gfx::IDevice& device, uint32_t handle);
  // The register of element `element` of a constant in the last link; -1
  // when that program does not use it.
  int32_t GetConstantRegister(uint32_t constantId, uint32_t element) const;
  size_t GetFragmentCount() const { return fragments_.size(); }
  // A hash of every fragment text taken, in order: programs compiled from
  // other texts carry another value.
  uint32_t GetFragmentTextHash() const { return textHash_; }

 private:
  struct Fragment {
    std::string name;
    std::string code;
  };
  bool Assign(const uint32_t* fragmentIds);

  std::vector<Fragment> fragments_;             // id = index + 1
  std::map<std::string, uint32_t, std::less<>> constantIds_;  // ids from 1
  uint32_t reservedEnd_ = 0;
  uint32_t textHash_ = 0;
  std::map<uint32_t, std::pair<int32_t, uint32_t>> assigned_;  // id -> first register, elements
};

// The process's linker; null until InitShaderLinker made it.
CShaderLinker* GetShaderLinker();
// True when every table name got its id (the linker can link).
bool IsShaderLinkerReady();
bool InitShaderLinker();
void ReleaseShaderLinker();
bool LoadFragmentFile(const char* path);
