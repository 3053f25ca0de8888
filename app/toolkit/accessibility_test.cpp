// The objects the toolkit hands to screen readers, asked in process as a reader asks through
// WM_GETOBJECT: they follow what the control shows now; whatever a reader throws at them (null
// out-pointers, child IDs that name nothing) gets an error, never a crash; an action is posted, not
// done inside the call; a closed window's objects answer only with errors and are freed when their
// last reader lets go.
#include <gtest/gtest.h>
#include <ole2.h>
#include <oleacc.h>

#include <string>

#include "app/toolkit/event_loop.h"
#include "app/toolkit/test_pictures.h"
#include "app/toolkit/toolkit.h"

namespace toolkit {
namespace {

int presses = 0;
void CountPress(int, int, int) { ++presses; }

constexpr ControlDesign kControls[] = {
    {.kind = ControlKind::kTransparentLabel,
     .name = "查询区",
     .place = {10, 10},
     .size = {40, 20},
     .caption = "",
     .on_left_button_pressed = CountPress,
     .spoken_name = "查询"},
    {.kind = ControlKind::kTransparentLabel,
     .name = "标签",
     .place = {10, 40},
     .size = {80, 20},
     .caption = "文字"},
    {.kind = ControlKind::kPictureBox, .name = "图", .place = {100, 10}, .size = {40, 40}},
};
constexpr int kQueryArea = ControlId(kControls, "查询区");
constexpr int kLabel = ControlId(kControls, "标签");
constexpr int kPicture = ControlId(kControls, "图");

constexpr WindowDesign kWindow{.name = "ReadWindow",
                               .title = "读",
                               .outer_size = {200, 100},
                               .title_bar = TitleBar::kCloseBoxAndSystemMenu,
                               .background = kWhite,
                               .background_picture = nullptr,
                               .esc_closes = true,
                               .controls = kControls};

void Drain() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// The object a reader gets; null where the window does not answer.
IAccessible* ObjectOf(HWND hwnd) {
  const LRESULT answer =
      SendMessageW(hwnd, WM_GETOBJECT, 0, static_cast<LPARAM>(static_cast<DWORD>(OBJID_CLIENT)));
  IAccessible* object = nullptr;
  if (answer <= 0 ||
      FAILED(ObjectFromLresult(answer, IID_IAccessible, 0, reinterpret_cast<void**>(&object)))) {
    return nullptr;
  }
  return object;
}

VARIANT Child(LONG id) {
  VARIANT child;
  VariantInit(&child);
  child.vt = VT_I4;
  child.lVal = id;
  return child;
}

std::wstring NameOf(IAccessible* object) {
  BSTR name = nullptr;
  object->get_accName(Child(CHILDID_SELF), &name);
  std::wstring text = name ? name : L"";
  SysFreeString(name);
  return text;
}

class ReaderObjects : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    ASSERT_TRUE(PrepareToolkit(GetModuleHandleW(nullptr), "DEFAULT_ICON"));
  }
  static void TearDownTestSuite() { OleUninitialize(); }
  void SetUp() override {
    presses = 0;
    ASSERT_TRUE(OpenWindow(kWindow, false));
  }
  void TearDown() override {
    if (HWND hwnd = WindowHandle(kWindow)) DestroyWindow(hwnd);
    Drain();
  }
  HWND Handle(int id) { return ControlHandle(kWindow, id); }
};

TEST_F(ReaderObjects, FollowWhatTheControlShowsNow) {
  IAccessible* label = ObjectOf(Handle(kLabel));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(NameOf(label), L"文字");
  SetText(kWindow, kLabel, Text("新的"));
  EXPECT_EQ(NameOf(label), L"新的");
  label->Release();

  IAccessible* picture = ObjectOf(Handle(kPicture));
  ASSERT_NE(picture, nullptr);
  SetSpokenName(kWindow, kPicture, Text("iPhone 5"));
  EXPECT_EQ(NameOf(picture), L"") << "a box without a picture shows no model";
  SetPicture(kWindow, kPicture, testing::SolidBmp(4, 4, RGB(255, 0, 0)));
  EXPECT_EQ(NameOf(picture), L"iPhone 5");
  SetPicture(kWindow, kPicture, ByteBuffer());
  EXPECT_EQ(NameOf(picture), L"");
  picture->Release();
}

TEST_F(ReaderObjects, AnswerNullPointersAndForeignChildrenWithErrors) {
  IAccessible* object = ObjectOf(Handle(kQueryArea));
  ASSERT_NE(object, nullptr);
  const VARIANT self = Child(CHILDID_SELF);
  EXPECT_EQ(object->get_accRole(self, nullptr), E_POINTER);
  EXPECT_EQ(object->get_accName(self, nullptr), E_POINTER);
  EXPECT_EQ(object->get_accState(self, nullptr), E_POINTER);
  EXPECT_EQ(object->get_accDefaultAction(self, nullptr), E_POINTER);
  EXPECT_EQ(object->get_accParent(nullptr), E_POINTER);
  EXPECT_EQ(object->get_accChildCount(nullptr), E_POINTER);
  EXPECT_EQ(object->accLocation(nullptr, nullptr, nullptr, nullptr, self), E_POINTER);
  EXPECT_EQ(object->accNavigate(NAVDIR_NEXT, self, nullptr), E_POINTER);
  EXPECT_EQ(object->QueryInterface(IID_IUnknown, nullptr), E_POINTER);

  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = nullptr;
  for (const VARIANT& child : {Child(7), Child(-3), text}) {
    SCOPED_TRACE(child.vt == VT_I4 ? child.lVal : -1000 - child.vt);
    VARIANT role;
    EXPECT_TRUE(FAILED(object->get_accRole(child, &role)));
    BSTR name = reinterpret_cast<BSTR>(1);  // what a careless reader leaves in it
    EXPECT_TRUE(FAILED(object->get_accName(child, &name)));
    EXPECT_EQ(name, nullptr);
    VARIANT state;
    EXPECT_TRUE(FAILED(object->get_accState(child, &state)));
    EXPECT_TRUE(FAILED(object->accDoDefaultAction(child)));
  }
  Drain();
  EXPECT_EQ(presses, 0);
  object->Release();
}

TEST_F(ReaderObjects, ActOnlyOnceTheCallHasReturned) {
  IAccessible* object = ObjectOf(Handle(kQueryArea));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->accDoDefaultAction(Child(CHILDID_SELF)), S_OK);
  EXPECT_EQ(presses, 0);
  Drain();
  EXPECT_EQ(presses, 1);
  object->Release();
}

TEST_F(ReaderObjects, OfAClosedWindowAnswerWithErrorsAndGoWithTheirLastReader) {
  IAccessible* window = ObjectOf(WindowHandle(kWindow));
  IAccessible* label = ObjectOf(Handle(kLabel));
  ASSERT_NE(window, nullptr);
  ASSERT_NE(label, nullptr);
  DestroyWindow(WindowHandle(kWindow));
  Drain();
  VARIANT role;
  EXPECT_TRUE(FAILED(label->get_accRole(Child(CHILDID_SELF), &role)));
  EXPECT_TRUE(FAILED(window->accDoDefaultAction(Child(CHILDID_SELF))));
  EXPECT_EQ(label->Release(), 0u);
  EXPECT_EQ(window->Release(), 0u);
}

}  // namespace
}  // namespace toolkit
