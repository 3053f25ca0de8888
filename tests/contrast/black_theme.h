// The black contrast theme of the contrast tests: window and button face black, texts white, links
// yellow, selection cyan, disabled text green, title bars purple. The driver checks the windows
// against it; the test library sets it in the program.
#pragma once

#include <windows.h>

namespace contrast_test {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kCyan = RGB(0, 255, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kPurple = RGB(128, 0, 128);

struct SystemColour {
  int index;
  COLORREF colour;
};

constexpr SystemColour kBlackTheme[] = {
    {COLOR_SCROLLBAR, kBlack},
    {COLOR_BACKGROUND, kBlack},
    {COLOR_ACTIVECAPTION, kPurple},
    {COLOR_INACTIVECAPTION, kPurple},
    {COLOR_MENU, kBlack},
    {COLOR_WINDOW, kBlack},
    {COLOR_WINDOWFRAME, kWhite},
    {COLOR_MENUTEXT, kWhite},
    {COLOR_WINDOWTEXT, kWhite},
    {COLOR_CAPTIONTEXT, kWhite},
    {COLOR_ACTIVEBORDER, kBlack},
    {COLOR_INACTIVEBORDER, kBlack},
    {COLOR_APPWORKSPACE, kBlack},
    {COLOR_HIGHLIGHT, kCyan},
    {COLOR_HIGHLIGHTTEXT, kBlack},
    {COLOR_BTNFACE, kBlack},
    {COLOR_BTNSHADOW, kWhite},
    {COLOR_GRAYTEXT, kGreen},
    {COLOR_BTNTEXT, kWhite},
    {COLOR_INACTIVECAPTIONTEXT, kWhite},
    {COLOR_BTNHIGHLIGHT, kWhite},
    {COLOR_3DDKSHADOW, kWhite},
    {COLOR_3DLIGHT, kWhite},
    {COLOR_INFOTEXT, kWhite},
    {COLOR_INFOBK, kBlack},
    {COLOR_HOTLIGHT, kYellow},
    {COLOR_GRADIENTACTIVECAPTION, kPurple},
    {COLOR_GRADIENTINACTIVECAPTION, kPurple},
    {COLOR_MENUHILIGHT, kCyan},
    {COLOR_MENUBAR, kBlack},
};

}  // namespace contrast_test
