// The field-mapping dialog over a file of three records and a table of the
// document, answered through the responder queue: the OK button follows the
// transfer marks, the update modes need a key, memos are no keys, a key
// goes with its transfer, target fields move, the record browser pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kestrane/datadlg/fieldmapdlg.h"
#include "kestrane/datadlg/tests/dialog_shell.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/tests/structure_tables.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/foundation.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/shell/tests/box_texts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/icon.h"
#include "platform/user/user.h"

namespace {

using structure_test::Column;

class FieldMapDialogTest : public structure_test::TablesTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TablesTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(datadlg_test::StartDialogShell(false));
        ASSERT_NO_FATAL_FAILURE(Create("cust.dbf",
                                       {Column("ID", kFieldNumber, 8), Column("NAME", kFieldText, 20),
                                        Column("NOTE", kFieldMemo, 10), Column("CITY", kFieldText, 20)},
                                       {}));
        ASSERT_NO_FATAL_FAILURE(
            Create("in.dbf",
                   {Column("NAME", kFieldText, 20), Column("CITY", kFieldText, 20), Column("ZIP", kFieldText, 5),
                    Column("TEL", kFieldText, 9), Column("EXTRA", kFieldText, 4)},
                   {{{"NAME", "Ames"}, {"CITY", "Oslo"}},
                    {{"NAME", "Bell"}, {"CITY", "Rome"}},
                    {{"NAME", "Cole"}, {"CITY", "Lima"}}}));
        join_ = CreateDocumentJoin("doc", 0);
        ASSERT_NE(join_, nullptr);
        ASSERT_EQ(AddTable("cust.dbf"), 1);
        source_ = CreateDocumentJoin("src", 0);
        ASSERT_NE(source_, nullptr);
        ASSERT_EQ(JoinAddTableDefinition(source_, Path("in.dbf").c_str(), "", driver_, structure_test::kKindDbase,
                                         nullptr, 0),
                  1);
        ASSERT_EQ(JoinOpenTable(source_, 1, 0, nullptr), 0);
    }
    void TearDown() override {
        FreeBlock(map_.entries);
        JoinFree(source_, 1);
        datadlg_test::StopDialogShell();
        TablesTest::TearDown();
    }
    int32_t Run(bool byName = true, uint32_t options = 0) {
        FreeBlock(map_.entries); // a map of the run before
        map_ = AFieldMap{};
        const int32_t rc =
            byName
                ? BuildFieldMapping(join_, 1, source_, 1, &map_.entries, &map_.entryCount, kMapImportTable)
                : BuildFieldMappingByPosition(join_, 1, source_, 1, &map_.entries, &map_.entryCount, kMapImportTable);
        EXPECT_TRUE(rc == 0 || rc == kMapUnmatched) << rc;
        return RunImportSetupDialog(source_, join_, uint32_t(kMapImportTable) | kMapPictureRules | options, &map_);
    }

    AJoin *source_ = nullptr;
    AFieldMap map_;
};

