#include "tests/e2e/driver.h"

#include <ole2.h>
#include <olectl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace e2e {

// ---- environment and paths

std::string WindowsPath(std::string_view unix_path) {
  std::string path = "Z:";
  for (char c : unix_path) path += c == '/' ? '\\' : c;
  return path;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// ---- the program's process

Process Start(const std::string& executable) { return Start(Wide(executable)); }

Process Start(const std::wstring& executable, const std::wstring& environment) {
  std::wstring command_line = L"\"" + executable + L"\"";
  const std::size_t slash = executable.find_last_of(L'\\');
  const std::wstring folder = slash == std::wstring::npos ? L"" : executable.substr(0, slash);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(executable.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                      environment.empty() ? 0 : CREATE_UNICODE_ENVIRONMENT,
                      environment.empty() ? nullptr : const_cast<wchar_t*>(environment.data()),
                      folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
    return {};
  }
  CloseHandle(info.hThread);
  return {info.hProcess, info.dwProcessId};
}

bool WaitForExit(const Process& process, DWORD timeout_ms, DWORD* exit_code) {
  if (!process.handle || WaitForSingleObject(process.handle, timeout_ms) != WAIT_OBJECT_0) {
    return false;
  }
  return GetExitCodeProcess(process.handle, exit_code) != 0;
}

void Stop(Process& process) {
  if (!process.handle) return;
  if (WaitForSingleObject(process.handle, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process.handle, 99);
    WaitForSingleObject(process.handle, 5000);
  }
  CloseHandle(process.handle);
  process = {};
}

namespace {

std::string DesktopName(HDESK desktop) {
  char name[256] = "";
  return desktop && GetUserObjectInformationA(desktop, UOI_NAME, name, sizeof name, nullptr) ? name
                                                                                             : "?";
}

struct WindowsOfProcess {
  DWORD process_id;
  int count;
};

BOOL CALLBACK CountWindowOfProcess(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<WindowsOfProcess*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  if (owner == search->process_id) ++search->count;
  return TRUE;
}

struct DesktopSearch {
  DWORD process_id;
  std::string found;
};

BOOL CALLBACK LookOnDesktop(LPSTR name, LPARAM param) {
  auto* search = reinterpret_cast<DesktopSearch*>(param);
  HDESK desktop = OpenDesktopA(name, 0, FALSE, DESKTOP_READOBJECTS | DESKTOP_ENUMERATE);
  if (!desktop) return TRUE;
  WindowsOfProcess windows{search->process_id, 0};
  EnumDesktopWindows(desktop, CountWindowOfProcess, reinterpret_cast<LPARAM>(&windows));
  CloseDesktop(desktop);
  if (windows.count > 0) {
    search->found += (search->found.empty() ? "" : ", ") + std::to_string(windows.count) +
                     " on desktop '" + name + "'";
  }
  return TRUE;
}

}  // namespace

std::string WhyNoWindow(const Process& process) {
  DWORD exit_code = 0;
  if (WaitForExit(process, 0, &exit_code)) {
    return "the program ended with exit code " + std::to_string(static_cast<int>(exit_code));
  }
  DesktopSearch search{process.id, {}};
  EnumDesktopsA(GetProcessWindowStation(), LookOnDesktop, reinterpret_cast<LPARAM>(&search));
  return "the program runs, this driver is on desktop '" +
         DesktopName(GetThreadDesktop(GetCurrentThreadId())) +
         "', the program's windows: " + (search.found.empty() ? "none" : search.found);
}

// ---- windows and controls

bool WaitUntil(const std::function<bool()>& condition, DWORD timeout_ms) {
  // Elapsed ticks as a difference, which stays right across the 49-day wrap.
  const DWORD start = GetTickCount();
  for (;;) {
    if (condition()) return true;
    if (GetTickCount() - start >= timeout_ms) return false;
    Sleep(5);
  }
}

std::wstring Wide(std::string_view gbk) {
  std::wstring wide(gbk.size(), L'\0');
  wide.resize(static_cast<std::size_t>(
      MultiByteToWideChar(kProgramCodePage, 0, gbk.data(), static_cast<int>(gbk.size()),
                          wide.data(), static_cast<int>(wide.size()))));
  return wide;
}

std::string Gbk(std::wstring_view wide) {
  std::string gbk(wide.size() * 2, '\0');
  gbk.resize(static_cast<std::size_t>(
      WideCharToMultiByte(kProgramCodePage, 0, wide.data(), static_cast<int>(wide.size()),
                          gbk.data(), static_cast<int>(gbk.size()), nullptr, nullptr)));
  return gbk;
}

HWND FindTitled(const char* title) {
  HWND hwnd = FindWindowW(nullptr, Wide(title).c_str());
  return hwnd && IsWindowVisible(hwnd) ? hwnd : nullptr;
}

HWND WaitForWindow(const char* title, DWORD timeout_ms) {
  HWND found = nullptr;
  WaitUntil([&] { return (found = FindTitled(title)) != nullptr; }, timeout_ms);
  return found;
}

HWND WaitForProgramWindow(const Process& program, const char* title, DWORD timeout_ms) {
  HWND window = nullptr;
  WaitUntil(
      [&] {
        return (window = FindTitled(title)) != nullptr ||
               WaitForSingleObject(program.handle, 0) == WAIT_OBJECT_0;
      },
      timeout_ms);
  return window;
}

bool WaitForNoWindow(const char* title, DWORD timeout_ms) {
  const std::wstring wide = Wide(title);
  return WaitUntil([&] { return FindWindowW(nullptr, wide.c_str()) == nullptr; }, timeout_ms);
}

namespace {

struct ControlSearch {
  int id;
  HWND found;
};

BOOL CALLBACK MatchControlId(HWND child, LPARAM param) {
  auto* search = reinterpret_cast<ControlSearch*>(param);
  if (GetDlgCtrlID(child) != search->id) return TRUE;
  search->found = child;
  return FALSE;
}

}  // namespace

HWND Control(HWND window, int id) {
  ControlSearch search{id, nullptr};
  EnumChildWindows(window, MatchControlId, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string Text(HWND hwnd) {
  wchar_t buffer[4096];
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer),
                           SMTO_ABORTIFHUNG, 5000, &copied)) {
    return "";
  }
  return Gbk(std::wstring_view(buffer, copied));
}

