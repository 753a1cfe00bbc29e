/*
 * Turns socket error codes into words and wraps the platform's socket calls. Two tables with the
 * same numbering serve two kinds of caller: GetSocketErrorText returns a long text and leaves the
 * printing to its caller, while the Report functions print a short one themselves, filtered by the
 * codes their call can meet. The readiness tests share PollFor and differ in their time-out alone.
 */
#include "net/SocketHelpers.h"

#include <cstdio>
#include <initializer_list>

#include "framework/FileUtils.h"

namespace {

// One row of an error table. The texts are literals, so pointers to them stay valid for the whole
// run and must not be freed.
struct ErrorText {
  int code;
  const char* text;
};

// The keys are Winsock error numbers, so a code must use that numbering to be found; 10035, for
// example, is WSAEWOULDBLOCK. Rows may stand in any order, because the search compares them one by
// one.
constexpr ErrorText kErrorTexts[] = {
    {10004, "The (blocking) call was canceled through WSACancelBlockingCall. "},
    {10013, "Attempt to connect datagram socket to broadcast address failed because setsockopt option SO_BROADCAST "
            "is not enabled. "},
    {10014, "The name or the namelen parameter is not a valid part of the user address space, the namelen "
            "parameter is too small, the name parameter contains incorrect address format for the associated "
            "address family, or the first two bytes of the memory block specified by name does not match the "
            "address family associated with the socket descriptor s. "},
    {10022, "The parameter s is a listening socket, or the destination address specified is not consistent with "
            "that of the constrained group the socket belongs to. "},
    {10024, "No more socket descriptors are available. "},
    {10035, "The socket is marked as nonblocking and the receive operation would block. "},
    {10036, "A blocking Windows Sockets 1.1 call is in progress, or the service provider is still processing a "
            "callback function. "},
    {10037, "A nonblocking connect call is in progress on the specified socket."},
    {10038, "The descriptor s is not a socket. "},
    {10040, "The message was too large to fit into the specified buffer and was truncated. "},
    {10041, "The specified protocol is the wrong type for this socket. "},
    {10042, "The option is unknown or unsupported for the specified provider or socket. "},
    {10043, "The specified protocol is not supported. "},
    {10044, "The specified socket type is not supported in this address family. "},
    {10045, "MSG_OOB was specified, but the socket is not stream-style such as type SOCK_STREAM, out-of-band data "
            "is not supported in the communication domain associated with this socket, or the socket is "
            "unidirectional and supports only send operations. "},
    {10047, "Addresses in the specified family cannot be used with this socket. "},
    {10048, " A process on the machine is already bound to the same fully-qualified address and the socket has not "
            "been marked to allow address re-use with SO_REUSEADDR. For example, IP address and port are bound in "
            "the af_inet case) . (See the SO_REUSEADDR socket option under setsockopt.) "},
    {10049, "The remote address is not a valid address (such as ADDR_ANY). "},
    {10050, "The network subsystem or the associated service provider has failed. "},
    {10051, "The network cannot be reached from this host at this time. "},
    {10052, "The connection has been broken due to the keep-alive activity detecting a failure while the operation "
            "was in progress. "},
    {10053, "The virtual circuit was terminated due to a time-out or other failure. The application should close "
            "the socket as it is no longer usable. "},
    {10054, "The virtual circuit was reset by the remote side executing a \"hard\" or \"abortive\" close. The "
            "application should close the socket as it is no longer usable. On a UDP datagram socket this error "
            "would indicate that a previous send operation resulted in an ICMP \"Port Unreachable\" message. "},
    {10055, "No buffer space is available. The socket cannot be connected. "},
    {10056, "The socket is already connected (connection-oriented sockets only). "},
    {10057, "The socket is not connected. "},
    {10058, "The socket has been shut down; it is not possible to recv on a socket after shutdown has been invoked "
            "with how set to SD_RECEIVE or SD_BOTH. "},
    {10060, "Attempt to connect timed out without establishing a connection. "},
    {10061, "The attempt to connect was forcefully rejected. "},
    {10093, "A successful WSAStartup must occur before using this function. "},
};

// The library's short descriptions, as the matchmaker list prints them.
constexpr ErrorText kReportTexts[] = {
    {10004, "A blocking call was canceled. \n"},
    {10013, "Permission denied: the address is a broadcast address without SO_BROADCAST. \n"},
    {10014, "An argument is not a valid part of the user address space. \n"},
    {10022, "An invalid argument was supplied. \n"},
    {10024, "No more socket descriptors are available. "},
    {10035, "The operation would block. \n"},
    {10036, "A blocking operation is in progress. \n"},
    {10037, "A nonblocking connect call is in progress on the specified socket. \n"},
    {10038, "The descriptor is not a socket. \n"},
    {10040, "The message was too large to fit into the buffer and was truncated. \n"},
    {10041, "The specified protocol is the wrong type for this socket. \n"},
    {10043, "The specified protocol is not supported. \n"},
    {10044, "The specified socket type is not supported in this address family. \n"},
    {10045, "The operation is not supported for this kind of socket. \n"},
    {10047, "The specified address family is not supported. \n"},
    {10048, "The specified address is already in use. \n"},
    {10049, "The specified address is not valid on this machine. \n"},
    {10050, "The network subsystem has failed. \n"},
    {10051, "The network cannot be reached from this host at this time. \n"},
    {10052, "The connection was broken by keep-alive activity. \n"},
    {10053, "The virtual circuit was terminated due to a time-out or other failure. \n"},
    {10054, "The virtual circuit was reset by the remote side. \n"},
    {10055, "No buffer space is available. \n"},
    {10056, "The socket is already connected. \n"},
    {10057, "The socket is not connected. \n"},
    {10058, "The socket has been shut down. \n"},
    {10060, "The attempt to connect timed out. \n"},
    {10061, "The attempt to connect was forcefully rejected. \n"},
    {10093, "A successful WSAStartup must occur before using this function. \n"},
};

// Scans from the front, so the first of two rows with the same code would win. Null means the code
// is not in the table, and callers must test for it before using the text.
const char* FindText(const ErrorText* table, size_t count, int code) {
  for (size_t i = 0; i < count; ++i) {
    if (table[i].code == code) return table[i].text;
  }
  return nullptr;
}

// An empty list gives false, so Report's default for its last parameter silences nothing.
bool Listed(int code, std::initializer_list<int> codes) {
  for (int c : codes) {
    if (c == code) return true;
  }
  return false;
}

// Prints the code's description when the call can meet it and it is not one of the silent codes.
void Report(int code, std::initializer_list<int> codes, std::initializer_list<int> silent = {}) {
  // A code must be in the first list, and the second then takes some away again. With the lists
  // for recv, 10054 is printed, 10035 is held back as silent and 10061 is ignored because it is
  // not listed.
  if (!Listed(code, codes) || Listed(code, silent)) return;
  // A code that passes the filter but has no row in the short table prints nothing. fputs adds no
  // line end, so the line ends just where the text carries its own.
  if (const char* text = FindText(kReportTexts, std::size(kReportTexts), code)) std::fputs(text, stdout);
}

// Maps the mode to the platform's readiness kind and hands back the result of Wait unchanged. An
// unknown mode returns 0 before the socket is touched.
int PollFor(int mode, NetSocket s, uint32_t microseconds) {
  using platform::net::Readiness;
  switch (mode) {
    case kPollReadable: return platform::net::Wait(s, Readiness::kReadable, microseconds);
    case kPollWritable: return platform::net::Wait(s, Readiness::kWritable, microseconds);
    case kPollExceptional: return platform::net::Wait(s, Readiness::kFailed, microseconds);
    default: return 0;
  }
}

}  // namespace

