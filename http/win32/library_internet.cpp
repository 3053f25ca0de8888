// The seams of the request engine and the picture download filled through the library entry table:
// each entry of "wininet.dll" is bound by name at its first use, from the system folder. WinINet is
// not in the import table, where Windows would look for it beside the program first. A by-name
// entry is called through a type of our own, so each is held to the SDK's declaration, calling
// convention included.
#include <windows.h>
#include <wininet.h>

#include <type_traits>

#include "http/internet.h"
#include "platform/library_table.h"

namespace {

template <typename Fn>
Fn Entry(int row) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(BindLibraryEntry(row)));
}

InternetHandle Open(const char* agent, std::uint32_t access, const char* proxy, const char* bypass,
                    std::uint32_t flags) {
  using Fn = HINTERNET(WINAPI*)(LPCSTR, DWORD, LPCSTR, LPCSTR, DWORD);
  static_assert(std::is_same_v<Fn, decltype(&::InternetOpenA)>);
  return Entry<Fn>(kRowInternetOpenA)(agent, access, proxy, bypass, flags);
}

int Close(InternetHandle handle) {
  using Fn = BOOL(WINAPI*)(HINTERNET);
  static_assert(std::is_same_v<Fn, decltype(&::InternetCloseHandle)>);
  return Entry<Fn>(kRowInternetCloseHandle)(handle);
}

InternetHandle Connect(InternetHandle session, const char* server, std::uint16_t port,
                       const char* user, const char* password, std::uint32_t service,
                       std::uint32_t flags, std::uintptr_t context) {
  using Fn =
      HINTERNET(WINAPI*)(HINTERNET, LPCSTR, INTERNET_PORT, LPCSTR, LPCSTR, DWORD, DWORD, DWORD_PTR);
  static_assert(std::is_same_v<Fn, decltype(&::InternetConnectA)>);
  return Entry<Fn>(kRowInternetConnectA)(session, server, port, user, password, service, flags,
                                         context);
}

InternetHandle OpenRequest(InternetHandle connection, const char* verb, const char* object,
                           const char* version, const char* referrer, const char** accept_types,
                           std::uint32_t flags, std::uintptr_t context) {
  using Fn =
      HINTERNET(WINAPI*)(HINTERNET, LPCSTR, LPCSTR, LPCSTR, LPCSTR, LPCSTR*, DWORD, DWORD_PTR);
  static_assert(std::is_same_v<Fn, decltype(&::HttpOpenRequestA)>);
  return Entry<Fn>(kRowHttpOpenRequestA)(connection, verb, object, version, referrer, accept_types,
                                         flags, context);
}

using SendFn = BOOL(WINAPI*)(HINTERNET, LPCSTR, DWORD, LPVOID, DWORD);
static_assert(std::is_same_v<SendFn, decltype(&::HttpSendRequestA)>);

int Send(InternetHandle request, const char* headers, std::uint32_t headers_length,
         const void* optional, std::uint32_t optional_length) {
  return Entry<SendFn>(kRowHttpSendRequestA)(request, headers, headers_length,
                                             const_cast<void*>(optional), optional_length);
}

int SendWithBody(InternetHandle request, const char* headers, std::uint32_t headers_length,
                 const void* optional, std::uint32_t optional_length) {
  return Entry<SendFn>(kRowHttpSendRequestWithBodyA)(request, headers, headers_length,
                                                     const_cast<void*>(optional), optional_length);
}

int Read(InternetHandle request, void* buffer, std::uint32_t to_read, std::uint32_t* bytes_read) {
  using Fn = BOOL(WINAPI*)(HINTERNET, LPVOID, DWORD, LPDWORD);
  static_assert(std::is_same_v<Fn, decltype(&::InternetReadFile)>);
  DWORD got = 0;
  const BOOL ok = Entry<Fn>(kRowInternetReadFile)(request, buffer, to_read, &got);
  *bytes_read = got;
  return ok;
}

int Query(InternetHandle request, std::uint32_t level, void* buffer, std::uint32_t* length,
          std::uint32_t* index) {
  using Fn = BOOL(WINAPI*)(HINTERNET, DWORD, LPVOID, LPDWORD, LPDWORD);
  static_assert(std::is_same_v<Fn, decltype(&::HttpQueryInfoA)>);
  DWORD size = *length;
  DWORD at = index ? *index : 0;
  const BOOL ok =
      Entry<Fn>(kRowHttpQueryInfoA)(request, level, buffer, &size, index ? &at : nullptr);
  *length = size;
  if (index) *index = at;
  return ok;
}

int Canonicalize(const char* url, char* buffer, std::uint32_t* length, std::uint32_t flags) {
  using Fn = BOOL(WINAPI*)(LPCSTR, LPSTR, LPDWORD, DWORD);
  static_assert(std::is_same_v<Fn, decltype(&::InternetCanonicalizeUrlA)>);
  DWORD size = *length;
  const BOOL ok = Entry<Fn>(kRowInternetCanonicalizeUrlA)(url, buffer, &size, flags);
  *length = size;
  return ok;
}

int Crack(const char* url, std::uint32_t url_length, UrlComponents* parts) {
  using Fn = BOOL(WINAPI*)(LPCSTR, DWORD, DWORD, LPURL_COMPONENTSA);
  static_assert(std::is_same_v<Fn, decltype(&::InternetCrackUrlA)>);
  URL_COMPONENTSA c = {};
  c.dwStructSize = sizeof c;
  c.lpszHostName = parts->host;
  c.dwHostNameLength = parts->host_size;
  c.lpszUserName = parts->user;
  c.dwUserNameLength = parts->user_size;
  c.lpszPassword = parts->password;
  c.dwPasswordLength = parts->password_size;
  c.lpszUrlPath = parts->path;  // no extra-info buffer: the path keeps the query
  c.dwUrlPathLength = parts->path_size;
  if (!Entry<Fn>(kRowInternetCrackUrlA)(url, url_length, 0, &c)) return 0;
  parts->scheme = c.nScheme;
  parts->port = c.nPort;
  return 1;
}

int SetOption(InternetHandle handle, std::uint32_t option, const void* buffer,
              std::uint32_t length) {
  using Fn = BOOL(WINAPI*)(HINTERNET, DWORD, LPVOID, DWORD);
  static_assert(std::is_same_v<Fn, decltype(&::InternetSetOptionA)>);
  return Entry<Fn>(kRowInternetSetOptionA)(handle, option, const_cast<void*>(buffer), length);
}

const InternetOps kLibraryInternet = {Open, Close,        Connect, OpenRequest,
                                      Send, SendWithBody, Read,    Query};

const DownloadOps kLibraryDownload = {Canonicalize, Crack, Open,  Connect, SetOption,
                                      OpenRequest,  Send,  Query, Read,    Close};

}  // namespace

const InternetOps& LibraryInternetOps() { return kLibraryInternet; }

ByteBuffer HttpRequest(std::string_view url, const HttpRequestArgs& args) {
  return HttpRequest(kLibraryInternet, url, args);
}

Text HttpGetText(std::string_view url) { return HttpGetText(kLibraryInternet, url); }

ByteBuffer FetchFile(std::string_view url) { return FetchFile(kLibraryDownload, url); }

void CloseDownloadSession() { CloseDownloadSession(kLibraryDownload); }
