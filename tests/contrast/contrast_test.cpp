// The program under a black contrast theme, made as Windows makes one (Wine has none): the palette
// set with SetSysColors, a test library in the program that makes SystemParametersInfo report the
// theme on, and the program's windows told as Windows tells them. Also the pointer during a lookup
// of a slow service. run_e2e.sh starts the sample service.
//
//   E2E_PROGRAM      the program (a Unix path)
//   E2E_THEME_PROBE  the test library (a Unix path)
//   E2E_ARTIFACTS    folder for the screenshots
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/contrast/black_theme.h"
#include "tests/e2e/driver.h"
#include "tests/e2e/program_windows.h"

namespace e2e {
namespace {

constexpr char kSerialAtStart[] = "F2LJK0XXDTTN";  // a full lookup of the sample service
constexpr char kUnknownSerial[] = "000000000000";
constexpr char kSlowSerial[] = "E2ESLOWREPLY";  // answered after some seconds

// ---- the black contrast theme

using namespace contrast_test;

std::uint32_t Pixel(COLORREF colour) {
  return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) |
         (static_cast<std::uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

int Channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// A colour of the theme, or a mix of two (text smoothing blends a text's colour into what lies
// under it).
bool OfTheTheme(std::uint32_t pixel) {
  std::vector<std::uint32_t> palette;
  for (const SystemColour& entry : kBlackTheme) palette.push_back(Pixel(entry.colour));
  for (std::uint32_t a : palette) {
    for (std::uint32_t b : palette) {
      int widest = 0, along = 0;
      for (int shift : {16, 8, 0}) {
        const int span = Channel(b, shift) - Channel(a, shift);
        if (std::abs(span) > std::abs(widest)) {
          widest = span;
          along = Channel(pixel, shift) - Channel(a, shift);
        }
      }
      const double t = widest == 0 ? 0.0 : static_cast<double>(along) / widest;
      if (t < -0.01 || t > 1.01) continue;
      bool on_line = true;
      for (int shift : {16, 8, 0}) {
        const double expected = Channel(a, shift) + t * (Channel(b, shift) - Channel(a, shift));
        if (std::abs(expected - Channel(pixel, shift)) > 3.0) on_line = false;
      }
      if (on_line) return true;
    }
  }
  return false;
}

// Pixels of a whole window (frame included) that are not of the theme, outside `apart` (screen
// rectangles: the model photo, the window's icon).
struct Foreign {
  int count = 0;
  std::string first;
};

Foreign ForeignPixels(HWND window, std::vector<RECT> apart = {}) {
  const RECT outer = ScreenRect(window);
  const Image shown = Capture(outer);
  Foreign foreign;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      const POINT at{outer.left + x, outer.top + y};
      bool skipped = false;
      for (const RECT& part : apart) skipped = skipped || PtInRect(&part, at);
      if (skipped || OfTheTheme(shown.At(x, y))) continue;
      if (foreign.count++ == 0) {
        char text[64];
        std::snprintf(text, sizeof text, "%06X at %d,%d", shown.At(x, y), x, y);
        foreign.first = text;
      }
    }
  }
  return foreign;
}

// The program's icon in the title bar is a picture of its own, as in every program's title bar.
RECT TitleIcon(HWND window) {
  const RECT outer = ScreenRect(window);
  POINT client{0, 0};
  ClientToScreen(window, &client);
  const int side = client.y - outer.top;
  return {outer.left, outer.top, client.x + side, client.y};
}

bool HasColour(const Image& image, COLORREF colour) {
  for (std::uint32_t pixel : image.pixels) {
    if (pixel == Pixel(colour)) return true;
  }
  return false;
}

void SaveShot(HWND window, const std::string& name) {
  const std::string folder = Environment("E2E_ARTIFACTS");
  if (!folder.empty())
    SaveBmp(Capture(ScreenRect(window)), WindowsPath(folder + "/" + name + ".bmp"));
}

// ---- the test library in the program

// Loaded with CreateRemoteThread at LoadLibraryA (kernel32 lies at the same place in every 32-bit
// process); its entries run the same way, at their offset in the library loaded there.
class Probe {
 public:
  bool Load(HANDLE process) {
    process_ = process;
    const std::string path = WindowsPath(Environment("E2E_THEME_PROBE"));
    local_ = LoadLibraryA(path.c_str());
    if (!local_) return false;
    void* remote_path =
        VirtualAllocEx(process, nullptr, path.size() + 1, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!remote_path ||
        !WriteProcessMemory(process, remote_path, path.c_str(), path.size() + 1, nullptr)) {
      return false;
    }
    const auto load = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "LoadLibraryA")));
    remote_ = RunThere(load, remote_path);
    VirtualFreeEx(process, remote_path, 0, MEM_RELEASE);
    return remote_ != 0;
  }

  // The entry's answer, run in the program; 0 when it could not run.
  DWORD Call(const char* entry) {
    const auto here =
        reinterpret_cast<std::uintptr_t>(reinterpret_cast<void*>(GetProcAddress(local_, entry)));
    if (!here || !remote_) return 0;
    const std::uintptr_t there = remote_ + (here - reinterpret_cast<std::uintptr_t>(local_));
    return RunThere(reinterpret_cast<LPTHREAD_START_ROUTINE>(there), nullptr);
  }

 private:
  DWORD RunThere(LPTHREAD_START_ROUTINE start, void* argument) {
    HANDLE thread = CreateRemoteThread(process_, nullptr, 0, start, argument, 0, nullptr);
    if (!thread) return 0;
    DWORD result = 0;
    if (WaitForSingleObject(thread, 10000) != WAIT_OBJECT_0 || !GetExitCodeThread(thread, &result))
      result = 0;
    CloseHandle(thread);
    return result;
  }

  HANDLE process_ = nullptr;
  HMODULE local_ = nullptr;
  std::uintptr_t remote_ = 0;
};