std::string ClassName(HWND hwnd) {
  char name[256];
  const int length = GetClassNameA(hwnd, name, sizeof name);
  return std::string(name, length > 0 ? length : 0);
}

RECT ScreenRect(HWND hwnd) {
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  return rect;
}

RECT PlaceInParent(HWND hwnd) {
  RECT rect = ScreenRect(hwnd);
  MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

POINT ClientToScreenPoint(HWND hwnd, POINT client) {
  ClientToScreen(hwnd, &client);
  return client;
}

HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

// ---- input

namespace {

// Keys of the block between the letters and the number pad, as a real keyboard sends them.
bool IsExtendedKey(WORD vk) {
  switch (vk) {
    case VK_HOME:
    case VK_END:
    case VK_DELETE:
    case VK_INSERT:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      return true;
    default:
      return false;
  }
}

void SendKey(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (IsExtendedKey(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
  SendInput(1, &input, sizeof input);
}

void SendMouse(DWORD flags, POINT screen = {0, 0}) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  if (flags & MOUSEEVENTF_MOVE) {
    // Absolute coordinates run from 0 to 65535 over the primary screen.
    input.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    flags |= MOUSEEVENTF_ABSOLUTE;
  }
  input.mi.dwFlags = flags;
  SendInput(1, &input, sizeof input);
}

}  // namespace

bool BringToFront(HWND window) {
  if (GetForegroundWindow() == window) return true;
  SetForegroundWindow(window);
  return WaitUntil([&] { return GetForegroundWindow() == window; }, 5000);
}

void KeyDown(WORD vk) { SendKey(vk, false); }
void KeyUp(WORD vk) { SendKey(vk, true); }

void Tap(WORD vk, std::initializer_list<WORD> modifiers) {
  for (WORD modifier : modifiers) KeyDown(modifier);
  KeyDown(vk);
  KeyUp(vk);
  for (auto m = modifiers.end(); m != modifiers.begin();) KeyUp(*--m);
}

bool OpenClipboardSoon() {
  return WaitUntil([] { return OpenClipboard(nullptr) != FALSE; }, 5000);
}

bool CopyWithCtrlC(HWND window) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const DWORD before = GetClipboardSequenceNumber();
    if (!BringToFront(window)) return false;
    WaitUntil([] { return GetOpenClipboardWindow() == nullptr; }, 3000);
    Tap('C', {VK_CONTROL});
    if (WaitUntil([&] { return GetClipboardSequenceNumber() != before; }, 3000)) return true;
  }
  return false;
}

