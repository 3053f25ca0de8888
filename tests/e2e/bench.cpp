// The program's speed under Wine next to its floor (floor_window.cpp), measured side by side in one
// run of bench.sh, the two taking turns so that both see the same machine:
//   start: process start to the main window visible;
//   first lookup: in a fresh process, Enter (a real key press) to the details window visible;
//   later lookups: the same again in that process.
//
//   E2E_PROGRAM, E2E_FLOOR   the program and the floor (Unix paths)
//   E2E_ROUNDS               starts and fresh processes per side (default 15 and 9)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/driver.h"
#include "tests/e2e/program_windows.h"

namespace {

constexpr int kLaterLookups = 4;
// A user reads the window before typing; the first Enter comes after this pause.
constexpr DWORD kBeforeFirstLookupMs = 1000;
constexpr DWORD kBetweenLookupsMs = 300;

double Now() {
  static LARGE_INTEGER frequency{};
  if (!frequency.QuadPart) QueryPerformanceFrequency(&frequency);
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return static_cast<double>(count.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Polls at a millisecond's grain; null after ten seconds.
HWND WhenVisible(const char* title) {
  const double end = Now() + 10000;
  while (Now() < end) {
    if (HWND hwnd = e2e::FindTitled(title)) return hwnd;
    Sleep(1);
  }
  return nullptr;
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

struct Side {
  const char* name;
  std::string executable;
  std::string main_title;
  std::string details_title;
  std::vector<double> start{}, first{}, later{};
};

void Close(e2e::Process& process, HWND main) {
  if (main) PostMessageA(main, WM_CLOSE, 0, 0);
  DWORD code;
  e2e::WaitForExit(process, 10000, &code);
  e2e::Stop(process);
}

// Milliseconds from CreateProcess to the main window visible, or -1.
double TimeStart(const Side& side) {
  const double t0 = Now();
  e2e::Process process = e2e::Start(side.executable);
  HWND main = process.handle ? WhenVisible(side.main_title.c_str()) : nullptr;
  const double elapsed = Now() - t0;
  Close(process, main);
  return main ? elapsed : -1;
}

// Enter to the details window visible, then Esc; -1 when it does not show.
double TimeLookup(const Side& side, HWND main) {
  e2e::BringToFront(main);
  const double t0 = Now();
  e2e::Tap(VK_RETURN);
  HWND shown = WhenVisible(side.details_title.c_str());
  const double elapsed = Now() - t0;
  if (!shown) return -1;
  e2e::BringToFront(shown);
  e2e::Tap(VK_ESCAPE);
  e2e::WaitForNoWindow(side.details_title.c_str());
  e2e::WaitUntil([&] { return IsWindowEnabled(main) != FALSE; });
  return elapsed;
}

bool TimeLookups(Side& side) {
  e2e::Process process = e2e::Start(side.executable);
  HWND main = process.handle ? WhenVisible(side.main_title.c_str()) : nullptr;
  if (!main) {
    std::fprintf(stderr, "bench: %s does not start\n", side.name);
    e2e::Stop(process);
    return false;
  }
  Sleep(kBeforeFirstLookupMs);
  const double first = TimeLookup(side, main);
  if (first >= 0) side.first.push_back(first);
  for (int i = 0; i < kLaterLookups && first >= 0; ++i) {
    Sleep(kBetweenLookupsMs);
    const double later = TimeLookup(side, main);
    if (later >= 0) side.later.push_back(later);
  }
  Close(process, main);
  return first >= 0;
}

void Report(const char* what, const std::vector<double>& ms) {
  std::printf("  %-9s", what);
  for (double v : ms) std::printf(" %5.0f", v);
  std::printf("\n  %-9s median %6.1f  lower quartile %6.1f  fastest %6.1f ms\n", "", Median(ms),
              Quantile(ms, 0.25), Quantile(ms, 0));
}

// The goal is on the ratio of the medians; on a machine busy with other work the lower quartile and
// the fastest runs show the same comparison with less of the others' noise.
bool Compare(const char* figure, const Side& program, const Side& floor,
             std::vector<double> Side::*times, double goal) {
  std::printf("%s (ms)\n", figure);
  Report("floor", floor.*times);
  Report("program", program.*times);
  const auto& p = program.*times;
  const auto& f = floor.*times;
  const double ratio = Median(p) / Median(f);
  std::printf("  ratio of medians %.2f (goal <= %.2f): %s; lower quartiles %.2f, fastest %.2f\n\n",
              ratio, goal, ratio <= goal ? "met" : "NOT met", Quantile(p, 0.25) / Quantile(f, 0.25),
              Quantile(p, 0) / Quantile(f, 0));
  return ratio <= goal;
}

int Bench() {
  const char* rounds_text = std::getenv("E2E_ROUNDS");
  const int rounds = rounds_text ? std::max(1, std::atoi(rounds_text)) : 0;
  Side program{"the program", e2e::WindowsPath(e2e::Environment("E2E_PROGRAM")), e2e::kMainTitle,
               e2e::kDetailsTitle};
  Side floor{"the floor", e2e::WindowsPath(e2e::Environment("E2E_FLOOR")), "floor window",
             "floor details"};

  // The floor again with what the design asks of the start (WinINet loaded, OLE initialised).
  Side designed{"the floor as designed", floor.executable, floor.main_title, floor.details_title};

  // One start of each first, so that neither pays for the first use of the prefix's files.
  TimeStart(floor);
  TimeStart(program);
  for (int i = 0; i < (rounds ? rounds : 15); ++i) {
    floor.start.push_back(TimeStart(floor));
    program.start.push_back(TimeStart(program));
    SetEnvironmentVariableA("E2E_FLOOR_DESIGNED", "1");
    designed.start.push_back(TimeStart(designed));
    SetEnvironmentVariableA("E2E_FLOOR_DESIGNED", nullptr);
  }
  for (int i = 0; i < (rounds ? rounds : 9); ++i) {
    if (!TimeLookups(floor) || !TimeLookups(program)) return 1;
  }

  bool met = Compare("start: process start to the main window visible", program, floor,
                     &Side::start, 1.15);
  std::printf("start, the design's share: the floor that also loads WinINet and initialises OLE\n");
  Report("designed", designed.start);
  std::printf("  program / designed floor: medians %.2f, lower quartiles %.2f, fastest %.2f\n\n",
              Median(program.start) / Median(designed.start),
              Quantile(program.start, 0.25) / Quantile(designed.start, 0.25),
              Quantile(program.start, 0) / Quantile(designed.start, 0));
  met = Compare("first lookup: Enter to the details window visible, fresh process", program, floor,
                &Side::first, 1.5) &&
        met;
  met = Compare("later lookups: the same, again in that process", program, floor, &Side::later,
                1.3) &&
        met;
  return met ? 0 : 2;
}

}  // namespace

int main() {
  const int result = Bench();
  std::fflush(stdout);
  return result;
}
