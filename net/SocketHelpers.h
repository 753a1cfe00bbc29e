#pragma once
// Helpers the connections, the host, the client and the matchmaker list share:
// starting the socket library, socket options, a readiness test that does not
// wait, and the texts that name socket errors in the diagnostics.
#include <cstdint>

#include "platform/net/Socket.h"

using NetSocket = platform::net::SocketHandle;
inline constexpr NetSocket kNoSocket = platform::net::kInvalidSocket;

// Modes of PollSocket.
inline constexpr int kPollReadable = 0;
inline constexpr int kPollWritable = 1;
inline constexpr int kPollExceptional = 2;

// Writes the library's description; POSIX sockets need no start-up, so this
// cannot fail.
void InitWinsock();
int SetNonBlocking(NetSocket s);
int GetSocketError();
int SetBroadcast(NetSocket s);
int SetReuseAddress(NetSocket s);
// The select result for one socket, waiting at most 100 microseconds; any mode
// but the three above gives 0 without a test.
int PollSocket(int mode, NetSocket s);
// The same test with the matchmaker list's 30 microsecond time-out.
int MatchPollSocket(int mode, NetSocket s);
bool IsRealSocketError(int code);
const char* GetSocketErrorText(int code);

// The matchmaker list's per-call reporters: the text of the codes each call
// can meet goes to the standard output; other codes are ignored. The two with
// a result say whether the error is transient (the call may be repeated).
void ReportSocketError(int code);
void ReportIoctlError(int code);
bool ReportRecvError(int code);
bool ReportConnectError(int code);
