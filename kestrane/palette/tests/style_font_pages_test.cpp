// The style dialog's font pages inside a stand-in dialog window: fonts
// shown and stored back unchanged, edits stored, the size, relief and
// font-style boxes, the label placements and text colours of each page,
// justification through the step control, and the chooser's lists.
#include <algorithm>
#include <string>
#include <vector>

#include "kestrane/dialogs/list_items.h"
#include "kestrane/palette/colours.h"
#include "kestrane/palette/controls.h"
#include "kestrane/palette/style_pages.h"
#include "kestrane/palette/tests/palette_fixture.h"
#include "kestrane/viewsvc/fonts.h"
#include "kestrane/viewsvc/printer.h"
#include "platform/testkit/dc_journal.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"

using namespace palette_fixture;

namespace {

class StyleFontPagesTest : public PaletteTest {
  protected:
    void SetUp() override {
        PaletteTest::SetUp();
        ASSERT_TRUE(EnsurePaletteState());
        ASSERT_TRUE(GetPrinterInfoDC()); // the typeface table
        sans_ = FindFaceName("Liberation Sans");
        serif_ = FindFaceName("Liberation Serif");
        ASSERT_GE(sans_, 0);
        ASSERT_GE(serif_, 0);
        host_ = CreateWindowExA(0, "PaletteTestWindow", "Style", WS_CHILD | WS_VISIBLE, 0, 0, 500, 300, frame_, HMENU(),
                                HINSTANCE(), nullptr);
    }

    // Every member of both fonts defined, the text colours entries of the
    // colour table, the label at the left.
    AStyleSheet Sample() const {
        AStyleSheet s;
        s.name = "Sample";
        s.font1 = AFont(sans_, 14, kFontStrikeOut | kFontItalic | kFontJustify2 | kFontRaised);
        s.font1.style = AFontStyle(ThreeState::On, kWeightBold);
        s.font2 = AFont(serif_, 9, kFontUnderline | kFontJustify0 | kFontSunken);
        s.object1.defined = AObjectStyle::kAll;
        s.object1.text = GetPaletteColorRgb(40);
        s.object1.text2 = GetPaletteColorRgb(41);
        s.label = ALabelPos(kLabelShow | 0x80);
        return s;
    }
    static std::string Text(HWND page, int id) {
        char text[64] = {};
        GetDlgItemTextA(page, id, text, sizeof text);
        return text;
    }
    static LRESULT Sel(HWND page, int id) { return SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0); }
    static void Choose(HWND page, int id, LRESULT item) {
        SendDlgItemMessageA(page, id, CB_SETCURSEL, WPARAM(item), 0);
    }
    // A style stored into: every member the pages edit different from Sample.
    AStyleSheet Other() const {
        AStyleSheet s = Sample();
        s.font1 = s.font2 = AFont(serif_, 30, kFontUnderline | kFontJustify3);
        s.object1.text = s.object1.text2 = GetPaletteColorRgb(60);
        s.label = ALabelPos();
        return s;
    }

    int32_t sans_ = -1, serif_ = -1;
    HWND host_;
};

} // namespace

TEST_F(StyleFontPagesTest, BothPagesStoreAShownStyleBackUnchanged) {
    struct Case {
        const char *what;
        AFont font1, font2;
    } cases[] = {
        {"every member set", Sample().font1, Sample().font2},
        {"size, weight, relief and justification open", AFont(), AFont()},
    };
    cases[1].font1.typeface = serif_;
    cases[1].font1.strikeOut = ThreeState::Off;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AStyleSheet shown = Sample();
        shown.font1 = c.font1;
        shown.font2 = c.font2;
        AStyleFontPage first(host_, kStyleFirstFontPart), second(host_, kStyleSecondFontPart);
        ASSERT_TRUE(first.Window());
        ASSERT_TRUE(second.Window());
        first.LoadFrom(shown);
        second.LoadFrom(shown);
        AStyleSheet stored = Other();
        // No font style shown keeps the weight stored into.
        stored.font1.style.weight = shown.font1.style.weight;
        stored.font2.style.weight = shown.font2.style.weight;
        first.StoreInto(&stored);
        second.StoreInto(&stored);
        EXPECT_EQ(stored.font1, shown.font1);
        EXPECT_EQ(stored.font2, shown.font2);
        EXPECT_EQ(stored.label, shown.label);
        EXPECT_EQ(stored.object1, shown.object1);
    }
}

