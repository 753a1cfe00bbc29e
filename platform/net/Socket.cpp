/*
 * Wraps the POSIX calls for IPv4 sockets, reducing most results to 0 or -1 and leaving the reason
 * in errno for LastSocketError to translate through a table. That must be asked for before another
 * call overwrites errno. Endpoints cross into and out of the system's form in ToSockaddr and
 * FromSockaddr. A non-blocking connect runs through SetNonBlocking, Connect, Wait for writable or
 * failed, and then TakeSocketError for the outcome.
 */
#include "platform/net/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace platform::net {

namespace {

sockaddr_in ToSockaddr(const SocketAddress& address) {
  sockaddr_in out{};
  out.sin_family = AF_INET;
  // Only the port changes byte order; the address is already in wire order and swapping it would
  // reverse it.
  out.sin_port = htons(address.port);
  out.sin_addr.s_addr = address.ip;
  return out;
}

SocketAddress FromSockaddr(const sockaddr_in& in) { return SocketAddress{in.sin_addr.s_addr, ntohs(in.sin_port)}; }

int SetIntOption(SocketHandle s, int level, int name, int value) {
  return setsockopt(s, level, name, &value, sizeof(value)) == 0 ? 0 : -1;
}

// The first row with a matching system number wins. Several system numbers may share one Windows
// number, so the mapping cannot be reversed.
struct ErrnoMapping {
  int system;
  int windows;
};

// A non-blocking connect under way is "would block" to Windows.
constexpr ErrnoMapping kErrnoMap[] = {
    {EWOULDBLOCK, 10035}, {EINPROGRESS, 10035},   {EINTR, 10004},           {EACCES, 10013},
    {EFAULT, 10014},      {EINVAL, 10022},        {EMFILE, 10024},          {ENFILE, 10024},
    {EALREADY, 10037},    {ENOTSOCK, 10038},      {EBADF, 10038},           {EMSGSIZE, 10040},
    {EPROTOTYPE, 10041},  {ENOPROTOOPT, 10042},   {EPROTONOSUPPORT, 10043}, {ESOCKTNOSUPPORT, 10044},
    {EOPNOTSUPP, 10045},  {EAFNOSUPPORT, 10047},  {EADDRINUSE, 10048},      {EADDRNOTAVAIL, 10049},
    {ENETDOWN, 10050},    {ENETUNREACH, 10051},   {ENETRESET, 10052},       {ECONNABORTED, 10053},
    {ECONNRESET, 10054},  {EPIPE, 10054},         {ENOBUFS, 10055},         {ENOMEM, 10055},
    {EISCONN, 10056},     {ENOTCONN, 10057},      {ESHUTDOWN, 10058},       {ETIMEDOUT, 10060},
    {ECONNREFUSED, 10061}, {EHOSTUNREACH, 10065},
};

}  // namespace

uint32_t MakeIpv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  const uint8_t bytes[4] = {a, b, c, d};
  uint32_t ip;
  std::memcpy(&ip, bytes, sizeof(ip));
  return ip;
}

void Ipv4Bytes(uint32_t ip, uint8_t out[4]) { std::memcpy(out, &ip, 4); }

uint32_t LoopbackAddress() { return MakeIpv4(127, 0, 0, 1); }
uint32_t BroadcastAddress() { return MakeIpv4(255, 255, 255, 255); }

bool ParseIpv4(const char* text, uint32_t& ip) {
  in_addr parsed{};
  // On failure `ip` keeps its old value.
  if (text == nullptr || inet_pton(AF_INET, text, &parsed) != 1) return false;
  ip = parsed.s_addr;
  return true;
}

bool ResolveIpv4(const char* hostName, uint32_t& ip) {
  if (hostName == nullptr) return false;
  // A dotted quad is answered here without asking the resolver.
  if (ParseIpv4(hostName, ip)) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Naming one socket type keeps the resolver from listing the same address once per type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(hostName, nullptr, &hints, &found) != 0 || found == nullptr) return false;
  // The address lives in the resolver's list, so it is copied out before the list is freed.
  ip = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  freeaddrinfo(found);
  return true;
}

namespace {

int WindowsErrorOf(int error) {
  for (const ErrnoMapping& m : kErrnoMap) {
    if (m.system == error) return m.windows;
  }
  // The offset keeps unmapped errors apart from the Windows numbers in the table: system error 1
  // becomes 20001.
  return 20000 + error;
}

}  // namespace

int LastSocketError() { return WindowsErrorOf(errno); }

int TakeSocketError(SocketHandle s) {
  int error = 0;
  socklen_t size = sizeof error;
  // If the query itself fails, its own errno is reported instead; a closed descriptor gives EBADF,
  // hence 10038.
  if (getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
  return error == 0 ? 0 : WindowsErrorOf(error);
}

SocketHandle OpenTcpSocket() { return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP); }
SocketHandle OpenUdpSocket() { return socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP); }
int CloseSocket(SocketHandle s) { return close(s) == 0 ? 0 : -1; }
int ShutdownSocket(SocketHandle s) { return shutdown(s, SHUT_RDWR) == 0 ? 0 : -1; }

int SetNonBlocking(SocketHandle s) {
  const int flags = fcntl(s, F_GETFL, 0);
  if (flags < 0) return -1;
  // The existing flags are read first and kept, since F_SETFL replaces the whole set.
  return fcntl(s, F_SETFL, flags | O_NONBLOCK) == 0 ? 0 : -1;
}

