// Nothing lying beside the program, or in the folder it is started from, runs inside it. The
// program is copied into a downloads folder; a first run under Wine's +loaddll trace tells every
// library that a start, a screen reader's look, a lookup, Ctrl+C and a press on the link load. A
// library that records being loaded is then planted under each of those names that the system does
// not protect, and Wine is told to prefer such copies, as Windows does. run_shell.sh runs this
// driver on a Wine desktop of its own, with the sample lookup service, its standard error (and so
// the trace of the programs it starts) going to SHELL_STDERR.
//
//   PLANTING_PROGRAM      the program (a Unix path)
//   PLANTING_LIBRARY      the recording library
//   PLANTING_SKIN         a jedata.dll that records being bound (jedata.called beside itself)
//   PLANTING_SYSTEM_ONLY  a program that imports only libraries the system protects, and ends
//   PLANTING_PROTECTED    the list of libraries every supported Windows protects (one name a line)
//   PLANTING_BROWSER      the handler of web addresses for the run: records where it started and
//                         what it was asked to open, in PLANTING_BROWSER_LOG, and opens nothing
//   SHELL_STDERR          where the trace lands (a Unix path)
//   SHELL_STATUS          file that gets the exit code (the Wine desktop does not hand it back)
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>
// After <windows.h>, which it needs.
#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "build_config.h"
#include "tests/e2e/driver.h"
#include "tests/e2e/program_windows.h"

namespace e2e {
namespace {

const std::string kMainTitle = std::string("Morvane - Tovik - ") + build_config::kMakerUrl;
const std::string kDetailsTitle = std::string("设备详情 - Tovik ") + build_config::kMakerUrl;
constexpr int kSerialBox = 4;  // 序列号 of the main window

// Wine's own display driver, which Windows does not have.
const std::set<std::string> kWineOnly = {"winex11.drv"};

std::string FileContent(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// ---- the trace

// The file names of every module that the process `process_id` loaded, from +pid,+loaddll lines:
//   018c:0190:trace:loaddll:build_module Loaded L"C:\\windows\\system32\\wininet.dll" at ...
std::set<std::string> LoadedBy(DWORD process_id, const std::string& trace) {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "%04lx:", static_cast<unsigned long>(process_id));
  std::set<std::string> names;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(prefix, 0) != 0 || line.find(":trace:loaddll:") == std::string::npos) continue;
    const std::size_t open = line.find("Loaded L\"");
    if (open == std::string::npos) continue;
    const std::size_t start = open + 9;
    const std::size_t end = line.find('"', start);
    if (end == std::string::npos) continue;
    const std::string path = line.substr(start, end - start);
    names.insert(Lower(path.substr(path.find_last_of('\\') + 1)));
  }
  return names;
}

// ---- starting programs

struct Start {
  std::wstring executable;
  std::wstring folder;  // the current folder it starts in
  std::wstring debug;   // WINEDEBUG
  std::wstring planted_log;
};

// The driver's own environment with the two variables replaced.
std::wstring EnvironmentFor(const Start& start) {
  std::wstring block;
  wchar_t* own = GetEnvironmentStringsW();
  for (const wchar_t* at = own; *at; at += wcslen(at) + 1) {
    if (_wcsnicmp(at, L"WINEDEBUG=", 10) == 0 || _wcsnicmp(at, L"PLANTED_LOG=", 12) == 0) continue;
    block += at;
    block += L'\0';
  }
  FreeEnvironmentStringsW(own);
  block += L"WINEDEBUG=" + start.debug + L'\0';
  if (!start.planted_log.empty()) block += L"PLANTED_LOG=" + start.planted_log + L'\0';
  return block + L'\0';
}

// Wine's own way to prefer a copy found on the search path over its built-in library, for one
// program: what WINEDLLOVERRIDES=<names>=n,b does, which Wine takes from the environment of a
// program started from the shell only.
constexpr wchar_t kOverridesKey[] = L"Software\\Wine\\AppDefaults\\serial_lookup.exe\\DllOverrides";

