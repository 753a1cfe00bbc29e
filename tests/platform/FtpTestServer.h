/*
 * Starts a Python process from an embedded script and learns its port through a file the script
 * publishes. The constructor writes the script to a temporary folder, launches it and polls for
 * the port until it appears or the attempts run out. Running() tells which of the two happened, so
 * callers check it before they use Port(). The destructor stops the process.
 */
#pragma once
// A real FTP server on 127.0.0.1 for tests: pyftpdlib serving one folder to
// one account on an ephemeral port, read-only. It ends when the object goes,
// and by itself after two minutes at the latest. It may act as a hostile one:
// dropping the connection of every download from a "compressed" folder
// halfway through the file (after telling its whole size), or accepting
// connections and never answering.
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

// Each value becomes a mode word for the script: "honest", "drop" or "silent".
enum class FtpServerBehaviour { kHonest, kDropsMidFile, kNeverAnswers };

class FtpTestServer {
 public:
  explicit FtpTestServer(const std::filesystem::path& root, FtpServerBehaviour behaviour = FtpServerBehaviour::kHonest) {
    const char* mode = behaviour == FtpServerBehaviour::kDropsMidFile  ? "drop"
                       : behaviour == FtpServerBehaviour::kNeverAnswers ? "silent"
                                                                         : "honest";
    const std::filesystem::path script = work_.Path() / "server.py";
    const std::filesystem::path portFile = work_.Path() / "port";
    // The unnamed stream closes at the end of this statement, so the script is complete before
    // Python starts.
    std::ofstream(script) << kScript;
    // The order must match the script's unpacking of sys.argv[1:6]: root, port file, user,
    // password, mode.
    process_ = platform::StartProcess("/usr/bin/python3", {script.string(), root.string(), portFile.string(),
                                                          kFtpTestUser, kFtpTestPassword, mode});
    // Waits at most 1000 times 10 ms, about ten seconds plus the reads; if the process did not
    // start, the loop is skipped and the port stays 0.
    for (int attempt = 0; process_ > 0 && port_ == 0 && attempt < 1000; ++attempt) {
      // Opened anew on each pass because the file may not exist yet; a failed read leaves the port
      // at 0.
      std::ifstream in(portFile);
      in >> port_;
      if (port_ == 0) platform::SleepMilliseconds(10);
    }
  }
  ~FtpTestServer() { platform::StopProcess(process_); }
  // One object owns one process; a copy would stop it twice.
  FtpTestServer(const FtpTestServer&) = delete;
  FtpTestServer& operator=(const FtpTestServer&) = delete;

  bool Running() const { return port_ != 0; }
  uint16_t Port() const { return port_; }

 private:
  // announce() writes a side file and renames it, so the port is never read half written. HalfFile
  // hands out half the size, at least one byte, then raises: a 9-byte file gives 4 bytes. Drop
  // mode turns sendfile off because it would bypass HalfFile.read. Silent mode keeps accepted
  // sockets in a list, since Python closes a socket that nothing refers to. A zero
  // auth_failed_timeout answers a wrong password without delay.
  static constexpr const char* kScript = R"(import logging, os, socket, sys, threading, time
logging.basicConfig(level=logging.ERROR)
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
root, port_file, user, password, mode = sys.argv[1:6]

class HalfFile:
    def __init__(self, file):
        self.file, self.left = file, max(1, os.fstat(file.fileno()).st_size // 2)
        self.name, self.closed = file.name, False
    def read(self, size=-1):
        if self.left <= 0:
            raise ConnectionResetError("dropped halfway")
        data = self.file.read(min(size if size > 0 else self.left, self.left))
        self.left -= len(data)
        return data
    def seek(self, *args):
        return self.file.seek(*args)
    def close(self):
        self.closed = True
        self.file.close()

class DroppingFS(AbstractedFS):
    def open(self, filename, mode):
        opened = AbstractedFS.open(self, filename, mode)
        return HalfFile(opened) if "/compressed/" in filename else opened

def announce(port):
    with open(port_file + ".tmp", "w") as f:
        f.write(str(port))
    os.rename(port_file + ".tmp", port_file)

threading.Timer(120, lambda: os._exit(0)).start()
if mode == "silent":
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    announce(listener.getsockname()[1])
    held = []
    while True:
        held.append(listener.accept()[0])
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elr")
FTPHandler.authorizer = authorizer
FTPHandler.auth_failed_timeout = 0
if mode == "drop":
    FTPHandler.use_sendfile = False
    FTPHandler.abstracted_fs = DroppingFS
server = FTPServer(("127.0.0.1", 0), FTPHandler)
announce(server.socket.getsockname()[1])
server.serve_forever()
)";

  // Holds the script and the port file; it is destroyed after the destructor body has stopped the
  // process.
  TempDir work_;
  int process_ = -1;
  // Zero means that no port has been announced.
  uint16_t port_ = 0;
};

}  // namespace testing_support
