// The alignment picker (see alignment_picker.h).
#include "kestrane/macro/dialogs/alignment_picker.h"

#include "kestrane/formview/design_common.h"
#include "kestrane/macro/dialogs/field_options.h"
#include "kestrane/palette/field_panel.h"
#include "kestrane/palette/selection_walk.h"
#include "kestrane/shell/appstate.h"
#include "platform/gdi/gdi.h"
#include "platform/user/dialog.h"
#include "platform/user/icon.h"
#include "platform/user/input.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"

namespace {

constexpr int kCells = 3;
constexpr LRESULT kPickerDialogCode = DLGC_BUTTON | DLGC_WANTARROWS;

// One picker at a time.
struct PickerState {
    int32_t column = 0, row = 0;
    int32_t startColumn = -1, startRow = -1;
    bool capture = false;
    HCURSOR image;
    int32_t iconWidth = 0, iconHeight = 0;
};
PickerState &Picker() {
    static PickerState state;
    return state;
}

int32_t ClampCell(int32_t v) { return v < 0 ? 0 : v > kCells - 1 ? kCells - 1 : v; }

// The cell under a point: boundaries every third (plus one) of the client
// area; a point outside takes the nearest edge cell.
void HitCell(const RECT &c, POINT p, int32_t *column, int32_t *row) {
    const int32_t width = c.right - c.left, height = c.bottom - c.top;
    const int32_t cw = width / kCells + 1, ch = height / kCells + 1;
    int32_t x = 0, y = 0;
    for (int k = 1; k < kCells; ++k) {
        const int32_t bx = c.left + k * cw, by = c.top + k * ch;
        if (bx < p.x && bx < c.right)
            ++x;
        if (by < p.y && by < c.bottom)
            ++y;
    }
    *column = x;
    *row = y;
}

// The icon-sized rectangle where the image of a cell is drawn, inside the
// client area less one pixel on each side.
RECT ImageCell(const RECT &c, int32_t column, int32_t row) {
    const PickerState &s = Picker();
    const int32_t width = c.right - c.left, height = c.bottom - c.top;
    RECT r;
    r.left = c.left + column * (width / 2) - column * (s.iconWidth / 2);
    r.top = c.top + row * (height / 2) - row * (s.iconHeight / 2);
    r.right = r.left + s.iconWidth;
    r.bottom = r.top + s.iconHeight;
    const RECT inner{c.left + 1, c.top + 1, c.right - 1, c.bottom - 1};
    RECT clipped{};
    IntersectRect(&clipped, &r, &inner);
    return clipped;
}

RECT ClientOf(HWND window) {
    RECT c{};
    GetClientRect(window, &c);
    return c;
}

void ForgetStart() {
    Picker().startColumn = -1;
    Picker().startRow = -1;
}

// A cursor loaded from a module is shared by its loaders: forgetting it
// frees it.
void FreeImage() { Picker().image = HCURSOR(); }

void LoadImage(uint16_t id) {
    HCURSOR image = LoadCursorA(AppState().languageModule, MAKEINTRESOURCEA(id));
    if (!image)
        return;
    FreeImage();
    Picker().image = image;
}

// The chosen cell goes to the selected objects when it differs from where
// the pick started; the mask of the field-object options records it either
// way. Several objects or a group keep their alignment.
void Apply(HWND window) {
    PickerState &s = Picker();
    if (s.column != s.startColumn || s.row != s.startRow) {
        FieldOptionsModified() = uint16_t(FieldOptionsModified() | kFoModAlignment);
        if (!selection_walk::SeveralOrGroup()) {
            const auto flags = uint16_t(((s.column << 4) & 0x30) | ((s.row << 6) & 0xC0));
            SetSelectionFlags(flags, kPickerFlagsMask, selection_walk::Start());
        }
        InvalidateRect(window, nullptr, TRUE);
    }
    ReleaseCapture();
    s.capture = false;
    ForgetStart();
}

void Paint(HWND window) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    const RECT c = ClientOf(window);
    HBRUSH white = HBRUSH(GetStockObject(WHITE_BRUSH));
    FillRect(dc, &c, white);
    const RECT cell = ImageCell(c, Picker().column, Picker().row);
    if (IsWindowEnabled(window) && Picker().image)
        DrawIcon(dc, cell.left, cell.top, HICON::FromValue(Picker().image.Value()));
    FrameRect(dc, &c, HBRUSH(GetStockObject(BLACK_BRUSH)));
    if (GetFocus() == window)
        DrawFocusRect(dc, &cell);
    EndPaint(window, &ps);
}

