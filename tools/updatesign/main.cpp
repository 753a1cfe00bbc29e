// The publisher's signing tool for updates:
//   solvantis_updatesign keygen <secret key file>   a new key pair; prints the runzlm.ini line
//   solvantis_updatesign pubkey <secret key file>   prints the runzlm.ini line again
//   solvantis_updatesign sign <secret key file> <update folder>
//       fills in every entry's CRC-32 and SHA-256 in <update folder>/version.ver
//       and writes version.ver.dlz and version.ver.sig beside it
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "tools/UpdateSigning.h"

namespace {

int Usage(const char* program) {
  std::fprintf(stderr, "usage: %s keygen <secret key file>\n       %s pubkey <secret key file>\n"
                       "       %s sign <secret key file> <update folder>\n", program, program, program);
  return 2;
}

std::optional<platform::SecretKey> ReadKey(const char* path) {
  std::optional<platform::SecretKey> key = ReadUpdateSigningKey(path);
  if (!key) std::fprintf(stderr, "%s is not a signing key (128 hexadecimal digits)\n", path);
  return key;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage(argv[0]);
  const std::string command = argv[1];
  if (command == "keygen" && argc == 3) {
    platform::PublicKey publicKey{};
    if (!MakeUpdateSigningKey(argv[2], publicKey)) {
      std::fprintf(stderr, "cannot make a new key at %s (it must not exist yet)\n", argv[2]);
      return 1;
    }
    std::printf("%s\n", PublicKeyIniLine(publicKey).c_str());
    return 0;
  }
  const std::optional<platform::SecretKey> key = command == "pubkey" || command == "sign" ? ReadKey(argv[2]) : std::nullopt;
  if (command == "pubkey" && argc == 3) {
    if (!key) return 1;
    std::printf("%s\n", PublicKeyIniLine(platform::PublicKeyOf(*key)).c_str());
    return 0;
  }
  if (command == "sign" && argc == 4) {
    if (!key) return 1;
    std::string problem;
    if (!SignUpdateFolder(argv[3], *key, problem)) {
      std::fprintf(stderr, "not signed: %s\n", problem.c_str());
      return 1;
    }
    std::printf("signed %s\n", argv[3]);
    return 0;
  }
  return Usage(argv[0]);
}