void PreferCopiesOnTheSearchPath(const std::set<std::string>& names) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kOverridesKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  constexpr wchar_t kNativeFirst[] = L"native,builtin";
  for (const std::string& name : names) {
    const std::size_t dot = name.rfind(".dll");
    const std::wstring module = Wide(dot == name.size() - 4 ? name.substr(0, dot) : name);
    RegSetValueExW(key, module.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(kNativeFirst),
                   sizeof kNativeFirst);
  }
  RegCloseKey(key);
}

void PreferBuiltInLibraries() { RegDeleteKeyW(HKEY_CURRENT_USER, kOverridesKey); }

// The browser the link starts: the recorder for the run, and the prefix's own handler again after.
// Wine takes the handler from the machine's classes only.
constexpr wchar_t kBrowserKey[] = L"Software\\Classes\\http\\shell\\open\\command";

std::wstring HandlerOfWebAddresses() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kBrowserKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return L"";
  }
  wchar_t command[2048] = {};
  DWORD size = sizeof command - sizeof(wchar_t);
  const LONG read =
      RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(command), &size);
  RegCloseKey(key);
  return read == ERROR_SUCCESS ? command : L"";
}

void SetHandlerOfWebAddresses(const std::wstring& command) {
  if (command.empty()) {
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kBrowserKey);
    return;
  }
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kBrowserKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return;
  }
  RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                 static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

Process Launch(const Start& start) {
  std::wstring command_line = L"\"" + start.executable + L"\"";
  std::wstring environment = EnvironmentFor(start);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(start.executable.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                      CREATE_UNICODE_ENVIRONMENT, environment.data(), start.folder.c_str(),
                      &startup, &info)) {
    return {};
  }
  CloseHandle(info.hThread);
  return {info.hProcess, info.dwProcessId};
}

// ---- what a user does: start, look up the serial in the box, Ctrl+C, close

std::wstring ClipboardText() {
  std::wstring text;
  if (!OpenClipboardSoon()) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

std::string BrowserLog() { return FileContent(WindowsPath(Environment("PLANTING_BROWSER_LOG"))); }

// Presses the maker's link and hands back what the browser it started recorded: "<the folder it
// started in>\t<the address>".
std::string PressLink(HWND main) {
  const HWND link = Control(main, main_window::超级链接框1);
  if (!link || !BringToFront(main)) return "(no link)";
  const std::size_t before = BrowserLog().size();
  const RECT place = ScreenRect(link);
  Click({(place.left + place.right) / 2, (place.top + place.bottom) / 2});
  if (!WaitUntil([&] { return BrowserLog().size() > before; }, 15000))
    return "(no browser started)";
  std::string line = BrowserLog().substr(before);
  line.erase(line.find_last_not_of("\r\n") + 1);
  return line;
}

// Ends with the program's exit code in `exit_code` (99: it had to be ended) and what the browser
// the link started recorded in `browser`.
void StartLookUpCopyAndClose(const Start& start, DWORD* process_id, DWORD* exit_code,
                             std::string* browser = nullptr) {
  *exit_code = 99;
  Process process = Launch(start);
  ASSERT_NE(process.handle, nullptr) << "cannot start " << Gbk(start.executable);
  *process_id = process.id;
  const HWND main = WaitForWindow(kMainTitle.c_str(), 20000);
  if (!main) {
    ADD_FAILURE() << "no main window: " << WhyNoWindow(process);
    Stop(process);
    return;
  }
  // A screen reader asks the window what it holds, which has the program load what it answers with.
  IAccessible* reader_view = nullptr;
  EXPECT_EQ(AccessibleObjectFromWindow(main, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                       reinterpret_cast<void**>(&reader_view)),
            S_OK);
  if (reader_view) reader_view->Release();
  const HWND box = Control(main, kSerialBox);
  EXPECT_TRUE(BringToFront(main));
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(main) == box; }, 3000));
  Tap(VK_RETURN);  // the sample serial the box starts with
  const HWND details = WaitForWindow(kDetailsTitle.c_str(), 20000);
  EXPECT_NE(details, nullptr) << "no details window; is the sample service running?";
  if (details) {
    EXPECT_TRUE(CopyWithCtrlC(details));
    EXPECT_EQ(ClipboardText().find(Wide(kDetailsTitle)), 0u) << Gbk(ClipboardText());
    Tap(VK_ESCAPE);
    EXPECT_TRUE(WaitForNoWindow(kDetailsTitle.c_str()));
  }
  const std::string started = PressLink(main);
  if (browser) *browser = started;
  PostMessageW(main, WM_CLOSE, 0, 0);
  if (!WaitForExit(process, 15000, exit_code)) *exit_code = 99;
  Stop(process);
}

