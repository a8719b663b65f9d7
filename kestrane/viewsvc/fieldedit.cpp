// The field edit control (see fieldedit.h).
#include "kestrane/viewsvc/fieldedit.h"

#include "platform/user/user.h"

HWND CreateFieldEditControl(uint32_t, const RECT &, HWND, int, HINSTANCE, uint32_t, uint16_t) { return HWND(); }
LRESULT CALLBACK FieldEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}
FieldEditState *LockFieldEditState(HWND) { return nullptr; }
void ReleaseFieldEditState(HWND) {}
bool IsFormattedFieldEdit(HWND) { return false; }
