// Built with the Windows 10 headers (CMakeLists.txt): the engine's own copies of the per-DPI
// declarations match the SDK's. Nothing here reaches the library.
#include <cstddef>
#include <type_traits>

#include "skin/dpi_functions.h"

namespace skin {

static_assert(std::is_same_v<GetDpiForWindowFunction, decltype(&::GetDpiForWindow)>);
static_assert(std::is_same_v<GetSystemMetricsForDpiFunction, decltype(&::GetSystemMetricsForDpi)>);
static_assert(
    std::is_same_v<SystemParametersInfoForDpiFunction, decltype(&::SystemParametersInfoForDpi)>);
static_assert(kDefaultDpi == USER_DEFAULT_SCREEN_DPI);
static_assert(kDpiChanged == WM_DPICHANGED);
static_assert(kDpiChangedAfterParent == WM_DPICHANGED_AFTERPARENT);
// Vista's record is XP's (which ends with the message font, display_scale.cpp) and one int more.
static_assert(offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth) ==
              offsetof(NONCLIENTMETRICSW, lfMessageFont) + sizeof(LOGFONTW));
static_assert(sizeof(NONCLIENTMETRICSW) ==
              offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth) + sizeof(int));

}  // namespace skin
