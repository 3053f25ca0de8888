// The yardstick of bench.sh: the platform alone doing what a person waits for, and nothing else.
// The executable carries the same bytes as the program (its pictures, the skin engine and the skin
// file, its resources), links WinINet and initialises OLE at start as the program does, and then:
//   start: one window of the main window's size with the platform's own frame, showing the banner,
//   an edit box with the focus and the texts under the banner;
//   Enter: the WinINet GET of the reply (a session of its own, as the request engine does), the GET
//   of the picture (one session for the run, as the picture download does), OleLoadPicture of it,
//   and a window of the details window's size showing the panel picture, that picture, the texts
//   the program shows for the sample serial in the fonts of its design, and the design's 确定
//   button with the focus; modal, as the design has it: the start window is disabled while it is
//   open. Esc closes it again. The panel is scaled once, right after the start window is shown, and
//   from then on only copied.
//
//   E2E_PORT, E2E_LOOKUP_PATH, E2E_PICTURE_PATH   what the program's query of its sample serial
//                                                 fetches from the service
//   E2E_FLOOR_SKIN                                set: writes and attaches our skin engine first,
//   as
//                                                 the program does (the floor with our skin)
//
// Like the program it draws at the screen's DPI: it says so to the system, and its windows, boxes
// and pictures are its 96-DPI ones scaled (by the platform's own HALFTONE stretching).
#include <ocidl.h>
#include <olectl.h>
#include <windows.h>
#include <wininet.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "shell/carried_files.h"
#include "ui/pictures.h"

namespace {

constexpr char kMainClass[] = "FloorMain";
constexpr char kDetailsClass[] = "FloorDetails";
constexpr char kMainTitle[] = "floor window";
constexpr char kDetailsTitle[] = "floor details";
constexpr SIZE kMainSize{631, 116};
constexpr SIZE kDetailsSize{637, 493};
// Places as in the windows' designs.
constexpr POINT kBannerPlace{8, 8};
constexpr RECT kSerialBox{20, 17, 20 + 492, 17 + 29};
constexpr POINT kPanelPlace{-4, -2};
constexpr SIZE kPanelBox{640, 470};
constexpr RECT kPictureBox{31, 93, 31 + 175, 93 + 251};   // inside the panel
constexpr RECT kOkButton{322, 418, 322 + 240, 418 + 40};  // inside the panel
constexpr UINT kPreparePanel = WM_APP + 1;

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

// ---- pictures: the carried BMPs drawn straight from their bytes

const BITMAPINFO* InfoOf(const toolkit::EmbeddedFile& bmp) {
  return reinterpret_cast<const BITMAPINFO*>(bmp.bytes + sizeof(BITMAPFILEHEADER));
}

const void* PixelsOf(const toolkit::EmbeddedFile& bmp) {
  BITMAPFILEHEADER file;
  std::memcpy(&file, bmp.bytes, sizeof file);
  return bmp.bytes + file.bfOffBits;
}

void DrawBmp(HDC dc, const toolkit::EmbeddedFile& bmp, int x, int y) {
  const BITMAPINFOHEADER& info = InfoOf(bmp)->bmiHeader;
  SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(info.biWidth), static_cast<DWORD>(info.biHeight),
                    0, 0, 0, static_cast<UINT>(info.biHeight), PixelsOf(bmp), InfoOf(bmp),
                    DIB_RGB_COLORS);
}

// ---- the screen's DPI

int g_dpi = 96;

int Scaled(int length) { return MulDiv(length, g_dpi, 96); }
SIZE Scaled(SIZE size) { return {Scaled(size.cx), Scaled(size.cy)}; }
POINT Scaled(POINT point) { return {Scaled(point.x), Scaled(point.y)}; }
RECT Scaled(RECT rect) {
  return {Scaled(rect.left), Scaled(rect.top), Scaled(rect.right), Scaled(rect.bottom)};
}

// Vista and later; bound at run time, as the floor too starts on Windows XP.
void DeclareDpiAware() {
  using SetProcessDpiAware = BOOL(WINAPI*)();
  if (const auto declare = reinterpret_cast<SetProcessDpiAware>(reinterpret_cast<void*>(
          GetProcAddress(GetModuleHandleA("user32.dll"), "SetProcessDPIAware")))) {
    declare();
  }
  HDC screen = GetDC(nullptr);
  g_dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
}

