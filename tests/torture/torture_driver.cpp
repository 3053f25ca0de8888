// Allocation torture: runs the torture copy of the program again and again, the N-th allocation
// failing in run N, through one session (start, lookups with their pictures, a lookup the service
// does not know, the error window, the end). Every run must end in one of two ways: the fatal box
// with the exact text, no owner, the stop icon, one OK button and every other window of the program
// disabled, then exit code -1 after OK; or, where a failure is survived by design (the picture
// download's chunk buffer), the session as designed with a white model picture and exit code 0.
// The session's lookups take the picture paths: a JPEG, a GIF, an empty body, a cut JPEG.
// Anything else (another box, a crash, a window left taking input, a hang) fails the run.
//
// run_torture.sh starts it on a Wine desktop with the e2e service running. Environment:
//   TORTURE_PROGRAM   the torture copy of the program (a Unix path)
//   TORTURE_POINTS    "spread:K" (K points spread evenly over the session's allocations, the
//                     first, the nothrow ones and the first past the end added) or "all" (1, 2, 3,
//                     ... until a run no longer reaches its point)
//   TORTURE_WORK      scratch folder for the allocation reports and screenshots of failed runs
//   TORTURE_STATUS    file that gets 0 when every run ended as designed
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/driver.h"
#include "tests/e2e/program_windows.h"

namespace e2e {
namespace {

constexpr char kPictureFile[] = "tools/sample_service/devimages/iphone%205_black.jpg";
constexpr DWORD kStepTimeoutMs = 30000;  // a hang, even on a busy machine
constexpr int kModelBoxWidth = 175, kModelBoxHeight = 251;
constexpr std::uint32_t kWhite = 0xFFFFFF;

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// ---- what the torture copy reports (tests/torture/counting_allocation.cpp)

struct Allocation {
  long number = 0;
  unsigned long long bytes = 0;
};

struct AllocationReport {
  bool failed = false;
  bool failed_nothrow = false;
  Allocation failure;
  long total = -1;  // -1: the run did not end normally
  std::vector<Allocation> nothrow;
};

AllocationReport ReadReport(const std::string& path) {
  AllocationReport report;
  std::istringstream lines(ReadFile(path));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string kind, how;
    words >> kind;
    if (kind == "fail") {
      words >> report.failure.number >> report.failure.bytes >> how;
      report.failed = true;
      report.failed_nothrow = how == "nothrow";
    } else if (kind == "total") {
      words >> report.total;
    } else if (kind == "nothrow") {
      Allocation a;
      words >> a.number >> a.bytes;
      report.nothrow.push_back(a);
    }
  }
  return report;
}

// ---- the windows of one process

struct TopWindows {
  std::vector<HWND> boxes;   // dialogs (message boxes)
  std::vector<HWND> others;  // visible, not dialogs
};

struct WindowSearch {
  DWORD process;
  TopWindows* found;
};

BOOL CALLBACK CollectTopWindow(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  if (owner != search->process || !IsWindowVisible(hwnd)) return TRUE;
  (ClassName(hwnd) == "#32770" ? search->found->boxes : search->found->others).push_back(hwnd);
  return TRUE;
}

TopWindows WindowsOf(DWORD process) {
  TopWindows found;
  WindowSearch search{process, &found};
  EnumWindows(CollectTopWindow, reinterpret_cast<LPARAM>(&search));
  return found;
}

// A dialog of a process that is neither the program nor this driver: Wine's crash dialog, say.
BOOL CALLBACK FindStrayDialog(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  if (owner == search->process || owner == GetCurrentProcessId() || !IsWindowVisible(hwnd)) {
    return TRUE;
  }
  if (ClassName(hwnd) == "#32770") search->found->boxes.push_back(hwnd);
  return TRUE;
}

struct BoxContent {
  std::string text;
  bool has_icon = false;
  int buttons = 0;
};

BOOL CALLBACK ReadBoxChild(HWND child, LPARAM param) {
  auto* box = reinterpret_cast<BoxContent*>(param);
  const std::string cls = ClassName(child);
  if (cls == "Button") {
    ++box->buttons;
  } else if (lstrcmpiA(cls.c_str(), "Static") == 0) {
    if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) box->has_icon = true;
    const std::string text = Text(child);
    if (!text.empty()) box->text = text;
  }
  return TRUE;
}

// ---- one run

enum class Halt { kNone, kBox, kExited, kHung, kStrayDialog };

struct Run {
  long fail_at = 0;
  std::string report_path;
  Process process;
  Halt stop = Halt::kNone;
  std::string step;     // where the session was
  std::string problem;  // empty: ended as designed
  std::string ending;   // how it ended, for the log
  AllocationReport report;
  bool failure_seen = false;
};

