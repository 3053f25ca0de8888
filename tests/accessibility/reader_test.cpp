// The program's windows as a screen reader finds them: from another process, through Active
// Accessibility. Each window is read from its client object down, through AccessibleChildren to the
// windows inside and then to the client object of each, as readers walk a window; the controls that
// act are acted on through accDoDefaultAction. run_reader.sh starts the sample service and makes a
// recorder the handler of web addresses.
//
//   E2E_PROGRAM       the program (a Unix path); E2E_PROGRAM_WITHOUT_OLEACC a copy of it that
//                     cannot load oleacc.dll
//   E2E_SERVICE_LOG   the service's request log
//   E2E_LINK_LOG      the addresses the recorder was asked to open, one a line
//   E2E_FATAL_PROBE   a program that ends through the fatal box; E2E_FATAL_MARKER its marker file
#include <gtest/gtest.h>
#include <ole2.h>
#include <oleacc.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/driver.h"
#include "tests/e2e/program_windows.h"

namespace e2e {
namespace {

// ---- reading as a reader reads

struct Reading {
  bool read = false;  // the object answered at all
  LONG role = 0;
  std::string name;  // code page 936
  LONG state = 0;
  std::string action;
};

VARIANT Self() {
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  return self;
}

std::string Taken(BSTR text) {
  const std::string gbk = text ? Gbk(text) : "";
  SysFreeString(text);
  return gbk;
}

Reading Read(IAccessible* object) {
  Reading reading;
  VARIANT value;
  VariantInit(&value);
  reading.read = SUCCEEDED(object->get_accRole(Self(), &value)) && value.vt == VT_I4;
  if (reading.read) reading.role = value.lVal;
  VariantClear(&value);
  if (SUCCEEDED(object->get_accState(Self(), &value)) && value.vt == VT_I4) {
    reading.state = value.lVal;
  }
  VariantClear(&value);
  BSTR text = nullptr;
  if (SUCCEEDED(object->get_accName(Self(), &text))) reading.name = Taken(text);
  text = nullptr;
  if (SUCCEEDED(object->get_accDefaultAction(Self(), &text))) reading.action = Taken(text);
  return reading;
}

IAccessible* ClientObject(HWND hwnd) {
  IAccessible* object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                        reinterpret_cast<void**>(&object)))) {
    return nullptr;
  }
  return object;
}

Reading ReadClient(HWND hwnd) {
  IAccessible* object = ClientObject(hwnd);
  if (!object) return {};
  const Reading reading = Read(object);
  object->Release();
  return reading;
}

struct Reached {
  HWND hwnd;
  Reading reading;
};

// The windows inside, each as its client object reads, found by walking down from `client`.
void Walk(IAccessible* client, std::vector<Reached>& reached, int depth = 0) {
  LONG count = 0;
  if (FAILED(client->get_accChildCount(&count)) || count <= 0 || depth > 8) return;
  std::vector<VARIANT> children(static_cast<std::size_t>(count));
  LONG got = 0;
  if (FAILED(AccessibleChildren(client, 0, count, children.data(), &got))) return;
  for (LONG i = 0; i < got; ++i) {
    VARIANT& child = children[static_cast<std::size_t>(i)];
    HWND hwnd = nullptr;
    IAccessible* window_object = nullptr;
    if (child.vt == VT_DISPATCH && child.pdispVal &&
        SUCCEEDED(child.pdispVal->QueryInterface(IID_IAccessible,
                                                 reinterpret_cast<void**>(&window_object)))) {
      WindowFromAccessibleObject(window_object, &hwnd);
      window_object->Release();
    }
    VariantClear(&child);
    IAccessible* inside = hwnd ? ClientObject(hwnd) : nullptr;
    if (!inside) continue;
    reached.push_back({hwnd, Read(inside)});
    Walk(inside, reached, depth + 1);
    inside->Release();
  }
}

std::vector<Reached> WalkWindow(HWND window) {
  std::vector<Reached> reached;
  if (IAccessible* client = ClientObject(window)) {
    Walk(client, reached);
    client->Release();
  }
  return reached;
}

HRESULT DoDefaultAction(HWND hwnd) {
  IAccessible* object = ClientObject(hwnd);
  if (!object) return E_FAIL;
  const HRESULT done = object->accDoDefaultAction(Self());
  object->Release();
  return done;
}

// ---- what each control must say

struct Expected {
  const char* what;
  int id;
  LONG role;
  std::string name;
  std::string action;  // empty: none
  bool focusable;
};

