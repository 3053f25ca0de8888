/*
 * Downloads one address through the DownloadOps table and returns its body, or an empty buffer on
 * any early failure. The address loses its fragment, is canonicalised without new escaping, then
 * cracked into fixed buffers whose sizes cap each part. One session in g_session serves every call
 * until CloseDownloadSession. Each call opens its own connection and GET request and closes both
 * before returning. The read chunk is sized from Content-Length, and reading stops at the first
 * empty or failed read, keeping what already arrived.
 */
#include "http/fetch_file.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

namespace {

constexpr char kAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr char kVersion[] = "HTTP/1.0";
constexpr char kAcceptHeader[] = "Accept: */*\r\n\r\n";
constexpr std::uint32_t kAcceptHeaderLength = sizeof kAcceptHeader - 1;  // 15
// Used when Content-Length is missing, unreadable, zero or negative; kChunkLimit caps every other
// size.
constexpr int kChunkWhenUnknown = 10240;
constexpr int kChunkLimit = 102400;
constexpr std::uint32_t kContentLengthBuffer = 32;

// Buffers handed to the URL split; their sizes are the address limits.
constexpr std::uint32_t kHostSize = wininet::kMaxHostNameLength + 1;
constexpr std::uint32_t kUserSize = wininet::kMaxUserNameLength + 1;
constexpr std::uint32_t kPasswordSize = wininet::kMaxPasswordLength + 1;
constexpr std::uint32_t kPathSize = wininet::kMaxPathLength + 1;

// Opened by the first call that gets past cracking. A later failure leaves it open, and only
// CloseDownloadSession closes and clears it.
InternetHandle g_session = nullptr;

struct CrackedUrl {
  int scheme = 0;
  std::uint16_t port = 0;
  char host[kHostSize] = {};
  char user[kUserSize] = {};
  char password[kPasswordSize] = {};
  char path[kPathSize] = {};
};

// Escapes already present stay as they are, and nothing is escaped anew.
bool Canonicalize(const DownloadOps& net, const std::string& url, std::string& out) {
  // Canonicalising without encoding hardly lengthens an address; a longer answer asks once more.
  std::uint32_t length = static_cast<std::uint32_t>(url.size() * 2 + 64);
  // First buffer: twice the address plus 64, so 104 bytes for a 20-byte address. If that fails and
  // a larger size comes back, one more try uses exactly that size (5000 in the test). A second
  // failure gives up.
  for (int attempt = 0; attempt < 2; ++attempt) {
    out.assign(length, '\0');
    std::uint32_t size = length;
    if (net.canonicalize_url(url.c_str(), out.data(), &size, wininet::kCanonicalizeNoEncode)) {
      // Keeps at most the reported length, then cuts at the first zero, so the string never
      // carries trailing terminators.
      out.resize(std::min<std::size_t>(size, out.size()));
      out.resize(out.find('\0') == std::string::npos ? out.size() : out.find('\0'));
      return true;
    }
    // A failure that asks for no more room is a real error, not a short buffer.
    if (size <= length) return false;
    length = size;
  }
  return false;
}

bool Crack(const DownloadOps& net, const std::string& url, CrackedUrl& cracked) {
  UrlComponents parts{};
  parts.host = cracked.host;
  parts.host_size = kHostSize;
  parts.user = cracked.user;
  parts.user_size = kUserSize;
  parts.password = cracked.password;
  parts.password_size = kPasswordSize;
  parts.path = cracked.path;
  parts.path_size = kPathSize;
  // Fails when a part overruns its buffer, e.g. a 257-character host in the 257-byte host buffer,
  // which needs room for the terminator.
  if (!net.crack_url(url.c_str(), static_cast<std::uint32_t>(url.size()), &parts)) return false;
  cracked.scheme = parts.scheme;
  cracked.port = parts.port;
  return true;
}

// The leading decimal number of `s`, held at `ceiling` once it gets there, so that a length beyond
// 32 bits stays large instead of wrapping around to a small or negative one.
long long LeadingNumber(std::string_view s, long long ceiling) {
  // Skips leading blanks (space and \t to \r) and takes one sign and then digits, so "12abc" gives
  // 12 and "abc" gives 0.
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long n = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    // Clamping at every digit keeps n from overflowing however many digits follow: "4294967297"
    // stops at 102400.
    n = std::min(n * 10 + (s[i] - '0'), ceiling);
  }
  return negative ? -n : n;
}

