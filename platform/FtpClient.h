#pragma once
// FTP downloads in passive mode. Remote paths are absolute from the server's
// root and may use backslashes or slashes; every component is escaped before
// it reaches the wire, and control characters are refused so that no path can
// add a command of its own. The password is handed to the transfer library
// only and never written to any output.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// The slowest average rate (bytes a second) a download may keep: below it, a
// server that drips bytes meets the transfer's deadline.
inline constexpr uint64_t kFtpSlowestRate = 16u << 10;

enum class FtpStatus {
  kOk,
  kNotFound,  // the file or one of its folders is not on the server
  kFailed,    // connection, login, transfer or local write failure
};

// kOffered asks the server for TLS and goes on in the clear when it declines;
// kRequired ends the connection instead. Certificates are always verified.
enum class FtpTls { kOffered, kRequired };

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
  bool Connect(const char* host, uint16_t port, const char* user, const char* password,
               FtpTls tls = FtpTls::kOffered);
  void Close();
  // While the flag is set every request ends at once with kFailed (checked
  // at least once a second, even while the server stays silent).
  void SetCancelFlag(const std::atomic<bool>* cancel) { cancel_ = cancel; }
  // Why the last request failed, in the transfer library's words.
  const std::string& LastError() const { return lastError_; }
  bool IsOpen() const;
  bool IsConnected() const;

  FtpStatus FindFile(std::string_view remotePath, FtpFileInfo* info);
  // Binary transfer into the open file descriptor, each piece handed to
  // `received` (when given) once it is written. More than maxBytes fails the
  // transfer, and so does a transfer still going at its deadline (a minute
  // plus the time maxBytes take at kFtpSlowestRate); the byte count goes to
  // written.
  FtpStatus Download(std::string_view remotePath, int fd, uint64_t maxBytes, uint64_t* written,
                     const std::function<void(const uint8_t*, size_t)>& received = {});

 private:
  struct Session;
  FtpStatus Perform(const char* what);

  std::unique_ptr<Session> session_;
  const std::atomic<bool>* cancel_ = nullptr;
  std::string lastError_;
  bool connected_ = false;
};

}  // namespace platform
