/*
 * Looks up and downloads files over FTP through one libcurl handle. Open makes the session,
 * Connect stores the address and login and proves them with a request that fetches no body, and
 * only then do FindFile and Download run. Each request resets the options with Prepare, adds its
 * own and goes through Perform, which turns libcurl's result into a status. The cancel flag and
 * the sink are passed by pointer and must live until the transfer ends.
 */
#include "platform/FtpClient.h"

#include <curl/curl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

#include "platform/DebugSink.h"
#include "platform/Path.h"

namespace platform {
namespace {

// A stalled server must not hang the program for ever.
constexpr long kConnectTimeoutSeconds = 30;
constexpr long kResponseTimeoutSeconds = 60;
// Together with the next value: a transfer slower than one byte a second for 60 seconds is given
// up.
constexpr long kLowSpeedBytesPerSecond = 1;
constexpr long kLowSpeedSeconds = 60;

bool InitialiseLibrary() {
  static std::once_flag once;
  static CURLcode result = CURLE_FAILED_INIT;
  // The result is kept, so if the library fails to start, every later Open fails too.
  std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
  return result == CURLE_OK;
}

void Report(const char* what, CURLcode code) {
  DebugSinkWrite(std::string("FtpClient: ") + what + ": " + curl_easy_strerror(code) + "\n");
}

bool HasControlCharacter(std::string_view text) {
  for (char c : text) {
    // A line break in a path or login would end the FTP command it is sent in and begin another.
    // The cast keeps bytes from 0x80 up from counting as negative, so accented letters pass.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// A host name or address literal: nothing that would change the URL's shape.
bool IsPlainHost(std::string_view host) {
  if (host.empty() || HasControlCharacter(host)) return false;
  return host.find_first_of("/\\?#@ %") == std::string_view::npos;
}

constexpr uint64_t kDeadlineBaseSeconds = 60;

struct Sink {
  int fd = -1;
  uint64_t limit = 0;
  uint64_t written = 0;
  // Must point to a function object, which may itself be empty.
  const std::function<void(const uint8_t*, size_t)>* received = nullptr;
};

size_t WriteToSink(char* data, size_t size, size_t count, void* user) {
  Sink& sink = *static_cast<Sink*>(user);
  const size_t total = size * count;
  // Any return other than total makes libcurl end the transfer with an error. The check comes
  // before the write, so the file never passes the limit: with 90 of 100 bytes written, a block of
  // 20 is refused whole.
  if (sink.written + total > sink.limit) return 0;
  for (size_t done = 0; done < total;) {
    const ssize_t wrote = write(sink.fd, data + done, total - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return 0;
    done += static_cast<size_t>(wrote);
  }
  sink.written += total;
  // Called only once the whole block is written, so the callback sees the file's bytes in the
  // file's order.
  if (*sink.received) (*sink.received)(reinterpret_cast<const uint8_t*>(data), total);
  return total;
}

// Claiming every byte lets the request go on; without a callback libcurl would write to standard
// output.
size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }

// Non-zero aborts the transfer; the library calls it about once a second
// even while nothing arrives.
int CheckCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancel = static_cast<const std::atomic<bool>*>(user);
  return cancel != nullptr && cancel->load() ? 1 : 0;
}

}  // namespace

struct FtpClient::Session {
  CURL* handle = nullptr;
  std::string base;  // "ftp://host:port/"
  std::string agent;
  std::string proxy;
  std::string user;
  std::string password;
  long useSsl = CURLUSESSL_TRY;

  ~Session() {
    if (handle != nullptr) curl_easy_cleanup(handle);
  }