// Waits until `ready` holds; false when the program showed a box, ended, or hung first.
bool Await(Run& run, const char* step, const std::function<bool()>& ready) {
  run.step = step;
  const DWORD start = GetTickCount();
  for (;;) {
    if (!WindowsOf(run.process.id).boxes.empty()) {
      run.stop = Halt::kBox;
      return false;
    }
    if (ready()) return true;
    if (WaitForSingleObject(run.process.handle, 0) == WAIT_OBJECT_0) {
      run.stop = Halt::kExited;
      return false;
    }
    TopWindows stray;
    WindowSearch search{run.process.id, &stray};
    EnumWindows(FindStrayDialog, reinterpret_cast<LPARAM>(&search));
    if (!stray.boxes.empty()) {
      run.stop = Halt::kStrayDialog;
      return false;
    }
    if (GetTickCount() - start >= kStepTimeoutMs) {
      run.stop = Halt::kHung;
      return false;
    }
    Sleep(10);
  }
}

HWND ProgramWindow(const Run& run, const std::string& title) {
  const HWND hwnd = FindTitled(title.c_str());
  DWORD owner = 0;
  if (hwnd) GetWindowThreadProcessId(hwnd, &owner);
  return owner == run.process.id ? hwnd : nullptr;
}

void PostKey(HWND hwnd, WORD vk) {
  PostMessageA(hwnd, WM_KEYDOWN, vk, 1);
  PostMessageA(hwnd, WM_KEYUP, vk, 1 | (3u << 30));
}

bool SetBoxText(HWND box, const char* text) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                             kStepTimeoutMs, &result) != 0;
}

Image SampleInBox() {
  const std::string file = WindowsPath(std::string(TORTURE_SOURCE_DIR) + "/" + kPictureFile);
  return DrawnAtTopLeft(Filled(kModelBoxWidth, kModelBoxHeight, kWhite), DecodePictureFile(file));
}

// The flag of tests/e2e/hostile_pictures.py that the GIF shows: 40 x 30, red and blue halves.
Image FlagInBox() {
  Image flag = Filled(40, 30, 0xFF0000);
  for (int y = 0; y < flag.height; ++y) {
    for (int x = flag.width / 2; x < flag.width; ++x) flag.pixels[y * flag.width + x] = 0x0000FF;
  }
  return DrawnAtTopLeft(Filled(kModelBoxWidth, kModelBoxHeight, kWhite), flag);
}

// A lookup: the serial set into the box and Enter on it; waits for the window it opens and closes
// it with Esc. False when the run stopped on the way.
bool Lookup(Run& run, HWND main, const char* serial, const std::string& title, const char* label,
            const Image* picture) {
  const HWND serial_box = Control(main, main_window::序列号);
  run.step = std::string("setting the serial for the ") + label;
  if (!serial_box || !SetBoxText(serial_box, serial)) {
    // A box shown while the text was being set keeps the call from returning.
    if (!WindowsOf(run.process.id).boxes.empty()) {
      run.stop = Halt::kBox;
    } else {
      run.problem = "cannot set the serial";
    }
    return false;
  }
  PostKey(serial_box, VK_RETURN);
  HWND window = nullptr;
  if (!Await(run, (std::string("waiting for the ") + label).c_str(),
             [&] { return (window = ProgramWindow(run, title)) != nullptr; })) {
    return false;
  }
  run.report = ReadReport(run.report_path);
  // Refused in this lookup: the picture download's chunk buffer, the one nothrow allocation.
  const bool refused_here = run.report.failed && !run.failure_seen;
  run.failure_seen = run.report.failed;
  if (picture) {
    const bool white = refused_here && run.report.failed_nothrow;
    const Image expected = white ? Filled(kModelBoxWidth, kModelBoxHeight, kWhite) : *picture;
    const HWND box = Control(window, details_window::iphone);
    double difference = 255;
    if (!Await(run, "waiting for the model picture", [&] {
          difference = box ? MeanDifference(Capture(ScreenRect(box)), expected) : 255;
          return difference < 4;
        })) {
      if (run.stop == Halt::kHung) {
        run.problem = std::string("the model box does not show ") +
                      (white ? "white" : "its picture") + " (mean difference " +
                      std::to_string(difference) + ")";
      }
      return false;
    }
  }
  PostKey(window, VK_ESCAPE);
  return Await(run, (std::string("closing the ") + label).c_str(),
               [&] { return !ProgramWindow(run, title) && IsWindowEnabled(main); });
}