void DrawBmpScaled(HDC dc, const toolkit::EmbeddedFile& bmp, int x, int y) {
  if (g_dpi == 96) return DrawBmp(dc, bmp, x, y);
  const BITMAPINFOHEADER& info = InfoOf(bmp)->bmiHeader;
  SetStretchBltMode(dc, HALFTONE);
  SetBrushOrgEx(dc, 0, 0, nullptr);
  StretchDIBits(dc, x, y, Scaled(info.biWidth), Scaled(info.biHeight), 0, 0, info.biWidth,
                info.biHeight, PixelsOf(bmp), InfoOf(bmp), DIB_RGB_COLORS, SRCCOPY);
}

// ---- texts: each in its place and font, drawn by the platform

struct Label {
  const wchar_t* text;
  RECT place;  // at 96 DPI; in the details window inside the panel
  int height;  // character height at 96 DPI (a negative font height); 0: the default GUI font
  int weight;
  COLORREF colour;
  bool underlined;
};

// What the program's main window shows under the banner.
const Label kMainLabels[] = {
    {L"www.tovik.example", {8, 64, 168, 80}, 0, 400, RGB(0, 0, 255), true},
    {L"正版/稳定/声誉/保障", {176, 64, 296, 80}, 0, 400, RGB(0, 0, 255), false},
    {L"请在上面输入您的序列号 [设置 > 通用 > 关于本机]",
     {320, 64, 616, 80},
     0,
     400,
     RGB(255, 0, 0),
     false},
};

// What the program's details window shows for the sample serial.
const Label kDetailsLabels[] = {
    {L"设备名称：iPhone 5", {272, 40, 560, 80}, -24, 700, RGB(255, 255, 255), false},
    {L"序列号：F2LJK0XXDTTN", {272, 93, 568, 125}, -16, 400, 0, false},
    {L"设备名称：iPhone 5", {272, 128, 568, 160}, -16, 400, 0, false},
    {L"设备容量：16GB", {272, 160, 568, 192}, -16, 400, 0, false},
    {L"外观颜色：黑色", {272, 192, 568, 224}, -16, 400, 0, false},
    {L"激活状态：已激活", {272, 224, 568, 256}, -16, 400, 0, false},
    {L"电话支持：已过期", {272, 256, 568, 288}, -16, 400, 0, false},
    {L"硬件保修：未过期（298 days）", {272, 288, 568, 320}, -16, 400, 0, false},
    {L"设备产地：中国", {272, 320, 568, 352}, -16, 400, 0, false},
    {L"生产日期：2012-09-17 - 2012-09-23", {272, 352, 592, 384}, -16, 400, 0, false},
    {L"本信息仅供参考，详细以官方参数为主", {280, 383, 600, 407}, -14, 400, RGB(255, 0, 0), false},
};

HFONT FontFor(const Label& label) {
  LOGFONTW font{};
  if (label.height == 0) {
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    font.lfCharSet = GB2312_CHARSET;
    font.lfHeight = -MulDiv(9, g_dpi, 72);
  } else {
    font.lfHeight = Scaled(label.height);
    font.lfCharSet = GB2312_CHARSET;
    lstrcpyW(font.lfFaceName, L"微软雅黑");
  }
  font.lfWeight = label.weight;
  font.lfUnderline = label.underlined;
  return CreateFontIndirectW(&font);
}

std::vector<HFONT> g_main_fonts, g_details_fonts;  // made once per run, as the program's are

void MakeFonts(const Label* labels, std::size_t count, std::vector<HFONT>& fonts) {
  if (!fonts.empty()) return;
  for (std::size_t i = 0; i < count; ++i) fonts.push_back(FontFor(labels[i]));
}