  void Prepare() {
    // Drops the options of the last request, including its pointers to that call's locals, but
    // keeps the live connection for reuse.
    curl_easy_reset(handle);
    // Keeps libcurl from using signals for its timeouts, which is unsafe with several threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(handle, CURLOPT_USE_SSL, useSsl);
    // libcurl calls the progress function only with this at 0; otherwise the cancel flag would go
    // unseen during a transfer.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, CheckCancel);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, agent.c_str());
    if (!proxy.empty()) curl_easy_setopt(handle, CURLOPT_PROXY, proxy.c_str());
    curl_easy_setopt(handle, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, password.c_str());
    curl_easy_setopt(handle, CURLOPT_FTP_USE_EPSV, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, kResponseTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
    // Binary mode, so line ends in the data are not converted.
    curl_easy_setopt(handle, CURLOPT_TRANSFERTEXT, 0L);
  }

  // The URL of an absolute remote path; "%2F" makes the first folder change
  // start at the server's root rather than the login folder.
  bool UrlOf(std::string_view remotePath, std::string* url, std::string* name) const {
    if (HasControlCharacter(remotePath)) return false;
    const std::vector<std::string> parts = SplitPathComponents(remotePath);
    *url = base + "%2F";
    for (size_t i = 0; i < parts.size(); ++i) {
      // Escaped one by one, so the slashes between components stay separators: the parts "a b" and
      // "c#d" give "%2Fa%20b/c%23d" after the base.
      char* escaped = curl_easy_escape(handle, parts[i].c_str(), static_cast<int>(parts[i].size()));
      if (escaped == nullptr) return false;
      if (i > 0) *url += '/';
      *url += escaped;
      curl_free(escaped);
    }
    if (name != nullptr) *name = parts.empty() ? std::string() : parts.back();
    // A path without components names no file.
    return !parts.empty();
  }
};

FtpClient::FtpClient() = default;
FtpClient::~FtpClient() = default;

bool FtpClient::Open(const char* agent, const char* proxy) {
  Close();
  if (!InitialiseLibrary()) return false;
  auto session = std::make_unique<Session>();
  session->handle = curl_easy_init();
  if (session->handle == nullptr) return false;
  session->agent = agent != nullptr ? agent : "";
  session->proxy = proxy != nullptr ? proxy : "";
  session_ = std::move(session);
  return true;
}

bool FtpClient::Connect(const char* host, uint16_t port, const char* user, const char* password, FtpTls tls) {
  // Cleared first, so a failed attempt leaves the client open but not connected, and Connect may
  // be called again.
  connected_ = false;
  if (session_ == nullptr || host == nullptr || !IsPlainHost(host)) return false;
  session_->base = std::string("ftp://") + host + ":" + std::to_string(port) + "/";
  session_->user = user != nullptr ? user : "";
  session_->password = password != nullptr ? password : "";
  // With CURLUSESSL_TRY the login goes on unencrypted when the server offers no TLS;
  // CURLUSESSL_ALL fails instead.
  session_->useSsl = tls == FtpTls::kRequired ? CURLUSESSL_ALL : CURLUSESSL_TRY;
  if (HasControlCharacter(session_->user) || HasControlCharacter(session_->password)) return false;

  session_->Prepare();
  curl_easy_setopt(session_->handle, CURLOPT_URL, session_->base.c_str());
  curl_easy_setopt(session_->handle, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(session_->handle, CURLOPT_WRITEFUNCTION, DiscardBody);
  connected_ = Perform("cannot log in") == FtpStatus::kOk;
  return connected_;
}

FtpStatus FtpClient::Perform(const char* what) {
  curl_easy_setopt(session_->handle, CURLOPT_XFERINFODATA, cancel_);
  // A flag that is already set ends the call before any network traffic.
  const CURLcode code = cancel_ != nullptr && cancel_->load() ? CURLE_ABORTED_BY_CALLBACK
                                                              : curl_easy_perform(session_->handle);
  lastError_.clear();
  if (code == CURLE_OK) return FtpStatus::kOk;
  lastError_ = curl_easy_strerror(code);
  // A missing or refused file is an answer and not a breakdown: lastError_ is filled, but nothing
  // goes to the debug sink.
  if (code == CURLE_REMOTE_FILE_NOT_FOUND || code == CURLE_REMOTE_ACCESS_DENIED) return FtpStatus::kNotFound;
  Report(what, code);
  return FtpStatus::kFailed;
}

void FtpClient::Close() {
  connected_ = false;
  session_.reset();
}

bool FtpClient::IsOpen() const { return session_ != nullptr; }
bool FtpClient::IsConnected() const { return session_ != nullptr && connected_; }

FtpStatus FtpClient::FindFile(std::string_view remotePath, FtpFileInfo* info) {
  std::string url;
  FtpFileInfo found;
  if (!IsConnected() || !session_->UrlOf(remotePath, &url, &found.name)) return FtpStatus::kFailed;
  session_->Prepare();
  curl_easy_setopt(session_->handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(session_->handle, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(session_->handle, CURLOPT_WRITEFUNCTION, DiscardBody);
  const FtpStatus status = Perform("cannot look up a file");
  if (status != FtpStatus::kOk) return status;
  // Stays -1 when the size is not known.
  curl_off_t length = -1;
  if (curl_easy_getinfo(session_->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK) {
    found.size = length;
  }
  if (info != nullptr) *info = std::move(found);
  return FtpStatus::kOk;
}

FtpStatus FtpClient::Download(std::string_view remotePath, int fd, uint64_t maxBytes, uint64_t* written,
                              const std::function<void(const uint8_t*, size_t)>& received) {
  std::string url;
  if (!IsConnected() || fd < 0 || !session_->UrlOf(remotePath, &url, nullptr)) return FtpStatus::kFailed;
  Sink sink{fd, maxBytes, 0, &received};
  session_->Prepare();
  // The deadline follows the largest size allowed, not the file's real size; a maxBytes below
  // kFtpSlowestRate adds nothing to the 60 seconds.
  curl_easy_setopt(session_->handle, CURLOPT_TIMEOUT,
                   static_cast<long>(kDeadlineBaseSeconds + maxBytes / kFtpSlowestRate));
  curl_easy_setopt(session_->handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(session_->handle, CURLOPT_WRITEFUNCTION, WriteToSink);
  curl_easy_setopt(session_->handle, CURLOPT_WRITEDATA, &sink);
  const FtpStatus status = Perform("cannot download a file");
  // Set after a failed transfer too, as part of the file may already be in fd, which the caller
  // still owns. The early return above leaves it untouched.
  if (written != nullptr) *written = sink.written;
  return status;
}

}  // namespace platform
