// Times HttpRequest of one address (argv[1]) a few times, next to bare WinINet calls reading it in
// the engine's 1024-byte pieces (what the platform itself costs at that size), and FetchFile of it
// (the same WinINet, but read in chunks of up to 102,400 bytes); wine_bench.sh runs it next to
// curl.
#include <windows.h>
#include <wininet.h>

#include <cstdio>

#include "http/internet.h"

namespace {

// The engine's calls with nothing around them: one session, connection and request per fetch.
ByteBuffer BareWinInet(const char* url) {
  URL_COMPONENTSA parts{};
  char host[256] = {}, path[2048] = {};
  parts.dwStructSize = sizeof parts;
  parts.lpszHostName = host;
  parts.dwHostNameLength = sizeof host;
  parts.lpszUrlPath = path;
  parts.dwUrlPathLength = sizeof path;
  ByteBuffer body;
  if (!InternetCrackUrlA(url, 0, 0, &parts)) return body;
  HINTERNET session = InternetOpenA("bench", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  HINTERNET connection =
      InternetConnectA(session, host, parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  HINTERNET request = HttpOpenRequestA(connection, "GET", path, "HTTP/1.1", nullptr, nullptr,
                                       INTERNET_FLAG_RELOAD | INTERNET_FLAG_NEED_FILE, 0);
  HttpSendRequestA(request, nullptr, 0, nullptr, 0);
  char piece[1024];
  DWORD read = 0;
  while (InternetReadFile(request, piece, sizeof piece, &read) && read > 0) {
    body.insert(body.end(), piece, piece + read);
  }
  InternetCloseHandle(request);
  InternetCloseHandle(connection);
  InternetCloseHandle(session);
  return body;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const auto time = [&](const char* name, ByteBuffer (*fetch)(const char*)) {
    LARGE_INTEGER frequency, t0, t1;
    QueryPerformanceFrequency(&frequency);
    double best = 1e300;
    std::size_t size = 0;
    for (int i = 0; i < 5; ++i) {
      QueryPerformanceCounter(&t0);
      size = fetch(argv[1]).size();
      QueryPerformanceCounter(&t1);
      const double ms = (t1.QuadPart - t0.QuadPart) * 1000.0 / frequency.QuadPart;
      if (ms < best) best = ms;
    }
    std::printf("%s %zu bytes: best of 5 %.1f ms\n", name, size, best);
  };
  time("HttpRequest", [](const char* url) { return HttpRequest(url); });
  time("bare WinINet, 1024-byte reads", BareWinInet);
  time("FetchFile", [](const char* url) { return FetchFile(url); });
  return 0;
}
