#pragma once
// The publisher's side of signed updates: a key pair whose secret half stays
// with the publisher (a file of 128 hexadecimal digits, readable by its owner
// only) and whose public half goes into the shipped runzlm.ini; and the
// signing of an update folder, which fills every entry of its draft version
// list with the file's CRC-32 and SHA-256 and writes the packed list and its
// signature beside it, as the update server offers them.
//
// The update folder holds "version.ver" (section "UPDATEFILES": VERSION and
// FILE0, FILE1, ... each a path starting with a backslash, anything after a
// colon replaced) and "compressed", where each listed file lies packed
// (path + ".dlz") or as it is.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Signature.h"

inline constexpr char kDraftVersionList[] = "version.ver";
inline constexpr char kPackedVersionList[] = "version.ver.dlz";
inline constexpr char kVersionListSignature[] = "version.ver.sig";

// A fresh key pair, its secret half written to path (never over an existing
// file); false with nothing written when it cannot be.
bool MakeUpdateSigningKey(const std::filesystem::path& path, platform::PublicKey& publicKey);
std::optional<platform::SecretKey> ReadUpdateSigningKey(const std::filesystem::path& path);
// The runzlm.ini line that makes the starter accept only lists this key signs.
std::string PublicKeyIniLine(const platform::PublicKey& key);

// Fills in the draft, rewrites it, and writes the packed list and its
// signature; false with the reason (naming the entry or file) in problem.
bool SignUpdateFolder(const std::filesystem::path& folder, const platform::SecretKey& key, std::string& problem);
