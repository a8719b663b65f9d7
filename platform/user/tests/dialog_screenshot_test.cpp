// A dialog as it looks: the template's dialog drawn in the headless display
// and written to a PNG, then checked where it matters (frame and caption,
// the dialog's face, the fields, the default button's frame, text drawn in
// the dialog font).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data/dialog_ids.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/screenshot.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

INT_PTR CALLBACK Fill(HWND dlg, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_INITDIALOG) {
        SetDlgItemTextA(dlg, IDC_NAME, "Ada Lovelace");
        for (const char *s : {"Apple", "Fig", "Pear"})
            SendDlgItemMessageA(dlg, IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        SendDlgItemMessageA(dlg, IDC_LIST, LB_SETCURSEL, 1, 0);
        CheckRadioButton(dlg, IDC_SMALL, IDC_LARGE, IDC_MEDIUM);
        CheckDlgButton(dlg, IDC_BOLD, BST_CHECKED);
        return TRUE;
    }
    return FALSE;
}

struct Shot {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    uint32_t At(int x, int y) const {
        return px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
    }
};

uint32_t Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// A control's rectangle in the screenshot's (window) coordinates.
RECT InShot(HWND dlg, int id) {
    RECT r, w;
    GetWindowRect(GetDlgItem(dlg, id), &r);
    GetWindowRect(dlg, &w);
    OffsetRect(&r, -w.left, -w.top);
    return r;
}

int CountColour(const Shot &s, const RECT &r, uint32_t colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += s.At(x, y) == colour;
    return n;
}

TEST(DialogScreenshot, AllControlsLookAsExpected) {
    HWND dlg = CreateDialogParamA(HINSTANCE(), MAKEINTRESOURCEA(IDD_ALL), HWND(), Fill, 0);
    ASSERT_TRUE(dlg);
    ShowWindow(dlg, SW_SHOW);
    testkit::PumpUntilIdle();
    // KESTRANE_SCREENSHOT_DIR keeps the picture for a look.
    const char *keep = std::getenv("KESTRANE_SCREENSHOT_DIR");
    std::string path = (keep ? std::string(keep) : testkit::TempDir()) + "/all_controls.png";
    ASSERT_TRUE(testkit::Screenshot(dlg, path));
    Shot s;
    ASSERT_TRUE(testkit::ReadPng(path, &s.w, &s.h, &s.px));
    RECT wr;
    GetWindowRect(dlg, &wr);
    EXPECT_EQ(wr.right - wr.left, s.w);
    EXPECT_EQ(wr.bottom - wr.top, s.h);

    uint32_t face = Rgb(GetSysColor(COLOR_BTNFACE)), window = Rgb(GetSysColor(COLOR_WINDOW));
    uint32_t text = Rgb(GetSysColor(COLOR_WINDOWTEXT)), highlight = Rgb(GetSysColor(COLOR_HIGHLIGHT));
    // The dialog's face between the controls.
    RECT client;
    GetClientRect(dlg, &client);
    POINT c{client.right - 4, client.bottom - 4};
    ClientToScreen(dlg, &c);
    EXPECT_EQ(face, s.At(c.x - wr.left, c.y - wr.top));
    // The name field: white, with dark text in it.
    RECT name = InShot(dlg, IDC_NAME);
    EXPECT_GT(CountColour(s, name, window), (name.right - name.left) * (name.bottom - name.top) / 2);
    EXPECT_GT(CountColour(s, name, text), 10);
    // The list's selected item is highlighted.
    EXPECT_GT(CountColour(s, InShot(dlg, IDC_LIST), highlight), 20);
    // The label is text on the face.
    RECT label = InShot(dlg, IDC_NAME_LABEL);
    EXPECT_GT(CountColour(s, label, text), 10);
    EXPECT_GT(CountColour(s, label, face), 10);
    // The default button has its dark outer frame; Cancel has none.
    RECT ok = InShot(dlg, IDOK), cancel = InShot(dlg, IDCANCEL);
    uint32_t frame = Rgb(GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(frame, s.At((ok.left + ok.right) / 2, ok.top));
    EXPECT_NE(frame, s.At((cancel.left + cancel.right) / 2, cancel.top));
    // Text in "MS Sans Serif" 8 points is about 11 pixels high: the label's
    // dark pixels lie within its first 14 rows.
    int lowest = -1;
    for (int y = label.top; y < label.bottom; ++y)
        for (int x = label.left; x < label.right; ++x)
            if (s.At(x, y) == text)
                lowest = y;
    EXPECT_GT(lowest, label.top);
    EXPECT_LT(lowest - label.top, 14);
    // The combo box's scroll bar is its list's, never drawn beside the field.
    EXPECT_FALSE(GetWindowLongA(GetDlgItem(dlg, IDC_COMBO), GWL_STYLE) & WS_VSCROLL);
    DestroyWindow(dlg);
}

} // namespace
