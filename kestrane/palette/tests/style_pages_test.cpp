// The object and options pages of the style dialog inside a stand-in
// dialog window: styles shown and stored back unchanged, the line kinds in
// the combo's own order, the combos' reactions, the inverted transparency
// box, the second object style losing its text colours, and the palette
// controls released with the page.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/dialogs/small_dialogs.h"
#include "kestrane/palette/colours.h"
#include "kestrane/palette/controls.h"
#include "kestrane/palette/shape_handlers.h"
#include "kestrane/palette/style_pages.h"
#include "kestrane/palette/tests/palette_fixture.h"
#include "platform/testkit/dc_journal.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"

using namespace palette_fixture;

namespace {

class StylePagesTest : public PaletteTest {
  protected:
    void SetUp() override {
        PaletteTest::SetUp();
        ASSERT_TRUE(EnsurePaletteState());
        host_ = CreateWindowExA(0, "PaletteTestWindow", "Style", WS_CHILD | WS_VISIBLE, 0, 0, 500, 300, frame_, HMENU(),
                                HINSTANCE(), nullptr);
        AppState().defaultLineWidth = 0x10000 | 480; // only the low half counts
    }

    // A style whose colours are entries of the colour table.
    static AStyleSheet Sample() {
        AStyleSheet s;
        s.name = "Sample";
        for (AObjectStyle *o : {&s.object1, &s.object2}) {
            o->defined = AObjectStyle::kAll;
            o->fill = GetPaletteColorRgb(9);
            o->line = GetPaletteColorRgb(20);
            o->shadow = GetPaletteColorRgb(33);
            o->text = GetPaletteColorRgb(40);
            o->text2 = GetPaletteColorRgb(41);
            o->border.lineStyle = 0;
            o->border.width = uint16_t(LineWidthEntry(3));
            o->sides.sides = 0x15;
            o->option1 = ThreeState::Off;
        }
        s.options[0] = ThreeState::On;
        s.options[1] = ThreeState::Off;
        s.options[2] = ThreeState::Mixed;
        s.options[3] = ThreeState::On;
        return s;
    }
    static void Command(HWND page, int id, int code) {
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, code), LPARAM(GetDlgItem(page, id).Value()));
    }
    static LRESULT Sel(HWND page, int id) { return SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0); }
    static void ChooseKind(HWND page, int item) {
        SendDlgItemMessageA(page, kStyleLineKindCombo, CB_SETCURSEL, WPARAM(item), 0);
        Command(page, kStyleLineKindCombo, CBN_SELCHANGE);
    }

    HWND host_;
};

} // namespace

TEST_F(StylePagesTest, EveryPageStoresAShownStyleBackUnchanged) {
    struct Case {
        const char *what;
        uint16_t width; // of both object styles
    } cases[] = {{"a width of the table", uint16_t(LineWidthEntry(3))},
                 {"a width the table lacks is kept", uint16_t(LineWidthEntry(3) + 1)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AStyleSheet shown = Sample();
        shown.object1.border.width = shown.object2.border.width = c.width;
        shown.object2.defined &= uint8_t(~(AObjectStyle::kText | AObjectStyle::kText2));
        AStyleFirstObjectPage first(host_);
        AStyleObjectPage second(host_);
        AStyleOptionsPage options(host_);
        ASSERT_TRUE(first.Window());
        ASSERT_TRUE(second.Window());
        ASSERT_TRUE(options.Window());
        AStylePage *pages[] = {&first, &second, &options};
        for (AStylePage *p : pages)
            p->LoadFrom(shown);
        // What the pages edit made different; a width the table lacks
        // stays as the style being stored had it.
        AStyleSheet stored = shown;
        for (AObjectStyle *o : {&stored.object1, &stored.object2}) {
            o->defined &= AObjectStyle::kText | AObjectStyle::kText2;
            o->fill = o->line = o->shadow = GetPaletteColorRgb(60);
            o->border.lineStyle = 5;
            if (c.width == LineWidthEntry(3))
                o->border.width = 1;
            o->sides.sides = 0;
        }
        stored.object1.option1 = ThreeState::Mixed;
        for (ThreeState &option : stored.options)
            option = ThreeState::Mixed;
        for (AStylePage *p : pages)
            p->StoreInto(&stored);
        EXPECT_EQ(stored.object1, shown.object1);
        EXPECT_EQ(stored.object2, shown.object2);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(stored.options[i], shown.options[i]) << i;
        EXPECT_EQ(stored, shown);
        EXPECT_EQ(Sel(first.Window(), kStyleLineWidthCombo), c.width == LineWidthEntry(3) ? 3 : -1);
        // The placeholders are covered by colour controls.
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(first.Window(), kStyleFillPlaceholder)));
        EXPECT_NE(first.colorSlots[2], -1);
    }
}

