/*
 * Reads a text table of contact effects and emits particles when a contact of a listed type occurs
 * between two listed materials. Load fills a square table indexed by surface pair, whose entries
 * point into the systems owned by systems_. OnImpact, OnRolling and OnSliding differ only in the
 * strength they hand to Spawn, which aims the shared system and ticks its generators at once.
 * Update and Render then run over the systems themselves, not the table.
 */
#include "particles/ContactEffects.h"

#include <cstring>
#include <string>

#include "framework/FileUtils.h"
#include "framework/ResourceRegistry.h"
#include "framework/TextTokenizer.h"
#include "particles/ParticleServices.h"
#include "particles/ParticleSystem.h"
#include "platform/Path.h"
#include "spatial/BoundedObject.h"
#include "spatial/SurfaceMaterial.h"

namespace {

constexpr uint32_t kPartnerHasParent = 0x100000;
constexpr uint32_t kGroupRenders = 0x200;
// The position in this list becomes the entry's type, so the order must match the ContactType
// values.
constexpr const char* kContactTypes[] = {"static", "impact", "rolling", "sliding"};

int32_t FindSurfaceIndex(const char* name) {
  for (int32_t i = 0; i < GetSurfaceCount(); ++i) {
    if (EqualsNoCase(GetSurfaceName(static_cast<uint32_t>(i)), name)) return i;
  }
  return -1;
}

// Uses up one token even when it does not match, so a failed check cannot be retried with another
// delimiter.
bool ExpectDelimiter(CTextTokenizer& tokens, char delimiter) {
  const char* token = tokens.NextToken();
  return tokens.IsDelimiterToken() && token[0] == delimiter;
}

// Lets GetEntries return a reference for a material pair out of range.
const std::vector<ContactEffectEntry> kNoEntries;

}  // namespace

CContactEffects::CContactEffects(const char* tablePath) {
  // Must be set before the table is sized and loaded, since it is also the row width of the index.
  // With 10 materials, the pair 2, 3 lives at 2 * 10 + 3 = 23.
  materialCount_ = static_cast<uint32_t>(GetSurfaceCount());
  table_.assign(static_cast<size_t>(materialCount_) * materialCount_, {});
  Load(tablePath);
}

CContactEffects::~CContactEffects() {
  // The entries hold plain pointers into systems_, so they go before the systems they point to.
  table_.clear();
  systems_.clear();
}

const std::vector<ContactEffectEntry>& CContactEffects::GetEntries(uint32_t a, uint32_t b) const {
  if (a >= materialCount_ || b >= materialCount_) return kNoEntries;
  return table_[static_cast<size_t>(a) * materialCount_ + b];
}

void CContactEffects::Load(const char* path) {
  FileBuffer text = LoadFile(platform::ResolvePath(path).c_str(), nullptr);
  if (text == nullptr) {
    std::string directory;
    GetWorkingDirectory(directory);
    DebugPrintf("Error Loading File: '%s' - Check Path and File Exists!\n", path);
    DebugPrintf("Current Working Directory: %s\n", directory.c_str());
    return;
  }
  CTextTokenizer tokens(text.get(), "=(),", "//", 256);
  // An empty token ends the file. Anything but the keyword is skipped, so after a bad statement
  // the scan simply carries on from the token where parsing stopped.
  for (const char* token = tokens.NextToken(); *token != '\0'; token = tokens.NextToken()) {
    if (!tokens.IsDelimiterToken() && EqualsNoCase(token, "contactparticles")) ParseStatement(tokens);
  }
}

