// Dialog services: the progress box, window timers, lengths in 1/10 mm,
// the checked radio button of a group, help (inert) and telephony (absent).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "outside/vyiso32/res/vyiso32_ids.h"
#include "outside/vyiso32/state.h"
#include "platform/kernel/time.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

using namespace vyiso;

namespace {

constexpr int32_t kTenthsPerCm = 100;
constexpr int32_t kTenthsPerInch = 254;
constexpr int kLengthText = 32;

struct Progress {
    HWND box;
    HWND owner;
    int32_t min, max;
    bool cancelled;
};

std::map<uint32_t, Progress> &Boxes() {
    static std::map<uint32_t, Progress> boxes;
    return boxes;
}
uint32_t gNextProgress = 1;

Progress *Find(HPLPROGRESS h) {
    auto it = Boxes().find(h);
    return it == Boxes().end() ? nullptr : &it->second;
}

INT_PTR CALLBACK ProgressProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        Progress *p = Find(static_cast<uint32_t>(GetWindowLongPtrA(dialog, DWLP_USER)));
        if (p)
            p->cancelled = true;
        EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
        return TRUE;
    }
    return FALSE;
}

void Pump(HWND box) {
    MSG m;
    while (PeekMessageA(&m, HWND{}, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (!IsWindow(box) || !IsDialogMessageA(box, &m)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
}

BOOL Remember(HWND window, uint32_t command, uint32_t context) {
    PLHELPREQUEST &r = G().lastHelp;
    r.window = window;
    r.command = command;
    r.context = context;
    ++r.count;
    return TRUE;
}

} // namespace

HPLPROGRESS PlOpenProgress(HWND owner, LPCSTR title, int32_t min, int32_t max, BOOL cancel) {
    if (max < min)
        return PlReportError(PL_ERROR_INTERNAL);
    uint32_t id = gNextProgress++;
    Boxes()[id] = Progress{HWND{}, owner, min, max, false};
    HWND box = CreateDialogParamA(SelfModule(), MAKEINTRESOURCEA(IDD_VY_PROGRESS), owner, ProgressProc,
                                  static_cast<LPARAM>(id));
    if (!box) {
        Boxes().erase(id);
        return PlReportError(PL_ERROR_PLATFORM);
    }
    Boxes()[id].box = box;
    if (title)
        SetWindowTextA(box, title);
    if (!cancel)
        ShowWindow(GetDlgItem(box, IDCANCEL), SW_HIDE);
    PlSetProgress(id, min);
    ShowWindow(box, SW_SHOW);
    if (owner)
        EnableWindow(owner, FALSE);
    return id;
}

BOOL PlSetProgress(HPLPROGRESS progress, int32_t position) {
    Progress *p = Find(progress);
    if (!p)
        return PlReportError(PL_ERROR_INTERNAL);
    int64_t span = static_cast<int64_t>(p->max) - p->min;
    int64_t at = static_cast<int64_t>(position < p->min ? p->min : position > p->max ? p->max : position) - p->min;
    int percent = span > 0 ? static_cast<int>(at * 100 / span) : 100;
    char text[16];
    snprintf(text, sizeof text, "%d%%", percent);
    SetDlgItemTextA(p->box, IDC_VY_PROGRESS_PERCENT, text);
    return TRUE;
}

BOOL PlIsProgressCancelled(HPLPROGRESS progress) {
    Progress *p = Find(progress);
    if (!p)
        return FALSE;
    Pump(p->box);
    p = Find(progress);
    return p && p->cancelled;
}

BOOL PlCloseProgress(HPLPROGRESS progress) {
    Progress *p = Find(progress);
    if (!p)
        return PlReportError(PL_ERROR_INTERNAL);
    if (p->owner && IsWindow(p->owner))
        EnableWindow(p->owner, TRUE);
    if (IsWindow(p->box))
        DestroyWindow(p->box);
    Boxes().erase(progress);
    return TRUE;
}

BOOL PlStartTimer(HWND window, UINT id, UINT milliseconds) {
    if (!SetTimer(window, id, milliseconds, nullptr))
        return PlReportError(PL_ERROR_PLATFORM);
    return TRUE;
}

BOOL PlStopTimer(HWND window, UINT id) { return KillTimer(window, id); }

int32_t PlGetMetricField(HWND dialog, int32_t control, BOOL metric) {
    char text[kLengthText];
    GetDlgItemTextA(dialog, control, text, sizeof text);
    const char *p = PlSkipBlanks(text);
    char *end = nullptr;
    double v = strtod(p, &end);
    if (end == p || *PlSkipBlanks(end) || !(v >= 0) || v > 100000)
        return -1;
    return static_cast<int32_t>(std::lround(v * (metric ? kTenthsPerCm : kTenthsPerInch)));
}

BOOL PlSetMetricField(HWND dialog, int32_t control, int32_t tenthsMm, BOOL metric) {
    char text[kLengthText];
    snprintf(text, sizeof text, "%.2f", static_cast<double>(tenthsMm) / (metric ? kTenthsPerCm : kTenthsPerInch));
    if (!SetDlgItemTextA(dialog, control, text))
        return PlReportError(PL_ERROR_PLATFORM);
    return TRUE;
}

int32_t PlGetCheckedRadio(HWND dialog, int32_t first, int32_t last) {
    for (int32_t id = first; id <= last; ++id)
        if (IsDlgButtonChecked(dialog, id) == BST_CHECKED)
            return id;
    return 0;
}

BOOL PlShowDialogHelp(HWND dialog) { return Remember(dialog, PL_HELP_CONTEXT, GetWindowContextHelpId(dialog)); }
BOOL PlShowHelpTopic(HWND window, uint32_t command, uint32_t context) { return Remember(window, command, context); }
BOOL PlShowContextHelp(HWND window) { return Remember(window, PL_HELP_CONTEXT, GetWindowContextHelpId(window)); }

BOOL PlGetLastHelpRequest(PLHELPREQUEST *request) {
    if (!request)
        return FALSE;
    *request = G().lastHelp;
    return request->count != 0;
}

// ---- Random numbers ------------------------------------------------------------------

// A 32-bit linear congruential generator; the high bits make the number.
int32_t PlRandom(int32_t bound) {
    if (bound <= 0)
        return 0;
    uint32_t &seed = G().randomSeed;
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int32_t>((static_cast<uint64_t>(seed >> 8) * static_cast<uint32_t>(bound)) >> 24);
}

void PlRandomize(void) { G().randomSeed = GetTickCount() | 1u; }
