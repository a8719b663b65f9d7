// Field edit windows (see fieldeditwnd.h).
#include "kestrane/formview/fieldeditwnd.h"

#include "platform/user/user.h"

bool RegisterFieldEditClasses(HINSTANCE) { return false; }
LRESULT CALLBACK FieldEditWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}
LRESULT CALLBACK FieldEditHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}
LRESULT FieldEditKeyDown(HWND, WPARAM, int, int, LPARAM) { return 0; }
void SelectTextRun(HWND, const char *) {}
bool IsDialogWindow(HWND) { return false; }
void SetFieldEditLimits(HWND, AJoin *, uint32_t) {}
void SetFieldEditUnlimited(HWND, AJoin *, uint32_t) {}
WNDPROC FieldEditProcAddress() { return nullptr; }
void ClearFieldEditProcAddress() {}
int ShowRepeatedMessageById(HWND, int32_t, UINT, const char *, int32_t) { return 0; }