TEST_F(StyleFontPagesTest, WhatTheUserChangesIsStored) {
    AStyleFontPage page(host_, kStyleFirstFontPart);
    HWND w = page.Window();
    ASSERT_TRUE(w);
    AStyleSheet s = Sample();
    s.font1 = AFont(sans_, 10, 0); // regular, nothing underlined
    page.LoadFrom(s);
    EXPECT_EQ(Text(w, kStyleFaceCombo), "Liberation Sans");
    EXPECT_EQ(Text(w, kStyleSizeCombo), "10");
    EXPECT_EQ(Text(w, kStyleFontStyleCombo), "Regular");
    SetDlgItemTextA(w, kStyleFaceCombo, "liberation serif");
    SetDlgItemTextA(w, kStyleSizeCombo, "18");
    SendDlgItemMessageA(w, kStyleFontStyleCombo, CB_SELECTSTRING, WPARAM(-1), LPARAM("Bold"));
    CheckDlgButton(w, kStyleUnderlineBox, BST_CHECKED);
    AStyleSheet out = s;
    page.StoreInto(&out);
    EXPECT_EQ(out.font1.typeface, serif_);
    EXPECT_EQ(out.font1.size, 18);
    EXPECT_EQ(out.font1.style.weight, kWeightBold);
    EXPECT_EQ(out.font1.style.Italic(), ThreeState::Off);
    EXPECT_EQ(out.font1.underline, ThreeState::On);
    EXPECT_EQ(out.font1.strikeOut, ThreeState::Off);
    EXPECT_EQ(out.font2, s.font2) << "the first page leaves the second font";
    // A face the table cannot name shows empty and stays while untouched.
    s.font1.typeface = TypefaceFilledCount() + 5;
    page.LoadFrom(s);
    EXPECT_EQ(Text(w, kStyleFaceCombo), "");
    page.StoreInto(&out);
    EXPECT_EQ(out.font1.typeface, s.font1.typeface);
    SetDlgItemTextA(w, kStyleFaceCombo, "Liberation Sans");
    page.StoreInto(&out);
    EXPECT_EQ(out.font1.typeface, sans_);
    // No style chosen: italic left open, the weight kept.
    Choose(w, kStyleFontStyleCombo, -1);
    out.font1.style = AFontStyle(ThreeState::On, kWeightBold);
    page.StoreInto(&out);
    EXPECT_EQ(out.font1.style.Italic(), ThreeState::Mixed);
    EXPECT_EQ(out.font1.style.weight, kWeightBold);
}

TEST_F(StyleFontPagesTest, SizesShowAndStoreAsTyped) {
    struct Case {
        int32_t size;
        const char *shown;
        const char *typed;
        int32_t stored;
    } cases[] = {{-1, "", "", -1},  {12, "12", "abc", -1},  {400, "400", "24 pt", 24},
                 {7, "7", "0", -1}, {12, "12", "401", 400}, {12, "12", "99999999999", 400}};
    AStyleFontPage page(host_, kStyleSecondFontPart);
    HWND w = page.Window();
    for (const Case &c : cases) {
        AStyleSheet s = Sample();
        s.font2.size = c.size;
        page.LoadFrom(s);
        EXPECT_EQ(Text(w, kStyleSizeCombo), c.shown) << c.size;
        SetDlgItemTextA(w, kStyleSizeCombo, c.typed);
        page.StoreInto(&s);
        EXPECT_EQ(s.font2.size, c.stored) << c.typed;
    }
}