BOOL CALLBACK CountShown(HWND hwnd, LPARAM count) {
  if (IsWindowVisible(hwnd)) ++*reinterpret_cast<int*>(count);
  return TRUE;
}

// Every control shown in the window is reached by the walk and reads as expected.
void ExpectReadAs(HWND window, const std::vector<Expected>& controls) {
  const std::vector<Reached> reached = WalkWindow(window);
  int shown = 0;
  EnumChildWindows(window, CountShown, reinterpret_cast<LPARAM>(&shown));
  EXPECT_EQ(static_cast<int>(reached.size()), shown) << "controls a reader reaches";
  for (const Expected& control : controls) {
    SCOPED_TRACE(control.what);
    const HWND hwnd = Control(window, control.id);
    ASSERT_NE(hwnd, nullptr);
    const Reached* found = nullptr;
    for (const Reached& candidate : reached) {
      if (candidate.hwnd == hwnd) found = &candidate;
    }
    ASSERT_NE(found, nullptr) << "not reached from the window";
    const Reading& reading = found->reading;
    ASSERT_TRUE(reading.read);
    EXPECT_EQ(reading.role, control.role);
    EXPECT_EQ(reading.name, control.name);
    EXPECT_EQ(reading.action, control.action);
    EXPECT_EQ((reading.state & STATE_SYSTEM_FOCUSABLE) != 0, control.focusable)
        << std::hex << reading.state;
    EXPECT_FALSE(reading.state & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE))
        << std::hex << reading.state;
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

std::string FileOf(const char* variable) { return WindowsPath(Environment(variable)); }

int Count(const std::string& text, const std::string& what) {
  int count = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

int LookupsOf(const std::string& serial) {
  return Count(ReadFile(FileOf("E2E_SERVICE_LOG")),
               "\"GET /xuliehao/index.php?action=search&sn=" + serial + " HTTP/1.1\"");
}

const std::string kHint = "请在上面输入您的序列号 [设置 > 通用 > 关于本机]";
const std::string kErrorMessage =
    "\r\n请输入正确的序列号\r\n\r\n查询方式：设置 --> 通用 --> 关于本机\r\n\r\n更多请查阅：" +
    kMakerUrl;
constexpr char kSerialAtStart[] = "F2LJK0XXDTTN";  // a full lookup of the sample service
constexpr char kUnknownSerial[] = "000000000000";

// ---- the program, started anew for every test

class Program : public ::testing::Test {
 protected:
  void SetUp() override { Open("E2E_PROGRAM"); }
  void TearDown() override {
    Stop(program_);
    WaitForNoWindow(kMainTitle.c_str(), 5000);
  }

  void Open(const char* variable) {
    const std::string executable = WindowsPath(Environment(variable));
    program_ = Start(executable);
    ASSERT_NE(program_.handle, nullptr) << "cannot start " << executable;
    main_ = WaitForProgramWindow(program_, kMainTitle.c_str());
    ASSERT_NE(main_, nullptr) << WhyNoWindow(program_);
    serial_box_ = Control(main_, main_window::序列号);
    ASSERT_NE(serial_box_, nullptr);
    ASSERT_TRUE(BringToFront(main_));
  }

  void TypeSerial(const std::string& serial) {
    ASSERT_TRUE(ReplaceBoxText(main_, serial_box_, serial));
  }

  Process program_;
  HWND main_ = nullptr;
  HWND serial_box_ = nullptr;
};

using MainWindow = Program;

TEST_F(MainWindow, EveryControlSaysWhatItIsAndWhatItShows) {
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(main_) == serial_box_; }, 3000));
  ExpectReadAs(
      main_,
      {
          {"透明标签2", main_window::透明标签2, ROLE_SYSTEM_STATICTEXT, "正版/稳定/声誉/保障", "",
           false},
          {"透明标签3", main_window::透明标签3, ROLE_SYSTEM_STATICTEXT, kHint, "", false},
          {"透明标签1", main_window::透明标签1, ROLE_SYSTEM_PUSHBUTTON, "查询", "按", false},
          {"序列号", main_window::序列号, ROLE_SYSTEM_TEXT, "序列号", "", true},
          {"图片框1", main_window::图片框1, ROLE_SYSTEM_PANE, "", "", false},
          {"超级链接框1", main_window::超级链接框1, ROLE_SYSTEM_LINK, kMakerUrl, "跳转", false},
      });
  EXPECT_TRUE(ReadClient(serial_box_).state & STATE_SYSTEM_FOCUSED);
  const Reading link = ReadClient(Control(main_, main_window::超级链接框1));
  EXPECT_TRUE(link.state & STATE_SYSTEM_LINKED) << std::hex << link.state;
  EXPECT_FALSE(link.state & STATE_SYSTEM_TRAVERSED) << std::hex << link.state;
  // The start window is the program's own, not a dialog.
  EXPECT_NE(ReadClient(main_).role, ROLE_SYSTEM_DIALOG);
}

