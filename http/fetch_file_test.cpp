/*
 * Tests FetchFile against a fake DownloadOps that records every call, with its name, texts,
 * numbers and handle, and plays a FakeScript that sets bodies, headers and which step fails.
 * Because the session lives in a global, every test closes it before resetting the fake, so each
 * starts with no session and the close is not recorded. The tests pin down the exact call sequence
 * and arguments, the chunk sizing, the address limits, session reuse and which handles each
 * failure closes.
 */
#include "http/fetch_file.h"

#include <gtest/gtest.h>

#include "http/tests/fake_internet.h"
#include "text/text_printer.h"

namespace {

std::string Str(const ByteBuffer& b) { return std::string(b.begin(), b.end()); }

class FetchFileTest : public ::testing::Test {
 protected:
  // Closing before ResetFake keeps the close out of the fresh call log.
  void SetUp() override {
    CloseDownloadSession(net);
    ResetFake();
  }
  void TearDown() override { CloseDownloadSession(net); }
  FakeScript& script() { return Fake().script; }
  // Returns a shared empty call when the op is missing, so a failed EXPECT does not stop the test
  // from indexing into the result.
  const FakeCall& Call(const std::string& op) {
    const FakeCall* c = Fake().First(op);
    EXPECT_NE(c, nullptr) << op << " was not called";
    static const FakeCall none;
    return c ? *c : none;
  }
  const DownloadOps& net = FakeDownloadOps();
};

TEST_F(FetchFileTest, RequestAsSent) {
  script().body = {"picture"};
  script().content_length = "7";
  // The fragment is cut, and the existing %20 escape reaches both canonicalisation and the request
  // path unchanged.
  EXPECT_EQ(Str(FetchFile(net, "http://h:8600/dev/a%20b.jpg?x=1#frag")), "picture");

  // Two reads: the one with the seven bytes and the empty one that ends the loop. Two closes,
  // because the session stays open.
  EXPECT_EQ(Fake().Ops(), (std::vector<std::string>{
                              "InternetCanonicalizeUrlA", "InternetCrackUrlA", "InternetOpenA",
                              "InternetConnectA", "InternetSetOptionA", "InternetSetOptionA",
                              "InternetSetOptionA", "HttpOpenRequestA", "HttpSendRequestA",
                              "HttpQueryInfoA", "InternetReadFile", "InternetReadFile",
                              "InternetCloseHandle", "InternetCloseHandle"}));
  EXPECT_EQ(Call("InternetCanonicalizeUrlA").texts[0], "http://h:8600/dev/a%20b.jpg?x=1");
  EXPECT_EQ(Call("InternetCanonicalizeUrlA").numbers[1], 0x20000000u);  // ICU_NO_ENCODE
  // The four buffer sizes, host, user, password and path, each one more than the longest part
  // AddressLimits accepts.
  EXPECT_EQ(Call("InternetCrackUrlA").numbers, (std::vector<std::uint64_t>{257, 129, 129, 2049}));

  const FakeCall& open = Call("InternetOpenA");
  EXPECT_EQ(open.texts,
            (std::vector<MaybeText>{"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)",
                                    std::nullopt, std::nullopt}));
  EXPECT_EQ(open.numbers, (std::vector<std::uint64_t>{1, 0}));

  const FakeCall& connect = Call("InternetConnectA");
  EXPECT_EQ(connect.texts, (std::vector<MaybeText>{"h", "", ""}));
  EXPECT_EQ(connect.numbers, (std::vector<std::uint64_t>{8600, 3, 0, 0}));

  const auto& calls = Fake().calls;
  // Connect is recorded on the handle it was made with, so its handle is the session. Likewise,
  // the request open at calls[7] is recorded on the connection.
  const InternetHandle session = connect.handle;
  const InternetHandle connection = calls[7].handle;
  EXPECT_EQ(calls[4].handle, session);
  EXPECT_EQ(calls[4].numbers[0], 38u);
  // INTERNET_PROXY_INFO: a DWORD and two pointers, 12 bytes on 32-bit Windows.
  EXPECT_EQ(calls[4].numbers[1], sizeof(void*) == 4 ? 12u : 24u);
  EXPECT_EQ(calls[4].numbers[2], 0u);  // INTERNET_OPEN_TYPE_PRECONFIG
  EXPECT_EQ(calls[4].numbers[3], 1u);  // no proxy name, no bypass list
  // Proxy user name and password go to the connection as a one-byte text holding only the
  // terminator.
  for (int i : {5, 6}) {
    EXPECT_EQ(calls[i].handle, connection);
    EXPECT_EQ(calls[i].numbers, (std::vector<std::uint64_t>{i == 5 ? 43u : 44u, 1}));
    EXPECT_EQ(calls[i].texts[0], std::string(1, '\0'));
  }

  const FakeCall& request = Call("HttpOpenRequestA");
  EXPECT_EQ(request.texts,
            (std::vector<MaybeText>{"GET", "/dev/a%20b.jpg?x=1", "HTTP/1.0", std::nullopt, "*/*"}));
  EXPECT_EQ(request.numbers, (std::vector<std::uint64_t>{0x84000000, 0, 1}));

  const FakeCall& send = Call("HttpSendRequestA");
  EXPECT_EQ(send.texts, (std::vector<MaybeText>{"Accept: */*\r\n\r\n", std::nullopt}));
  EXPECT_EQ(send.numbers, (std::vector<std::uint64_t>{15, 0}));

  // Content-Length is asked for with the 32-byte buffer.
  EXPECT_EQ(Call("HttpQueryInfoA").numbers, (std::vector<std::uint64_t>{5, 32, 0}));
  // The send at calls[8] names the request handle, which must be the first one closed.
  const InternetHandle req = calls[8].handle;
  EXPECT_EQ(calls[12].handle, req);
  EXPECT_EQ(calls[13].handle, connection);
}

// With no port in the address, the crack supplies 443. The flags differ from the plain-HTTP ones
// only by the secure bit.
TEST_F(FetchFileTest, HttpsFlagsAndPort) {
  const std::pair<const char*, std::uint64_t> cases[] = {{"https://h/p.jpg", 443},
                                                         {"https://h:8443/p.jpg", 8443}};
  for (const auto& [url, port] : cases) {
    ResetFake();
    FetchFile(net, url);
    EXPECT_EQ(Call("InternetConnectA").numbers[0], port);
    EXPECT_EQ(Call("HttpOpenRequestA").numbers[0], 0x84800000u);
  }
}

TEST_F(FetchFileTest, UserAndPasswordFromTheAddress) {
  FetchFile(net, "http://me:secret@h/p");
  EXPECT_EQ(Call("InternetConnectA").texts, (std::vector<MaybeText>{"h", "me", "secret"}));
}

// Each case closes the session and starts from a clean fake, so every fetch opens afresh. The
// expected body length is the smaller of the 5000-byte piece and the first read size.
TEST_F(FetchFileTest, ChunkSizeFromContentLength) {
  struct Case {
    MaybeText content_length;
    std::uint32_t chunk;
  };
  const Case cases[] = {
      {"5000", 5001},
      {std::nullopt, 10240},
      {"1000000", 102400},
      {"102399", 102400},
      {"0", 10240},
      {"-5", 10240},
      {"abc", 10240},
      {"12abc", 13},
      {std::string(32, '1'), 10240},  // does not fit the buffer
      // Lengths past the int range are still large, not wrapped around to a tiny or negative one.
      {"4294967297", 102400},
      {"2147483648", 102400},
  };
  for (const Case& c : cases) {
    ResetFake();
    CloseDownloadSession(net);
    script().content_length = c.content_length;
    script().body = {std::string(5000, 'p')};
    const ByteBuffer body = FetchFile(net, "http://h/p");
    EXPECT_EQ(body.size(), std::min<std::size_t>(5000, c.chunk));
    ASSERT_FALSE(Fake().read_sizes.empty());
    EXPECT_EQ(Fake().read_sizes[0], c.chunk) << c.content_length.value_or("none");
  }
}

// The read at index 2 fails: the two pieces read before it are returned, and the request and
// connection are still closed.
TEST_F(FetchFileTest, FailedReadMidwayReturnsWhatArrived) {
  script().body = {"abc", "def", "ghi"};
  script().fail_read_at = 2;
  EXPECT_EQ(Str(FetchFile(net, "http://h/p")), "abcdef");
  EXPECT_EQ(Fake().Count("InternetCloseHandle"), 2);
}

// The second fetch opens no session. Closing then takes exactly one call, and closing again takes
// none.
TEST_F(FetchFileTest, SessionIsReused) {
  script().body = {"a"};
  FetchFile(net, "http://h/1");
  ResetFake();
  script().body = {"b"};
  EXPECT_EQ(Str(FetchFile(net, "http://h/2")), "b");
  EXPECT_EQ(Fake().Count("InternetOpenA"), 0);
  EXPECT_EQ(Fake().Count("InternetCloseHandle"), 2);  // the session stays open

  ResetFake();
  CloseDownloadSession(net);
  EXPECT_EQ(Fake().Ops(), (std::vector<std::string>{"InternetCloseHandle"}));
  ResetFake();
  CloseDownloadSession(net);  // nothing left to close
  EXPECT_TRUE(Fake().calls.empty());
}

// Every case fails before a session exists. The follow-up fetch must then open one, which proves
// g_session was left null.
TEST_F(FetchFileTest, EarlyFailuresLeaveNoSessionAndNoHandle) {
  struct Case {
    const char* name;
    const char* url;
    void (*arrange)(FakeScript&);
    std::vector<std::string> ops;
  };
  const Case cases[] = {
      {"empty address", "", [](FakeScript&) {}, {}},
      {"only a fragment",
       "#x",
       [](FakeScript& s) { s.fail_canonicalize = true; },
       {"InternetCanonicalizeUrlA"}},
      {"canonicalise",
       "http://h/",
       [](FakeScript& s) { s.fail_canonicalize = true; },
       {"InternetCanonicalizeUrlA"}},
      {"crack", "ftp://h/", [](FakeScript&) {}, {"InternetCanonicalizeUrlA", "InternetCrackUrlA"}},
      {"host too long",
       nullptr,
       [](FakeScript&) {},
       {"InternetCanonicalizeUrlA", "InternetCrackUrlA"}},
      {"session",
       "http://h/",
       [](FakeScript& s) { s.fail_open = true; },
       {"InternetCanonicalizeUrlA", "InternetCrackUrlA", "InternetOpenA"}},
  };
  // 257 host characters: one more than the 257-byte host buffer can hold with its terminator.
  const std::string long_host = "http://" + std::string(257, 'h') + "/";
  for (const Case& c : cases) {
    ResetFake();
    c.arrange(script());
    EXPECT_TRUE(FetchFile(net, c.url ? c.url : long_host.c_str()).empty()) << c.name;
    EXPECT_EQ(Fake().Ops(), c.ops) << c.name;
    // Nothing was opened, so the next download opens its session.
    ResetFake();
    FetchFile(net, "http://h/");
    EXPECT_EQ(Fake().Count("InternetOpenA"), 1) << c.name;
    CloseDownloadSession(net);
  }
}

// Each part fits up to its buffer size minus one. The path counts its leading "/", so 2047
// characters after it make 2048 and still fit.
TEST_F(FetchFileTest, AddressLimits) {
  const std::pair<std::string, bool> cases[] = {
      {"http://" + std::string(256, 'h') + "/", true},
      {"http://" + std::string(257, 'h') + "/", false},
      {"http://h/" + std::string(2047, 'p'), true},
      {"http://h/" + std::string(2048, 'p'), false},
      {"http://" + std::string(128, 'u') + ":" + std::string(128, 'w') + "@h/", true},
      {"http://" + std::string(129, 'u') + "@h/", false},
      {"http://u:" + std::string(129, 'w') + "@h/", false},
  };
  for (const auto& [url, fits] : cases) {
    ResetFake();
    FetchFile(net, url);
    EXPECT_EQ(Fake().Count("InternetConnectA"), fits ? 1 : 0) << url.size();
  }
}

// Connect fails with nothing to close, a request failure closes the connection, and a send failure
// closes the request and connection. No case reads.
TEST_F(FetchFileTest, LaterFailuresCloseTheirHandles) {
  struct Case {
    const char* name;
    void (*arrange)(FakeScript&);
    int closes;
  };
  const Case cases[] = {
      {"connect", [](FakeScript& s) { s.fail_connect = true; }, 0},
      {"request", [](FakeScript& s) { s.fail_open_request = true; }, 1},
      {"send", [](FakeScript& s) { s.fail_send = true; }, 2},
  };
  for (const Case& c : cases) {
    ResetFake();
    c.arrange(script());
    script().body = {"never"};
    EXPECT_TRUE(FetchFile(net, "http://h/").empty()) << c.name;
    EXPECT_EQ(Fake().Count("InternetCloseHandle"), c.closes) << c.name;
    EXPECT_EQ(Fake().Count("InternetReadFile"), 0) << c.name;
  }
  // The session opened before those failures is kept for the next download.
  ResetFake();
  FetchFile(net, "http://h/");
  EXPECT_EQ(Fake().Count("InternetOpenA"), 0);
}

// The lambda captures nothing, so it counts through a function-local static that is reset here.
TEST_F(FetchFileTest, CanonicalisingLongerThanTheFirstBufferAsksAgain) {
  // A fake that needs more room the first time, as WinINet reports it.
  static int attempts;
  attempts = 0;
  DownloadOps ops = net;
  ops.canonicalize_url = [](const char* url, char* buffer, std::uint32_t* length,
                            std::uint32_t flags) {
    if (attempts++ == 0) {
      *length = 5000;
      return 0;
    }
    return FakeDownloadOps().canonicalize_url(url, buffer, length, flags);
  };
  script().body = {"ok"};
  EXPECT_EQ(Str(FetchFile(ops, "http://h/p")), "ok");
  EXPECT_EQ(attempts, 2);
  // The retry passes exactly the 5000 bytes the first attempt asked for.
  EXPECT_EQ(Call("InternetCanonicalizeUrlA").numbers[0], 5000u);
}

}  // namespace