// The program has shown a box: it must be the fatal box for the allocation that was refused, alone,
// with nothing of the program taking input behind it; OK ends the program with -1.
void CheckFatalBox(Run& run) {
  TopWindows windows = WindowsOf(run.process.id);
  if (windows.boxes.empty()) return;
  HWND box = windows.boxes.front();
  // Its texts are read through the program, which may not answer at once.
  BoxContent content;
  WaitUntil([&] {
    content = {};
    EnumChildWindows(box, ReadBoxChild, reinterpret_cast<LPARAM>(&content));
    return !content.text.empty();
  });
  run.report = ReadReport(run.report_path);
  const std::string expected = "运行时出错!\r\n\r\n错误信息：分配 " +
                               std::to_string(run.report.failure.bytes) + " 字节内存失败!\r\n";
  char title[64] = {};
  GetWindowTextA(box, title, sizeof title);
  std::ostringstream problems;
  if (!run.report.failed) problems << "a box with no allocation refused; ";
  if (run.report.failed && run.report.failed_nothrow)
    problems << "a box for a nothrow allocation; ";
  if (content.text != expected) problems << "box text \"" << content.text << "\"; ";
  if (std::string(title) != "错误") problems << "box caption \"" << title << "\"; ";
  if (!content.has_icon) problems << "no icon; ";
  if (content.buttons != 1) problems << content.buttons << " buttons; ";
  if (GetWindow(box, GW_OWNER)) problems << "the box has an owner; ";
  if (windows.boxes.size() != 1) problems << windows.boxes.size() << " boxes; ";
  for (HWND other : windows.others) {
    if (IsWindowEnabled(other)) {
      char other_title[128] = {};
      GetWindowTextA(other, other_title, sizeof other_title);
      problems << "\"" << other_title << "\" takes input behind the box; ";
    }
  }
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  // After OK: no second box, and the end with -1.
  const DWORD start = GetTickCount();
  bool ended = false;
  while (GetTickCount() - start < kStepTimeoutMs) {
    if (WaitForSingleObject(run.process.handle, 10) == WAIT_OBJECT_0) {
      ended = true;
      break;
    }
    const TopWindows now = WindowsOf(run.process.id);
    if (!now.boxes.empty() && now.boxes.front() != box) {
      problems << "a second box after OK; ";
      PostMessageA(now.boxes.front(), WM_COMMAND, IDOK, 0);
      box = now.boxes.front();
    }
  }
  DWORD code = 0;
  if (!ended) {
    problems << "still running after OK; ";
  } else if (GetExitCodeProcess(run.process.handle, &code) && code != 0xFFFFFFFFu) {
    problems << "exit code " << static_cast<long>(code) << " after OK; ";
  }
  run.problem = problems.str();
  run.ending = "box (" + std::to_string(run.report.failure.bytes) + " bytes) during " + run.step;
}

void RunSession(Run& run) {
  const HWND main = [&] {
    HWND found = nullptr;
    Await(run, "start", [&] { return (found = ProgramWindow(run, kMainTitle)) != nullptr; });
    return found;
  }();
  if (!main) return;
  static const Image sample = SampleInBox(), flag = FlagInBox();
  // A sample with its picture, pictures of the kinds that take other paths, an unknown serial.
  const struct {
    const char* serial;
    const std::string& title;
    const char* label;
    const Image* picture;
  } lookups[] = {
      {"F2LJK0XXDTTN", kDetailsTitle, "details window", &sample},
      {"E2EGIFPICTURE", kDetailsTitle, "details window with a GIF", &flag},
      {"E2EEMPTYPICTURE", kDetailsTitle, "details window with an empty picture", nullptr},
      {"E2ETRUNCATEDJPEG", kDetailsTitle, "details window with a cut JPEG", nullptr},
      {"000000000000", kErrorTitle, "error window", nullptr},
  };
  for (const auto& lookup : lookups) {
    if (!Lookup(run, main, lookup.serial, lookup.title, lookup.label, lookup.picture)) return;
  }
  PostKey(main, VK_ESCAPE);
  Await(run, "the end", [] { return false; });
}

