// The client objects that screen readers get from the toolkit's windows. oleacc.dll is not a known
// library of the system, so it is loaded from the system folder, at the first request, and bound
// by name; the program imports nothing from it.
#include "app/toolkit/accessibility.h"

// The annotation service's identifiers are defined here, from the SDK's header.
// clang-format off
#include <initguid.h>
#include <oleacc.h>
// clang-format on

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/toolkit/event_loop.h"
#include "app/toolkit/toolkit.h"
#include "app/toolkit/window_state.h"
#include "platform/system_library.h"
#include "platform/wide_text.h"

namespace toolkit::detail {

namespace {

// ---- oleacc.dll

using CreateStandardObject = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
using ResultFromObject = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);

struct Oleacc {
  CreateStandardObject create_standard = nullptr;
  ResultFromObject result_from_object = nullptr;
};

// Kept for the run once loaded: an object handed to a reader may be let go long after its window,
// and its standard part is code of that library.
const Oleacc& Library() {
  static const Oleacc bound = [] {
    Oleacc oleacc;
    HMODULE module = LoadSystemLibrary(L"oleacc.dll");
    if (!module) return oleacc;
    FARPROC create = GetProcAddress(module, "CreateStdAccessibleObject");
    FARPROC result = GetProcAddress(module, "LresultFromObject");
    if (!create || !result) return oleacc;
    oleacc.create_standard =
        reinterpret_cast<CreateStandardObject>(reinterpret_cast<void*>(create));
    oleacc.result_from_object = reinterpret_cast<ResultFromObject>(reinterpret_cast<void*>(result));
    return oleacc;
  }();
  return bound;
}

// ---- what a control is to a reader

// The words Simplified Chinese Windows uses for these actions of its own controls, so that ours
// sound like them; the program speaks Chinese on a system of any language.
constexpr char kPressAction[] = "按";
constexpr char kJumpAction[] = "跳转";

struct Presentation {
  LONG role = 0;  // 0: the standard object's
  bool own_name = false;
  std::wstring name;             // when own_name; empty: no name
  const char* action = nullptr;  // the default action's name; null: the standard object's
  UINT action_message = 0;       // what the action posts to the control: a press or a click
  LONG states_set = 0;
  LONG states_cleared = 0;
};

struct ReaderObject;

struct Record {
  HWND hwnd;
  HWND root;
  ReaderObject* object;  // null until a reader first asks
  bool has_spoken_name;
  std::wstring spoken_name;
  bool annotated = false;  // its name given to the system's annotation service
};

std::vector<Record>& Records() {
  static std::vector<Record> records;
  return records;
}

Record* FindRecord(HWND hwnd) {
  auto& records = Records();
  auto at = std::find_if(records.begin(), records.end(),
                         [hwnd](const Record& record) { return record.hwnd == hwnd; });
  return at == records.end() ? nullptr : &*at;
}

Record& RecordOf(HWND hwnd) {
  if (Record* record = FindRecord(hwnd)) return *record;
  return Records().emplace_back(
      Record{hwnd, GetAncestor(hwnd, GA_ROOT), nullptr, false, {}, false});
}

// Set by the program at run time (a picture by what it shows), else its design's words, else none.
bool SpokenName(HWND hwnd, const ControlDesign& design, std::wstring* name) {
  if (const Record* record = FindRecord(hwnd); record && record->has_spoken_name) {
    *name = record->spoken_name;
    return true;
  }
  if (!design.spoken_name) return false;
  *name = WideFromText(design.spoken_name);
  return true;
}

void Name(Presentation& shown, std::wstring name) {
  shown.own_name = true;
  shown.name = std::move(name);
}

// Read again at every question, so that a reader always hears what the control shows now.
Presentation PresentationOf(HWND hwnd) {
  Presentation shown;
  if (!(GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) {
    // A modal window is read as a dialog: readers read its texts when it opens, as they do for a
    // message box.
    const WindowState* window = WindowOf(hwnd);
    if (window && window->modal) shown.role = ROLE_SYSTEM_DIALOG;
    return shown;
  }
  const ControlState* control = ControlOf(hwnd);
  if (!control || !control->design) return shown;  // not yet built
  const ControlDesign& design = *control->design;
  std::wstring spoken;
  const bool has_spoken = SpokenName(hwnd, design, &spoken);
  // Labels and picture boxes never take the focus: neither a click nor Tab gives it to them.
  constexpr LONG kNeverFocused = STATE_SYSTEM_FOCUSABLE;
  switch (design.kind) {
    case ControlKind::kTransparentLabel:
      shown.states_cleared = kNeverFocused;
      if (design.on_left_button_pressed) {
        // A label that acts on a press is a button to the user; its caption may say nothing.
        shown.role = ROLE_SYSTEM_PUSHBUTTON;
        Name(shown, has_spoken ? spoken : WindowTextOf(hwnd));
        shown.action = kPressAction;
        shown.action_message = WM_LBUTTONDOWN;
      } else {
        shown.role = ROLE_SYSTEM_STATICTEXT;
        Name(shown, WindowTextOf(hwnd));
      }
      break;
    case ControlKind::kHyperlinkLabel:
      shown.role = ROLE_SYSTEM_LINK;
      Name(shown, WindowTextOf(hwnd));
      shown.action = kJumpAction;
      shown.action_message = WM_LBUTTONDOWN;
      shown.states_set = STATE_SYSTEM_LINKED | (control->visited ? STATE_SYSTEM_TRAVERSED : 0);
      shown.states_cleared = kNeverFocused;
      break;
    case ControlKind::kPictureBox:
      shown.states_cleared = kNeverFocused;
      if (GetWindow(hwnd, GW_CHILD)) {
        // It holds other controls: a grouping, which readers pass through to what it holds.
        shown.role = ROLE_SYSTEM_PANE;
        Name(shown, has_spoken ? spoken : std::wstring());
      } else {
        // Nameless when it shows nothing: a white box shows no model.
        shown.role = ROLE_SYSTEM_GRAPHIC;
        const bool shows_picture = control->picture.bitmap || control->carried;
        Name(shown, has_spoken && shows_picture ? spoken : std::wstring());
      }
      break;
    case ControlKind::kEditBox:
      if (has_spoken) Name(shown, spoken);
      break;
    case ControlKind::kButton:
      // What Windows' own proxy says of it; Wine's knows no buttons.
      shown.role = ROLE_SYSTEM_PUSHBUTTON;
      shown.action = kPressAction;
      shown.action_message = BM_CLICK;
      break;
  }
  return shown;
}

// A control acts only where a press could reach it.
bool CanAct(HWND hwnd) {
  return IsWindowVisible(hwnd) && IsWindowEnabled(hwnd) &&
         IsWindowEnabled(GetAncestor(hwnd, GA_ROOT));
}

bool IsSelf(const VARIANT& child) {
  return child.vt == VT_EMPTY || (child.vt == VT_I4 && child.lVal == CHILDID_SELF);
}

HRESULT ReturnText(const std::wstring& text, BSTR* out) {
  if (text.empty()) return S_FALSE;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

// ---- the object

// Readers call from other processes through COM, which delivers each call on the GUI thread in its
// message loop; so the window is looked at afresh in every call. Once the window is gone the object
// answers only with errors.
struct ReaderObject final : IAccessible, IOleWindow, IEnumVARIANT {
  LONG references = 1;
  HWND hwnd;
  IAccessible* standard;  // the system's object for the same window
  IEnumVARIANT* inside;   // its list of the windows inside, where it has one

  ReaderObject(HWND window, IAccessible* standard_object)
      : hwnd(window), standard(standard_object), inside(nullptr) {
    if (FAILED(standard->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&inside))))
      inside = nullptr;
  }
  ReaderObject(const ReaderObject&) = delete;
  ReaderObject& operator=(const ReaderObject&) = delete;

  void LetGo() {
    if (IEnumVARIANT* held = std::exchange(inside, nullptr)) held->Release();
    if (IAccessible* held = std::exchange(standard, nullptr)) held->Release();
  }

  void Disconnect() {
    hwnd = nullptr;
    LetGo();
    // Readers' proxies let go of it, so it does not live on with nothing behind it.
    CoDisconnectObject(static_cast<IAccessible*>(this), 0);
  }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == __uuidof(IAccessible)) {
      *out = static_cast<IAccessible*>(this);
    } else if (iid == IID_IOleWindow) {
      *out = static_cast<IOleWindow*>(this);
    } else if (iid == IID_IEnumVARIANT && inside) {
      *out = static_cast<IEnumVARIANT*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references);
    if (left == 0) {
      LetGo();
      delete this;
    }
    return left;
  }

  // IDispatch: the standard object's type information, invoked on this object, so that a reader
  // that calls by name hears the same as one that calls directly.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    if (!standard) return E_FAIL;
    return standard->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (!standard) return E_FAIL;
    return standard->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override {
    if (!names || !ids) return E_POINTER;
    if (!standard) return E_FAIL;
    return standard->GetIDsOfNames(iid, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID /*iid*/, LCID locale, WORD flags,
                                   DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argument_error) override {
    if (!standard) return E_FAIL;
    ITypeInfo* info = nullptr;
    const HRESULT got = standard->GetTypeInfo(0, locale, &info);
    if (FAILED(got) || !info) return FAILED(got) ? got : E_NOTIMPL;
    const HRESULT invoked = info->Invoke(static_cast<IAccessible*>(this), id, flags, parameters,
                                         result, exception, argument_error);
    info->Release();
    return invoked;
  }

  // IAccessible: what the control is
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!role) return E_POINTER;
    VariantInit(role);
    if (!standard) return E_FAIL;
    const Presentation shown = IsSelf(child) ? PresentationOf(hwnd) : Presentation{};
    if (!shown.role) return standard->get_accRole(child, role);
    role->vt = VT_I4;
    role->lVal = shown.role;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (!name) return E_POINTER;
    *name = nullptr;
    if (!standard) return E_FAIL;
    const Presentation shown = IsSelf(child) ? PresentationOf(hwnd) : Presentation{};
    if (!shown.own_name) return standard->get_accName(child, name);
    return ReturnText(shown.name, name);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    if (!state) return E_POINTER;
    VariantInit(state);
    if (!standard) return E_FAIL;
    const HRESULT got = standard->get_accState(child, state);
    if (FAILED(got) || !IsSelf(child) || state->vt != VT_I4) return got;
    const Presentation shown = PresentationOf(hwnd);
    state->lVal = (state->lVal | shown.states_set) & ~shown.states_cleared;
    return got;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    if (!action) return E_POINTER;
    *action = nullptr;
    if (!standard) return E_FAIL;
    const Presentation shown = IsSelf(child) ? PresentationOf(hwnd) : Presentation{};
    if (!shown.action) return standard->get_accDefaultAction(child, action);
    return ReturnText(WideFromText(shown.action), action);
  }
  // Posted, not done here: the reader's call returns before the query's window opens (a modal
  // loop), as it returns at once for a button of the system.
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    if (!standard) return E_FAIL;
    const Presentation shown = IsSelf(child) ? PresentationOf(hwnd) : Presentation{};
    if (!shown.action) return standard->accDoDefaultAction(child);
    if (!CanAct(hwnd)) return E_FAIL;
    RECT client;
    GetClientRect(hwnd, &client);
    const LPARAM centre = MAKELPARAM(client.right / 2, client.bottom / 2);
    const bool press = shown.action_message == WM_LBUTTONDOWN;
    return PostMessageW(hwnd, shown.action_message, press ? MK_LBUTTON : 0, press ? centre : 0)
               ? S_OK
               : E_FAIL;
  }

  // IAccessible: the rest is the standard object's
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    return standard ? standard->get_accParent(parent) : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return standard ? standard->get_accChildCount(count) : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    return standard ? standard->get_accChild(child, object) : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    return standard ? standard->get_accValue(child, value) : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    if (!description) return E_POINTER;
    *description = nullptr;
    return standard ? standard->get_accDescription(child, description) : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    if (!help) return E_POINTER;
    *help = nullptr;
    return standard ? standard->get_accHelp(child, help) : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    if (!file || !topic) return E_POINTER;
    *file = nullptr;
    *topic = 0;
    return standard ? standard->get_accHelpTopic(file, child, topic) : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    if (!shortcut) return E_POINTER;
    *shortcut = nullptr;
    return standard ? standard->get_accKeyboardShortcut(child, shortcut) : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (!focus) return E_POINTER;
    VariantInit(focus);
    return standard ? standard->get_accFocus(focus) : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (!selection) return E_POINTER;
    VariantInit(selection);
    return standard ? standard->get_accSelection(selection) : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    return standard ? standard->accSelect(flags, child) : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    if (!left || !top || !width || !height) return E_POINTER;
    *left = *top = *width = *height = 0;
    return standard ? standard->accLocation(left, top, width, height, child) : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    if (!end) return E_POINTER;
    VariantInit(end);
    return standard ? standard->accNavigate(direction, start, end) : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
    if (!child) return E_POINTER;
    VariantInit(child);
    return standard ? standard->accHitTest(x, y, child) : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return standard ? standard->put_accName(child, name) : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return standard ? standard->put_accValue(child, value) : E_FAIL;
  }

  // IOleWindow: how a reader learns the window behind the object.
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    if (!window) return E_POINTER;
    *window = hwnd;
    return hwnd ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IEnumVARIANT: the windows inside, as the standard object lists them; AccessibleChildren walks
  // this list.
  HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* items, ULONG* fetched) override {
    if (!items || (count > 1 && !fetched)) return E_POINTER;
    if (fetched) *fetched = 0;
    return inside ? inside->Next(count, items, fetched) : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    return inside ? inside->Skip(count) : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE Reset() override { return inside ? inside->Reset() : E_FAIL; }
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** copy) override {
    if (!copy) return E_POINTER;
    *copy = nullptr;
    return inside ? inside->Clone(copy) : E_FAIL;
  }
};