// ---- telling the windows

BOOL CALLBACK Collect(HWND hwnd, LPARAM windows) {
  reinterpret_cast<std::vector<HWND>*>(windows)->push_back(hwnd);
  return TRUE;
}

// As Windows tells them when the theme changes: every top-level window hears of the colours and
// the setting, and every window of the theme.
void TellWindows(DWORD process_id) {
  std::vector<HWND> top;
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&top));
  for (HWND window : top) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != process_id) continue;
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(window, WM_SYSCOLORCHANGE, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    SendMessageTimeoutW(window, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0, SMTO_ABORTIFHUNG, 5000,
                        &ignored);
    std::vector<HWND> all{window};
    EnumChildWindows(window, Collect, reinterpret_cast<LPARAM>(&all));
    for (HWND each : all) {
      SendMessageTimeoutW(each, WM_THEMECHANGED, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    }
  }
}

// The program sets the palette itself (a running program of Wine's sees only its own changes),
// which the wineserver then keeps for programs started later: the driver, started before, puts its
// own colours back after each test.
class Palette {
 public:
  Palette() {
    for (const SystemColour& entry : kBlackTheme) saved_.push_back(GetSysColor(entry.index));
  }
  void Restore() const {
    std::vector<INT> indices;
    for (const SystemColour& entry : kBlackTheme) indices.push_back(entry.index);
    SetSysColors(static_cast<int>(indices.size()), indices.data(), saved_.data());
  }

 private:
  std::vector<COLORREF> saved_;
};

// Read before any test changed anything.
const Palette& Original() {
  static const Palette original;
  return original;
}

// ---- the program, started anew for every test

class Program : public ::testing::Test {
 protected:
  void TearDown() override {
    if (theme_set_) probe_.Call("ThemeOff");
    Stop(program_);
    WaitForNoWindow(kMainTitle.c_str(), 5000);
    if (theme_set_) Original().Restore();
  }