int SetBroadcast(SocketHandle s) { return SetIntOption(s, SOL_SOCKET, SO_BROADCAST, 1); }
int SetReuseAddress(SocketHandle s) { return SetIntOption(s, SOL_SOCKET, SO_REUSEADDR, 1); }
int SetNoDelay(SocketHandle s) { return SetIntOption(s, IPPROTO_TCP, TCP_NODELAY, 1); }
int SetSendBufferSize(SocketHandle s, int bytes) { return SetIntOption(s, SOL_SOCKET, SO_SNDBUF, bytes); }
int SetReceiveBufferSize(SocketHandle s, int bytes) { return SetIntOption(s, SOL_SOCKET, SO_RCVBUF, bytes); }

int Bind(SocketHandle s, const SocketAddress& address) {
  const sockaddr_in in = ToSockaddr(address);
  return bind(s, reinterpret_cast<const sockaddr*>(&in), sizeof(in)) == 0 ? 0 : -1;
}

int Listen(SocketHandle s, int backlog) { return listen(s, backlog) == 0 ? 0 : -1; }

SocketHandle Accept(SocketHandle s, SocketAddress& peer) {
  sockaddr_in in{};
  socklen_t length = sizeof(in);
  // On Linux the new socket does not inherit non-blocking mode from the listener, so a caller that
  // needs it must set it again.
  const SocketHandle accepted = accept4(s, reinterpret_cast<sockaddr*>(&in), &length, SOCK_CLOEXEC);
  if (accepted >= 0) peer = FromSockaddr(in);
  return accepted;
}

int Connect(SocketHandle s, const SocketAddress& address) {
  const sockaddr_in in = ToSockaddr(address);
  return connect(s, reinterpret_cast<const sockaddr*>(&in), sizeof(in)) == 0 ? 0 : -1;
}

bool LocalAddress(SocketHandle s, SocketAddress& out) {
  sockaddr_in in{};
  socklen_t length = sizeof(in);
  // The family check turns away sockets that are not IPv4, such as those from CreateStreamPair.
  if (getsockname(s, reinterpret_cast<sockaddr*>(&in), &length) != 0 || in.sin_family != AF_INET) return false;
  out = FromSockaddr(in);
  return true;
}

// With MSG_NOSIGNAL a closed connection yields EPIPE, reported as 10054, instead of SIGPIPE. Fewer
// bytes than asked may be taken, so callers must check the count.
long Send(SocketHandle s, const void* data, size_t size) { return send(s, data, size, MSG_NOSIGNAL); }
long Receive(SocketHandle s, void* buffer, size_t size) { return recv(s, buffer, size, 0); }

long SendTo(SocketHandle s, const void* data, size_t size, const SocketAddress& to) {
  const sockaddr_in in = ToSockaddr(to);
  return sendto(s, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&in), sizeof(in));
}

long ReceiveFrom(SocketHandle s, void* buffer, size_t size, SocketAddress& from) {
  sockaddr_in in{};
  socklen_t length = sizeof(in);
  const long n = recvfrom(s, buffer, size, 0, reinterpret_cast<sockaddr*>(&in), &length);
  // An empty datagram gives 0 and still has a sender, hence the test for >= 0. A datagram larger
  // than the buffer is cut and its rest lost.
  if (n >= 0) from = FromSockaddr(in);
  return n;
}

long PeekDatagramSize(SocketHandle s) {
  uint8_t probe;
  // MSG_TRUNC returns the full length although one byte is copied: 1400 for a 1400-byte datagram.
  // On a blocking socket this waits until one arrives.
  return recv(s, &probe, sizeof(probe), MSG_PEEK | MSG_TRUNC);
}

int Wait(SocketHandle s, Readiness what, uint32_t microseconds) {
  pollfd entry{};
  entry.fd = s;
  // Errors and hang-ups are reported by ppoll unasked, so kFailed requests only POLLPRI.
  entry.events = what == Readiness::kReadable ? POLLIN : what == Readiness::kWritable ? POLLOUT : POLLPRI;
  // The nanosecond part must stay below one billion, so whole seconds are split off: 2500000
  // becomes 2 s and 500000000 ns. Zero tests without waiting.
  const timespec timeout{static_cast<time_t>(microseconds / 1000000u),
                         static_cast<long>(microseconds % 1000000u) * 1000L};
  const int result = ppoll(&entry, 1, &timeout, nullptr);
  if (result <= 0) return result;
  // ppoll flags a descriptor that is not open as a ready entry, which is turned into an ordinary
  // error here. A negative descriptor is ignored by ppoll and times out to 0.
  if (entry.revents & POLLNVAL) {
    errno = EBADF;
    return -1;
  }
  const bool failed = (entry.revents & (POLLERR | POLLHUP)) != 0;
  switch (what) {
    // An error or hang-up counts as readable because a receive would return at once and tell the
    // caller about it.
    case Readiness::kReadable: return (entry.revents & (POLLIN | POLLERR | POLLHUP)) ? 1 : 0;
    // A refused connect can raise POLLOUT together with POLLERR, so POLLOUT alone does not prove
    // success.
    case Readiness::kWritable: return (entry.revents & POLLOUT) && !failed ? 1 : 0;
    case Readiness::kFailed: return failed || (entry.revents & POLLPRI) ? 1 : 0;
  }
  return 0;
}

// Either end can both send and receive. The caller owns and closes both; on failure `a` and `b`
// are left unchanged.
bool CreateStreamPair(SocketHandle& a, SocketHandle& b) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
  a = pair[0];
  b = pair[1];
  return true;
}

}  // namespace platform::net