TEST_F(StylePagesTest, LineKindsFollowTheCombosOrder) {
    const int32_t kindOfItem[] = {0, 2, 1, 7, 3, 4, 5, 6};
    AStyleObjectPage page(host_);
    HWND w = page.Window();
    ASSERT_TRUE(w);
    for (int item = 0; item < 8; ++item) {
        SCOPED_TRACE(item);
        AStyleSheet s = Sample();
        s.object2.border.lineStyle = kindOfItem[item];
        s.object2.border.width = 999;
        page.LoadFrom(s);
        EXPECT_EQ(Sel(w, kStyleLineKindCombo), item);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(w, kStyleLineWidthCombo)) != 0, item == 0);

        AStyleSheet out = Sample();
        out.object2.border.lineStyle = 8;
        ChooseKind(w, item);
        page.StoreInto(&out);
        EXPECT_EQ(out.object2.border.lineStyle, kindOfItem[item]);
        EXPECT_EQ(out.object2.border.width, item == 0 ? LineWidthEntry(LineWidthIndex(320)) : 480);
    }
    // A kind the combo lacks shows no item and stays.
    AStyleSheet none = Sample();
    none.object2.border.lineStyle = 8;
    page.LoadFrom(none);
    EXPECT_EQ(Sel(w, kStyleLineKindCombo), -1);
    AStyleSheet out = none;
    page.StoreInto(&out);
    EXPECT_EQ(out.object2.border.lineStyle, 8);
}

TEST_F(StylePagesTest, TheCombosAnswerEachOther) {
    AStyleObjectPage page(host_);
    HWND w = page.Window();
    AStyleSheet s = Sample();
    s.object2.sides.sides = 0x10; // only the outline
    page.LoadFrom(s);
    // Another kind with no side checked checks the four sides, not 114.
    ChooseKind(w, 4);
    for (int id = 110; id <= 113; ++id)
        EXPECT_EQ(IsDlgButtonChecked(w, id), BST_CHECKED) << id;
    EXPECT_EQ(IsDlgButtonChecked(w, 114), BST_CHECKED);
    EXPECT_EQ(Sel(w, kStyleLineWidthCombo), -1);
    CheckDlgButton(w, 110, BST_UNCHECKED);
    ChooseKind(w, 5);
    EXPECT_EQ(IsDlgButtonChecked(w, 110), BST_UNCHECKED) << "a side was still checked";
    // A width chosen goes back to a plain line.
    SendDlgItemMessageA(w, kStyleLineWidthCombo, CB_SETCURSEL, 2, 0);
    Command(w, kStyleLineWidthCombo, CBN_SELCHANGE);
    EXPECT_EQ(Sel(w, kStyleLineKindCombo), 0);
    // Showing a plain line right after another kind enables the widths.
    AStyleSheet plain = Sample();
    page.LoadFrom(plain);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, kStyleLineWidthCombo)));
    EXPECT_EQ(Sel(w, kStyleLineWidthCombo), 3);
}

TEST_F(StylePagesTest, TransparencyShowsInvertedAndTheSecondStyleDropsTextColours) {
    struct Case {
        ThreeState flag;
        UINT shown;
    } cases[] = {
        {ThreeState::On, BST_UNCHECKED}, {ThreeState::Off, BST_CHECKED}, {ThreeState::Mixed, BST_INDETERMINATE}};
    AStyleFirstObjectPage first(host_);
    for (const Case &c : cases) {
        AStyleSheet s = Sample();
        s.object1.option1 = c.flag;
        first.LoadFrom(s);
        EXPECT_EQ(IsDlgButtonChecked(first.Window(), kStyleTransparentBox), c.shown);
        AStyleSheet out = Sample();
        out.object1.option1 = ThreeState::Mixed == c.flag ? ThreeState::On : ThreeState::Mixed;
        first.StoreInto(&out);
        EXPECT_EQ(out.object1.option1, c.flag);
        EXPECT_EQ(out.object1.defined, AObjectStyle::kAll) << "the first page keeps the text colours";
    }
    AStyleObjectPage second(host_);
    AStyleSheet s = Sample();
    second.LoadFrom(s);
    second.StoreInto(&s);
    EXPECT_EQ(s.object2.defined, AObjectStyle::kAll & ~(AObjectStyle::kText | AObjectStyle::kText2));
    EXPECT_EQ(s.object1, Sample().object1) << "the second page leaves the first object style";
}

TEST_F(StylePagesTest, TheOptionsPageShowsEachState) {
    struct Case {
        ThreeState state;
        UINT off, on;
    } cases[] = {{ThreeState::Off, BST_CHECKED, BST_UNCHECKED},
                 {ThreeState::On, BST_UNCHECKED, BST_CHECKED},
                 {ThreeState::Mixed, BST_UNCHECKED, BST_UNCHECKED}};
    AStyleOptionsPage page(host_);
    HWND w = page.Window();
    for (const Case &c : cases) {
        AStyleSheet s = Sample();
        s.options[1] = s.options[2] = s.options[3] = c.state;
        page.LoadFrom(s);
        EXPECT_EQ(IsDlgButtonChecked(w, kStyleSetting2Off), c.off);
        EXPECT_EQ(IsDlgButtonChecked(w, kStyleSetting2On), c.on);
        AStyleSheet out = Sample();
        out.options[1] = out.options[2] = out.options[3] =
            ThreeState::Mixed == c.state ? ThreeState::On : ThreeState::Mixed;
        page.StoreInto(&out);
        EXPECT_EQ(out.options[1], c.state);
        EXPECT_EQ(out.options[2], c.state);
        EXPECT_EQ(out.options[3], c.state);
        EXPECT_EQ(out.options[0], Sample().options[0]);
    }
}

