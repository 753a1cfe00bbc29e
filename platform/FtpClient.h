#pragma once
// FTP downloads in passive mode. Remote paths are absolute from the server's
// root and may use backslashes or slashes; every component is escaped before
// it reaches the wire, and control characters are refused so that no path can
// add a command of its own. The password is handed to the transfer library
// only and never written to any output.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

enum class FtpStatus {
  kOk,
  kNotFound,  // the file or one of its folders is not on the server
  kFailed,    // connection, login, transfer or local write failure
};

struct FtpFileInfo {
  std::string name;   // the last component of the remote path
  int64_t size = -1;  // -1 when the server does not tell
};

class FtpClient {
 public:
  FtpClient();
  ~FtpClient();
  FtpClient(const FtpClient&) = delete;
  FtpClient& operator=(const FtpClient&) = delete;

  // Internet access. A null or empty proxy leaves the system's proxy settings
  // (the environment) in force.
  bool Open(const char* agent, const char* proxy);
  // Logs in once to check server and account; later requests reuse the
  // connection while it lasts.
  bool Connect(const char* host, uint16_t port, const char* user, const char* password);
  void Close();
  bool IsOpen() const;
  bool IsConnected() const;

  FtpStatus FindFile(std::string_view remotePath, FtpFileInfo* info);
  // Binary transfer into the open file descriptor. More than maxBytes fails
  // the transfer; the byte count goes to written.
  FtpStatus Download(std::string_view remotePath, int fd, uint64_t maxBytes, uint64_t* written);

 private:
  struct Session;
  std::unique_ptr<Session> session_;
  bool connected_ = false;
};

}  // namespace platform
