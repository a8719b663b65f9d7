// The book's spin field: a superclass of the edit box that keeps a number
// within a range and steps it with the up and down keys.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "alm32b/book.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

namespace {

WNDPROC g_spinEditProc = nullptr;
// The edit box's own extra bytes come first; the range follows them.
int g_spinBase = 0;
enum SpinWord : int { kMinimum, kMaximum, kStep, kSet, kWords };

int32_t Word(HWND field, SpinWord w) { return GetWindowLongA(field, g_spinBase + 4 * w); }
void SetWord(HWND field, SpinWord w, int32_t v) { SetWindowLongA(field, g_spinBase + 4 * w, v); }

// The number shown; false when the text is no number.
bool Shown(HWND field, int32_t *value) {
    char text[32] = "";
    GetWindowTextA(field, text, sizeof text);
    char *end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!text[0] || *end)
        return false;
    *value = static_cast<int32_t>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
    return true;
}

void Show(HWND field, int32_t value) { SetWindowTextA(field, std::to_string(value).c_str()); }

int32_t Clamp(HWND field, int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, Word(field, kMinimum), Word(field, kMaximum)));
}

LRESULT CALLBACK SpinProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case BOOK_SPIN_SETRANGE: {
        const auto *r = reinterpret_cast<const BOOKSPINRANGE *>(lParam);
        if (!r || r->minimum > r->maximum)
            return 0;
        SetWord(field, kMinimum, r->minimum);
        SetWord(field, kMaximum, r->maximum);
        SetWord(field, kStep, r->step);
        SetWord(field, kSet, 1);
        Show(field, Clamp(field, r->value));
        return 1;
    }
    case WM_KEYDOWN:
        if (Word(field, kSet) && (wParam == VK_UP || wParam == VK_DOWN)) {
            int32_t value = Word(field, kMinimum);
            int64_t step = wParam == VK_UP ? Word(field, kStep) : -static_cast<int64_t>(Word(field, kStep));
            if (Shown(field, &value))
                value = Clamp(field, value + step);
            Show(field, value);
            return 0;
        }
        break;
    case WM_KILLFOCUS: {
        LRESULT result = CallWindowProcA(g_spinEditProc, field, message, wParam, lParam);
        int32_t value = Word(field, kMinimum);
        if (Word(field, kSet) && (!Shown(field, &value) || Clamp(field, value) != value))
            Show(field, Clamp(field, value));
        return result;
    }
    default:
        break;
    }
    return CallWindowProcA(g_spinEditProc, field, message, wParam, lParam);
}

} // namespace

BOOL BookRegisterSpinField(void) {
    WNDCLASSA wc{};
    if (GetClassInfoA(HINSTANCE(), BOOK_SPIN_CLASS, &wc))
        return TRUE;
    if (!GetClassInfoA(HINSTANCE(), "Edit", &wc))
        return FALSE;
    g_spinEditProc = wc.lpfnWndProc;
    g_spinBase = wc.cbWndExtra;
    wc.cbWndExtra += 4 * kWords;
    wc.lpfnWndProc = SpinProc;
    wc.hInstance = HINSTANCE();
    wc.lpszClassName = BOOK_SPIN_CLASS;
    wc.style |= CS_GLOBALCLASS;
    return RegisterClassA(&wc) != 0;
}