// ---- the system's annotation of its own controls

// The serial box is the system's edit control, which readers may reach without asking it
// (UI Automation's own support for edit controls): its name goes to the system's annotation
// service, which every way of reading it consults. Made at the first reader's question, in
// oleacc.dll from the system folder; where it cannot be made (Wine has only a stub), the box's own
// answer above still gives the name to Active Accessibility.
IAccPropServices*& AnnotationService() {
  static IAccPropServices* service = nullptr;
  return service;
}

IAccPropServices* Annotations() {
  static bool tried = false;
  if (!tried) {
    tried = true;
    IAccPropServices* made = nullptr;
    if (Library().create_standard &&
        SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IAccPropServices, reinterpret_cast<void**>(&made)))) {
      AnnotationService() = made;
    }
  }
  return AnnotationService();
}

void Annotate(HWND hwnd) {
  if (!(GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) return;
  const ControlState* control = ControlOf(hwnd);
  if (!control || !control->design || control->design->kind != ControlKind::kEditBox) return;
  std::wstring name;
  if (!SpokenName(hwnd, *control->design, &name)) return;
  Record& record = RecordOf(hwnd);
  if (record.annotated) return;
  record.annotated = true;
  if (IAccPropServices* service = Annotations()) {
    service->SetHwndPropStr(hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME,
                            name.c_str());
  }
}

void ClearAnnotation(HWND hwnd) {
  if (IAccPropServices* service = AnnotationService()) {
    const MSAAPROPID name = PROPID_ACC_NAME;
    service->ClearHwndProps(hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &name, 1);
  }
}

// ---- the system's push button

constexpr wchar_t kButtonProcedure[] = L"ToolkitButtonProcedure";

LRESULT CALLBACK ButtonProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  const auto own = reinterpret_cast<WNDPROC>(GetPropW(hwnd, kButtonProcedure));
  LRESULT result = 0;
  if (AnswerReader(hwnd, message, wparam, lparam, &result)) return result;
  if (message == WM_NCDESTROY) RemovePropW(hwnd, kButtonProcedure);
  return CallWindowProcW(own, hwnd, message, wparam, lparam);
}

}  // namespace

