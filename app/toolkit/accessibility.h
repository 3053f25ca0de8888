// What screen readers learn of the toolkit's windows through Active Accessibility. Each window and
// control answers WM_GETOBJECT for its client object with an object of ours that says what the
// control is (role, name, states, default action) and leaves everything else to the system's
// standard object for the same window. UI Automation clients reach the same objects through the
// system's bridge.
#pragma once

#include <windows.h>

namespace toolkit::detail {

// A window procedure's first word on `message`: true when it was WM_GETOBJECT for the client object
// and has been answered in `result`. False for every other message, and where oleacc.dll cannot be
// loaded: the message then takes its default course, as it did before readers were served.
bool AnswerReader(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);

// A push button is of the system's class: it answers through a subclass that passes everything
// else on unchanged.
void LetButtonAnswerReaders(HWND button);

// Tells readers (NotifyWinEvent) of a change to the control's client object, once its window is
// shown: a window being filled before it is shown is read whole when it opens.
void TellReaders(HWND control, DWORD event);

// When a window goes, the objects handed out for it and its controls are cut off from the readers
// that still hold them, and freed.
void ForgetReaderObjects(HWND top_level);

// At the end: the system's annotation service let go while COM is still there.
void ReleaseReaderServices();

}  // namespace toolkit::detail
