// The control kit: the shared owner-draw handlers (font height and its
// cache, focus-only redraws, greyed disabled items, italics for fields of
// the pseudo-tables, the room of image 0), the combo box's item-data
// operations, the icon list with its partner combo and its typed icons, the
// check list, the list box's directory listing, and the modal popup list
// (rows, placement, a drag from its owner, leaving by a key or a message of
// the loop outside).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "kestrane/chrome/list_box.h"
#include "kestrane/chrome/list_ctrl.h"
#include "kestrane/chrome/menu_list.h"
#include "kestrane/chrome/owner_draw.h"
#include "kestrane/chrome/tests/chrome_fixture.h"
#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/dialogs/combo_box.h"
#include "kestrane/dialogs/list_items.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/propatoms.h"
#include "kestrane/shell/resources.h"
#include "kestrane/winmgr/app.h"
#include "platform/base/lstr.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/file.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/commctrl.h"
#include "platform/user/controls/controls.h"
#include "platform/user/icon.h"
#include "platform/user/user.h"

namespace {

using namespace records_test;

// The host window: answers WM_GETFONT with g_font and passes notifications
// and owner-draw requests to the test.
HFONT g_font;
std::function<void(UINT, WPARAM, LPARAM)> g_notify;

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETFONT:
        return LRESULT(g_font.Value());
    case WM_MEASUREITEM:
        MeasureOwnerDrawItemMin18(window, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_DRAWITEM:
        DrawOwnerDrawItem102(window, reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_NOTIFY:
    case WM_COMMAND:
        if (g_notify)
            g_notify(message, wParam, lParam);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

HWND MakeHost(int x = 50, int y = 50, int width = 400, int height = 300) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = "KitHost";
        RegisterClassA(&wc);
        registered = true;
    }
    return CreateWindowExA(0, "KitHost", "host", WS_OVERLAPPED | WS_VISIBLE, x, y, width, height, HWND(), HMENU(),
                           HINSTANCE(), nullptr);
}

HWND MakeChild(HWND host, const char *cls, DWORD style, int id, int y = 10, int height = 150) {
    return CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, 10, y, 250, height, host,
                           HMENU::FromValue(uint32_t(id)), HINSTANCE(), nullptr);
}

constexpr DWORD kIconListStyle = LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS;

class ControlKitTest : public chrome_test::LanguageRecordsTest {
  protected:
    void SetUp() override {
        LanguageRecordsTest::SetUp();
        OwnerDrawCachedHeight() = 0;
        g_font = HFONT();
        g_notify = nullptr;
    }
    void TearDown() override {
        g_notify = nullptr;
        for (HWND w : windows_)
            if (IsWindow(w))
                DestroyWindow(w);
        testkit::ClearResponses();
        LanguageRecordsTest::TearDown();
    }
    HWND Host(int x = 50, int y = 50, int width = 400, int height = 300) {
        HWND h = MakeHost(x, y, width, height);
        windows_.push_back(h);
        return h;
    }
    // A bitmap DC of width x height filled with fill.
    HDC Canvas(int width, int height, COLORREF fill) {
        HDC screen = GetDC(HWND());
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP b = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(HWND(), screen);
        SelectObject(dc, b);
        bitmaps_.push_back(b);
        RECT all{0, 0, width, height};
        HBRUSH brush = CreateSolidBrush(fill);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        dcs_.push_back(dc);
        return dc;
    }
    void FreeCanvases() {
        for (HDC dc : dcs_)
            DeleteDC(dc);
        for (HBITMAP b : bitmaps_)
            DeleteObject(b);
        dcs_.clear();
        bitmaps_.clear();
    }
    std::vector<COLORREF> Pixels(HDC dc, int width, int height) {
        std::vector<COLORREF> out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out.push_back(GetPixel(dc, x, y));
        return out;
    }
    std::vector<HWND> windows_;
    std::vector<HDC> dcs_;
    std::vector<HBITMAP> bitmaps_;
};

// The metrics of font as a memory DC gives them.
TEXTMETRICA FontMetrics(HFONT font) {
    HDC dc = CreateCompatibleDC(HDC());
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return tm;
}

int TextHeight(HFONT font) { return FontMetrics(font).tmHeight; }

HFONT MakeFont(int height, const char *face) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lstrcpynA(lf.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirectA(&lf);
}

TEST_F(ControlKitTest, MeasuringTakesTheDialogFontAndCachesTheFirst) {
    HWND host = Host();
    HWND list = MakeChild(host, "ListBox", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 102);
    ASSERT_TRUE(list);
    MEASUREITEMSTRUCT item{};
    item.CtlType = ODT_LISTBOX;
    item.CtlID = 102;

    HFONT helv = MakeFont(-(96 * 8 / 72), "Helv");
    MeasureOwnerDrawItem(host, &item); // no dialog font, nothing cached: 8-point Helv
    EXPECT_EQ(int(item.itemHeight), TextHeight(helv));
    EXPECT_EQ(OwnerDrawCachedHeight(), 0) << "the default font is not cached";

    g_font = MakeFont(-22, "Arial");
    MeasureOwnerDrawItem(host, &item);
    const int big = TextHeight(g_font);
    EXPECT_EQ(int(item.itemHeight), big);
    EXPECT_EQ(OwnerDrawCachedHeight(), big);
    DeleteObject(g_font);

    g_font = HFONT();
    item.itemHeight = 0;
    MeasureOwnerDrawItemAlias(host, &item); // later dialogs without a font: the cache
    EXPECT_EQ(int(item.itemHeight), big);
    MeasureOwnerDrawItemMin18(host, &item);
    EXPECT_GE(item.itemHeight, 18u);

    item.CtlID = 999; // no such control: untouched
    item.itemHeight = 5;
    MeasureOwnerDrawItem(host, &item);
    EXPECT_EQ(item.itemHeight, 5u);
    DeleteObject(helv);
}