// Each character goes as itself (KEYEVENTF_UNICODE), not as a key under a held Shift: Wine takes
// the modifier state from the X server again when a window gets the focus, and on a busy machine
// that may land in the middle of the typing and drop the Shift.
void TypeText(std::string_view text) {
  for (wchar_t c : Wide(text)) {
    INPUT press[2]{};
    for (int i = 0; i < 2; ++i) {
      press[i].type = INPUT_KEYBOARD;
      press[i].ki.wScan = static_cast<WORD>(c);
      press[i].ki.dwFlags = KEYEVENTF_UNICODE | (i == 1 ? KEYEVENTF_KEYUP : 0);
    }
    SendInput(2, press, sizeof(INPUT));
  }
}

bool ReplaceBoxText(HWND window, HWND box, const std::string& text, std::string* shown) {
  const bool typed =
      BringToFront(window) && WaitUntil([&] { return FocusOf(window) == box; }, 3000) && [&] {
        Tap(VK_END);
        for (std::size_t i = Text(box).size(); i > 0; --i) Tap(VK_BACK);
        TypeText(text);
        return WaitUntil([&] { return Text(box) == text; });
      }();
  if (shown) *shown = Text(box);
  return typed;
}

// The pointer is where it was sent before anything else happens: a button event that came before
// the move had arrived would land at the old place.
void MoveMouse(POINT screen) {
  SendMouse(MOUSEEVENTF_MOVE, screen);
  WaitUntil(
      [&] {
        POINT at;
        return GetCursorPos(&at) && at.x == screen.x && at.y == screen.y;
      },
      2000);
}

void MovePointerThroughX(POINT screen) {
  // Wine runs a Unix program given to CreateProcess but has no process for it: the handles it hands
  // back are stale stack values, which may be handles of ours. Closing one once closed this
  // thread's desktop, and every program started after that opened a desktop of its own, unseen.
  // So they are left alone, and the pointer arriving is what tells.
  std::string command = "Z:\\usr\\bin\\xdotool mousemove " + std::to_string(screen.x) + " " +
                        std::to_string(screen.y);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION not_handles{};
  CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                 &not_handles);
  WaitUntil(
      [&] {
        POINT at;
        return GetCursorPos(&at) && at.x == screen.x && at.y == screen.y;
      },
      3000);
}

void LeftDown(POINT screen) {
  MoveMouse(screen);
  SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN, screen);
}

void LeftUp(POINT screen) { SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP, screen); }

void Click(POINT screen) {
  LeftDown(screen);
  LeftUp(screen);
}

// ---- pictures

namespace {

// A top-down 32-bit section, so that its bits read as 0x00RRGGBB.
HBITMAP TopDownSection(HDC dc, int width, int height, void** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

Image CopyOut(HDC source, int x, int y, int width, int height) {
  Image image;
  if (width <= 0 || height <= 0) return image;
  HDC memory = CreateCompatibleDC(source);
  void* bits = nullptr;
  HBITMAP section = TopDownSection(source, width, height, &bits);
  if (!section) {
    DeleteDC(memory);
    return image;
  }
  HGDIOBJ old = SelectObject(memory, section);
  BitBlt(memory, 0, 0, width, height, source, x, y, SRCCOPY);
  GdiFlush();
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width) * height);
  const auto* from = static_cast<const std::uint32_t*>(bits);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = from[i] & 0xFFFFFF;
  SelectObject(memory, old);
  DeleteObject(section);
  DeleteDC(memory);
  return image;
}

}  // namespace