// ---- folders

std::wstring Folder(const wchar_t* path) {
  CreateDirectoryW(L"C:\\users\\Public\\Downloads", nullptr);
  CreateDirectoryW(path, nullptr);
  return path;
}

void EmptyFolder(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      DeleteFileW((folder + L"\\" + found.cFileName).c_str());
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring EnvironmentPath(const char* name) { return Wide(WindowsPath(Environment(name))); }

// The system takes these from its own folder whatever a program's folder holds. Wine does not model
// this, so a copy under such a name would load there and tell nothing about Windows.
std::set<std::string> ProtectedEverywhere() {
  std::set<std::string> names;
  std::istringstream lines(FileContent(WindowsPath(Environment("PLANTING_PROTECTED"))));
  for (std::string line; std::getline(lines, line);) {
    line.erase(line.find_last_not_of(" \r") + 1);
    if (!line.empty() && line[0] != '#') names.insert(Lower(line));
  }
  return names;
}

// ---- the libraries a real run loads

struct Discovery {
  std::set<std::string> loaded;     // by the program
  std::set<std::string> by_system;  // by a program that imports only protected libraries
  std::set<std::string> to_plant;
};

std::string Joined(const std::set<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : " ") + name;
  return out;
}

class Planting : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    own_browser_ = HandlerOfWebAddresses();
    SetHandlerOfWebAddresses(L"\"" + EnvironmentPath("PLANTING_BROWSER") + L"\" \"" +
                             EnvironmentPath("PLANTING_BROWSER_LOG") + L"\" \"%1\"");
    const std::wstring folder = Folder(L"C:\\users\\Public\\Downloads\\discovery");
    EmptyFolder(folder);
    const std::wstring program = folder + L"\\serial_lookup.exe";
    const std::wstring system_only = folder + L"\\system_only.exe";
    CopyFileW(EnvironmentPath("PLANTING_PROGRAM").c_str(), program.c_str(), FALSE);
    CopyFileW(EnvironmentPath("PLANTING_SYSTEM_ONLY").c_str(), system_only.c_str(), FALSE);
    const std::string trace_path = WindowsPath(Environment("SHELL_STDERR"));

    DWORD program_id = 0, code = 0;
    StartLookUpCopyAndClose({program, folder, L"+pid,+loaddll", L""}, &program_id, &code);
    EXPECT_EQ(code, 0u);
    Process bare = Launch({system_only, folder, L"+pid,+loaddll", L""});
    DWORD bare_code = 0;
    EXPECT_TRUE(WaitForExit(bare, 20000, &bare_code));
    const DWORD bare_id = bare.id;
    Stop(bare);

    const std::string trace = FileContent(trace_path);
    discovery_.loaded = LoadedBy(program_id, trace);
    discovery_.by_system = LoadedBy(bare_id, trace);
    const std::set<std::string> protected_everywhere = ProtectedEverywhere();
    ASSERT_TRUE(protected_everywhere.count("kernel32.dll")) << "no list in PLANTING_PROTECTED";
    for (const std::string& name : discovery_.loaded) {
      if (discovery_.by_system.count(name) || protected_everywhere.count(name) ||
          kWineOnly.count(name) || name == "serial_lookup.exe") {
        continue;
      }
      discovery_.to_plant.insert(name);
    }
    std::printf(
        "planting: the program loads %s\nplanting: with the system's libraries: %s\n"
        "planting: planted: %s\n",
        Joined(discovery_.loaded).c_str(), Joined(discovery_.by_system).c_str(),
        Joined(discovery_.to_plant).c_str());
  }

  // Copies the recording library under every name to plant into `folder` (jedata.dll: the
  // recording skin), and has Wine search for those names as Windows does.
  static void Plant(const std::wstring& folder) {
    for (const std::string& name : discovery_.to_plant) {
      const bool skin = name == "jedata.dll";
      CopyFileW(EnvironmentPath(skin ? "PLANTING_SKIN" : "PLANTING_LIBRARY").c_str(),
                (folder + L"\\" + Wide(name)).c_str(), FALSE);
    }
    PreferCopiesOnTheSearchPath(discovery_.to_plant);
  }

  static void TearDownTestSuite() { SetHandlerOfWebAddresses(own_browser_); }

 protected:
  void TearDown() override { PreferBuiltInLibraries(); }

  static Discovery discovery_;
  static std::wstring own_browser_;
};

