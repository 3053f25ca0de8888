// The yardstick of bench.sh: what the program cannot do without, and nothing else.
//   start: write the skin engine and the skin file where the program writes them, attach the skin
//   as the program does, then create and show one empty window of the main window's size;
//   Enter in that window: the WinINet GET of the reply (a session of its own, as the request
//   engine does), the GET of the picture (one session for the run, as the picture download does),
//   OleLoadPicture of it, and an empty window of the details window's size that shows it; Esc
//   closes that window again.
// WinINet and OLE are bound at the first Enter, so that the start pays for nothing of the lookup.
//
//   E2E_PORT, E2E_LOOKUP_PATH, E2E_PICTURE_PATH   what the program's query of its sample serial
//                                                 fetches from the service
//   E2E_FLOOR_DESIGNED                            set: also what the design asks of the start
#include <ocidl.h>
#include <olectl.h>
#include <windows.h>
#include <wininet.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/shell/carried_files.h"

namespace {

constexpr char kMainClass[] = "FloorMain";
constexpr char kDetailsClass[] = "FloorDetails";
constexpr char kDetailsTitle[] = "floor details";

void WriteCarried(const char* path, const toolkit::EmbeddedFile& file) {
  HANDLE handle =
      CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(handle, file.bytes, static_cast<DWORD>(file.size), &written, nullptr);
  CloseHandle(handle);
}

void AttachSkin() {
  WriteCarried("C:\\Windows\\jedata.dll", shell::kSkinEngineLibrary);
  WriteCarried("C:\\Windows\\win8.she", shell::kSkinFile);
  using Attach = int(WINAPI*)(const char*, const char*);
  if (HMODULE skin = LoadLibraryA("jedata.dll")) {
    if (auto attach = reinterpret_cast<Attach>(
            reinterpret_cast<void*>(GetProcAddress(skin, "SkinH_AttachEx")))) {
      attach("C:\\Windows\\win8.she", "");
    }
  }
}

// ---- the lookup's inherent work, its libraries bound at first use

struct Platform {
  decltype(&InternetOpenA) open;
  decltype(&InternetConnectA) connect;
  decltype(&HttpOpenRequestA) open_request;
  decltype(&HttpSendRequestA) send;
  decltype(&InternetReadFile) read;
  decltype(&InternetCloseHandle) close;
  decltype(&CreateStreamOnHGlobal) stream_on_memory;
  decltype(&OleLoadPicture) load_picture;
};

template <typename Fn>
void Bind(Fn* slot, HMODULE module, const char* name) {
  *slot = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

const Platform& ThePlatform() {
  static Platform platform = [] {
    Platform p{};
    HMODULE wininet = LoadLibraryA("wininet.dll");
    HMODULE ole32 = LoadLibraryA("ole32.dll");
    HMODULE oleaut32 = LoadLibraryA("oleaut32.dll");
    Bind(&p.open, wininet, "InternetOpenA");
    Bind(&p.connect, wininet, "InternetConnectA");
    Bind(&p.open_request, wininet, "HttpOpenRequestA");
    Bind(&p.send, wininet, "HttpSendRequestA");
    Bind(&p.read, wininet, "InternetReadFile");
    Bind(&p.close, wininet, "InternetCloseHandle");
    Bind(&p.stream_on_memory, ole32, "CreateStreamOnHGlobal");
    Bind(&p.load_picture, oleaut32, "OleLoadPicture");
    return p;
  }();
  return platform;
}

std::vector<char> Get(HINTERNET session, const char* path, const char* version) {
  const Platform& p = ThePlatform();
  std::vector<char> body;
  const auto port = static_cast<INTERNET_PORT>(std::atoi(std::getenv("E2E_PORT")));
  HINTERNET connection =
      p.connect(session, "127.0.0.1", port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  HINTERNET request = connection ? p.open_request(connection, "GET", path, version, nullptr,
                                                  nullptr, INTERNET_FLAG_RELOAD, 0)
                                 : nullptr;
  if (request && p.send(request, nullptr, 0, nullptr, 0)) {
    char buffer[16384];
    DWORD got = 0;
    while (p.read(request, buffer, sizeof buffer, &got) && got)
      body.insert(body.end(), buffer, buffer + got);
  }
  if (request) p.close(request);
  if (connection) p.close(connection);
  return body;
}

IPicture* g_picture = nullptr;
HWND g_details = nullptr;

IPicture* Decode(const std::vector<char>& bytes) {
  const Platform& p = ThePlatform();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!block) return nullptr;
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  IStream* stream = nullptr;
  if (FAILED(p.stream_on_memory(block, TRUE, &stream))) return nullptr;
  IPicture* picture = nullptr;
  p.load_picture(stream, static_cast<LONG>(bytes.size()), FALSE, IID_IPicture,
                 reinterpret_cast<void**>(&picture));
  stream->Release();
  return picture;
}

void Lookup(HINSTANCE instance) {
  if (g_details) return;
  const Platform& p = ThePlatform();
  HINTERNET reply_session = p.open("floor", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  Get(reply_session, std::getenv("E2E_LOOKUP_PATH"), "HTTP/1.1");
  p.close(reply_session);
  static HINTERNET picture_session =
      p.open("floor", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  g_picture = Decode(Get(picture_session, std::getenv("E2E_PICTURE_PATH"), "HTTP/1.0"));
  g_details = CreateWindowExA(
      0, kDetailsClass, kDetailsTitle, WS_CAPTION, (GetSystemMetrics(SM_CXSCREEN) - 637) / 2,
      (GetSystemMetrics(SM_CYSCREEN) - 493) / 2, 637, 493, nullptr, nullptr, instance, nullptr);
  ShowWindow(g_details, SW_SHOWNORMAL);
  UpdateWindow(g_details);
}

LRESULT CALLBACK DetailsProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      OLE_XSIZE_HIMETRIC width = 0;
      OLE_YSIZE_HIMETRIC height = 0;
      if (g_picture && SUCCEEDED(g_picture->get_Width(&width)) &&
          SUCCEEDED(g_picture->get_Height(&height))) {
        const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
        const int x = MulDiv(width, dpi, 2540), y = MulDiv(height, dpi, 2540);
        g_picture->Render(dc, 0, 0, x, y, 0, height, width, -height, nullptr);
      }
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_KEYDOWN:
      if (wparam == VK_ESCAPE) DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      if (g_picture) g_picture->Release();
      g_picture = nullptr;
      g_details = nullptr;
      return 0;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

LRESULT CALLBACK MainProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_KEYDOWN:
      if (wparam == VK_RETURN)
        Lookup(reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(hwnd, GWLP_HINSTANCE)));
      if (wparam == VK_ESCAPE) DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

void Register(HINSTANCE instance, const char* name, WNDPROC procedure) {
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = name;
  RegisterClassA(&window_class);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // For telling the design's share from the program's: what the program does at start because it
  // is designed so, WinINet linked when it loads (the picture download) and OLE initialised.
  if (std::getenv("E2E_FLOOR_DESIGNED")) {
    LoadLibraryA("wininet.dll");
    using OleInit = HRESULT(WINAPI*)(void*);
    if (HMODULE ole32 = LoadLibraryA("ole32.dll")) {
      if (auto initialize = reinterpret_cast<OleInit>(
              reinterpret_cast<void*>(GetProcAddress(ole32, "OleInitialize")))) {
        initialize(nullptr);
      }
    }
    LoadLibraryA("oleaut32.dll");
  }
  AttachSkin();
  Register(instance, kMainClass, MainProcedure);
  Register(instance, kDetailsClass, DetailsProcedure);
  HWND hwnd = CreateWindowExA(0, kMainClass, "floor window", WS_CAPTION | WS_SYSMENU,
                              (GetSystemMetrics(SM_CXSCREEN) - 631) / 2,
                              (GetSystemMetrics(SM_CYSCREEN) - 116) / 2, 631, 116, nullptr, nullptr,
                              instance, nullptr);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