TEST_F(ControlKitTest, DrawingFollowsActionStateAndItemData) {
    HWND host = Host();
    HWND list = MakeChild(host, "ListBox", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 102);
    SendMessageA(list, LB_ADDSTRING, 0, LPARAM("Name"));
    const COLORREF green = RGB(0, 255, 0);
    auto draw = [&](UINT action, UINT state, uint32_t data, UINT type = ODT_LISTBOX, RECT rc = RECT{0, 0, 120, 20},
                    HWND control = HWND()) {
        HDC dc = Canvas(120, 20, green);
        DRAWITEMSTRUCT item{};
        item.CtlType = type;
        item.CtlID = 102;
        item.itemID = 0;
        item.itemAction = action;
        item.itemState = state;
        item.hwndItem = control ? control : list;
        item.hDC = dc;
        item.rcItem = rc;
        item.itemData = data;
        DrawOwnerDrawItem(host, &item);
        return dc;
    };
    // A focus-only redraw draws the focus rectangle and nothing inside it.
    HDC focus = draw(ODA_FOCUS, ODS_FOCUS, 0);
    EXPECT_EQ(GetPixel(focus, 60, 10), green);
    EXPECT_NE(GetPixel(focus, 0, 0), green);
    // A selected item is filled with the highlight colour.
    HDC selected = draw(ODA_DRAWENTIRE, ODS_SELECTED, 0);
    EXPECT_EQ(GetPixel(selected, 118, 18), GetSysColor(COLOR_HIGHLIGHT));
    HDC plain = draw(ODA_DRAWENTIRE, 0, 0);
    EXPECT_EQ(GetPixel(plain, 118, 18), GetSysColor(kEntryFieldColor));
    // Fields of the calculated table are italic; table 32764 is not special.
    const auto upright = Pixels(plain, 120, 20);
    EXPECT_EQ(Pixels(draw(ODA_DRAWENTIRE, 0, 0x7FFC0001u), 120, 20), upright);
    EXPECT_NE(Pixels(draw(ODA_DRAWENTIRE, 0, 0x7FFF0001u), 120, 20), upright);
    EXPECT_TRUE(IsPseudoTableItemData(0x7FFD0002u));
    EXPECT_FALSE(IsPseudoTableItemData(0x7FFC0002u));
    // A disabled item is not filled as an item; its text is greyed on the
    // entry-field colour (the list box's whole rectangle is the text's):
    // grey text, no black pixel.
    HDC disabled = draw(ODA_DRAWENTIRE, ODS_DISABLED, 0);
    const auto greyed = Pixels(disabled, 120, 20);
    EXPECT_GT(std::count(upright.begin(), upright.end(), RGB(0, 0, 0)), 0) << "plain text is black";
    EXPECT_EQ(std::count(greyed.begin(), greyed.end(), RGB(0, 0, 0)), 0);
    EXPECT_GT(std::count(greyed.begin(), greyed.end(), GetSysColor(COLOR_GRAYTEXT)), 0);
    EXPECT_EQ(GetPixel(disabled, 118, 18), GetSysColor(kEntryFieldColor));
    // No item, and a selected list-view item without area: nothing at all.
    testkit::DcJournal journal;
    DRAWITEMSTRUCT none{};
    none.CtlType = ODT_LISTBOX;
    none.itemID = UINT(-1);
    none.itemAction = ODA_DRAWENTIRE;
    none.hwndItem = list;
    none.hDC = plain;
    DrawOwnerDrawItem(host, &none);
    HWND view = MakeChild(host, WC_LISTVIEWA, kIconListStyle, 105, 170, 100);
    HDC empty = draw(ODA_DRAWENTIRE, ODS_SELECTED | ODS_FOCUS, 0, ODT_LISTVIEW, RECT{0, 0, 0, 20}, view);
    EXPECT_EQ(GetPixel(empty, 0, 0), green);
    EXPECT_TRUE(journal.Texts().empty());
    FreeCanvases();
}

// The record panes' previous and next pictures are arrows pointing their
// way (not empty framed boxes): the point in the middle row, the base
// reaching the top row, the corners left as the face.
TEST_F(ControlKitTest, TheRecordPanesPicturesAreArrowsPointingTheirWay) {
    const struct { int id, point, base; } kArrows[] = {{27769, 3, 9}, {27770, 8, 2}};
    const COLORREF ink = RGB(0, 0, 0);
    for (const auto &a : kArrows) {
        HBITMAP picture = LoadBitmapA(AppState().languageModule, MAKEINTRESOURCEA(a.id));
        ASSERT_TRUE(picture) << a.id;
        HDC dc = CreateCompatibleDC(HDC());
        HGDIOBJ before = SelectObject(dc, picture);
        EXPECT_EQ(GetPixel(dc, a.point, 5), ink) << a.id;
        EXPECT_NE(GetPixel(dc, a.point, 0), ink) << a.id;
        EXPECT_EQ(GetPixel(dc, a.base, 0), ink) << a.id;
        EXPECT_NE(GetPixel(dc, 0, 0), ink) << a.id;
        SelectObject(dc, before);
        DeleteDC(dc);
        DeleteObject(picture);
    }
}