Discovery Planting::discovery_;
std::wstring Planting::own_browser_;

// The trace sees what a real run loads: WinINet for the lookup, the skin engine and what it loads,
// what answers a screen reader.
TEST_F(Planting, TheTraceSeesTheLibrariesOfARun) {
  for (const char* name : {"wininet.dll", "jedata.dll", "comctl32.dll", "oleacc.dll"}) {
    EXPECT_TRUE(discovery_.to_plant.count(name)) << name << " among " << Joined(discovery_.loaded);
  }
}

// The program copied into `program_folder` and started in `start_folder`, which holds the planted
// libraries: what ran of them, and whether the planted jedata.dll was bound.
struct PlantedRun {
  std::string ran;
  bool planted_skin_bound;
  std::string browser;  // what the browser the link started recorded
};

// The link opens the maker's address in a browser that starts in the system folder, not in the
// program's folder (a downloads folder, whose libraries it would find first) nor the one the
// program was started from.
std::string BrowserStartExpected() {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  return Lower(Gbk(std::wstring(folder, length))) + "\thttp://" + Lower(build_config::kMakerUrl);
}

PlantedRun RunAmongPlantedLibraries(const std::wstring& program_folder,
                                    const std::wstring& start_folder) {
  EmptyFolder(program_folder);
  EmptyFolder(start_folder);
  const std::wstring program = program_folder + L"\\serial_lookup.exe";
  CopyFileW(EnvironmentPath("PLANTING_PROGRAM").c_str(), program.c_str(), FALSE);
  Planting::Plant(start_folder);
  const std::wstring log = start_folder + L"\\planted.log";
  DWORD id = 0, code = 0;
  std::string browser;
  StartLookUpCopyAndClose({program, start_folder, L"-all", log}, &id, &code, &browser);
  EXPECT_EQ(code, 0u);
  return {FileContent(Gbk(log)), Exists(start_folder + L"\\jedata.called"), Lower(browser)};
}

// Unpacked into a downloads folder that already holds libraries under those names: none of them
// runs, except the jedata.dll beside it, which is the skin engine it is told to use.
TEST_F(Planting, NothingBesideTheProgramRunsInItButItsJedataDll) {
  const std::wstring folder = Folder(L"C:\\users\\Public\\Downloads\\planted");
  const PlantedRun run = RunAmongPlantedLibraries(folder, folder);
  EXPECT_EQ(run.ran, "") << "planted libraries that ran in the program";
  EXPECT_TRUE(run.planted_skin_bound) << "the jedata.dll beside it was not bound";
  EXPECT_EQ(run.browser, BrowserStartExpected());
}

// Started from a folder that holds them (a shortcut's start-in folder, a command prompt there),
// with the program itself in a clean folder: the current folder gives nothing either.
TEST_F(Planting, NothingInTheFolderItIsStartedFromRunsInIt) {
  const PlantedRun run = RunAmongPlantedLibraries(Folder(L"C:\\users\\Public\\Downloads\\clean"),
                                                  Folder(L"C:\\users\\Public\\Downloads\\current"));
  EXPECT_EQ(run.ran, "") << "planted libraries that ran in the program";
  EXPECT_FALSE(run.planted_skin_bound) << "bound the current folder's jedata.dll";
  EXPECT_EQ(run.browser, BrowserStartExpected());
}

}  // namespace
}  // namespace e2e