  void Open(bool suspended = false) {
    Original();
    const std::string executable = WindowsPath(Environment("E2E_PROGRAM"));
    program_ = suspended ? StartSuspended(executable) : Start(executable);
    ASSERT_NE(program_.handle, nullptr) << "cannot start " << executable;
    if (suspended) {
      ASSERT_TRUE(probe_.Load(program_.handle)) << "the test library does not load";
      theme_set_ = true;
      ASSERT_EQ(probe_.Call("ThemeOn"), 1u) << "SystemParametersInfo cannot be diverted";
      ResumeThread(main_thread_);
      CloseHandle(main_thread_);
    }
    main_ = WaitForProgramWindow(program_, kMainTitle.c_str());
    ASSERT_NE(main_, nullptr) << WhyNoWindow(program_);
    serial_box_ = Control(main_, main_window::序列号);
    ASSERT_NE(serial_box_, nullptr);
    ASSERT_TRUE(BringToFront(main_));
    if (!suspended) {
      ASSERT_TRUE(probe_.Load(program_.handle)) << "the test library does not load";
    }
  }

  Process StartSuspended(const std::string& executable) {
    std::wstring path = Wide(executable);
    std::wstring command_line = L"\"" + path + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(path.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                        CREATE_SUSPENDED, nullptr, nullptr, &startup, &info)) {
      return {};
    }
    main_thread_ = info.hThread;
    return {info.hProcess, info.dwProcessId};
  }

  void ThemeOn() {
    theme_set_ = true;
    ASSERT_EQ(probe_.Call("ThemeOn"), 1u) << "SystemParametersInfo cannot be diverted";
    TellWindows(program_.id);
  }
  void ThemeOff() {
    ASSERT_EQ(probe_.Call("ThemeOff"), 1u);
    TellWindows(program_.id);
  }

  void Lookup(const std::string& serial) {
    ASSERT_TRUE(BringToFront(main_));
    std::string shown;
    ASSERT_TRUE(ReplaceBoxText(main_, serial_box_, serial, &shown)) << shown;
    Tap(VK_RETURN);
  }

  void Close(HWND modal, const std::string& title) {
    ASSERT_TRUE(BringToFront(modal));
    Tap(VK_ESCAPE);
    ASSERT_TRUE(WaitForNoWindow(title.c_str()));
  }

  // Waits for the window to show the theme alone, then says what is left over. A modal window
  // opened for the first time may reach the screen late on a busy machine (its thread makes the
  // shell's taskbar object first).
  void ExpectOnlyTheTheme(HWND window, const std::vector<RECT>& apart, const std::string& shot) {
    Foreign foreign;
    WaitUntil([&] { return (foreign = ForeignPixels(window, apart)).count == 0; }, 20000);
    EXPECT_EQ(foreign.count, 0) << shot << ": first " << foreign.first;
    SaveShot(window, shot);
  }

  Process program_;
  HANDLE main_thread_ = nullptr;
  Probe probe_;
  bool theme_set_ = false;
  HWND main_ = nullptr;
  HWND serial_box_ = nullptr;
};

using Contrast = Program;

TEST_F(Contrast, TurnedOnWhileOpenEveryWindowShowsOnlyTheThemesColours) {
  Open();
  ThemeOn();
  ExpectOnlyTheTheme(main_, {TitleIcon(main_)}, "contrast_main");
  // The query area is a button: the theme's button text on its border.
  const HWND query = Control(main_, main_window::透明标签1);
  const Image area = Capture(ScreenRect(query));
  int border = 0;
  for (int x = 0; x < area.width; ++x) border += area.At(x, 0) == Pixel(kWhite);
  EXPECT_EQ(border, area.width) << "the query area has no border of the button text's colour";

  Lookup(kSerialAtStart);
  const HWND details = WaitForWindow(kDetailsTitle.c_str());
  ASSERT_NE(details, nullptr);
  // The model photo is content, not decoration.
  ExpectOnlyTheTheme(details, {ScreenRect(Control(details, details_window::iphone))},
                     "contrast_details");
  Close(details, kDetailsTitle);

  Lookup(kUnknownSerial);
  const HWND error = WaitForWindow(kErrorTitle.c_str());
  ASSERT_NE(error, nullptr);
  ExpectOnlyTheTheme(error, {TitleIcon(error)}, "contrast_error");
  Close(error, kErrorTitle);
}