TEST_F(StyleFontPagesTest, ReliefsOutsideTheThreeShowTheFourthItemAndStoreEight) {
    struct Case {
        AFont3D relief;
        LRESULT item;
        AFont3D stored;
    } cases[] = {
        {AFont3D(0, ThreeState::On), 0, AFont3D(0, ThreeState::On)},
        {AFont3D(1, ThreeState::On), 2, AFont3D(1, ThreeState::On)},
        {AFont3D(2, ThreeState::On), 1, AFont3D(2, ThreeState::On)},
        {AFont3D(8, ThreeState::On), 3, AFont3D(8, ThreeState::On)},
        {AFont3D(5, ThreeState::On), 3, AFont3D(8, ThreeState::On)},
        {AFont3D(), -1, AFont3D()}, // left open
    };
    AStyleFontPage page(host_, kStyleFirstFontPart);
    HWND w = page.Window();
    ASSERT_EQ(SendDlgItemMessageA(w, kStyleReliefCombo, CB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(SendDlgItemMessageA(w, kStyleReliefCombo, CB_GETITEMDATA, 3, 0), 32380);
    for (const Case &c : cases) {
        AStyleSheet s = Sample();
        s.font1.relief = c.relief;
        page.LoadFrom(s);
        EXPECT_EQ(Sel(w, kStyleReliefCombo), c.item) << c.relief.relief;
        s.font1.relief = AFont3D(2, ThreeState::On);
        page.StoreInto(&s);
        EXPECT_EQ(s.font1.relief, c.stored) << c.relief.relief;
    }
}

TEST_F(StyleFontPagesTest, TheStyleTextChangesOneAttributeAtATime) {
    AStyleFontPage page(host_, kStyleFirstFontPart);
    HWND combo = GetDlgItem(page.Window(), kStyleFontStyleCombo);
    struct Step {
        const char *from;
        int italic;      // -1: not changed
        uint16_t weight; // 0: not changed
        const char *to;
    } steps[] = {
        {"Regular", 1, 700, "Bold Italic"}, {"Bold Italic", 0, 0, "Bold"},      {"Bold", -1, 400, "Regular"},
        {"Italic", -1, 700, "Bold Italic"}, {"Bold Italic", -1, 400, "Italic"}, {"Bold", 1, 0, "Bold Italic"},
        {"Regular", -1, 550, "Regular"},
    };
    for (const Step &s : steps) {
        SetWindowTextA(combo, s.from);
        if (s.italic >= 0)
            SetFontStyleTextItalic(combo, s.italic == 1);
        if (s.weight)
            SetFontStyleTextWeight(combo, s.weight);
        char text[32] = {};
        GetWindowTextA(combo, text, sizeof text);
        EXPECT_STREQ(text, s.to) << s.from << " " << s.italic << " " << s.weight;
        EXPECT_EQ(FontStyleTextIsBold(combo), std::string(s.to).find("Bold") == 0);
        EXPECT_EQ(FontStyleTextIsItalic(combo), std::string(s.to).find("Italic") != std::string::npos);
    }
    // A font style without a weight shows no selection; one with a weight
    // shows a style even after no selection.
    AStyleSheet s = Sample();
    s.font1.style = AFontStyle();
    page.LoadFrom(s);
    EXPECT_EQ(Sel(page.Window(), kStyleFontStyleCombo), -1);
    s.font1.style = AFontStyle(ThreeState::Off, kWeightNormal);
    page.LoadFrom(s);
    EXPECT_EQ(Text(page.Window(), kStyleFontStyleCombo), "Regular");
}

TEST_F(StyleFontPagesTest, EachPageStoresItsOwnColourAndOnlyTheSecondTheLabel) {
    struct Place {
        uint32_t flags;
        ThreeState show;
        int text;
    } places[] = {
        {0, ThreeState::Mixed, 9198},
        {0, ThreeState::Off, 9199},
        {kLabelShow, ThreeState::On, 9200},
        {kLabelShow | 0x80, ThreeState::On, 9201},
        {kLabelShow | 0xC0, ThreeState::On, 9202},
        {kLabelShow | 0x40, ThreeState::On, 9203},
    };
    AStyleFontPage first(host_, kStyleFirstFontPart), second(host_, kStyleSecondFontPart);
    EXPECT_FALSE(GetDlgItem(first.Window(), kStyleLabelPlaceCombo));
    HWND w = second.Window();
    ASSERT_EQ(SendDlgItemMessageA(w, kStyleLabelPlaceCombo, CB_GETCOUNT, 0, 0), 6);
    for (const Place &p : places) {
        SCOPED_TRACE(p.text);
        AStyleSheet s = Sample();
        s.label = ALabelPos(p.flags);
        s.label.show = p.show;
        second.LoadFrom(s);
        EXPECT_EQ(GetSelectedItemData(GetDlgItem(w, kStyleLabelPlaceCombo)), p.text);
        AStyleSheet out = Other();
        out.label = ALabelPos(kLabelShow | 0x40);
        if (p.text == 9203)
            out.label = ALabelPos(kLabelShow);
        second.StoreInto(&out);
        EXPECT_EQ(out.label.show, p.show);
        if (p.show == ThreeState::On) {
            EXPECT_EQ(out.label.Flags(), s.label.Flags());
        }
    }
    // The first page: its colour only; the second: its colour only.
    first.LoadFrom(Sample());
    second.LoadFrom(Sample());
    AStyleSheet out = Other();
    out.label = ALabelPos(0);
    first.StoreInto(&out);
    EXPECT_EQ(out.object1.text, Sample().object1.text);
    EXPECT_EQ(out.object1.text2, Other().object1.text2);
    EXPECT_EQ(out.label, ALabelPos(0)) << "the first page never stores the label";
    out = Other();
    second.StoreInto(&out);
    EXPECT_EQ(out.object1.text2, Sample().object1.text2);
    EXPECT_EQ(out.object1.text, Other().object1.text);
    // A colour the style leaves open stays open until its control is used.
    AStyleSheet open = Sample();
    open.object1.defined &= uint8_t(~AObjectStyle::kText);
    first.LoadFrom(open);
    out = open;
    first.StoreInto(&out);
    EXPECT_FALSE(out.object1.defined & AObjectStyle::kText);
    StorePaletteColorValue(first.colorSlots[0], 12);
    first.StoreInto(&out);
    EXPECT_TRUE(out.object1.defined & AObjectStyle::kText);
    EXPECT_EQ(out.object1.text, GetPaletteColorRgb(12));
}

TEST_F(StyleFontPagesTest, JustificationGoesThroughTheStepControl) {
    AStyleFontPage page(host_, kStyleSecondFontPart);
    HWND w = page.Window();
    AStyleSheet s = Sample();
    page.LoadFrom(s);
    ASSERT_NE(page.stepSlot, -1);
    for (int id = 125; id <= 128; ++id) {
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(w, id))) << id;
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, id))) << id;
    }
    EXPECT_TRUE(GetPaletteStepWindow(page.stepSlot));
    for (uint8_t code = 0; code < 4; ++code) {
        s.font2.justify = AXJustify{true, code};
        page.LoadFrom(s);
        EXPECT_EQ(GetPaletteStepValue(page.stepSlot), code);
        const int32_t slot = page.stepSlot;
        SetPaletteStepValue(slot, (code + 1) % 4);
        AStyleSheet out = s;
        page.StoreInto(&out);
        EXPECT_EQ(out.font2.justify, (AXJustify{true, uint8_t((code + 1) % 4)}));
        EXPECT_EQ(page.stepSlot, slot) << "one step control for the page's life";
    }
    s.font2.justify = AXJustify{};
    page.LoadFrom(s);
    EXPECT_EQ(GetPaletteStepValue(page.stepSlot), -1);
}