TEST_F(ControlKitTest, AListViewItemWithoutItsImageKeepsTheRoomOfImageZero) {
    HWND host = Host();
    HWND view = MakeChild(host, WC_LISTVIEWA, kIconListStyle, 105);
    AIconCtrl icons;
    ASSERT_TRUE(icons.AttachWindow(view));
    HBITMAP strip = LoadBitmapA(AppState().languageModule, MAKEINTRESOURCEA(IDB_SORT_ORDER));
    FwImageList images;
    ASSERT_TRUE(images.Create(16, 16, FW_ILC_COLORDDB | FW_ILC_MASK, 2, 3));
    images.Add(strip, RGB(0, 128, 128));
    DeleteObject(strip);
    icons.SetCommandList(&images, nullptr, 0);
    EXPECT_FALSE(images.GetSafeHandle()) << "the control owns the strip";
    icons.AppendItem("shown", 1, 0);
    icons.AppendItem("missing", 7, 0);
    for (int index : {0, 1}) {
        HDC dc = Canvas(200, 20, RGB(0, 0, 0));
        testkit::DcJournal journal;
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_LISTVIEW;
        item.itemID = UINT(index);
        item.itemAction = ODA_DRAWENTIRE;
        item.hwndItem = view;
        item.hDC = dc;
        item.rcItem = RECT{4, 0, 200, 20};
        DrawOwnerDrawItem(host, &item);
        std::vector<KstJournalEntry> texts;
        for (const KstJournalEntry &e : journal.Entries())
            if (e.kind == KstJournalKind::Text)
                texts.push_back(e);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, index == 0 ? "shown" : "missing");
        EXPECT_EQ(texts[0].points.at(0).x, 4 + 17) << "image or not, the text starts past image 0";
    }
    FreeCanvases();
}