void CContactEffects::ParseStatement(CTextTokenizer& tokens) {
  if (!ExpectDelimiter(tokens, '=') || !ExpectDelimiter(tokens, '(')) {
    DebugPrintf("ContactParticles Parse Error!\n");
    return;
  }
  const char* typeWord = tokens.NextToken();
  // 4 is one past the last contact type and means that no word matched.
  uint32_t type = 4;
  for (uint32_t i = 0; i < 4; ++i) {
    if (EqualsNoCase(typeWord, kContactTypes[i])) type = i;
  }
  if (type == 4) {
    DebugPrintf("ContactParticles Parse Error - Bad Contact Type!\n");
    return;
  }
  int32_t materials[2];
  for (int32_t& material : materials) {
    if (!ExpectDelimiter(tokens, ',')) {
      DebugPrintf("ContactParticles Parse Error!\n");
      return;
    }
    const std::string name = tokens.NextToken();
    material = FindSurfaceIndex(name.c_str());
    if (material < 0) {
      DebugPrintf("ContactParticles Parse Error! Bad Material Type '%s'\n", name.c_str());
      return;
    }
  }
  if (!ExpectDelimiter(tokens, ',')) {
    DebugPrintf("ContactParticles Parse Error!\n");
    return;
  }
  const std::string path = tokens.NextToken();
  CResourceRegistry* registry = GetParticleResources();
  const ResourceHandle handle = registry != nullptr ? registry->GetIndex(path.c_str()) : kNoResource;
  // The handle is tested first, so the type is asked for only when the index is not negative.
  if (handle < 0 || registry->GetType(handle) != kResourceParticleSystem) {
    DebugPrintf("ContactParticles Parse Error - Bad Particle Reference '%s'!\n", path.c_str());
    return;
  }
  // Reached only once the whole statement has been checked, so a bad line creates no system. The
  // closing bracket is left for Load, which skips delimiters.
  CParticleSystem* system = SystemFor(handle);
  const uint32_t a = static_cast<uint32_t>(materials[0]);
  const uint32_t b = static_cast<uint32_t>(materials[1]);
  table_[static_cast<size_t>(a) * materialCount_ + b].push_back({type, system});
  // Stored both ways round so that it does not matter which body reports the contact. A pair of
  // equal materials is stored once, or it would emit twice.
  if (a != b) table_[static_cast<size_t>(b) * materialCount_ + a].push_back({type, system});
}

// Returns the system already made for this resource, or makes one. The table keeps the returned
// pointer; it stays valid as the list grows because each system is a separate heap object.
CParticleSystem* CContactEffects::SystemFor(int32_t resourceIndex) {
  for (const auto& system : systems_) {
    if (system->GetResourceIndex() == resourceIndex) return system.get();
  }
  auto system = std::make_unique<CParticleSystem>();
  system->Create(resourceIndex, nullptr, COrientation(), 1.0f);
  systems_.push_back(std::move(system));
  return systems_.back().get();
}

void CContactEffects::Update(float dt) {
  for (const auto& system : systems_) system->Update(dt);
}

void CContactEffects::Render(CParticleRenderContext& context) {
  for (const auto& system : systems_) system->Render(context);
}

void CContactEffects::OnImpact(const ContactEffectContact& contact, const TVector& velocity, float strength,
                               float dt) {
  Spawn(kContactImpact, contact, velocity, strength, dt);
}

void CContactEffects::OnRolling(const ContactEffectContact& contact, const TVector& velocity, float scale, float dt) {
  // A speed of 5 with a scale of 0.2 gives a strength of 1.
  Spawn(kContactRolling, contact, velocity, velocity.FastLength() * scale, dt);
}

void CContactEffects::OnSliding(const ContactEffectContact& contact, const TVector& velocity, float, float dt) {
  Spawn(kContactSliding, contact, velocity, velocity.FastLength(), dt);
}

void CContactEffects::Spawn(uint32_t type, const ContactEffectContact& contact, const TVector& velocity,
                            float strength, float dt) {
  if (contact.partner == nullptr) return;
  for (const ContactEffectEntry& entry : GetEntries(contact.ownMaterial, contact.partnerMaterial)) {
    if (entry.type != type || entry.system == nullptr) continue;
    CParticleSystem& system = *entry.system;
    const ParticleSystemDesc* desc = system.GetDesc();
    if (desc == nullptr) continue;

    // Builds a frame whose third row is the normal and whose first row is the velocity's direction
    // within the surface. For normal (0, 0, 1) and velocity (3, 0, 4), along comes out as (1, 0,
    // 0).
    TVector across;
    contact.normal.Cross(velocity, across);
    across.Normalize();
    TVector along;
    across.Cross(contact.normal, along);
    COrientation pose;
    pose.matrix.SetRow(0, along);
    pose.matrix.SetRow(1, across);
    pose.matrix.SetRow(2, contact.normal);
    pose.position = contact.point;

    uint32_t colour = 0xFFFFFFFFu;
    if (desc->HasOption(kParticleShadeWithEmitterColor) && contact.partnerIsTerrain) {
      colour = contact.partnerSurfaceColour;
    }
    CBoundedObject* group = contact.partner;
    // The swap to the parent comes before the render test, so the flag tested belongs to the
    // object that would really be used as the group.
    if ((group->Flags & kPartnerHasParent) != 0 && contact.partnerParent != nullptr) group = contact.partnerParent;
    if ((group->Flags & kGroupRenders) == 0) group = nullptr;

    system.SetEmitter(group, nullptr, pose, velocity, colour, strength * desc->header.inverseEmitScalarReference,
                      1.0f);
    // Emission must follow SetEmitter directly: the next contact with the same definition aims
    // this same system somewhere else.
    system.TickGenerators(dt);
  }
}