Run RunOnce(const std::string& program, const std::string& work, long fail_at) {
  Run run;
  run.fail_at = fail_at;
  run.report_path = work + "\\allocations-" + std::to_string(fail_at) + ".txt";
  DeleteFileA(run.report_path.c_str());
  SetEnvironmentVariableA("TORTURE_FAIL_AT", std::to_string(fail_at).c_str());
  SetEnvironmentVariableA("TORTURE_REPORT", run.report_path.c_str());
  run.process = Start(program);
  if (!run.process.handle) {
    run.problem = "cannot start the program";
    return run;
  }
  RunSession(run);
  switch (run.stop) {
    case Halt::kBox:
      CheckFatalBox(run);
      break;
    case Halt::kExited: {
      DWORD code = 0;
      GetExitCodeProcess(run.process.handle, &code);
      run.report = ReadReport(run.report_path);
      if (run.step != "the end") {
        run.problem = "ended during " + run.step + " with exit code " +
                      std::to_string(static_cast<long>(code)) + " and no box";
      } else if (code != 0) {
        run.problem = "exit code " + std::to_string(static_cast<long>(code)) + " at the end";
      } else if (run.report.failed && !run.report.failed_nothrow) {
        run.problem = "an allocation was refused, yet the program ran on";
      }
      run.ending =
          run.step != "the end" ? "ended with exit code " + std::to_string(static_cast<long>(code))
          : !run.report.failed  ? "not reached"
          : run.report.failed_nothrow
              ? "survived (nothrow, " + std::to_string(run.report.failure.bytes) + " bytes)"
              : "ran on";
      break;
    }
    case Halt::kHung:
      run.problem = "hung during " + run.step;
      break;
    case Halt::kStrayDialog:
      run.problem = "another process's dialog (a crash?) during " + run.step;
      break;
    case Halt::kNone:
      run.problem = "the session stopped during " + run.step;
      break;
  }
  if (!run.problem.empty()) {
    SaveBmp(Capture({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}),
            work + "\\failed-" + std::to_string(fail_at) + ".bmp");
  }
  Stop(run.process);
  // What the program left on the desktop goes before the next run starts.
  WaitForNoWindow(kMainTitle.c_str(), 5000);
  return run;
}

void Log(const Run& run, double seconds) {
  std::printf("N=%-6ld %-60s %5.1fs%s%s\n", run.fail_at, run.ending.c_str(), seconds,
              run.problem.empty() ? "" : "  FAILED: ", run.problem.c_str());
  std::fflush(stdout);
}

struct Totals {
  int runs = 0, failed = 0, boxes = 0, survived = 0;
  long last_reached = 0;
};

bool RunAndCount(const std::string& program, const std::string& work, long n, Totals& totals,
                 Run* out = nullptr) {
  const DWORD start = GetTickCount();
  Run run = RunOnce(program, work, n);
  Log(run, (GetTickCount() - start) / 1000.0);
  ++totals.runs;
  if (!run.problem.empty()) ++totals.failed;
  if (run.stop == Halt::kBox) ++totals.boxes;
  if (run.report.failed_nothrow) ++totals.survived;
  const bool reached = run.report.failed || !run.problem.empty();
  if (reached) totals.last_reached = std::max(totals.last_reached, n);
  if (out) *out = run;
  return reached;
}

int Main() {
  const std::string program = WindowsPath(Environment("TORTURE_PROGRAM"));
  const std::string work = WindowsPath(Environment("TORTURE_WORK"));
  const std::string points = Environment("TORTURE_POINTS");
  const DWORD start = GetTickCount();
  Totals totals;

  if (points == "all") {
    for (long n = 1;; ++n) {
      if (!RunAndCount(program, work, n, totals)) break;
    }
  } else {
    const long spread = points.rfind("spread:", 0) == 0 ? std::atol(points.c_str() + 7) : 0;
    if (spread <= 0) {
      std::printf("TORTURE_POINTS must be spread:K or all, not \"%s\"\n", points.c_str());
      return 2;
    }
    // A run that refuses nothing counts the session's allocations.
    Run whole;
    RunAndCount(program, work, 0, totals, &whole);
    if (!whole.problem.empty() || whole.report.total <= 0) {
      std::printf("the session without a refused allocation did not end as designed\n");
      return 1;
    }
    std::set<long> planned = {1};  // the very first, before anything of the program is set up
    for (long i = 1; i <= spread; ++i)
      planned.insert(std::max(1L, i * whole.report.total / spread));
    for (const Allocation& a : whole.report.nothrow) planned.insert(a.number);
    planned.insert(whole.report.total + 1);
    for (long n : planned) RunAndCount(program, work, n, totals);
    std::printf("the session makes %ld allocations\n", whole.report.total);
  }
  std::printf(
      "%d runs, %d ended in the box, %d survived a refused chunk buffer, last point "
      "reached %ld, %d failed, %.0f s\n",
      totals.runs, totals.boxes, totals.survived, totals.last_reached, totals.failed,
      (GetTickCount() - start) / 1000.0);
  return totals.failed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace e2e

int main() {
  const int result = e2e::Main();
  const std::string status = e2e::Environment("TORTURE_STATUS");
  if (!status.empty()) {
    if (FILE* file = std::fopen(e2e::WindowsPath(status).c_str(), "wb")) {
      std::fprintf(file, "%d\n", result);
      std::fclose(file);
    }
  }
  return result;
}
