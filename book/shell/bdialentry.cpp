// The name controls of "DIAL" (107 and 109): a drop-down combo box that a
// section type fills with names through the control's data (message 1027),
// set up with a kind (1025) and read back as text (1034).
#include <algorithm>
#include <vector>

#include "alm32b/dial.h"
#include "book/shell/dial_private.h"
#include "platform/user/controls/controls.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

namespace {

constexpr LPARAM kSetupWord = 4;

WNDPROC g_comboProc;
std::vector<DIALENTRYDATA *> &Controls() {
    static std::vector<DIALENTRYDATA *> controls;
    return controls;
}

DIALENTRYDATA *DataOf(HWND window) {
    for (DIALENTRYDATA *d : Controls())
        if (d->combo == window)
            return d;
    return nullptr;
}

LRESULT CALLBACK EntryProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        Controls().push_back(new DIALENTRYDATA{window, 0});
        break;
    case WM_NCDESTROY: {
        DIALENTRYDATA *d = DataOf(window);
        auto &all = Controls();
        all.erase(std::remove(all.begin(), all.end(), d), all.end());
        delete d;
        break;
    }
    case DIAL_ENTRY_SETUP: {
        DIALENTRYDATA *d = DataOf(window);
        if (!d || wParam == 0 || lParam != kSetupWord)
            return -1;
        d->kind = static_cast<uint32_t>(wParam);
        return 1;
    }
    case DIAL_ENTRY_GETDATA:
        return reinterpret_cast<LRESULT>(DataOf(window));
    case DIAL_ENTRY_GETEDIT:
        return static_cast<LRESULT>(GetWindow(window, GW_CHILD).Value());
    case DIAL_ENTRY_GETTEXT: {
        auto *buffer = reinterpret_cast<char *>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        return GetWindowTextA(window, buffer, static_cast<int>(wParam));
    }
    default:
        break;
    }
    return CallWindowProcA(g_comboProc, window, message, wParam, lParam);
}

} // namespace

bool DialRegisterEntryControl() {
    WNDCLASSA wc{};
    if (GetClassInfoA(HINSTANCE(), DIAL_ENTRY_CLASS, &wc))
        return true;
    if (!GetClassInfoA(HINSTANCE(), "ComboBox", &wc))
        return false;
    g_comboProc = wc.lpfnWndProc;
    wc.lpfnWndProc = EntryProc;
    wc.hInstance = HINSTANCE();
    wc.lpszClassName = DIAL_ENTRY_CLASS;
    wc.style |= CS_GLOBALCLASS;
    return RegisterClassA(&wc) != 0;
}
