#pragma once
// The socket calls the network sessions need, over POSIX sockets. This is the
// only place that sees the system's socket headers. Failures come back as -1
// (or an invalid handle) and the reason through LastSocketError, expressed in
// the Windows Sockets error numbers the session code reports by text, so the
// same diagnostics come out on every platform. IPv4 only.
#include <cstddef>
#include <cstdint>

namespace platform::net {

using SocketHandle = int;
inline constexpr SocketHandle kInvalidSocket = -1;

// Windows Sockets error numbers the session code tests for.
inline constexpr int kErrorWouldBlock = 10035;
inline constexpr int kErrorInProgress = 10036;
inline constexpr int kErrorAlready = 10037;

// An IPv4 endpoint. `ip` holds the four address bytes in wire order, exactly as
// they stand in a socket address; the port is a plain number.
struct SocketAddress {
  uint32_t ip = 0;
  uint16_t port = 0;
};

uint32_t MakeIpv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
// The address's four bytes in wire order.
void Ipv4Bytes(uint32_t ip, uint8_t out[4]);
inline constexpr uint32_t kAnyAddress = 0;
uint32_t LoopbackAddress();
uint32_t BroadcastAddress();
// A dotted quad ("127.0.0.1") into an address; false for anything else.
bool ParseIpv4(const char* text, uint32_t& ip);
// Resolves a host name or dotted quad to its first IPv4 address.
bool ResolveIpv4(const char* hostName, uint32_t& ip);

// The calling thread's last socket error as a Windows Sockets number; errors
// without a Windows counterpart come back as 20000 + the system's number.
int LastSocketError();

SocketHandle OpenTcpSocket();
SocketHandle OpenUdpSocket();
int CloseSocket(SocketHandle s);
// Shuts both directions down.
int ShutdownSocket(SocketHandle s);

int SetNonBlocking(SocketHandle s);
int SetBroadcast(SocketHandle s);
int SetReuseAddress(SocketHandle s);
int SetNoDelay(SocketHandle s);
int SetSendBufferSize(SocketHandle s, int bytes);
int SetReceiveBufferSize(SocketHandle s, int bytes);

int Bind(SocketHandle s, const SocketAddress& address);
int Listen(SocketHandle s, int backlog);
// The accepted socket and its peer, or kInvalidSocket.
SocketHandle Accept(SocketHandle s, SocketAddress& peer);
// 0 when connected at once; -1 otherwise (a non-blocking connect under way
// reports kErrorWouldBlock, as Windows does).
int Connect(SocketHandle s, const SocketAddress& address);
// The error a non-blocking connect ended with (as a Windows Sockets number,
// 0 when none), read and cleared from the socket.
int TakeSocketError(SocketHandle s);
// The address the socket is bound to (the port the system chose for port 0).
bool LocalAddress(SocketHandle s, SocketAddress& out);

// Bytes moved, 0 when the peer closed (receive), -1 on error. Sends never
// raise a signal on a closed connection.
long Send(SocketHandle s, const void* data, size_t size);
long Receive(SocketHandle s, void* buffer, size_t size);
long SendTo(SocketHandle s, const void* data, size_t size, const SocketAddress& to);
long ReceiveFrom(SocketHandle s, void* buffer, size_t size, SocketAddress& from);
// The size of the next waiting datagram, which stays queued; -1 on error.
long PeekDatagramSize(SocketHandle s);

// What Wait tests for.
enum class Readiness { kReadable, kWritable, kFailed };
// Waits at most the given microseconds. 1 when the socket is ready in that
// sense (writable: a connect has completed; failed: a connect has failed), 0
// when not, -1 on error. Writable never reports a socket that has failed.
int Wait(SocketHandle s, Readiness what, uint32_t microseconds);

// A connected pair of local stream sockets, for feeding a stream reader.
bool CreateStreamPair(SocketHandle& a, SocketHandle& b);

}  // namespace platform::net