// The variants of the data-source dialogs: heights by the font's leading,
// plain, greyed, directory and relation items.
TEST_F(ControlKitTest, TheDialogVariantsMeasureAndDrawTheirOwnWay) {
    HWND host = Host();
    HWND list = MakeChild(host, "ListBox", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 102);
    HWND first = MakeChild(host, "ListBox", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 101, 170, 100);
    ASSERT_TRUE(list && first);
    // Heights: control 101 the whole text height; others without the
    // internal leading, and 16 below 17.
    for (int height : {-12, -40}) {
        g_font = MakeFont(height, "Arial");
        const TEXTMETRICA tm = FontMetrics(g_font);
        MEASUREITEMSTRUCT item{};
        item.CtlType = ODT_LISTBOX;
        item.CtlID = 101;
        MeasureItemByFontLeading(host, &item);
        EXPECT_EQ(int(item.itemHeight), tm.tmHeight) << height;
        item.CtlID = 102;
        MeasureItemByFontLeading(host, &item);
        const int lean = tm.tmHeight - tm.tmInternalLeading;
        EXPECT_EQ(int(item.itemHeight), lean < 17 ? 16 : lean) << height;
        DeleteObject(g_font);
    }
    g_font = HFONT();

    for (const char *text : {"Top", "Inner", "Deeper", "Inner again"})
        SendMessageA(list, LB_ADDSTRING, 0, LPARAM(text));
    // Levels in the item data's high word: 1, 2, 3, 2.
    const int levels[] = {1, 2, 3, 2};
    for (int i = 0; i < 4; ++i)
        SendMessageA(list, LB_SETITEMDATA, WPARAM(i), LPARAM(uint32_t(levels[i]) << 16));
    const COLORREF green = RGB(0, 255, 0);
    struct Drawn {
        HDC dc;
        std::vector<KstJournalEntry> texts;
    };
    auto draw = [&](std::function<void(DRAWITEMSTRUCT *)> painter, int index, UINT state, UINT action = ODA_DRAWENTIRE,
                    uint32_t data = 0) {
        Drawn out{Canvas(160, 20, green), {}};
        testkit::DcJournal journal;
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_LISTBOX;
        item.CtlID = 102;
        item.itemID = UINT(index);
        item.itemAction = action;
        item.itemState = state;
        item.hwndItem = list;
        item.hDC = out.dc;
        item.rcItem = RECT{0, 0, 160, 20};
        item.itemData = data ? data : uint32_t(SendMessageA(list, LB_GETITEMDATA, WPARAM(index), 0));
        SetTextColor(out.dc, RGB(1, 2, 3));
        SetBkColor(out.dc, RGB(4, 5, 6));
        painter(&item);
        for (const KstJournalEntry &e : journal.Entries())
            if (e.kind == KstJournalKind::Text)
                out.texts.push_back(e);
        EXPECT_EQ(GetTextColor(out.dc), RGB(1, 2, 3)) << "colours put back";
        EXPECT_EQ(GetBkColor(out.dc), RGB(4, 5, 6)) << "colours put back";
        return out;
    };
    auto plain = [&](DRAWITEMSTRUCT *d) { DrawPlainListItem(host, d); };
    auto greyed = [&](DRAWITEMSTRUCT *d) { DrawGrayedListItem(host, d); };
    auto directory = [&](DRAWITEMSTRUCT *d) { DrawDirectoryListItem(host, d); };
    auto marked = [](HWND, UINT id, uint32_t data) { return id == 102 && data == 0x10000u; };
    auto relation = [&](DRAWITEMSTRUCT *d) { DrawRelationFieldItem(host, d, marked); };

    // Plain: highlight when selected, the entry-field colour otherwise,
    // the text 3 pixels in.
    Drawn p = draw(plain, 0, ODS_SELECTED);
    EXPECT_EQ(GetPixel(p.dc, 158, 18), GetSysColor(COLOR_HIGHLIGHT));
    ASSERT_EQ(p.texts.size(), 1u);
    EXPECT_EQ(p.texts[0].text, "Top");
    EXPECT_EQ(p.texts[0].points.at(0).x, 3);
    EXPECT_EQ(GetPixel(draw(plain, 0, 0).dc, 158, 18), GetSysColor(kEntryFieldColor));
    // No item, or a focus-only redraw: nothing.
    for (auto [index, action] : {std::pair{-1, UINT(ODA_DRAWENTIRE)}, {0, UINT(ODA_FOCUS)}})
        for (const auto &painter : {std::function<void(DRAWITEMSTRUCT *)>(plain), std::function(greyed),
                                    std::function(directory), std::function(relation)}) {
            Drawn none = draw(painter, index, ODS_SELECTED, action);
            EXPECT_EQ(GetPixel(none.dc, 158, 18), green);
            EXPECT_TRUE(none.texts.empty());
        }
    // Greyed: grey text on the window colour, nothing black.
    const auto grey = Pixels(draw(greyed, 1, ODS_SELECTED).dc, 160, 20);
    EXPECT_EQ(std::count(grey.begin(), grey.end(), RGB(0, 0, 0)), 0);
    EXPECT_GT(std::count(grey.begin(), grey.end(), GetSysColor(COLOR_GRAYTEXT)), 0);
    EXPECT_GT(std::count(grey.begin(), grey.end(), GetSysColor(COLOR_WINDOW)), 0);
    // Directory: indented by (level - 1) x 6, the text 19 past the indent;
    // an entry with a deeper one after it shows the open folder, the last
    // at its level the closed one, and the list's current entry the open
    // one. The folder's blue leaves the fill.
    auto folder = [&](const Drawn &d, int indent) {
        std::vector<COLORREF> out;
        for (int y = 2; y < 18; ++y)
            for (int x = indent + 3; x < indent + 19; ++x)
                out.push_back(GetPixel(d.dc, x, y));
        return out;
    };
    Drawn inner = draw(directory, 1, 0), last = draw(directory, 3, 0);
    ASSERT_EQ(inner.texts.size(), 1u);
    EXPECT_EQ(inner.texts[0].points.at(0).x, 6 + 19);
    EXPECT_EQ(draw(directory, 0, 0).texts.at(0).points.at(0).x, 19);
    const auto open = folder(inner, 6), closed = folder(last, 6);
    EXPECT_NE(open, closed);
    EXPECT_EQ(std::count(open.begin(), open.end(), RGB(0, 0, 255)), 0) << "the transparent colour is left out";
    EXPECT_EQ(GetPixel(inner.dc, 6 + 3, 2), GetSysColor(kEntryFieldColor));
    const bool made = !PropertyAtomByValue(1) && CreatePropertyAtoms();
    const ATOM current = PropertyAtomByValue(1);
    ASSERT_TRUE(current);
    SetPropA(list, MAKEINTATOM(current), HANDLE::FromValue(3));
    EXPECT_EQ(folder(draw(directory, 3, 0), 6), open);
    RemovePropA(list, MAKEINTATOM(current));
    if (made)
        DestroyPropertyAtoms();
    // Relation lists: a marked, unselected item on the grey-text colour,
    // 1 pixel in; unmarked or selected items as the shared painter draws.
    Drawn mark = draw(relation, 0, 0, ODA_DRAWENTIRE, 0x10000u);
    EXPECT_EQ(GetPixel(mark.dc, 158, 18), GetSysColor(COLOR_GRAYTEXT));
    EXPECT_EQ(mark.texts.at(0).points.at(0).x, 1);
    EXPECT_EQ(GetPixel(draw(relation, 0, ODS_SELECTED, ODA_DRAWENTIRE, 0x10000u).dc, 158, 18),
              GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(GetPixel(draw(relation, 1, 0).dc, 158, 18), GetSysColor(kEntryFieldColor));
    // Import views: the source chosen in combo 262 tells which items are
    // greyed (grey text, nothing black) and which are drawn plainly (black
    // text).
    HWND sources = MakeChild(host, "ComboBox", CBS_DROPDOWNLIST, kImportSourceCombo, 170, 140);
    ASSERT_TRUE(sources);
    for (const char *text : {"table", "server", "not listed"})
        SendMessageA(sources, CB_ADDSTRING, 0, LPARAM(text));
    static const uint8_t kinds[] = {kImportSourceTable, kImportSourceServer};
    auto taken = [](HWND, uint32_t data) { return data != 0x10000u; };
    auto import = [&](DRAWITEMSTRUCT *d) { DrawImportFieldItem(host, d, kinds, 2, taken); };
    constexpr uint32_t kPlain = 0x10000u, kOther = 0x20000u, kCalc = 0x7FFF0001u;
    struct ImportCase {
        int source;
        uint32_t data;
        bool greyed;
    } importCases[] = {
        {0, kPlain, true},  {0, kOther, false}, {0, kCalc, false}, // a table: what `taken` refuses
        {1, kPlain, false}, {1, kCalc, true},                      // a server source: the pseudo-tables
        {2, kCalc, false},  {-1, kCalc, false},                    // past the entries, none chosen
    };
    for (const ImportCase &c : importCases) {
        SendMessageA(sources, CB_SETCURSEL, WPARAM(c.source), 0);
        const auto shown = Pixels(draw(import, 0, 0, ODA_DRAWENTIRE, c.data).dc, 160, 20);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), GetSysColor(COLOR_GRAYTEXT)) > 0, c.greyed)
            << c.source << " " << c.data;
        EXPECT_EQ(std::count(shown.begin(), shown.end(), RGB(0, 0, 0)) > 0, !c.greyed) << c.source << " " << c.data;
    }
    FreeCanvases();
}