void InitWinsock() { DebugPrintf("Initialized %s, %s\n", "POSIX sockets 2.2", "Running"); }

int SetNonBlocking(NetSocket s) { return platform::net::SetNonBlocking(s); }
// Read the code before making another socket call, which may replace it.
int GetSocketError() { return platform::net::LastSocketError(); }
int SetBroadcast(NetSocket s) { return platform::net::SetBroadcast(s); }
int SetReuseAddress(NetSocket s) { return platform::net::SetReuseAddress(s); }
int PollSocket(int mode, NetSocket s) { return PollFor(mode, s, 100); }
int MatchPollSocket(int mode, NetSocket s) { return PollFor(mode, s, 30); }
// Would-block just means that a non-blocking call could not finish at once. Any other code counts
// as real, 0 included, so ask only after a call has failed.
bool IsRealSocketError(int code) { return code != platform::net::kErrorWouldBlock; }

const char* GetSocketErrorText(int code) {
  const char* text = FindText(kErrorTexts, std::size(kErrorTexts), code);
  // The fallback keeps the result non-null, so it can go straight into a %s.
  return text != nullptr ? text : "Unknown Error";
}

void ReportSocketError(int code) { Report(code, {10024, 10036, 10041, 10043, 10044, 10047, 10050, 10055, 10093}); }

void ReportIoctlError(int code) { Report(code, {10014, 10036, 10038, 10050, 10093}); }

// Printing and the result are decided separately. 10035 is silent and gives true; 10036 and 10040
// are printed and still give true; 10054 is printed and gives false. A code outside the lists
// prints nothing and gives false.
bool ReportRecvError(int code) {
  Report(code,
         {10004, 10014, 10022, 10035, 10036, 10038, 10040, 10045, 10050, 10052, 10053, 10054, 10057, 10058, 10060,
          10093},
         {10035});
  return Listed(code, {10035, 10036, 10040});
}

// The three codes that give true are also the silent ones, so a caller that repeats a pending
// connect does not print at each attempt. 10061, a refusal, is printed and gives false.
bool ReportConnectError(int code) {
  Report(code,
         {10004, 10013, 10014, 10022, 10035, 10036, 10037, 10038, 10047, 10048, 10049, 10050, 10051, 10055, 10056,
          10060, 10061, 10093},
         {10022, 10035, 10037});
  return Listed(code, {10022, 10035, 10037});
}