TEST_F(StyleFontPagesTest, OtherPartCodesMakeNoPageAndChangeNothing) {
    AStyleFontPage page(host_, 721);
    EXPECT_FALSE(page.Window());
    AStyleSheet s = Sample();
    page.LoadFrom(s);
    page.StoreInto(&s);
    EXPECT_EQ(s, Sample());
    EXPECT_EQ(page.stepSlot, -1);
    EXPECT_EQ(page.colorSlots[0], -1);
}

TEST_F(StyleFontPagesTest, TheChoosersListsComeFromTheFontTable) {
    AStyleFontPage page(host_, kStyleFirstFontPart);
    HWND w = page.Window();
    HWND faces = GetDlgItem(w, kStyleFaceCombo);
    EXPECT_GE(SendMessageA(faces, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("Liberation Sans")), 0);
    EXPECT_GE(SendMessageA(faces, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("Liberation Serif")), 0);
    std::vector<std::string> styles;
    for (int i = 0; i < SendDlgItemMessageA(w, kStyleFontStyleCombo, CB_GETCOUNT, 0, 0); ++i) {
        char text[32] = {};
        SendDlgItemMessageA(w, kStyleFontStyleCombo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
        styles.push_back(text);
    }
    EXPECT_EQ(styles, (std::vector<std::string>{"Regular", "Italic", "Bold", "Bold Italic"}));
    // A face typed refreshes the size list; the size typed stays.
    HWND sizes = GetDlgItem(w, kStyleSizeCombo);
    SendMessageA(sizes, CB_RESETCONTENT, 0, 0);
    SetWindowTextA(sizes, "13");
    SendMessageA(w, WM_COMMAND, MAKEWPARAM(kStyleFaceCombo, CBN_EDITUPDATE), LPARAM(faces.Value()));
    EXPECT_EQ(SendMessageA(sizes, CB_GETCOUNT, 0, 0), 16);
    EXPECT_EQ(Text(w, kStyleSizeCombo), "13");
    // The page goes with its palette controls.
    page.LoadFrom(Sample());
    const int32_t slot = page.colorSlots[0];
    ASSERT_NE(slot, -1);
    DestroyWindow(w);
    EXPECT_FALSE(GetPaletteColorWindow(slot));
    EXPECT_EQ(page.stepSlot, -1);
}

TEST_F(StyleFontPagesTest, TheReliefListShowsEachReliefAsItsPicture) {
    AStyleFontPage page(host_, kStyleFirstFontPart);
    HWND relief = GetDlgItem(page.Window(), kStyleReliefCombo);
    ShowWindow(frame_, SW_SHOW); // painted as the dialog shows it
    ShowWindow(page.Window(), SW_SHOW);
    struct Case {
        int item;
        const char *text;
        size_t runs; // the text itself, and a light and a dark copy for a relief
    } cases[] = {{0, "Flat", 1}, {1, "Sunken", 3}, {2, "Raised", 3}, {3, "Other", 1}};
    for (const Case &c : cases) {
        SendMessageA(relief, CB_SETCURSEL, WPARAM(c.item), 0);
        testkit::DcJournal journal;
        InvalidateRect(relief, nullptr, TRUE);
        UpdateWindow(relief);
        const std::vector<std::string> texts = journal.Texts();
        EXPECT_EQ(size_t(std::count(texts.begin(), texts.end(), c.text)), c.runs) << c.text;
    }
}