int ChunkSize(const DownloadOps& net, InternetHandle request) {
  char answer[kContentLengthBuffer] = {};
  std::uint32_t length = kContentLengthBuffer;
  if (!net.query_info(request, wininet::kQueryContentLength, answer, &length, nullptr)) {
    return kChunkWhenUnknown;
  }
  // The answer reaches LeadingNumber as a plain char pointer, so its length is measured up to a
  // zero. This guarantees one exists.
  answer[kContentLengthBuffer - 1] = '\0';
  const long long announced = LeadingNumber(answer, kChunkLimit);
  if (announced <= 0) return kChunkWhenUnknown;
  // One byte more than announced, so the whole body fits in one read and the next read reports
  // zero: 5000 gives 5001, and 102399 gives 102400.
  return static_cast<int>(std::min<long long>(announced + 1, kChunkLimit));
}

ByteBuffer ReadAll(const DownloadOps& net, InternetHandle request, unsigned char* chunk,
                   int chunk_size) {
  ByteBuffer body;
  for (;;) {
    std::uint32_t got = 0;
    if (!net.read_file(request, chunk, static_cast<std::uint32_t>(chunk_size), &got)) break;
    if (got == 0) break;
    // A reported count larger than the buffer is cut back, so the copy never reads past the chunk.
    got = std::min<std::uint32_t>(got, static_cast<std::uint32_t>(chunk_size));
    body.insert(body.end(), chunk, chunk + got);
  }
  return body;
}

}  // namespace

ByteBuffer FetchFile(const DownloadOps& net, std::string_view url) {
  // An empty address makes no call at all.
  if (url.empty()) return {};
  std::string address(url.substr(0, url.find('#')));

  std::string canonical;
  CrackedUrl cracked;
  if (!Canonicalize(net, address, canonical) || !Crack(net, canonical, cracked)) return {};

  // Reload and no cache write always; HTTPS adds the secure flag, and its port comes from the
  // crack.
  std::uint32_t flags = wininet::kFlagReload | wininet::kFlagNoCacheWrite;
  if (cracked.scheme == wininet::kSchemeHttps) flags |= wininet::kFlagSecure;

  if (!g_session) {
    g_session = net.open(kAgent, wininet::kOpenTypeDirect, nullptr, nullptr, 0);
    if (!g_session) return {};
  }

  InternetHandle connection = net.connect(g_session, cracked.host, cracked.port, cracked.user,
                                          cracked.password, wininet::kServiceHttp, 0, 0);
  if (!connection) return {};

  // Asks for the preconfigured proxy on the session and gives the connection an empty proxy user
  // name and password, each one byte, the terminator only. None of these results are checked.
  const ProxyInfo preconfig{wininet::kOpenTypePreconfig, nullptr, nullptr};
  net.set_option(g_session, wininet::kOptionProxy, &preconfig, sizeof preconfig);
  net.set_option(connection, wininet::kOptionProxyUsername, "", 1);
  net.set_option(connection, wininet::kOptionProxyPassword, "", 1);

  const char* accept_types[] = {"*/*", nullptr};
  InternetHandle request =
      net.open_request(connection, "GET", cracked.path, kVersion, nullptr, accept_types, flags, 0);
  // Only the connection exists at this point, and it is closed before returning.
  if (!request) {
    net.close_handle(connection);
    return {};
  }

  ByteBuffer body;
  // If sending fails, the body stays empty and both handles are still closed below.
  if (net.send_request(request, kAcceptHeader, kAcceptHeaderLength, nullptr, 0)) {
    const int chunk_size = ChunkSize(net, request);
    // Allocation uses nothrow, so a failed allocation yields an empty body instead of an
    // exception.
    std::unique_ptr<unsigned char[]> chunk(new (std::nothrow) unsigned char[chunk_size]);
    if (chunk) body = ReadAll(net, request, chunk.get(), chunk_size);
  }
  // The request is closed before its connection; the session stays open.
  net.close_handle(request);
  net.close_handle(connection);
  return body;
}

// Calling this twice is harmless: the second call finds no session and makes no call.
void CloseDownloadSession(const DownloadOps& net) {
  if (!g_session) return;
  net.close_handle(g_session);
  g_session = nullptr;
}