void DrawLabels(HDC dc, const Label* labels, const std::vector<HFONT>& fonts, POINT origin) {
  const int mode = SetBkMode(dc, TRANSPARENT);
  HGDIOBJ old = SelectObject(dc, fonts[0]);
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    RECT place = Scaled(labels[i].place);
    OffsetRect(&place, origin.x, origin.y);
    SelectObject(dc, fonts[i]);
    SetTextColor(dc, labels[i].colour);
    DrawTextW(dc, labels[i].text, -1, &place, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  SelectObject(dc, old);
  SetBkMode(dc, mode);
}

HBITMAP g_panel = nullptr;  // the panel box's look, made once per run

// Centred and scaled evenly into the box (down at 96 DPI), on the box's button-face colour.
void PreparePanel() {
  MakeFonts(kDetailsLabels, std::size(kDetailsLabels), g_details_fonts);
  if (g_panel) return;
  const BITMAPINFOHEADER& info = InfoOf(ui::kPanelPicture)->bmiHeader;
  const int picture_width = info.biWidth, picture_height = info.biHeight;
  const SIZE box_size = Scaled(kPanelBox);
  const int natural_width = Scaled(picture_width), natural_height = Scaled(picture_height);
  int width = box_size.cx, height = box_size.cy;
  if (static_cast<long long>(box_size.cx) * natural_height <=
      static_cast<long long>(box_size.cy) * natural_width) {
    height = box_size.cx * natural_height / natural_width;
  } else {
    width = box_size.cy * natural_width / natural_height;
  }
  HDC screen = GetDC(nullptr);
  g_panel = CreateCompatibleBitmap(screen, box_size.cx, box_size.cy);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, g_panel);
  RECT box{0, 0, box_size.cx, box_size.cy};
  FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
  SetStretchBltMode(dc, HALFTONE);
  SetBrushOrgEx(dc, 0, 0, nullptr);
  StretchDIBits(dc, (box_size.cx - width) / 2, (box_size.cy - height) / 2, width, height, 0, 0,
                picture_width, picture_height, PixelsOf(ui::kPanelPicture),
                InfoOf(ui::kPanelPicture), DIB_RGB_COLORS, SRCCOPY);
  SelectObject(dc, old);
  DeleteDC(dc);
}

// ---- the lookup's inherent work

std::vector<char> Get(HINTERNET session, const char* path, const char* version) {
  std::vector<char> body;
  const auto port = static_cast<INTERNET_PORT>(std::atoi(std::getenv("E2E_PORT")));
  HINTERNET connection =
      InternetConnectA(session, "127.0.0.1", port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  HINTERNET request = connection ? HttpOpenRequestA(connection, "GET", path, version, nullptr,
                                                    nullptr, INTERNET_FLAG_RELOAD, 0)
                                 : nullptr;
  if (request && HttpSendRequestA(request, nullptr, 0, nullptr, 0)) {
    char buffer[16384];
    DWORD got = 0;
    while (InternetReadFile(request, buffer, sizeof buffer, &got) && got)
      body.insert(body.end(), buffer, buffer + got);
  }
  if (request) InternetCloseHandle(request);
  if (connection) InternetCloseHandle(connection);
  return body;
}

IPicture* g_picture = nullptr;
HWND g_main = nullptr;
HWND g_details = nullptr;
HFONT g_button_font = nullptr;  // the default GUI font at the screen's DPI, made once

IPicture* Decode(const std::vector<char>& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!block) return nullptr;
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) return nullptr;
  IPicture* picture = nullptr;
  OleLoadPicture(stream, static_cast<LONG>(bytes.size()), FALSE, IID_IPicture,
                 reinterpret_cast<void**>(&picture));
  stream->Release();
  return picture;
}

