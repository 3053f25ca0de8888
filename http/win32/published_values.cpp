// The portable core keeps WinINet's numbers as plain constants so that it builds without
// <windows.h>. Each is held here to the SDK's own definition: a wrong copy stops the build.
#include <windows.h>
#include <wininet.h>

#include <cstddef>

#include "http/internet_ops.h"

static_assert(wininet::kOpenTypePreconfig == INTERNET_OPEN_TYPE_PRECONFIG);
static_assert(wininet::kOpenTypeDirect == INTERNET_OPEN_TYPE_DIRECT);
static_assert(wininet::kOpenTypeProxy == INTERNET_OPEN_TYPE_PROXY);
static_assert(wininet::kServiceHttp == INTERNET_SERVICE_HTTP);
static_assert(wininet::kFlagReload == INTERNET_FLAG_RELOAD);
static_assert(wininet::kFlagNoCacheWrite == INTERNET_FLAG_NO_CACHE_WRITE);
static_assert(wininet::kFlagSecure == INTERNET_FLAG_SECURE);
static_assert(wininet::kFlagNoAutoRedirect == INTERNET_FLAG_NO_AUTO_REDIRECT);
static_assert(wininet::kFlagNoCookies == INTERNET_FLAG_NO_COOKIES);
static_assert(wininet::kFlagIgnoreRedirectToHttps == INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS);
static_assert(wininet::kFlagNeedFile == INTERNET_FLAG_NEED_FILE);
static_assert(wininet::kQueryContentLength == HTTP_QUERY_CONTENT_LENGTH);
static_assert(wininet::kQueryRawHeadersCrlf == HTTP_QUERY_RAW_HEADERS_CRLF);
static_assert(wininet::kOptionProxy == INTERNET_OPTION_PROXY);
static_assert(wininet::kOptionProxyUsername == INTERNET_OPTION_PROXY_USERNAME);
static_assert(wininet::kOptionProxyPassword == INTERNET_OPTION_PROXY_PASSWORD);
static_assert(wininet::kCanonicalizeNoEncode == ICU_NO_ENCODE);
static_assert(wininet::kSchemeHttps == INTERNET_SCHEME_HTTPS);
static_assert(wininet::kMaxHostNameLength == INTERNET_MAX_HOST_NAME_LENGTH);
static_assert(wininet::kMaxUserNameLength == INTERNET_MAX_USER_NAME_LENGTH);
static_assert(wininet::kMaxPasswordLength == INTERNET_MAX_PASSWORD_LENGTH);
static_assert(wininet::kMaxPathLength == INTERNET_MAX_PATH_LENGTH);

// The proxy record is handed to InternetSetOptionA as it is laid out here.
static_assert(sizeof(ProxyInfo) == sizeof(INTERNET_PROXY_INFO));
static_assert(offsetof(ProxyInfo, access_type) == offsetof(INTERNET_PROXY_INFO, dwAccessType));
static_assert(offsetof(ProxyInfo, proxy) == offsetof(INTERNET_PROXY_INFO, lpszProxy));
static_assert(offsetof(ProxyInfo, proxy_bypass) == offsetof(INTERNET_PROXY_INFO, lpszProxyBypass));
#if defined(_M_IX86) || defined(__i386__)
static_assert(sizeof(INTERNET_PROXY_INFO) == 12);
#endif

// The seam's plain types carry the platform's handles, ports and sizes unchanged.
static_assert(sizeof(InternetHandle) == sizeof(HINTERNET));
static_assert(sizeof(std::uint16_t) == sizeof(INTERNET_PORT));
static_assert(sizeof(std::uint32_t) == sizeof(DWORD));
static_assert(sizeof(std::uintptr_t) == sizeof(DWORD_PTR));