TEST_F(ControlKitTest, ComboEntriesByItemData) {
    HWND host = Host();
    HWND combo = MakeChild(host, "ComboBox", CBS_DROPDOWNLIST, 106);
    AComboBox box;
    ASSERT_TRUE(box.SubclassWindow(combo));
    for (auto [text, data] : {std::pair{"seven", 7}, {"none", -1}, {"nine", 9}, {"Seven again", 7}})
        box.SetItemData(box.AddString(text), DWORD_PTR(uint32_t(data)));
    struct Case {
        int32_t data;
        int force;
        int selected;
    } cases[] = {
        {-1, 0, -1}, // clears the selection
        {-1, 1, 1},  // forced: the entry whose data is -1
        {7, 0, 3},   // the last match
        {42, 0, 0},  // no match: entry 0
    };
    for (const Case &c : cases) {
        box.SetCurSel(2);
        box.SelectItemByData(c.data, c.force);
        EXPECT_EQ(box.GetCurSel(), c.selected) << c.data << " " << c.force;
    }
    EXPECT_EQ(box.FindItemByData(9), 2);
    EXPECT_EQ(box.FindItemByData(42), kListDataNotFound);
    box.SetCurSel(2);
    EXPECT_EQ(box.GetSelectedItemData(), 9);
    box.SetCurSel(-1);
    EXPECT_EQ(box.GetSelectedItemData(), kListNoSelection);
    EXPECT_EQ(GetSelectedItemData(host), kListOtherClass);

    EXPECT_EQ(SelectComboItemByText(combo, -1, "NINE"), 2);
    AString *text = GetComboSelectionText(combo);
    EXPECT_STREQ(text->c_str(), "nine");
    delete text;
    EXPECT_LT(SelectComboItemByText(combo, -1, "nin"), 0);
    EXPECT_EQ(box.GetCurSel(), -1);
    EXPECT_EQ(SelectComboString(combo, -1, "sev"), 0);
    EXPECT_EQ(SelectComboString(combo, 0, "sev"), 3);
    box.UnsubclassWindow();
}

// An icon list of sort directions with its partner combo.
class IconListTest : public ControlKitTest {
  protected:
    void SetUp() override {
        ControlKitTest::SetUp();
        host_ = Host();
        view_ = MakeChild(host_, WC_LISTVIEWA, kIconListStyle, 105);
        combo_ = MakeChild(host_, "ComboBox", CBS_DROPDOWNLIST, 106, 170, 100);
        ASSERT_TRUE(icons_.AttachWindow(view_));
        ASSERT_TRUE(combo_ && buddy_.SubclassWindow(combo_));
        PairIconControls(&icons_, &buddy_);
        AMenuList directions;
        ASSERT_TRUE(directions.LoadMenu(IDR_MENU_SORT_ORDER));
        HBITMAP strip = LoadBitmapA(AppState().languageModule, MAKEINTRESOURCEA(IDB_SORT_ORDER));
        FwImageList images;
        images.Create(16, 16, FW_ILC_COLORDDB | FW_ILC_MASK, 2, 3);
        images.Add(strip, RGB(0, 128, 128));
        DeleteObject(strip);
        icons_.SetCommandList(&images, &directions, 0);
    }
    std::vector<int> Images() {
        std::vector<int> out;
        for (int i = 0; i < icons_.GetItemCount(); ++i)
            out.push_back(icons_.GetItemImage(i));
        return out;
    }
    HWND host_, view_, combo_;
    AIconCtrl icons_;
    AIconBuddyCombo buddy_;
};