TEST_F(StylePagesTest, ThePageTakesItsColourControlsAlong) {
    {
        AStyleObjectPage page(host_);
        page.LoadFrom(Sample());
        ASSERT_EQ(page.colorSlots[0], 0);
        ASSERT_EQ(page.colorSlots[2], 2);
        EXPECT_TRUE(GetPaletteColorWindow(0));
        page.LoadFrom(Sample());
        EXPECT_EQ(page.colorSlots[2], 2) << "shown again without new controls";
    }
    EXPECT_FALSE(GetPaletteColorWindow(0));
    AStyleObjectPage again(host_);
    again.LoadFrom(Sample());
    EXPECT_EQ(again.colorSlots[0], 0) << "the freed slots are taken again";
}

TEST_F(StylePagesTest, TheLineListsDrawTheirPictures) {
    AStyleObjectPage page(host_);
    HWND w = page.Window();
    ShowWindow(frame_, SW_SHOW); // painted as the dialog shows it
    ShowWindow(w, SW_SHOW);
    HWND kinds = GetDlgItem(w, kStyleLineKindCombo);
    EXPECT_EQ(SendMessageA(kinds, CB_GETITEMDATA, 4, 0), 32204) << "items carry their string ids";
    struct Case {
        int item;
        const char *text;
        int penStyle;
        size_t lines;
    } cases[] = {{0, "Solid", PS_SOLID, 1},
                 {1, "Double", PS_SOLID, 2},
                 {3, "Triple", PS_SOLID, 3},
                 {4, "Dash", PS_DASH, 1},
                 {5, "Dot", PS_DOT, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        SendMessageA(kinds, CB_SETCURSEL, WPARAM(c.item), 0);
        testkit::DcJournal journal;
        InvalidateRect(kinds, nullptr, TRUE);
        UpdateWindow(kinds);
        size_t lines = 0;
        bool named = false;
        for (const KstJournalEntry &e : journal.Entries()) {
            if (e.kind == KstJournalKind::Line && e.pen_style == c.penStyle)
                ++lines;
            named = named || (e.kind == KstJournalKind::Text && e.text == c.text);
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_TRUE(named);
    }
    // A width shows its text and a sample; no width shows neither.
    HWND widths = GetDlgItem(w, kStyleLineWidthCombo);
    SendMessageA(widths, CB_SETCURSEL, 3, 0);
    {
        testkit::DcJournal journal;
        InvalidateRect(widths, nullptr, TRUE);
        UpdateWindow(widths);
        const std::vector<std::string> texts = journal.Texts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), LoadTextString(398)), texts.end());
    }
    SendMessageA(widths, CB_SETCURSEL, WPARAM(-1), 0);
    testkit::DcJournal journal;
    InvalidateRect(widths, nullptr, TRUE);
    UpdateWindow(widths);
    EXPECT_TRUE(journal.Texts().empty());
}

TEST_F(StylePagesTest, TheOptionsPageDrawsItsThreePictures) {
    AStyleOptionsPage page(host_);
    HWND w = page.Window();
    for (int i = 0; i < kStyleOptionsCursorCount; ++i)
        ASSERT_TRUE(StyleOptionsCursor(i)) << i;
    EXPECT_NE(StyleOptionsCursor(0), StyleOptionsCursor(2));
    ShowWindow(frame_, SW_SHOW);
    ShowWindow(w, SW_SHOW);
    testkit::DcJournal journal;
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    std::vector<POINT> drawn;
    for (const KstJournalEntry &e : journal.Entries(w))
        if (e.kind == KstJournalKind::SetPixel && !e.points.empty())
            drawn.push_back(e.points[0]);
    // Each picture's pixels lie in its 32 x 32 square, black and white ink.
    const bool wide = GetSystemMetrics(SM_CXSCREEN) > 800;
    for (POINT at : wide ? std::vector<POINT>{{187, 120}, {187, 165}, {190, 30}}
                         : std::vector<POINT>{{127, 85}, {127, 125}, {130, 30}}) {
        const auto inside = std::count_if(drawn.begin(), drawn.end(), [&](POINT p) {
            return p.x >= at.x && p.x < at.x + 32 && p.y >= at.y && p.y < at.y + 32;
        });
        EXPECT_GT(inside, 50) << at.x << "," << at.y;
    }
}
