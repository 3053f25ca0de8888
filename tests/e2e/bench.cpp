// The program's speed under Wine next to its floors (floor_window.cpp), measured side by side in
// one run of bench.sh, the three taking turns so that all see the same machine:
//   start: process start to the main window visible, and to it painted;
//   first lookup: in a fresh process, Enter (a real key press) to the details window visible, and
//   to it painted;
//   later lookups: the same again in that process.
// Painted is what a person waits for: the window's screen pixels, read from outside the program
// again and again, taken at the last change before they stayed the same for kSettledMs.
// The goals are on the median of the ratios of pairs (program and skin-free floor, in turn).
//
//   E2E_PROGRAM, E2E_FLOOR   the program and the floor (Unix paths)
//   E2E_ROUNDS               starts and fresh processes per side (default 25: the goals are on
//                            medians of at least 25 pairs)
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/e2e/driver.h"
#include "tests/e2e/program_windows.h"

namespace {

constexpr int kLaterLookups = 4;
// A user reads the window before typing; the first Enter comes after this pause.
constexpr DWORD kBeforeFirstLookupMs = 1000;
constexpr DWORD kBetweenLookupsMs = 300;
constexpr double kSettledMs = 250;
constexpr double kGiveUpMs = 10000;
constexpr SIZE kMainSize{631, 116};
constexpr SIZE kDetailsSize{637, 493};

double Now() {
  static LARGE_INTEGER frequency{};
  if (!frequency.QuadPart) QueryPerformanceFrequency(&frequency);
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return static_cast<double>(count.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// The windows' 96-DPI sizes at the screen's DPI: the area watched holds the window whole.
RECT CentredOnScreen(SIZE size) {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  size = {MulDiv(size.cx, dpi, 96), MulDiv(size.cy, dpi, 96)};
  const int x = (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2;
  return {x, y, x + size.cx, y + size.cy};
}

// Reads one rectangle of the screen again and again into the same bitmap.
struct ScreenWatch {
  RECT area{};
  HDC screen = nullptr;
  HDC memory = nullptr;
  HBITMAP section = nullptr;
  HGDIOBJ old = nullptr;
  void* bits = nullptr;
  std::vector<std::uint32_t> last;
  double read_ms = 0;  // time spent reading, for the report
  int reads = 0;
};

ScreenWatch* OpenWatch(const RECT& area) {
  auto* watch = new ScreenWatch;
  watch->area = area;
  watch->screen = GetDC(nullptr);
  watch->memory = CreateCompatibleDC(watch->screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = area.right - area.left;
  info.bmiHeader.biHeight = -(area.bottom - area.top);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  watch->section = CreateDIBSection(watch->screen, &info, DIB_RGB_COLORS, &watch->bits, nullptr, 0);
  watch->old = SelectObject(watch->memory, watch->section);
  watch->last.assign(static_cast<std::size_t>(area.right - area.left) * (area.bottom - area.top),
                     0);
  return watch;
}

void CloseWatch(ScreenWatch* watch) {
  SelectObject(watch->memory, watch->old);
  DeleteObject(watch->section);
  DeleteDC(watch->memory);
  ReleaseDC(nullptr, watch->screen);
  delete watch;
}

// True when the pixels differ from the last read; `at` is the middle of this read.
bool ReadChanged(ScreenWatch& watch, double* at) {
  const double begin = Now();
  BitBlt(watch.memory, 0, 0, watch.area.right - watch.area.left, watch.area.bottom - watch.area.top,
         watch.screen, watch.area.left, watch.area.top, SRCCOPY);
  GdiFlush();
  const double end = Now();
  watch.read_ms += end - begin;
  ++watch.reads;
  *at = (begin + end) / 2;
  const std::size_t bytes = watch.last.size() * sizeof(std::uint32_t);
  if (std::memcmp(watch.last.data(), watch.bits, bytes) == 0) return false;
  std::memcpy(watch.last.data(), watch.bits, bytes);
  return true;
}

struct Wait {
  double visible = -1;  // ms from t0; -1 when the window never showed
  double painted = -1;
  HWND window = nullptr;
};

// From t0: the window with this title visible (polled at a millisecond's grain), then its
// rectangle read until it stays the same for kSettledMs.
Wait WaitVisibleAndPainted(ScreenWatch& watch, const char* title, double t0) {
  Wait wait;
  double last_change = t0;
  double at = 0;
  while (Now() - t0 < kGiveUpMs) {
    if ((wait.window = e2e::FindTitled(title))) break;
    if (ReadChanged(watch, &at)) last_change = at;
    Sleep(1);
  }
  if (!wait.window) return wait;
  wait.visible = Now() - t0;
  while (Now() - t0 < kGiveUpMs) {
    if (ReadChanged(watch, &at)) last_change = at;
    if (at - last_change >= kSettledMs) break;
  }
  wait.painted = std::max(last_change - t0, wait.visible);
  return wait;
}

// The value below which `share` of the values lie (0.5: the median), between neighbours.
double Quantile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const double at = share * static_cast<double>(values.size() - 1);
  const auto below = static_cast<std::size_t>(at);
  const std::size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (values[above] - values[below]) * (at - static_cast<double>(below));
}

double Median(const std::vector<double>& values) { return Quantile(values, 0.5); }

struct Figures {
  std::vector<double> visible, painted;
};

struct Side {
  const char* name;
  std::string executable;
  const char* skin;  // E2E_FLOOR_SKIN for the floor with our skin
  std::string main_title;
  std::string details_title;
  Figures start{}, first{}, later{};
};

void Close(e2e::Process& process, HWND main) {
  if (main) PostMessageA(main, WM_CLOSE, 0, 0);
  DWORD code;
  e2e::WaitForExit(process, 10000, &code);
  e2e::Stop(process);
}

e2e::Process StartSide(const Side& side) {
  SetEnvironmentVariableA("E2E_FLOOR_SKIN", side.skin);
  e2e::Process process = e2e::Start(side.executable);
  SetEnvironmentVariableA("E2E_FLOOR_SKIN", nullptr);
  return process;
}

bool TimeStart(Side& side, bool keep) {
  ScreenWatch* watch = OpenWatch(CentredOnScreen(kMainSize));
  double at;
  ReadChanged(*watch, &at);
  const double t0 = Now();
  e2e::Process process = StartSide(side);
  const Wait wait =
      process.handle ? WaitVisibleAndPainted(*watch, side.main_title.c_str(), t0) : Wait{};
  CloseWatch(watch);
  Close(process, wait.window);
  // The window must be gone from the screen before the next start reads it.
  e2e::WaitForNoWindow(side.main_title.c_str());
  if (wait.visible < 0) return false;
  if (keep) {
    side.start.visible.push_back(wait.visible);
    side.start.painted.push_back(wait.painted);
  }
  return true;
}

// Enter to the details window, then Esc.
bool TimeLookup(Side& side, HWND main, Figures& figures) {
  e2e::BringToFront(main);
  Sleep(50);  // the main window's activation painted before the screen is read
  ScreenWatch* watch = OpenWatch(CentredOnScreen(kDetailsSize));
  double at;
  ReadChanged(*watch, &at);
  const double t0 = Now();
  e2e::Tap(VK_RETURN);
  const Wait wait = WaitVisibleAndPainted(*watch, side.details_title.c_str(), t0);
  CloseWatch(watch);
  if (!wait.window) return false;
  figures.visible.push_back(wait.visible);
  figures.painted.push_back(wait.painted);
  e2e::BringToFront(wait.window);
  e2e::Tap(VK_ESCAPE);
  e2e::WaitForNoWindow(side.details_title.c_str());
  e2e::WaitUntil([&] { return IsWindowEnabled(main) != FALSE; });
  return true;
}

bool TimeLookups(Side& side) {
  e2e::Process process = StartSide(side);
  HWND main = process.handle ? e2e::WaitForWindow(side.main_title.c_str()) : nullptr;
  if (!main) {
    std::fprintf(stderr, "bench: %s does not start\n", side.name);
    e2e::Stop(process);
    return false;
  }
  Sleep(kBeforeFirstLookupMs);
  bool done = TimeLookup(side, main, side.first);
  for (int i = 0; i < kLaterLookups && done; ++i) {
    Sleep(kBetweenLookupsMs);
    done = TimeLookup(side, main, side.later);
  }
  Close(process, main);
  e2e::WaitForNoWindow(side.main_title.c_str());
  if (!done) std::fprintf(stderr, "bench: %s shows no details window\n", side.name);
  return done;
}

std::vector<double> PairRatios(const std::vector<double>& program,
                               const std::vector<double>& floor) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < program.size() && i < floor.size(); ++i)
    ratios.push_back(program[i] / floor[i]);
  return ratios;
}

void Report(const char* who, const std::vector<double>& ms) {
  std::printf("  %-10s median %6.1f  lower quartile %6.1f  fastest %6.1f ms:", who, Median(ms),
              Quantile(ms, 0.25), Quantile(ms, 0));
  for (double v : ms) std::printf(" %.0f", v);
  std::printf("\n");
}

// The goal (none when 0) is on the median of the pairs' ratios against the skin-free floor; the
// skin floor's line shows how much of the program's time our skin alone costs.
bool Compare(const char* figure, const Side& program, const Side& floor, const Side& skin_floor,
             const std::vector<double>& (*pick)(const Side&), double goal) {
  std::printf("%s (ms)\n", figure);
  Report("floor", pick(floor));
  Report("skin floor", pick(skin_floor));
  Report("program", pick(program));
  const double ratio = Median(PairRatios(pick(program), pick(floor)));
  std::printf("  program / floor: median of pairs %.2f", ratio);
  if (goal > 0) std::printf(" (goal <= %.2f): %s", goal, ratio <= goal ? "met" : "NOT met");
  std::printf("; ratio of medians %.2f\n", Median(pick(program)) / Median(pick(floor)));
  std::printf("  program / skin floor: median of pairs %.2f; skin floor / floor %.2f\n\n",
              Median(PairRatios(pick(program), pick(skin_floor))),
              Median(PairRatios(pick(skin_floor), pick(floor))));
  return goal <= 0 || ratio <= goal;
}

const std::vector<double>& StartVisible(const Side& s) { return s.start.visible; }
const std::vector<double>& StartPainted(const Side& s) { return s.start.painted; }
const std::vector<double>& FirstVisible(const Side& s) { return s.first.visible; }
const std::vector<double>& FirstPainted(const Side& s) { return s.first.painted; }
const std::vector<double>& LaterVisible(const Side& s) { return s.later.visible; }
const std::vector<double>& LaterPainted(const Side& s) { return s.later.painted; }

int Bench() {
  const char* rounds_text = std::getenv("E2E_ROUNDS");
  const int rounds = rounds_text ? std::max(1, std::atoi(rounds_text)) : 0;
  const std::string floor_exe = e2e::WindowsPath(e2e::Environment("E2E_FLOOR"));
  Side program{"the program", e2e::WindowsPath(e2e::Environment("E2E_PROGRAM")), nullptr,
               e2e::kMainTitle, e2e::kDetailsTitle};
  Side floor{"the floor", floor_exe, nullptr, "floor window", "floor details"};
  Side skin_floor{"the floor with our skin", floor_exe, "1", "floor window", "floor details"};
  Side* sides[] = {&floor, &program, &skin_floor};

  // One start of each first, so that none pays for the first use of the prefix's files.
  for (Side* side : sides) TimeStart(*side, false);
  for (int i = 0; i < (rounds ? rounds : 25); ++i) {
    for (Side* side : sides) {
      if (!TimeStart(*side, true)) {
        std::fprintf(stderr, "bench: %s does not start\n", side->name);
        return 1;
      }
    }
  }
  for (int i = 0; i < (rounds ? rounds : 25); ++i) {
    for (Side* side : sides) {
      if (!TimeLookups(*side)) return 1;
    }
  }

  bool met = true;
  const auto compare = [&](const char* figure, const std::vector<double>& (*pick)(const Side&),
                           double goal) {
    met = Compare(figure, program, floor, skin_floor, pick, goal) && met;
  };
  compare("start: process start to the main window visible", StartVisible, 0);
  compare("start: process start to the main window painted", StartPainted, 1.25);
  compare("first lookup: Enter to the details window visible, fresh process", FirstVisible, 0);
  compare("first lookup: Enter to the details window painted", FirstPainted, 1.25);
  compare("later lookups: Enter to the details window visible, again in that process", LaterVisible,
          1.25);
  compare("later lookups: Enter to the details window painted", LaterPainted, 1.25);
  return met ? 0 : 2;
}

}  // namespace

int main() {
  const int result = Bench();
  std::fflush(stdout);
  return result;
}