TEST_F(IconListTest, ThePartnerFollowsTheSelectionAndSetsIcons) {
    ASSERT_EQ(buddy_.GetCount(), 2);
    EXPECT_EQ(buddy_.GetItemData(0), 1u);
    EXPECT_EQ(icons_.GetIconMenu()->GetMenuItemCount(), 2);
    for (int image : {0, 1, 0})
        icons_.AppendItem("item", image, 0x00010001u);
    EXPECT_EQ(icons_.GetCommonIcon(), -1);
    buddy_.SyncFromBuddy();
    EXPECT_EQ(buddy_.GetCurSel(), 0) << "nothing selected: the first entry stays";

    icons_.SelectItem(0);
    icons_.SelectItem(2);
    EXPECT_EQ(icons_.GetCommonIcon(), 0);
    EXPECT_EQ(buddy_.GetCurSel(), 0);
    icons_.SelectItem(1);
    EXPECT_EQ(icons_.GetCommonIcon(), -1);
    EXPECT_EQ(buddy_.GetCurSel(), -1) << "the selected icons differ";

    // Icon choices arrive as commands 0-15.
    SendMessageA(view_, WM_COMMAND, 2, 0);
    EXPECT_EQ(Images(), (std::vector<int>{1, 1, 1}));
    SendMessageA(view_, WM_COMMAND, 16, 0);
    EXPECT_EQ(Images(), (std::vector<int>{1, 1, 1})) << "16 is no icon";
    SendMessageA(view_, WM_COMMAND, 0, 0);
    EXPECT_EQ(Images(), (std::vector<int>{-1, -1, -1})) << "command 0 is image offset - 1";

    // A choice in the combo gives the selected items its icon.
    icons_.ClearSelection();
    icons_.SelectItem(1);
    buddy_.SetCurSel(1);
    LRESULT result = 0;
    EXPECT_FALSE(buddy_.WindowProc(WM_COMMAND, MAKEWPARAM(106, CBN_SELCHANGE), LPARAM(combo_.Value()), &result));
    EXPECT_EQ(Images(), (std::vector<int>{-1, 1, -1}));
    EXPECT_EQ(icons_.GetPartnerSelection(), 1);

    FwDWordArray selected;
    icons_.SelectItem(2);
    icons_.GetSelectedItems(selected);
    ASSERT_EQ(selected.GetSize(), 2);
    EXPECT_EQ(selected.GetAt(0), 1u);
    icons_.DeleteSelected();
    EXPECT_EQ(icons_.GetItemCount(), 1);
    EXPECT_EQ(icons_.GetItemData(0), 0x00010001);
    EXPECT_EQ(icons_.GetItemData(5), -1);
}

TEST_F(IconListTest, TheColumnWidensForLongTextsAndShrinksAfterDeleting) {
    const int before = icons_.GetColumnWidth(0);
    const std::string text(80, 'W');
    icons_.AppendItem(text.c_str(), 0, 0);
    const int wide = icons_.GetColumnWidth(0);
    EXPECT_GT(wide, before);
    EXPECT_GE(wide, icons_.GetStringWidth(text.c_str()) + 16 + 2);
    icons_.DeleteAllItems();
    EXPECT_LT(icons_.GetColumnWidth(0), wide);
}

TEST_F(IconListTest, ClicksOnTheIconOrAnywhereWithTheRightButtonOpenTheMenu) {
    icons_.AppendItem("first", 0, 0);
    icons_.AppendItem("second", 1, 0);
    testkit::PumpUntilIdle();
    // A left click on the text: no menu (an unanswered menu loop would fail).
    SendMessageA(view_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 3));
    EXPECT_EQ(icons_.GetNextSelected(-1), 0);
    // On the icon: the menu, with the item's icon checked.
    bool checked = false;
    testkit::Respond("icon menu: look, then choose Descending", [&] {
        checked = icons_.GetIconMenu()->GetMenuState(1, MF_BYCOMMAND) & MF_CHECKED;
        testkit::KeyPress(VK_DOWN);
        testkit::KeyPress(VK_DOWN);
        testkit::KeyPress(VK_RETURN);
    });
    SendMessageA(view_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 3));
    testkit::PumpUntilIdle();
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(icons_.GetIconMenu()->GetMenuState(1, MF_BYCOMMAND) & MF_CHECKED) << "unchecked again";
    EXPECT_EQ(icons_.GetItemImage(0), 1) << "Descending chosen";
    // A right click on the text opens it too.
    testkit::Respond("icon menu: dismiss", [] { testkit::KeyPress(VK_ESCAPE); });
    SendMessageA(view_, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(60, 3));
    testkit::PumpUntilIdle();
    EXPECT_EQ(testkit::PendingResponses(), 0u);
}

