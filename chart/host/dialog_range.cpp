// The range-options dialog (property 0xA50E): whether the chart's series run
// along the rows or the columns of its range (SeriesParse), with a preview
// of the choice.
#include <cstring>

#include "chart/core/property_ids.h"
#include "chart/host/dialogs.h"
#include "chart/core/engine.h"
#include "chart/model/designator.h"
#include "chart/props/prop_dispatch.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/controls/controls.h"
#include "platform/user/icon.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"

namespace {

// The two entries of the combo box: series in rows (SeriesParse 1), in
// columns (0); each with its preview bitmap and captions (across, upwards).
struct RangeChoice {
    uint32_t text;
    int32_t parse;
    uint16_t bitmap;
    uint32_t across, upwards;
};
constexpr RangeChoice kChoices[2] = {{377, 1, 116, 376, 375}, {378, 0, 117, 375, 376}};
constexpr uint32_t kFaceString = 379;
constexpr int kEntryBytes = 525, kCaptionBytes = 64, kFaceBytes = 32;

HFONT MakeFont(const char *face, int height, int escapement) {
    LOGFONTA font = {};
    font.lfHeight = height;
    font.lfEscapement = font.lfOrientation = escapement;
    font.lfCharSet = 0;
    std::strncpy(font.lfFaceName, face, sizeof font.lfFaceName - 1);
    return CreateFontIndirectA(&font);
}

// The preview: the frame 107 filled light grey, the bitmap inset by one and
// a half text heights, the first caption across its top and the second
// running upwards along its left side.
void DrawRangePreview(HWND dialog, uint16_t bitmap_id, uint32_t first, uint32_t second) {
    RECT box = {};
    HDC dc = chRepaintPreviewFrame(dialog, &box);
    if (!dc)
        return;
    FillRect(dc, &box, HBRUSH(GetStockObject(LTGRAY_BRUSH)));
    char face[kFaceBytes] = "", across[kCaptionBytes] = "", upwards[kCaptionBytes] = "";
    chLoadResString(kFaceString, face, sizeof face);
    chLoadResString(first, across, sizeof across);
    chLoadResString(second, upwards, sizeof upwards);
    HFONT font_a = MakeFont(face, 14, 0), font_b = MakeFont(face, 12, 900);
    HGDIOBJ old_font = SelectObject(dc, font_a);
    SetBkMode(dc, TRANSPARENT);
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    const int inset = 3 * metrics.tmHeight / 2;
    HBITMAP bitmap = LoadBitmapA(chModule().language_library, MAKEINTRESOURCEA(bitmap_id));
    BITMAP size = {};
    if (bitmap && GetObjectA(bitmap, sizeof size, &size)) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old_bitmap = SelectObject(memory, bitmap);
        BitBlt(dc, box.left + inset, box.top + inset, size.bmWidth, size.bmHeight, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old_bitmap);
        DeleteDC(memory);
    }
    const int bw = size.bmWidth, bh = size.bmHeight;
    RECT client = {};
    GetClientRect(dialog, &client);
    SIZE extent = {};
    GetTextExtentPoint32A(dc, across, int(std::strlen(across)), &extent);
    int x = box.left + bw / 5 + inset;
    if (extent.cx < bw - bw / 5)
        x += (bw - bw / 5 - extent.cx) / 2;
    ExtTextOutA(dc, x, box.top, ETO_CLIPPED, &client, across, UINT(std::strlen(across)), nullptr);
    SelectObject(dc, font_b);
    GetTextExtentPoint32A(dc, upwards, int(std::strlen(upwards)), &extent);
    int y = box.top + bh + inset;
    if (extent.cx < bh - bh / 5)
        y -= bh / 5;
    ExtTextOutA(dc, box.left, y, ETO_CLIPPED, &client, upwards, UINT(std::strlen(upwards)), nullptr);
    SelectObject(dc, old_font);
    DeleteObject(font_a);
    DeleteObject(font_b);
    if (bitmap)
        DeleteObject(bitmap);
    ReleaseDC(dialog, dc);
}

LRESULT Selected(HWND dialog) { return SendDlgItemMessageA(dialog, CHT_DLG_RANGE_CHOICE, CB_GETCURSEL, 0, 0); }

// The preview of the selected entry. The frame's own repaint, asked for
// while drawing, comes back here (through its colour message): drawn once.
void ShowSelected(HWND dialog) {
    static bool drawing = false;
    const LRESULT entry = Selected(dialog);
    if (drawing || (entry != 0 && entry != 1))
        return;
    drawing = true;
    DrawRangePreview(dialog, kChoices[entry].bitmap, kChoices[entry].across, kChoices[entry].upwards);
    drawing = false;
}

void Open(HWND dialog, ChtInstance *chart) {
    for (const RangeChoice &choice : kChoices) {
        char text[kEntryBytes] = "";
        chLoadResString(choice.text, text, sizeof text);
        SendDlgItemMessageA(dialog, CHT_DLG_RANGE_CHOICE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    ChtPropertyRecord record = {CHT_PROP_SERIES_PARSE, 0, 0, 0, 0};
    chPropertyGet(chart, &record, CHT_DESIGNATOR_SELECTION);
    if (record.state != CHT_STATE_DONE)
        return; // not the chart's: no entry, no preview
    for (int entry = 0; entry < 2; ++entry)
        if (record.value == kChoices[entry].parse) {
            SendDlgItemMessageA(dialog, CHT_DLG_RANGE_CHOICE, CB_SETCURSEL, WPARAM(entry), 0);
            ShowSelected(dialog);
        }
}

} // namespace

KST_API INT_PTR CALLBACK ChtMakeRangeOptionsDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    ChtInstance *chart = chCurrentChart();
    if (!chart)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        Open(dialog, chart);
        return TRUE;
    case WM_SIZE:
    case WM_PAINT:
    case WM_CTLCOLORSTATIC:
        ShowSelected(dialog);
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case CHT_DLG_RANGE_CHOICE:
            if (HIWORD(wparam) == CBN_SELCHANGE) {
                SendDlgItemMessageA(dialog, CHT_DLG_RANGE_CHOICE, CB_SETCURSEL, WPARAM(Selected(dialog)), 0);
                ShowSelected(dialog);
            }
            return TRUE;
        case IDOK: {
            const LRESULT entry = Selected(dialog);
            if (entry == 0 || entry == 1) {
                ChtPropertyRecord record = {CHT_PROP_SERIES_PARSE, 0, 0, 0, kChoices[entry].parse};
                chPropertySet(chart, &record, CHT_DESIGNATOR_SELECTION, 1);
            }
            EndDialog(dialog, 1);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

int32_t chRunRangeOptionsDialog(ChtInstance *chart) {
    return int32_t(
        chRunChartDialog(chart, CHT_DIALOG_RANGE_OPTIONS, HWND(chart->host_window), &ChtMakeRangeOptionsDlgProc));
}