HWND Dialog() { return GetActiveWindow(); }
LRESULT List(int id, UINT message, WPARAM w = 0, LPARAM l = 0) {
    return SendDlgItemMessageA(Dialog(), id, message, w, l);
}
// The user changes the mark of a row of list id.
void Mark(int id, int row, bool on) {
    List(id, LB_SETSEL, on ? TRUE : FALSE, row);
    List(id, LB_SETCARETINDEX, WPARAM(row));
    SendMessageA(Dialog(), WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), 0);
}
bool Marked(int id, int row) { return List(id, LB_GETSEL, WPARAM(row)) > 0; }
bool OkEnabled() { return IsWindowEnabled(GetDlgItem(Dialog(), IDOK)); }
std::string ListText(int id, int row) {
    char text[256] = {};
    List(id, LB_GETTEXT, WPARAM(row), LPARAM(text));
    return text;
}
void ChooseMode(int item) {
    SendDlgItemMessageA(Dialog(), kMapMode, CB_SETCURSEL, WPARAM(item), 0);
    SendMessageA(Dialog(), WM_COMMAND, MAKEWPARAM(kMapMode, CBN_SELCHANGE), 0);
}
void Press(int id) { SendMessageA(Dialog(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

TEST_F(FieldMapDialogTest, OkFollowsTheMarksAndUpdatesNeedAKey) {
    testkit::Respond("mapping: marks and keys", [] {
        // By name NAME and CITY transfer (rows 0 and 1); ZIP stands opposite
        // NOTE, TEL opposite ID, EXTRA opposite nothing.
        ASSERT_EQ(List(kMapTargets, LB_GETCOUNT), 5);
        EXPECT_EQ(List(kMapSources, LB_GETCOUNT), 5);
        EXPECT_EQ(ListText(kMapTargets, 2), "NOTE");
        EXPECT_TRUE(OkEnabled());
        EXPECT_EQ(GetListSelCount(Dialog(), kMapTransfers), 2);
        Press(kMapClear);
        EXPECT_FALSE(OkEnabled());
        EXPECT_EQ(GetListSelCount(Dialog(), kMapTransfers), -1);
        Mark(kMapTransfers, 0, true);
        EXPECT_TRUE(OkEnabled());
        // The update modes need a key row.
        ChooseMode(1);
        EXPECT_FALSE(OkEnabled());
        SendMessageA(Dialog(), WM_COMMAND, IDOK, 0);
        EXPECT_EQ(Boxes().size(), 1u);
        EXPECT_TRUE(IsWindow(Dialog()));
        // A memo is no key; NAME is.
        Mark(kMapKeys, 2, true);
        EXPECT_FALSE(Marked(kMapKeys, 2));
        EXPECT_EQ(Boxes().size(), 2u);
        Mark(kMapKeys, 0, true);
        EXPECT_TRUE(OkEnabled());
        // A transfer taken away takes its key along.
        Mark(kMapTransfers, 0, false);
        EXPECT_FALSE(Marked(kMapKeys, 0));
        Mark(kMapTransfers, 0, true);
        Mark(kMapTransfers, 1, true);
        Mark(kMapKeys, 0, true);
        testkit::PressButton(IDOK);
    });
    ASSERT_EQ(Run(), 1);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_NE(Boxes()[1].find("memo"), std::string::npos) << Boxes()[1];
    EXPECT_EQ(map_.mode, kImportModeUpdate);
    EXPECT_EQ(map_.keyCount, 1);
    ASSERT_EQ(map_.entryCount, 5);
    EXPECT_EQ(map_.entries[0].flags, kFieldMapTransfer | kFieldMapKey);
    EXPECT_EQ(map_.entries[0].source, MakeFieldID(1, 1)); // NAME of the file
    EXPECT_EQ(map_.entries[0].target, MakeFieldID(1, 2));
    EXPECT_EQ(map_.entries[1].flags, kFieldMapTransfer);
    EXPECT_EQ(map_.entries[2].flags, 0u);
    EXPECT_EQ(map_.entries[4].target, kFieldNone);
}

TEST_F(FieldMapDialogTest, MovedTargetsAndTheRecordBrowser) {
    testkit::Respond("mapping: moves and records", [] {
        // By position: NAME opposite ID ... TEL opposite CITY, EXTRA
        // opposite nothing.
        EXPECT_EQ(ListText(kMapTargets, 0), "ID");
        // The first target cannot move up.
        List(kMapTargets, LB_SETCARETINDEX, 0);
        Press(kMapUp);
        EXPECT_EQ(ListText(kMapTargets, 0), "ID");
        // CITY moves down opposite EXTRA: the pair it leaves (TEL) has no
        // target now and is no longer transferred; EXTRA is not marked by
        // the move.
        EXPECT_TRUE(Marked(kMapTransfers, 3));
        List(kMapTargets, LB_SETCARETINDEX, 3);
        Press(kMapDown);
        EXPECT_EQ(ListText(kMapTargets, 3), "");
        EXPECT_EQ(ListText(kMapTargets, 4), "CITY");
        EXPECT_EQ(List(kMapTargets, LB_GETCARETINDEX), 4);
        EXPECT_FALSE(Marked(kMapTransfers, 3));
        EXPECT_FALSE(Marked(kMapTransfers, 4));
        EXPECT_TRUE(Marked(kMapTransfers, 2));
        // The record browser: the values beside the names, page by page.
        EXPECT_EQ(ListText(kMapSources, 0), "NAME");
        Press(kMapNext);
        EXPECT_EQ(ListText(kMapSources, 0), "Ames");
        EXPECT_EQ(ListText(kMapSources, 1), "Oslo");
        Press(kMapNext);
        Press(kMapNext);
        EXPECT_EQ(ListText(kMapSources, 0), "Cole");
        Press(kMapNext); // past the last: the last stays shown
        EXPECT_EQ(ListText(kMapSources, 0), "Cole");
        Press(kMapPrevious);
        EXPECT_EQ(ListText(kMapSources, 0), "Bell");
        Press(kMapPrevious);
        Press(kMapPrevious); // before the first: the names again
        EXPECT_EQ(ListText(kMapSources, 0), "NAME");
        Press(kMapLast);
        EXPECT_EQ(ListText(kMapSources, 0), "Cole");
        char counter[64] = {};
        GetDlgItemTextA(Dialog(), kMapCounter, counter, sizeof counter);
        EXPECT_STREQ(counter, "Record 3 of 3");
        // The rows keep their fields whatever they show.
        EXPECT_EQ(List(kMapSources, LB_GETITEMDATA, 0), LRESULT(MakeFieldID(1, 1)));
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(false), 0);
    ASSERT_EQ(map_.entryCount, 5);
    EXPECT_EQ(map_.entries[0].flags, kFieldMapTransfer); // as the rows were built
}

// A field that links tables must go into a field of its own table that
// can hold it: left out of the transfer, OK names it and waits.
TEST_F(FieldMapDialogTest, ALinkFieldMustBeTransferred) {
    JoinGetField(source_, MakeFieldID(1, 1))->options |= kFieldOptChanged20; // NAME links
    testkit::Respond("mapping: a link field", [] {
        Mark(kMapTransfers, 0, false);
        SendMessageA(Dialog(), WM_COMMAND, IDOK, 0);
        EXPECT_EQ(Boxes().size(), 1u);
        EXPECT_TRUE(IsWindow(Dialog()));
        Mark(kMapTransfers, 0, true);
        testkit::PressButton(IDOK);
    });
    ASSERT_EQ(Run(true, kMapCheckLinks), 1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("NAME"), std::string::npos) << Boxes()[0];
    EXPECT_EQ(map_.entries[0].flags, kFieldMapTransfer);
}

// The four lists scroll as one table: the scroll bar, a page down, the
// bottom, and the arrow keys in the transfer list past the rows shown move
// every list alike; a map that fits keeps them all at the top.
TEST_F(FieldMapDialogTest, TheListsScrollTogether) {
    static int32_t rows = 0;
    static std::vector<std::vector<LRESULT>> tops;
    static bool barEnabled = true;
    static int barAt = -1;
    auto Tops = [] {
        std::vector<LRESULT> out;
        for (int id : {kMapKeys, kMapSources, kMapTransfers, kMapTargets})
            out.push_back(List(id, LB_GETTOPINDEX));
        return out;
    };
    static std::vector<LRESULT> (*topsOf)() = nullptr;
    topsOf = Tops;
    auto scroll = [](int code) { SendMessageA(Dialog(), WM_VSCROLL, MAKEWPARAM(code, 0), 0); };
    static void (*scrollBy)(int) = nullptr;
    scrollBy = scroll;

    // A map that fits: the bar is off and the bottom is the top.
    tops.clear();
    testkit::Respond("mapping: few rows", [] {
        barEnabled = IsWindowEnabled(GetDlgItem(Dialog(), kMapScrollBar));
        scrollBy(SB_BOTTOM);
        tops.push_back(topsOf());
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(barEnabled);
    ASSERT_EQ(tops.size(), 1u);
    EXPECT_EQ(tops[0], (std::vector<LRESULT>{0, 0, 0, 0}));

    // Forty fields on either side.
    std::vector<FieldDescriptor> columns;
    for (int i = 0; i < 40; ++i)
        columns.push_back(Column(("F" + std::to_string(i)).c_str(), kFieldText, 10));
    ASSERT_NO_FATAL_FAILURE(Create("wide.dbf", columns, {}));
    ASSERT_NO_FATAL_FAILURE(Create("widein.dbf", columns, {}));
    AJoin *target = CreateDocumentJoin("wide", 0);
    ASSERT_NE(target, nullptr);
    AJoin *source = CreateDocumentJoin("widein", 0);
    ASSERT_NE(source, nullptr);
    for (auto [join, name] : {std::pair{target, "wide.dbf"}, std::pair{source, "widein.dbf"}}) {
        ASSERT_EQ(JoinAddTableDefinition(join, Path(name).c_str(), "", driver_, structure_test::kKindDbase, nullptr, 0),
                  1);
        ASSERT_EQ(JoinOpenTable(join, 1, 0, nullptr), 0);
    }
    tops.clear();
    testkit::Respond("mapping: forty rows", [] {
        barEnabled = IsWindowEnabled(GetDlgItem(Dialog(), kMapScrollBar));
        rows = int32_t(List(kMapTargets, LB_GETCOUNT));
        scrollBy(SB_PAGEDOWN);
        tops.push_back(topsOf());
        scrollBy(SB_BOTTOM);
        tops.push_back(topsOf());
        scrollBy(SB_TOP);
        tops.push_back(topsOf());
        // The caret of the transfer list walks down past the rows shown.
        SetFocus(GetDlgItem(Dialog(), kMapTransfers));
        for (int i = 0; i < 30; ++i)
            testkit::KeyPress(VK_DOWN);
        testkit::PumpUntilIdle();
        tops.push_back(topsOf());
        // One mark list off alone takes the target list's top row; the
        // target list moved alone takes the others and the bar along.
        const LRESULT top = List(kMapTargets, LB_GETTOPINDEX);
        List(kMapKeys, LB_SETTOPINDEX, WPARAM(top + 2));
        SyncFieldMapListTops(Dialog(), 0);
        tops.push_back(topsOf());
        List(kMapTargets, LB_SETTOPINDEX, WPARAM(top + 3));
        SyncFieldMapListTops(Dialog(), int32_t(top + 3));
        tops.push_back(topsOf());
        barAt = GetScrollPos(GetDlgItem(Dialog(), kMapScrollBar), SB_CTL);
        testkit::PressButton(IDCANCEL);
    });
    AFieldMap map;
    ASSERT_EQ(BuildFieldMapping(target, 1, source, 1, &map.entries, &map.entryCount, kMapImportTable), 0);
    EXPECT_EQ(RunImportSetupDialog(source, target, kMapImportTable, &map), 0);
    FreeBlock(map.entries);
    JoinFree(source, 1);
    JoinFree(target, 1);
    EXPECT_TRUE(barEnabled);
    EXPECT_EQ(rows, 40);
    ASSERT_EQ(tops.size(), 6u);
    for (const std::vector<LRESULT> &t : tops)
        EXPECT_EQ(std::count(t.begin(), t.end(), t[0]), 4) << t[0] << " " << t[1] << " " << t[2] << " " << t[3];
    EXPECT_GT(tops[0][0], 0);          // a page down
    EXPECT_GT(tops[1][0], tops[0][0]); // the bottom: the last page
    EXPECT_EQ(tops[2][0], 0);          // the top
    EXPECT_GT(tops[3][0], 0);          // the caret took them along
    EXPECT_LE(tops[1][0], rows - 1);
    EXPECT_EQ(tops[4][0], tops[3][0]);     // the key list came back
    EXPECT_EQ(tops[5][0], tops[3][0] + 3); // all went to the target list's row
    EXPECT_EQ(barAt, tops[5][0]);
}

// Row id of control id drawn into a 40 x 20 picture of black: its pixels.
std::vector<COLORREF> Drawn(int id, int row, UINT action, UINT state) {
    constexpr int kWidth = 40, kHeight = 20;
    HWND control = GetDlgItem(Dialog(), id);
    HDC window = GetDC(control);
    HDC dc = CreateCompatibleDC(window);
    HBITMAP picture = CreateCompatibleBitmap(window, kWidth, kHeight);
    ReleaseDC(control, window);
    HGDIOBJ old = SelectObject(dc, picture);
    const RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
    DRAWITEMSTRUCT d{};
    const bool list = id == kMapKeys || id == kMapSources || id == kMapTransfers || id == kMapTargets;
    d.CtlType = list ? ODT_LISTBOX : id == kMapMarkChoice ? ODT_COMBOBOX : ODT_BUTTON;
    d.CtlID = UINT(id);
    d.itemID = UINT(row);
    d.itemAction = action;
    d.itemState = state;
    d.hwndItem = control;
    d.hDC = dc;
    d.rcItem = all;
    SendMessageA(Dialog(), WM_DRAWITEM, WPARAM(id), LPARAM(&d));
    std::vector<COLORREF> pixels;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels.push_back(GetPixel(dc, x, y) & 0xFFFFFF);
    SelectObject(dc, old);
    DeleteObject(picture);
    DeleteDC(dc);
    return pixels;
}
bool Shows(const std::vector<COLORREF> &pixels, COLORREF colour) {
    return std::find(pixels.begin(), pixels.end(), colour) != pixels.end();
}

// The colours the dialog shows over its frame id, after a repaint.
std::vector<COLORREF> Shown(int id) {
    RECT rc{};
    GetWindowRect(GetDlgItem(Dialog(), id), &rc);
    MapWindowPoints(HWND(), Dialog(), reinterpret_cast<POINT *>(&rc), 2);
    InvalidateRect(Dialog(), nullptr, TRUE);
    UpdateWindow(Dialog());
    std::vector<COLORREF> pixels;
    HDC dc = GetDC(Dialog());
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            pixels.push_back(GetPixel(dc, x, y) & 0xFFFFFF);
    ReleaseDC(Dialog(), dc);
    return pixels;
}

TEST_F(FieldMapDialogTest, RowsAndButtonsAreDrawnWithTheirPictures) {
    // The pictures' own colours: the transfer arrow, the key, the button ink.
    constexpr COLORREF kArrow = RGB(0, 128, 64), kKey = RGB(176, 128, 0), kInk = RGB(0, 0, 0);
    constexpr COLORREF kByName = RGB(0, 0, 128);
    testkit::Respond("mapping: drawing", [] {
        // Rows are as high as the arrow picture or a line of the font + 2.
        HBITMAP arrow = LoadBitmapA(AppState().languageModule, MAKEINTRESOURCEA(27980));
        BITMAP info{};
        GetObjectA(arrow, sizeof info, &info);
        DeleteObject(arrow);
        HWND list = GetDlgItem(Dialog(), kMapTransfers);
        HDC dc = GetDC(list);
        HGDIOBJ old = SelectObject(dc, HGDIOBJ(SendMessageA(Dialog(), WM_GETFONT, 0, 0)));
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(list, dc);
        EXPECT_GT(info.bmHeight, 0);
        for (int id : {kMapKeys, kMapSources, kMapTransfers, kMapTargets})
            EXPECT_EQ(List(id, LB_GETITEMHEIGHT), std::max<LONG>(info.bmHeight, metrics.tmHeight + 2)) << id;

        // Marks: the arrow only on a transferred row; the key on a key row,
        // which also marks the row's transfer.
        EXPECT_TRUE(Shows(Drawn(kMapTransfers, 0, ODA_DRAWENTIRE, ODS_SELECTED), kArrow)) << "arrow on a transfer";
        EXPECT_FALSE(Shows(Drawn(kMapTransfers, 2, ODA_DRAWENTIRE, 0), kArrow)) << "no arrow on a plain row";
        EXPECT_FALSE(Shows(Drawn(kMapKeys, 3, ODA_DRAWENTIRE, 0), kKey)) << "no key on a plain row";
        EXPECT_FALSE(Marked(kMapTransfers, 3)) << "row 3 starts untransferred";
        EXPECT_TRUE(Shows(Drawn(kMapKeys, 3, ODA_DRAWENTIRE, ODS_SELECTED), kKey)) << "key on a key row";
        EXPECT_TRUE(Marked(kMapTransfers, 3)) << "a key row transfers";

        // Field rows: highlight when selected, the window colour else.
        const std::vector<COLORREF> on = Drawn(kMapTargets, 0, ODA_DRAWENTIRE, ODS_SELECTED);
        const std::vector<COLORREF> off = Drawn(kMapSources, 1, ODA_DRAWENTIRE, 0);
        EXPECT_EQ(on[0], GetSysColor(COLOR_HIGHLIGHT) & 0xFFFFFF);
        EXPECT_EQ(off[0], GetSysColor(COLOR_WINDOW) & 0xFFFFFF);
        // No row: nothing drawn.
        EXPECT_EQ(Drawn(kMapTargets, -1, ODA_DRAWENTIRE, 0)[0], 0u);

        // Row 4 has no target: its transfer mark goes again after drawing,
        // OK stays while other rows transfer and goes with the last.
        Mark(kMapTransfers, 4, true);
        Drawn(kMapTransfers, 4, ODA_DRAWENTIRE, ODS_SELECTED);
        testkit::PumpUntilIdle();
        EXPECT_FALSE(Marked(kMapTransfers, 4)) << "the unpaired row is unmarked";
        EXPECT_TRUE(OkEnabled()) << "OK while rows 0, 1 and 3 transfer";
        Press(kMapClear);
        Mark(kMapTransfers, 4, true);
        EXPECT_TRUE(OkEnabled());
        Drawn(kMapTransfers, 4, ODA_DRAWENTIRE, ODS_SELECTED);
        testkit::PumpUntilIdle();
        EXPECT_FALSE(Marked(kMapTransfers, 4));
        EXPECT_FALSE(OkEnabled()) << "no OK for the unpaired row alone";

        // Buttons: the pressed face is the normal one moved one pixel; the
        // focus frames it in the highlight colour.
        const std::vector<COLORREF> normal = Drawn(kMapNext, 0, ODA_DRAWENTIRE, 0);
        const std::vector<COLORREF> pressed = Drawn(kMapNext, 0, ODA_SELECT, ODS_SELECTED);
        EXPECT_TRUE(Shows(normal, kInk) && Shows(pressed, kInk) && normal != pressed) << "pressed face";
        EXPECT_FALSE(Shows(normal, GetSysColor(COLOR_HIGHLIGHT) & 0xFFFFFF)) << "no frame without the focus";
        EXPECT_TRUE(Shows(Drawn(kMapNext, 0, ODA_FOCUS, ODS_FOCUS), GetSysColor(COLOR_HIGHLIGHT) & 0xFFFFFF))
            << "focus frame";
        // A face that cannot be loaded is told once.
        const HMODULE module = AppState().languageModule;
        AppState().languageModule = HMODULE();
        const size_t boxes = Boxes().size();
        Drawn(kMapUp, 0, ODA_DRAWENTIRE, 0);
        Drawn(kMapDown, 0, ODA_DRAWENTIRE, 0);
        AppState().languageModule = module;
        EXPECT_EQ(Boxes().size(), boxes + 1);

        // The header bar: the arrow over the transfer marks and in frame
        // 153, the key over the key marks in the update modes only.
        const COLORREF face = GetSysColor(COLOR_BTNFACE) & 0xFFFFFF;
        EXPECT_TRUE(Shows(Shown(117), face));
        EXPECT_TRUE(Shows(Shown(118), kArrow));
        EXPECT_TRUE(Shows(Shown(153), kArrow));
        EXPECT_FALSE(Shows(Shown(120), kKey));
        ChooseMode(1);
        EXPECT_TRUE(Shows(Shown(120), kKey));

        // The mark box: the four marks as pictures (the last two loaded by
        // name), the chosen one on the highlight colour. A mark chosen there
        // goes to the transfer list's focus row.
        EXPECT_EQ(List(kMapMarkChoice, CB_GETCOUNT), 4);
        EXPECT_FALSE(Shows(Drawn(kMapMarkChoice, 0, ODA_DRAWENTIRE, 0), kArrow));
        EXPECT_TRUE(Shows(Drawn(kMapMarkChoice, 1, ODA_DRAWENTIRE, 0), kArrow));
        EXPECT_TRUE(Shows(Drawn(kMapMarkChoice, 2, ODA_DRAWENTIRE, 0), kByName));
        EXPECT_TRUE(Shows(Drawn(kMapMarkChoice, 3, ODA_DRAWENTIRE, 0), kKey));
        EXPECT_TRUE(
            Shows(Drawn(kMapMarkChoice, 3, ODA_DRAWENTIRE, ODS_SELECTED), GetSysColor(COLOR_HIGHLIGHT) & 0xFFFFFF));
        List(kMapTransfers, LB_SETCARETINDEX, 2);
        List(kMapMarkChoice, CB_SETCURSEL, 3);
        SendMessageA(Dialog(), WM_COMMAND, MAKEWPARAM(kMapMarkChoice, CBN_SELENDOK), 0);
        EXPECT_EQ(List(kMapTransfers, LB_GETITEMDATA, 2), 3);

        // The mark lists' own cursor; the field lists keep the default.
        const HCURSOR arrowCursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
        const HCURSOR marks = LoadCursorA(AppState().languageModule, MAKEINTRESOURCEA(14));
        EXPECT_TRUE(marks);
        for (auto [id, own] : {std::pair{kMapTransfers, true}, {kMapKeys, true}, {kMapSources, false}}) {
            SetCursor(arrowCursor);
            SendMessageA(Dialog(), WM_SETCURSOR, WPARAM(GetDlgItem(Dialog(), id).Value()),
                         MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
            EXPECT_EQ(GetCursor() != arrowCursor, own) << id;
        }
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(testkit::PendingResponses(), 0u);

    // Without the pictures the dialog does not open: one box, and 0.
    const HMODULE module = AppState().languageModule;
    AppState().languageModule = HMODULE();
    Boxes().clear();
    testkit::Respond("mapping: opened without pictures", [] { testkit::PressButton(IDCANCEL); });
    EXPECT_EQ(Run(), 0);
    AppState().languageModule = module;
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(testkit::PendingResponses(), 1u) << "the dialog opened";
    testkit::ClearResponses();
}

} // namespace