// The call returns before the lookup's window opens; the lookup is the one a press runs. While that
// window is open the main window takes no press, and no action either.
TEST_F(MainWindow, QueryAreaDefaultActionRunsTheLookupOfTheSerialInTheBox) {
  const HWND query_area = Control(main_, main_window::透明标签1);
  const int before = LookupsOf(kSerialAtStart);
  ASSERT_EQ(DoDefaultAction(query_area), S_OK);
  const HWND details = WaitForWindow(kDetailsTitle.c_str());
  ASSERT_NE(details, nullptr) << "no details window after the default action";
  EXPECT_EQ(LookupsOf(kSerialAtStart), before + 1);
  EXPECT_EQ(Text(Control(details, details_window::序列号)),
            std::string("序列号：") + kSerialAtStart);

  EXPECT_FALSE(SUCCEEDED(DoDefaultAction(query_area)));
  EXPECT_FALSE(SUCCEEDED(DoDefaultAction(Control(main_, main_window::超级链接框1))));
  ASSERT_TRUE(BringToFront(details));
  Tap(VK_ESCAPE);
  EXPECT_TRUE(WaitForNoWindow(kDetailsTitle.c_str()));
  EXPECT_EQ(LookupsOf(kSerialAtStart), before + 1);
}

TEST_F(MainWindow, LinkDefaultActionOpensItsAddressAndLeavesItVisited) {
  const HWND link = Control(main_, main_window::超级链接框1);
  const std::string log = FileOf("E2E_LINK_LOG");
  const int before = Count(ReadFile(log), "http://" + kMakerUrl + "\n");
  ASSERT_EQ(DoDefaultAction(link), S_OK);
  EXPECT_TRUE(WaitUntil([&] {
    return Count(ReadFile(log), "http://" + kMakerUrl + "\n") > before;
  })) << "the system was not asked to open http://"
      << kMakerUrl << ": " << ReadFile(log);
  EXPECT_TRUE(WaitUntil([&] { return ReadClient(link).state & STATE_SYSTEM_TRAVERSED; }, 3000));
}

// Readers read a dialog's texts when it opens, as they do for a message box.
TEST_F(MainWindow, DetailsWindowReadsAsADialogWithEveryRowAndThePictureNamedByItsModel) {
  ASSERT_EQ(DoDefaultAction(Control(main_, main_window::透明标签1)), S_OK);
  const HWND details = WaitForWindow(kDetailsTitle.c_str());
  ASSERT_NE(details, nullptr);
  const HWND button = Control(details, details_window::按钮1);
  ASSERT_TRUE(BringToFront(details));
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(details) == button; }, 3000));
  const Reading window = ReadClient(details);
  EXPECT_EQ(window.role, ROLE_SYSTEM_DIALOG);
  EXPECT_EQ(window.name, kDetailsTitle);
  auto row = [](const char* what, int id, std::string text) {
    return Expected{what, id, ROLE_SYSTEM_STATICTEXT, std::move(text), "", false};
  };
  using namespace details_window;
  ExpectReadAs(details, {
                            {"iphone", iphone, ROLE_SYSTEM_GRAPHIC, "iPhone 5", "", false},
                            {"按钮1", 按钮1, ROLE_SYSTEM_PUSHBUTTON, "确定", "按", true},
                            row("生产日期1", 生产日期1, "本信息仅供参考，详细以官方参数为主"),
                            row("生产日期", 生产日期, "生产日期：2012-09-17 - 2012-09-23"),
                            row("生产地", 生产地, "设备产地：中国"),
                            row("硬件保修", 硬件保修, "硬件保修：未过期（298 days）"),
                            row("电话支持", 电话支持, "电话支持：已过期"),
                            row("激活状态", 激活状态, "激活状态：已激活"),
                            row("颜色", 颜色, "外观颜色：黑色"),
                            row("容量", 容量, "设备容量：16GB"),
                            row("名称", 名称, "设备名称：iPhone 5"),
                            row("序列号", 序列号, std::string("序列号：") + kSerialAtStart),
                            row("设名", 设名, "设备名称：iPhone 5"),
                            {"图片框1", 图片框1, ROLE_SYSTEM_PANE, "", "", false},
                        });
  EXPECT_TRUE(ReadClient(button).state & STATE_SYSTEM_FOCUSED);
  // The button's default action is its click: the window closes.
  ASSERT_EQ(DoDefaultAction(button), S_OK);
  EXPECT_TRUE(WaitForNoWindow(kDetailsTitle.c_str()));
  EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(main_) != FALSE; }));
}