LRESULT PassOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (WNDPROC own = PictureAlignButtonOwnProc())
        return CallWindowProcA(own, window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

void AlignmentPickerCell(int32_t *column, int32_t *row) {
    if (column)
        *column = Picker().column;
    if (row)
        *row = Picker().row;
}

LRESULT CALLBACK AlignmentPickerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PickerState &s = Picker();
    switch (message) {
    case kPickerSetCell:
        s.column = s.startColumn = ClampCell(int32_t(wParam));
        s.row = s.startRow = ClampCell(int32_t(lParam));
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_COMMAND:
        if (wParam == kPickerCreate) {
            s.column = ClampCell(LOWORD(lParam));
            s.row = ClampCell(HIWORD(lParam));
            ForgetStart();
            if (!s.image)
                LoadImage(kPickerDefaultImage);
            s.iconWidth = GetSystemMetrics(SM_CXICON);
            s.iconHeight = GetSystemMetrics(SM_CYICON);
            s.capture = false;
        } else if (wParam == kPickerImage && LOWORD(lParam) != 0) {
            LoadImage(LOWORD(lParam));
        }
        InvalidateRect(window, nullptr, TRUE);
        return 1;
    case WM_LBUTTONDOWN: {
        if (s.startColumn == -1) {
            s.startColumn = s.column;
            s.startRow = s.row;
        }
        SetFocus(window);
        s.capture = true;
        const RECT c = ClientOf(window);
        const RECT cell = ImageCell(c, s.column, s.row);
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (!PtInRect(&cell, p)) {
            HitCell(c, p, &s.column, &s.row);
            InvalidateRect(window, nullptr, TRUE);
        }
        SetCapture(window);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s.capture) {
            const RECT c = ClientOf(window);
            const RECT cell = ImageCell(c, s.column, s.row);
            const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            int32_t column = 0, row = 0;
            HitCell(c, p, &column, &row);
            if (!PtInRect(&cell, p) && (column != s.column || row != s.row)) {
                s.column = column;
                s.row = row;
                InvalidateRect(window, nullptr, TRUE);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (s.capture)
            Apply(window);
        else
            ForgetStart();
        return 0;
    case WM_KEYDOWN: {
        int32_t column = s.column, row = s.row;
        switch (wParam) {
        case VK_LEFT:
            column = ClampCell(column - 1);
            break;
        case VK_RIGHT:
            column = ClampCell(column + 1);
            break;
        case VK_UP:
            row = ClampCell(row - 1);
            break;
        case VK_DOWN:
            row = ClampCell(row + 1);
            break;
        default:
            return 0;
        }
        if (column == s.column && row == s.row)
            return 0;
        s.column = column;
        s.row = row;
        Apply(window);
        return 0;
    }
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_SETFOCUS:
        if (s.startColumn == -1) {
            s.startColumn = s.column;
            s.startRow = s.row;
        }
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_KILLFOCUS:
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_GETDLGCODE:
        return kPickerDialogCode;
    case WM_DESTROY:
        FreeImage();
        s = PickerState{};
        s.startColumn = s.startRow = 0;
        return PassOn(window, message, wParam, lParam);
    default:
        return PassOn(window, message, wParam, lParam);
    }
}