bool AnswerReader(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  if (message != WM_GETOBJECT) return false;
  // Every reader asks before it reads, whichever object it asks for.
  Annotate(hwnd);
  // The object ID is a 32-bit value, whatever the width of LPARAM.
  if (static_cast<LONG>(static_cast<DWORD>(lparam)) != OBJID_CLIENT) return false;
  const Oleacc& oleacc = Library();
  if (!oleacc.create_standard) return false;
  Record& record = RecordOf(hwnd);
  if (!record.object) {
    IAccessible* standard = nullptr;
    if (FAILED(oleacc.create_standard(hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                                      reinterpret_cast<void**>(&standard))) ||
        !standard) {
      return false;
    }
    record.object = new ReaderObject(hwnd, standard);
  }
  const LRESULT answer = oleacc.result_from_object(__uuidof(IAccessible), wparam,
                                                   static_cast<IAccessible*>(record.object));
  if (FAILED(static_cast<HRESULT>(answer))) return false;
  *result = answer;
  return true;
}

void LetButtonAnswerReaders(HWND button) {
  const LONG_PTR own = GetWindowLongPtrW(button, GWLP_WNDPROC);
  if (!own || !SetPropW(button, kButtonProcedure, reinterpret_cast<HANDLE>(own))) return;
  SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ButtonProcedure));
}

