/*
 * Checks the socket helpers without opening a socket in any test: the text for an error code, the
 * split between transient and real errors, the polling result for a mode the helper does not know,
 * and what the reporters print. The reporters are read from captured standard output, the message
 * of InitWinsock from a DebugCapture.
 */
#include <gtest/gtest.h>

#include <string>

#include "net/SocketHelpers.h"
#include "platform/DebugSink.h"

TEST(SocketHelpersTest, ErrorTexts) {
  EXPECT_STREQ(GetSocketErrorText(10059), "Unknown Error");
  // The comparison is exact, so the space at the end of some texts is part of what callers get.
  EXPECT_STREQ(GetSocketErrorText(10035), "The socket is marked as nonblocking and the receive operation would block. ");
  EXPECT_STREQ(GetSocketErrorText(10037), "A nonblocking connect call is in progress on the specified socket.");
  EXPECT_STREQ(GetSocketErrorText(10061), "The attempt to connect was forcefully rejected. ");
  EXPECT_STREQ(GetSocketErrorText(0), "Unknown Error");
  EXPECT_FALSE(IsRealSocketError(10035));
  EXPECT_TRUE(IsRealSocketError(10054));
  EXPECT_TRUE(IsRealSocketError(0));
}

TEST(SocketHelpersTest, PollSocketWithAnUnknownModeTouchesNothing) {
  platform::DebugCapture capture;
  // A descriptor that was never opened: only a real test would notice.
  EXPECT_EQ(PollSocket(3, 987654), 0);
  EXPECT_EQ(PollSocket(-1, 987654), 0);
  // A known mode does reach the descriptor, and the same number then gives -1, so the zeros above
  // come from the mode.
  EXPECT_EQ(PollSocket(kPollReadable, 987654), -1);
}

TEST(SocketHelpersTest, InitWinsockNamesTheLibrary) {
  platform::DebugCapture capture;
  InitWinsock();
  EXPECT_TRUE(capture.Contains("Initialized "));
}

TEST(SocketHelpersTest, ReportersPrintListedCodesAndTellTransientOnes) {
  // The two flags are independent: 10036 is transient and printed, while 10061 given to
  // ReportRecvError is neither.
  struct Case {
    bool (*report)(int);
    int code;
    bool transient;
    bool printed;
  };
  const Case cases[] = {
      {ReportRecvError, 10035, true, false},    {ReportRecvError, 10036, true, true},
      {ReportRecvError, 10040, true, true},     {ReportRecvError, 10054, false, true},
      {ReportRecvError, 10061, false, false},   {ReportConnectError, 10035, true, false},
      {ReportConnectError, 10037, true, false}, {ReportConnectError, 10022, true, false},
      {ReportConnectError, 10061, false, true}, {ReportConnectError, 10058, false, false},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    const bool transient = c.report(c.code);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(transient, c.transient) << c.code;
    EXPECT_EQ(!out.empty(), c.printed) << c.code;
  }
  testing::internal::CaptureStdout();
  ReportSocketError(10024);
  ReportSocketError(10061);
  ReportIoctlError(10050);
  // The texts for 10024 and 10050 follow each other directly, so ReportSocketError(10061) must
  // print nothing.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "No more socket descriptors are available. The network subsystem has failed. \n");
}
