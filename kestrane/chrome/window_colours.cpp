// Colours given to single controls (see window_colours.h).
#include "kestrane/chrome/window_colours.h"

#include "platform/gdi/gdi.h"
#include "platform/user/messages.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

// The properties hold the kind + 1 (0 is no property).
constexpr const char *kTextColourProperty = "KstTextColourKind";
constexpr const char *kBackColourProperty = "KstBackColourKind";
constexpr int kColourKinds = 5; // the four named kinds and red

int KindSlot(int kind) { return kind >= 0 && kind < kColourKinds - 1 ? kind : kColourKinds - 1; }

// One brush per kind for the life of the program.
HBRUSH BrushOfKind(int kind) {
    static HBRUSH brushes[kColourKinds]{};
    const int slot = KindSlot(kind);
    if (!brushes[slot])
        brushes[slot] = CreateSolidBrush(ColourOfKind(slot));
    return brushes[slot];
}

} // namespace

COLORREF ColourOfKind(int kind) {
    static constexpr COLORREF kColours[kColourKinds] = {RGB(128, 128, 128), RGB(255, 255, 0), RGB(0, 0, 0),
                                                        RGB(255, 255, 255), RGB(255, 0, 0)};
    return kColours[KindSlot(kind)];
}

void SetWindowColorIndex(HWND window, int kind, bool background) {
    if (window)
        SetPropA(window, background ? kBackColourProperty : kTextColourProperty,
                 HANDLE::FromValue(uint32_t(KindSlot(kind) + 1)));
}

INT_PTR AnswerWindowColour(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message < WM_CTLCOLORMSGBOX || message > WM_CTLCOLORSTATIC)
        return 0;
    const HWND control = HWND::FromValue(uint32_t(lParam));
    const uint32_t text = control ? uint32_t(GetPropA(control, kTextColourProperty).Value()) : 0;
    const uint32_t back = control ? uint32_t(GetPropA(control, kBackColourProperty).Value()) : 0;
    if (!text && !back)
        return 0;
    const HDC dc = HDC::FromValue(uint32_t(wParam));
    // The control's other colours are the defaults the window system gives.
    const LRESULT defaults = DefWindowProcA(control, message, wParam, lParam);
    if (text)
        SetTextColor(dc, ColourOfKind(int(text) - 1));
    if (!back)
        return INT_PTR(defaults);
    SetBkColor(dc, ColourOfKind(int(back) - 1));
    return INT_PTR(BrushOfKind(int(back) - 1).Value());
}