void TellReaders(HWND control, DWORD event) {
  // Visible only when its window is too.
  if (IsWindowVisible(control)) {
    NotifyWinEvent(event, control, OBJID_CLIENT, CHILDID_SELF);
  }
}

void ForgetReaderObjects(HWND top_level) {
  auto& records = Records();
  // Taken out first: cutting an object off may run messages that ask for a record again.
  std::vector<Record> gone;
  for (auto at = records.begin(); at != records.end();) {
    if (at->root == top_level || at->hwnd == top_level) {
      gone.push_back(std::move(*at));
      at = records.erase(at);
    } else {
      ++at;
    }
  }
  for (Record& record : gone) {
    if (record.annotated) ClearAnnotation(record.hwnd);
    if (!record.object) continue;
    record.object->Disconnect();
    record.object->Release();
  }
}

void ReleaseReaderServices() {
  if (IAccPropServices* service = std::exchange(AnnotationService(), nullptr)) service->Release();
}

}  // namespace toolkit::detail

namespace toolkit {

void SetSpokenName(const WindowDesign& window, int control_id, const Text& name) {
  const HWND control = ControlHandle(window, control_id);
  if (!control) return;
  detail::Record& record = detail::RecordOf(control);
  record.has_spoken_name = true;
  record.spoken_name = WideFromText(name);
  detail::TellReaders(control, EVENT_OBJECT_NAMECHANGE);
}

}  // namespace toolkit
