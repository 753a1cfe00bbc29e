#pragma once
// A real FTP server on 127.0.0.1 for tests: pyftpdlib serving one folder to
// one account on an ephemeral port, read-only. It ends when the object goes,
// and by itself after two minutes at the latest.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Clock.h"
#include "platform/Spawn.h"
#include "support/TempDir.h"

namespace testing_support {

inline constexpr char kFtpTestUser[] = "PatchRole";
inline constexpr char kFtpTestPassword[] = "silverpond";

class FtpTestServer {
 public:
  explicit FtpTestServer(const std::filesystem::path& root) {
    const std::filesystem::path script = work_.Path() / "server.py";
    const std::filesystem::path portFile = work_.Path() / "port";
    std::ofstream(script) << kScript;
    process_ = platform::StartProcess("/usr/bin/python3", {script.string(), root.string(), portFile.string(),
                                                          kFtpTestUser, kFtpTestPassword});
    for (int attempt = 0; process_ > 0 && port_ == 0 && attempt < 1000; ++attempt) {
      std::ifstream in(portFile);
      in >> port_;
      if (port_ == 0) platform::SleepMilliseconds(10);
    }
  }
  ~FtpTestServer() { platform::StopProcess(process_); }
  FtpTestServer(const FtpTestServer&) = delete;
  FtpTestServer& operator=(const FtpTestServer&) = delete;

  bool Running() const { return port_ != 0; }
  uint16_t Port() const { return port_; }

 private:
  static constexpr const char* kScript = R"(import logging, os, sys, threading
logging.basicConfig(level=logging.ERROR)
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
root, port_file, user, password = sys.argv[1:5]
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elr")
FTPHandler.authorizer = authorizer
FTPHandler.auth_failed_timeout = 0
server = FTPServer(("127.0.0.1", 0), FTPHandler)
with open(port_file + ".tmp", "w") as f:
    f.write(str(server.socket.getsockname()[1]))
os.rename(port_file + ".tmp", port_file)
threading.Timer(120, lambda: os._exit(0)).start()
server.serve_forever()
)";

  TempDir work_;
  int process_ = -1;
  uint16_t port_ = 0;
};

}  // namespace testing_support