Image Filled(int width, int height, std::uint32_t colour) {
  Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * height, colour);
  return image;
}

Image Capture(const RECT& screen) {
  HDC dc = GetDC(nullptr);
  Image image =
      CopyOut(dc, screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top);
  ReleaseDC(nullptr, dc);
  return image;
}

Image CaptureClient(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  Image image = Capture(client);
  GUITHREADINFO thread{};
  thread.cbSize = sizeof thread;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread) || !thread.hwndCaret ||
      (thread.hwndCaret != window && !IsChild(window, thread.hwndCaret))) {
    return image;
  }
  RECT caret = thread.rcCaret;
  MapWindowPoints(thread.hwndCaret, nullptr, reinterpret_cast<POINT*>(&caret), 2);
  for (int y = std::max(caret.top, client.top); y < std::min(caret.bottom, client.bottom); ++y) {
    for (int x = std::max(caret.left, client.left); x < std::min(caret.right, client.right); ++x) {
      image.pixels[static_cast<std::size_t>(y - client.top) * image.width + (x - client.left)] =
          kCaretMask;
    }
  }
  return image;
}

Image DecodePictureFile(const std::string& path) {
  Image image;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return image;
  std::vector<unsigned char> bytes;
  unsigned char chunk[65536];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  std::fclose(file);

  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!block) return image;
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
    GlobalFree(block);
    return image;
  }
  IPicture* picture = nullptr;
  const HRESULT loaded = OleLoadPicture(stream, static_cast<LONG>(bytes.size()), FALSE,
                                        IID_IPicture, reinterpret_cast<void**>(&picture));
  stream->Release();
  if (FAILED(loaded)) return image;
  OLE_HANDLE handle = 0;
  BITMAP info{};
  if (SUCCEEDED(picture->get_Handle(&handle)) &&
      GetObjectA(reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle)), sizeof info, &info)) {
    HDC screen = GetDC(nullptr);
    HDC source = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(source, reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle)));
    image = CopyOut(source, 0, 0, info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight);
    SelectObject(source, old);
    DeleteDC(source);
    ReleaseDC(nullptr, screen);
  }
  picture->Release();
  return image;
}

Image DrawnAtTopLeft(Image canvas, const Image& picture) {
  for (int y = 0; y < canvas.height && y < picture.height; ++y) {
    for (int x = 0; x < canvas.width && x < picture.width; ++x) {
      canvas.pixels[static_cast<std::size_t>(y) * canvas.width + x] = picture.At(x, y);
    }
  }
  return canvas;
}

double MeanDifference(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 255;
  double sum = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    for (int shift = 0; shift < 24; shift += 8) {
      sum += std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFF) -
                      static_cast<int>((b.pixels[i] >> shift) & 0xFF));
    }
  }
  return sum / (3.0 * a.pixels.size());
}

bool SaveBmp(const Image& image, const std::string& path) {
  if (image.pixels.empty()) return false;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = image.width;
  header.biHeight = -image.height;  // rows top-down, as kept
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  const DWORD pixel_bytes = static_cast<DWORD>(image.pixels.size() * 4);
  BITMAPFILEHEADER file_header{};
  file_header.bfType = 0x4D42;  // "BM"
  file_header.bfOffBits = sizeof file_header + sizeof header;
  file_header.bfSize = file_header.bfOffBits + pixel_bytes;
  const bool written = std::fwrite(&file_header, sizeof file_header, 1, file) == 1 &&
                       std::fwrite(&header, sizeof header, 1, file) == 1 &&
                       std::fwrite(image.pixels.data(), pixel_bytes, 1, file) == 1;
  return std::fclose(file) == 0 && written;
}

}  // namespace e2e