TEST_F(ControlKitTest, TypedIconsFollowTheFieldType) {
    HWND host = Host();
    HWND view = MakeChild(host, WC_LISTVIEWA, kIconListStyle, 105);
    AIconCtrl icons;
    ASSERT_TRUE(icons.AttachWindow(view));
    EXPECT_EQ(icons.GetTypeIconOffset(0), 0) << "typed icons off";
    icons.EnableTypedIcons();
    struct Case {
        FieldID field;
        int32_t offset;
        int entries;
    } cases[] = {{kCustId, 16, 12}, {kCustName, 10, 6}, {kCustNotes, 0, 0}, {MakeFieldID(kCustomers, 40), 0, 0}};
    for (const Case &c : cases) {
        icons.LoadTypeIcons(c.field);
        ASSERT_TRUE(icons.GetIconMenu());
        EXPECT_EQ(icons.GetIconMenu()->GetImageOffset(), c.offset) << c.field;
        EXPECT_EQ(icons.GetIconMenu()->GetMenuItemCount(), c.entries) << c.field;
    }
    const int item = icons.AppendItem("ID", 18, kCustId);
    icons.LoadTypeIcons(kCustId);
    EXPECT_EQ(icons.GetItemImage(item), 2);
    icons.SelectItem(item);
    EXPECT_EQ(icons.GetCommonIcon(), 2);
    icons.SetSelectedIcon(1);
    EXPECT_EQ(icons.GetItemImage(item), 0) << "icon 1 of a number is its first image";
    // A newly selected field loads its type's icons.
    const int name = icons.AppendItem("NAME", 10, kCustName);
    NMLISTVIEW change{};
    change.hdr.code = LVN_ITEMCHANGED;
    change.iItem = name;
    change.uNewState = LVIS_SELECTED;
    change.lParam = LPARAM(kCustName);
    LRESULT result = 0;
    EXPECT_EQ(icons.HandleIconListNotify(&change.hdr, &result), 0);
    EXPECT_EQ(icons.GetIconMenu()->GetImageOffset(), 10);
}

TEST_F(ControlKitTest, CheckListRemembersWhatWasCheckedAndClicksToggle) {
    HWND host = Host();
    HWND view = MakeChild(host, WC_LISTVIEWA, kIconListStyle, 1024);
    ACheckList checks;
    ASSERT_TRUE(checks.AttachWindow(view));
    EXPECT_TRUE(checks.GetImageList(FW_LVSIL_STATE));
    const int on = checks.AddItem("on", true), off = checks.AddItem("off", false);
    EXPECT_TRUE(checks.IsChecked(on) && checks.WasChecked(on));
    EXPECT_FALSE(checks.IsChecked(off) || checks.WasChecked(off));
    int image = -1;
    checks.GetItem(on, FW_LVIF_IMAGE, nullptr, &image, nullptr, nullptr);
    EXPECT_EQ(image, 1);
    g_notify = [&](UINT message, WPARAM wParam, LPARAM lParam) {
        LRESULT result = 1;
        EXPECT_FALSE(checks.WindowProc(message, wParam, lParam, &result));
        EXPECT_EQ(result, 0);
    };
    testkit::PumpUntilIdle();
    testkit::Click(view, 40, 3); // the first row
    testkit::PumpUntilIdle();
    EXPECT_FALSE(checks.IsChecked(on));
    EXPECT_TRUE(checks.WasChecked(on));
    checks.GetItem(on, FW_LVIF_IMAGE, nullptr, &image, nullptr, nullptr);
    EXPECT_EQ(image, 0);
    RECT second{LVIR_BOUNDS, 0, 0, 0};
    SendMessageA(view, LVM_GETITEMRECT, off, LPARAM(&second));
    testkit::Click(view, 40, second.top + 3);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(checks.IsChecked(off));
    EXPECT_FALSE(checks.WasChecked(off));
    testkit::Click(view, 40, 3); // the first row again: checked as it was
    testkit::PumpUntilIdle();
    EXPECT_TRUE(checks.IsChecked(on));
    EXPECT_TRUE(checks.WasChecked(on));
    checks.Check(on);
    checks.Uncheck(off);
    EXPECT_TRUE(checks.IsChecked(on));
    EXPECT_FALSE(checks.IsChecked(off));
    g_notify = nullptr;
}

// The popup list: its window while the loop runs.
class ModalListTest : public ControlKitTest {
  protected:
    FwStringArray Strings(int n) {
        FwStringArray out;
        for (int i = 0; i < n; ++i)
            out.Add(FwString(("entry " + std::to_string(i)).c_str()));
        return out;
    }
    int Rows(const AModalList &list) {
        RECT client{};
        ::GetClientRect(list.GetSafeHwnd(), &client);
        const int height = int(SendMessageA(list.GetSafeHwnd(), LB_GETITEMHEIGHT, 0, 0));
        return height > 0 ? client.bottom / height : -1;
    }
};

TEST_F(ModalListTest, RowsFollowTheStringsUpToSevenAndKeysDecide) {
    HWND host = Host();
    FwWnd *owner = FwWnd::FromHandle(host);
    struct Case {
        int strings, initial, rows;
        UINT key;
        int result;
    } cases[] = {{3, 1, 3, VK_RETURN, 1}, {8, 6, 7, VK_RETURN, 6}, {3, 2, 3, VK_ESCAPE, -1}};
    for (const Case &c : cases) {
        AModalList list;
        int rows = 0;
        testkit::Respond("look at the popup, then a key", [&] {
            rows = Rows(list);
            EXPECT_EQ(AppState().modalListOpen, 1u);
            PostMessageA(list.GetSafeHwnd(), WM_CHAR, c.key, 0);
        });
        const RECT at{60, 60, 200, 80};
        EXPECT_EQ(list.Track(at, owner, Strings(c.strings), c.initial, nullptr, 0, 77), c.result) << c.strings;
        EXPECT_EQ(rows, c.rows) << c.strings;
        EXPECT_EQ(AppState().modalListOpen, 0u);
        EXPECT_EQ(GetWindowLongA(list.GetSafeHwnd(), GWL_ID), 77);
    }
}

