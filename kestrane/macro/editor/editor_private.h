// What the macro editor's files share.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"
#include "platform/user/user.h"

class AMacroStepPage;
struct AJoin;
struct DocumentData;
struct ViewData;

namespace macro_editor {

// The command relay of the dialog framework (a WM_COMMAND by another road).
constexpr UINT kMsgCommandRelay = 1058;
// Names of macros and procedures: 30 characters.
constexpr int32_t kNameRoom = 30;

// text without blanks at both ends.
inline std::string Trimmed(const char *text) {
    std::string s = text ? text : "";
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The page object bound to a page window (null for another class).
AMacroStepPage *BoundStepPage(HWND window);
template <class T> T *PageOf(HWND window) { return dynamic_cast<T *>(BoundStepPage(window)); }

// Whether message is a command (WM_COMMAND or the relay) from control id
// with the notification code.
inline bool IsCommand(UINT message, WPARAM wParam, int id, int notification = 0) {
    return (message == WM_COMMAND || message == kMsgCommandRelay) && LOWORD(wParam) == id &&
           HIWORD(wParam) == notification;
}

// The text of a page's control (at most room - 1 characters).
std::string ControlString(HWND page, int id, size_t room = 1024);
// The join of the page's definition dialog (the current join without one).
AJoin *PageJoin(const AMacroStepPage *page);
// The current document and view data (null when none).
DocumentData *CurrentDocument();
ViewData *CurrentView();
// Makes the active view window's document current when no view data is.
void MakeDocumentCurrent();

// The page makers of the step kinds, by file.
AMacroStepPage *MakeFieldStepPage(int16_t kind);   // field_step_pages.cpp
AMacroStepPage *MakeSetupStepPage(int16_t kind);   // setup_step_pages.cpp
AMacroStepPage *MakeMessageStepPage(int16_t kind); // message_step_pages.cpp
AMacroStepPage *MakeFindStepPage();                // find_step_page.cpp
AMacroStepPage *MakeSortStepPage(int16_t kind);    // sort_step_pages.cpp

// Makes the entry of combo whose data is index (-5 for a macro not stored
// yet) show name: the entry of an unstored macro is added when missing
// (the selection kept), a differing text replaced.
void ShowMacroContextEntry(HWND combo, int32_t index, const char *name);

// The Browse chooser: fills the page's control 448 with a chosen file name
// (the step-file chooser with its own OK button, or the plain open dialog).
void BrowseForStepFile(AMacroStepPage *page);
void BrowseForDocumentFile(AMacroStepPage *page);
// The filter text of the step-file chooser ('|' between the parts).
std::string StepFileFilter();

} // namespace macro_editor