TEST_F(MainWindow, ErrorWindowReadsAsADialogWithItsMessageAndItsButton) {
  TypeSerial(kUnknownSerial);
  Tap(VK_RETURN);
  const HWND error = WaitForWindow(kErrorTitle.c_str());
  ASSERT_NE(error, nullptr);
  const Reading window = ReadClient(error);
  EXPECT_EQ(window.role, ROLE_SYSTEM_DIALOG);
  EXPECT_EQ(window.name, kErrorTitle);
  ExpectReadAs(
      error,
      {
          {"按钮1", error_window::按钮1, ROLE_SYSTEM_PUSHBUTTON, "确定", "按", true},
          {"透明标签1", error_window::透明标签1, ROLE_SYSTEM_STATICTEXT, kErrorMessage, "", false},
      });
  ASSERT_EQ(DoDefaultAction(Control(error, error_window::按钮1)), S_OK);
  EXPECT_TRUE(WaitForNoWindow(kErrorTitle.c_str()));
  EXPECT_EQ(Text(serial_box_), kUnknownSerial);
}

// ---- what readers are told: WinEvents, from a hook in this process, out of the program's context

struct Told {
  DWORD event;
  HWND hwnd;
  LONG object;
  LONG child;
};

std::vector<Told>& Events() {
  static std::vector<Told> events;
  return events;
}

void CALLBACK RecordEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD,
                          DWORD) {
  Events().push_back({event, hwnd, object, child});
}

// Out-of-context events come as messages to this thread: it pumps while it waits.
bool PumpUntil(const std::function<bool()>& condition, DWORD timeout_ms = 10000) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    if (condition()) return true;
    if (GetTickCount() - start >= timeout_ms) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

// Where the event is in the record from `from` on; -1 when it is not.
int Find(std::size_t from, DWORD event, HWND hwnd, LONG object) {
  const std::vector<Told>& events = Events();
  for (std::size_t i = from; i < events.size(); ++i) {
    if (events[i].event == event && events[i].hwnd == hwnd && events[i].object == object &&
        events[i].child == CHILDID_SELF) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

class Hooked : public Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    Events().clear();
    hook_ = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, RecordEvent, program_.id, 0,
                            WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook_, nullptr);
  }
  void TearDown() override {
    if (hook_) UnhookWinEvent(hook_);
    Program::TearDown();
  }

  // Told of `event` for `hwnd` and `object`, from the record's `from` on.
  int Awaited(std::size_t from, DWORD event, HWND hwnd, LONG object) {
    int at = -1;
    PumpUntil([&] { return (at = Find(from, event, hwnd, object)) >= 0; });
    return at;
  }

  HWINEVENTHOOK hook_ = nullptr;
};

using ReadersAreTold = Hooked;

// A lookup opens a dialog filled before it shows (no name changes then), its button takes the
// focus; a text changed while it is shown is a name change; closing ends the dialog and the focus
// returns to the serial box.
TEST_F(ReadersAreTold, OfTheDialogsALookupOpensAndCloses) {
  const struct {
    const char* serial;
    const std::string& title;
    int button;
    int label;
  } lookups[] = {
      {kSerialAtStart, kDetailsTitle, details_window::按钮1, details_window::生产地},
      {kUnknownSerial, kErrorTitle, error_window::按钮1, error_window::透明标签1},
  };
  for (const auto& lookup : lookups) {
    SCOPED_TRACE(lookup.title);
    TypeSerial(lookup.serial);
    const std::size_t from = Events().size();
    Tap(VK_RETURN);
    const HWND dialog = WaitForWindow(lookup.title.c_str());
    ASSERT_NE(dialog, nullptr);
    const int start = Awaited(from, EVENT_SYSTEM_DIALOGSTART, dialog, OBJID_WINDOW);
    EXPECT_GE(start, 0) << "no dialog start";
    const HWND button = Control(dialog, lookup.button);
    EXPECT_GE(Awaited(from, EVENT_OBJECT_FOCUS, button, OBJID_CLIENT), 0) << "no focus on 确定";
    const HWND label = Control(dialog, lookup.label);
    EXPECT_LT(Find(from, EVENT_OBJECT_NAMECHANGE, label, OBJID_CLIENT), 0)
        << "a text set before the window showed";

    const std::size_t shown = Events().size();
    SendMessageW(label, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"changed"));
    EXPECT_GE(Awaited(shown, EVENT_OBJECT_NAMECHANGE, label, OBJID_CLIENT), 0) << "no name change";

    ASSERT_TRUE(BringToFront(dialog));
    Tap(VK_ESCAPE);
    ASSERT_TRUE(WaitForNoWindow(lookup.title.c_str()));
    EXPECT_GE(Awaited(shown, EVENT_SYSTEM_DIALOGEND, dialog, OBJID_WINDOW), 0) << "no dialog end";
    EXPECT_GE(Awaited(shown, EVENT_OBJECT_FOCUS, serial_box_, OBJID_CLIENT), 0)
        << "no focus back on the serial box";
  }
}