// Windows opened after the theme went on, and a program started in it, are in the theme without
// being told.
TEST_F(Contrast, OnBeforeTheStartTheWindowsOpenInIt) {
  Open(/*suspended=*/true);
  ExpectOnlyTheTheme(main_, {TitleIcon(main_)}, "contrast_at_start");
  Lookup(kSerialAtStart);
  const HWND details = WaitForWindow(kDetailsTitle.c_str());
  ASSERT_NE(details, nullptr);
  ExpectOnlyTheTheme(details, {ScreenRect(Control(details, details_window::iphone))},
                     "contrast_at_start_details");
  Close(details, kDetailsTitle);
}

// On and off again while the main and details windows are open: the skin's frame and button give
// way to the system's while it is on, and everything looks as before once it is off.
TEST_F(Contrast, SwitchedOnAndOffWhileOpenTheWindowsFollow) {
  Open();
  Lookup(kSerialAtStart);
  const HWND details = WaitForWindow(kDetailsTitle.c_str());
  ASSERT_NE(details, nullptr);
  // The details window, centred, hides the main window: this one goes to the top of the screen.
  const RECT main_place = ScreenRect(main_);
  SetWindowPos(main_, nullptr, main_place.left, 0, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Sleep(500);
  const Image main_before = CaptureClient(main_);
  const Image details_before = Capture(ScreenRect(details));
  constexpr COLORREF kSkinCaption = RGB(27, 99, 212);
  constexpr COLORREF kSkinButtonFace = RGB(225, 225, 225);
  ASSERT_TRUE(HasColour(details_before, kSkinCaption)) << "the skin does not paint the frame";
  ASSERT_TRUE(
      HasColour(Capture(ScreenRect(Control(details, details_window::按钮1))), kSkinButtonFace))
      << "the skin does not paint the button";

  ThemeOn();
  ExpectOnlyTheTheme(details, {ScreenRect(Control(details, details_window::iphone))},
                     "contrast_switched_details");
  ExpectOnlyTheTheme(main_, {TitleIcon(main_)}, "contrast_switched_main");
  EXPECT_FALSE(HasColour(Capture(ScreenRect(details)), kSkinCaption));

  ThemeOff();
  EXPECT_TRUE(WaitUntil(
      [&] {
        return MeanDifference(Capture(ScreenRect(details)), details_before) == 0.0 &&
               MeanDifference(CaptureClient(main_), main_before) == 0.0;
      },
      5000))
      << "details differ by " << MeanDifference(Capture(ScreenRect(details)), details_before)
      << ", main by " << MeanDifference(CaptureClient(main_), main_before);
  Close(details, kDetailsTitle);
}

// ---- the pointer while the program works

using WaitCursor = Program;

TEST_F(WaitCursor, ShowsFromTheQueryUntilItsWindowIsShown) {
  Open();
  constexpr DWORD kWait = 1, kArrow = 2;
  MovePointerThroughX(ClientToScreenPoint(main_, {400, 72}));
  ASSERT_TRUE(WaitUntil([&] { return probe_.Call("PointerShown") == kArrow; }, 3000));
  Lookup(kSlowSerial);
  EXPECT_TRUE(WaitUntil([&] { return probe_.Call("PointerShown") == kWait; }, 3000));
  EXPECT_EQ(FindTitled(kDetailsTitle.c_str()), nullptr) << "the slow service answered too soon";
  const HWND details = WaitForWindow(kDetailsTitle.c_str(), 20000);
  ASSERT_NE(details, nullptr);
  EXPECT_TRUE(WaitUntil([&] { return probe_.Call("PointerShown") == kArrow; }, 3000));
  Close(details, kDetailsTitle);
}

}  // namespace
}  // namespace e2e