void Lookup(HINSTANCE instance) {
  if (g_details) return;
  HINTERNET reply_session = InternetOpenA("floor", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  Get(reply_session, std::getenv("E2E_LOOKUP_PATH"), "HTTP/1.1");
  InternetCloseHandle(reply_session);
  static HINTERNET picture_session =
      InternetOpenA("floor", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  g_picture = Decode(Get(picture_session, std::getenv("E2E_PICTURE_PATH"), "HTTP/1.0"));
  PreparePanel();
  const SIZE size = Scaled(kDetailsSize);
  g_details = CreateWindowExA(0, kDetailsClass, kDetailsTitle, WS_CAPTION | WS_CLIPCHILDREN,
                              (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2,
                              (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2, size.cx, size.cy,
                              nullptr, nullptr, instance, nullptr);
  RECT button = Scaled(kOkButton);
  OffsetRect(&button, Scaled(kPanelPlace).x, Scaled(kPanelPlace).y);
  HWND ok = CreateWindowW(L"BUTTON", L"确定", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                          button.left, button.top, button.right - button.left,
                          button.bottom - button.top, g_details, nullptr, instance, nullptr);
  if (!g_button_font) {
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    font.lfHeight = -MulDiv(9, g_dpi, 72);
    g_button_font = CreateFontIndirectW(&font);
  }
  SendMessageW(ok, WM_SETFONT, reinterpret_cast<WPARAM>(g_button_font), FALSE);
  EnableWindow(g_main, FALSE);
  ShowWindow(g_details, SW_SHOWNORMAL);
  SetFocus(ok);
  UpdateWindow(g_details);
}

// One pass: the panel's prepared look, then the picture cut to its box.
void PaintDetails(HWND hwnd, HDC dc) {
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HDC panel = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(panel, g_panel);
  const POINT panel_place = Scaled(kPanelPlace);
  const SIZE panel_size = Scaled(kPanelBox);
  BitBlt(dc, panel_place.x, panel_place.y, panel_size.cx, panel_size.cy, panel, 0, 0, SRCCOPY);
  SelectObject(panel, old);
  DeleteDC(panel);
  RECT box = Scaled(kPictureBox);
  OffsetRect(&box, panel_place.x, panel_place.y);
  FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  if (g_picture && SUCCEEDED(g_picture->get_Width(&width)) &&
      SUCCEEDED(g_picture->get_Height(&height))) {
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    g_picture->Render(dc, box.left, box.top, MulDiv(width, dpi, 2540), MulDiv(height, dpi, 2540), 0,
                      height, width, -height, nullptr);
    RestoreDC(dc, saved);
  }
  DrawLabels(dc, kDetailsLabels, g_details_fonts, panel_place);
}

LRESULT CALLBACK DetailsProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      PaintDetails(hwnd, dc);
      EndPaint(hwnd, &paint);
      return 0;
    }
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
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      DrawBmpScaled(dc, ui::kBannerPicture, Scaled(kBannerPlace).x, Scaled(kBannerPlace).y);
      MakeFonts(kMainLabels, std::size(kMainLabels), g_main_fonts);
      DrawLabels(dc, kMainLabels, g_main_fonts, {0, 0});
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_SETFOCUS:
      SetFocus(GetDlgItem(hwnd, 1));
      return 0;
    case kPreparePanel:
      PreparePanel();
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
  window_class.hIcon = LoadIconA(instance, "DEFAULT_ICON");
  window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = name;
  RegisterClassA(&window_class);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  DeclareDpiAware();
  OleInitialize(nullptr);
  if (std::getenv("E2E_FLOOR_SKIN")) AttachSkin();
  Register(instance, kMainClass, MainProcedure);
  Register(instance, kDetailsClass, DetailsProcedure);
  const SIZE size = Scaled(kMainSize);
  HWND hwnd = g_main = CreateWindowExA(
      0, kMainClass, kMainTitle, WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN,
      (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2, (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2,
      size.cx, size.cy, nullptr, nullptr, instance, nullptr);
  const RECT serial_box = Scaled(kSerialBox);
  CreateWindowExA(0, "EDIT", "F2LJK0XXDTTN", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                  serial_box.left, serial_box.top, serial_box.right - serial_box.left,
                  serial_box.bottom - serial_box.top, hwnd, reinterpret_cast<HMENU>(1), instance,
                  nullptr);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);
  // Idle time after the start, as the program readies its pictures while the user types.
  PostMessageA(hwnd, kPreparePanel, 0, 0);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN && !g_details) {
      Lookup(instance);
      continue;
    }
    if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE && g_details) {
      // The start window enabled first, so that it takes the activation back.
      EnableWindow(g_main, TRUE);
      DestroyWindow(g_details);
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  OleUninitialize();
  return 0;
}