TEST_F(ReadersAreTold, ThatTheLinkIsVisitedOnceItsPressed) {
  const HWND link = Control(main_, main_window::超级链接框1);
  const RECT place = ScreenRect(link);
  Click({(place.left + place.right) / 2, (place.top + place.bottom) / 2});
  EXPECT_GE(Awaited(0, EVENT_OBJECT_STATECHANGE, link, OBJID_CLIENT), 0);
  EXPECT_TRUE(ReadClient(link).state & STATE_SYSTEM_TRAVERSED);
}

// The model picture is named only while it shows a model: a failed download leaves it white.
TEST_F(MainWindow, ModelPictureThatShowsNothingHasNoName) {
  TypeSerial("E2EHTMLPICTURE");
  Tap(VK_RETURN);
  const HWND details = WaitForWindow(kDetailsTitle.c_str());
  ASSERT_NE(details, nullptr);
  const Reading picture = ReadClient(Control(details, details_window::iphone));
  EXPECT_EQ(picture.role, ROLE_SYSTEM_GRAPHIC);
  EXPECT_EQ(picture.name, "");
  ASSERT_TRUE(BringToFront(details));
  Tap(VK_ESCAPE);
  EXPECT_TRUE(WaitForNoWindow(kDetailsTitle.c_str()));
}

// Where oleacc.dll cannot be loaded the program works as it did before it served readers, and its
// controls read as the system's standard objects make them out. E2E_PROGRAM_WITHOUT_OLEACC: a copy
// of the program that the prefix denies oleacc.dll.
class WithoutOleacc : public Program {
 protected:
  void SetUp() override { Open("E2E_PROGRAM_WITHOUT_OLEACC"); }
};

TEST_F(WithoutOleacc, ProgramRunsItsQueryAndReadsAsBefore) {
  const Reading query_area = ReadClient(Control(main_, main_window::透明标签1));
  ASSERT_TRUE(query_area.read);
  EXPECT_EQ(query_area.role, ROLE_SYSTEM_CLIENT);
  EXPECT_EQ(query_area.name, "");
  // Enter goes to the serial box only once it has the focus; under load that can take a moment.
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(main_) == serial_box_; }, 3000));
  Tap(VK_RETURN);
  const HWND details = WaitForWindow(kDetailsTitle.c_str());
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(Text(Control(details, details_window::名称)), "设备名称：iPhone 5");
  ASSERT_TRUE(BringToFront(details));
  Tap(VK_ESCAPE);
  EXPECT_TRUE(WaitForNoWindow(kDetailsTitle.c_str()));
}

// The fatal box is the system's message box, read through the system's own objects. Where they
// know no dialogs (Wine's read even its OK button as a bare client area) there is nothing to hold
// it to.
TEST(FatalBox, ReadsAsADialog) {
  const std::string marker = FileOf("E2E_FATAL_MARKER");
  std::wstring command = L"\"" + Wide(WindowsPath(Environment("E2E_FATAL_PROBE"))) + L"\" \"" +
                         Wide(marker) + L"\" alloc";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process));
  HWND box = nullptr;
  WaitUntil([&] { return (box = FindWindowW(L"#32770", L"错误")) != nullptr; }, 20000);
  Reading dialog, ok;
  if (box) {
    dialog = ReadClient(box);
    ok = ReadClient(GetDlgItem(box, IDOK));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  }
  WaitForSingleObject(process.hProcess, 30000);
  TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  ASSERT_NE(box, nullptr) << "no fatal box";
  ASSERT_TRUE(dialog.read);
  if (dialog.role == ROLE_SYSTEM_CLIENT && ok.role == ROLE_SYSTEM_CLIENT) {
    GTEST_SKIP() << "this system's standard objects know neither dialogs nor buttons";
  }
  EXPECT_EQ(dialog.role, ROLE_SYSTEM_DIALOG);
  EXPECT_EQ(dialog.name, "错误");
}

}  // namespace
}  // namespace e2e