TEST_F(ModalListTest, AtTheScreensBottomItOpensAboveItsOwner) {
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    HWND host = Host(100, screenHeight - 60, 300, 40);
    RECT ownerRect{};
    GetWindowRect(host, &ownerRect);
    AModalList list;
    RECT placed{};
    testkit::Respond("look, then Escape", [&] {
        GetWindowRect(list.GetSafeHwnd(), &placed);
        PostMessageA(list.GetSafeHwnd(), WM_CHAR, VK_ESCAPE, 0);
    });
    const RECT at{ownerRect.left, ownerRect.bottom, ownerRect.left + 150, ownerRect.bottom + 20};
    EXPECT_EQ(list.Track(at, FwWnd::FromHandle(host), Strings(5), 0, nullptr, 0, 1), -1);
    EXPECT_LE(placed.bottom, ownerRect.top + 2) << placed.top << " " << placed.bottom;
    EXPECT_GE(placed.top, 0);
}

TEST_F(ModalListTest, APopupWiderThanTheScreenIsCutToItAndKeptOnIt) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    HWND host = Host();
    AModalList list;
    RECT placed{};
    testkit::Respond("look, then Escape", [&] {
        GetWindowRect(list.GetSafeHwnd(), &placed);
        PostMessageA(list.GetSafeHwnd(), WM_CHAR, VK_ESCAPE, 0);
    });
    const RECT at{200, 100, 200 + screenWidth + 300, 120};
    EXPECT_EQ(list.Track(at, FwWnd::FromHandle(host), Strings(3), 0, nullptr, 0, 1), -1);
    EXPECT_EQ(placed.right - placed.left, screenWidth);
    EXPECT_EQ(placed.left, 0);
    EXPECT_EQ(placed.right, screenWidth);
}

// The mouse pressed on the owner reaches the popup (it has the capture)
// dragged: released over an entry it chooses that entry, released outside
// the list it cancels.
TEST_F(ModalListTest, ADragFromTheOwnerChoosesWhereItIsReleased) {
    HWND host = Host();
    for (bool inside : {true, false}) {
        AModalList list;
        testkit::Respond("drag into the popup, release", [&] {
            HWND popup = list.GetSafeHwnd();
            const int row = int(SendMessageA(popup, LB_GETITEMHEIGHT, 0, 0));
            const LPARAM over2 = MAKELPARAM(10, 2 * row + row / 2);
            PostMessageA(popup, WM_MOUSEMOVE, MK_LBUTTON, over2);
            PostMessageA(popup, WM_LBUTTONUP, 0, inside ? over2 : MAKELPARAM(10, -30));
        });
        EXPECT_EQ(list.Track(RECT{60, 60, 200, 80}, FwWnd::FromHandle(host), Strings(5), 0, nullptr, 0, 1),
                  inside ? 2 : -1)
            << inside;
    }
}

TEST_F(ModalListTest, AClosingMessageCancelsAndIsPostedAgain) {
    HWND host = Host();
    AModalList list;
    testkit::Respond("close the owner", [&] { PostMessageA(host, WM_CLOSE, 0, 0); });
    EXPECT_EQ(list.Track(RECT{60, 60, 200, 80}, FwWnd::FromHandle(host), Strings(3), 0, nullptr, 0, 1), -1);
    MSG msg{};
    EXPECT_TRUE(PeekMessageA(&msg, host, WM_CLOSE, WM_CLOSE, PM_REMOVE)) << "the outer loop still sees it";
}

// LB_DIR on an AListBox (with the program's own directory listing): mask 0
// lists every entry of the folder, "." and ".." too; the directory bit only
// the folders. The answer is the number of names added.
TEST_F(ControlKitTest, ListingADirectoryFollowsTheMask) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(testkit::TempDir()) / "listing";
    fs::create_directories(folder / "sub");
    for (const char *name : {"a.txt", "b.dbf"})
        std::ofstream(folder / name) << "x";
    HWND host = Host();
    HWND control = MakeChild(host, "ListBox", LBS_HASSTRINGS, 300);
    AListBox list;
    ASSERT_TRUE(list.SubclassWindow(control));
    auto &look = GetApplication()->lookFlags;
    const uint32_t kept = look;
    look |= kLookDirectoryListing;
    const std::string pattern = (folder / "*").string();
    auto names = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < list.GetCount(); ++i) {
            char text[64] = {};
            SendMessageA(control, LB_GETTEXT, WPARAM(i), LPARAM(text));
            out.push_back(text);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(SendMessageA(control, LB_DIR, 0, LPARAM(pattern.c_str())), 5);
    EXPECT_EQ(names(), (std::vector<std::string>{".", "..", "a.txt", "b.dbf", "sub"}));
    EXPECT_EQ(SendMessageA(control, LB_DIR, FILE_ATTRIBUTE_DIRECTORY, LPARAM(pattern.c_str())), 3);
    EXPECT_EQ(names(), (std::vector<std::string>{".", "..", "sub"}));
    const std::string nothing = (folder / "*.none").string();
    EXPECT_EQ(SendMessageA(control, LB_DIR, 0, LPARAM(nothing.c_str())), 0);
    EXPECT_EQ(list.GetCount(), 0) << "emptied first";
    look = kept;
    list.UnsubclassWindow();
}

} // namespace
