// Fonts and text: pinned metrics of the stand-in faces, where text lands,
// DrawTextA's word breaks and DT_CALCRECT, font enumeration.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/gdi/tests/gdi_test_util.h"

using gditest::MemDc;

namespace {

HFONT Font(const char *face, int height, int weight = FW_NORMAL, int escapement = 0) {
    return CreateFontA(height, 0, escapement, escapement, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face);
}

// The box of all non-white pixels; empty (left > right) for none.
RECT Ink(const MemDc &m) {
    RECT r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    std::vector<COLORREF> px = m.Pixels();
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            if (px[static_cast<size_t>(y) * m.w + x] != RGB(255, 255, 255)) {
                r.left = std::min<LONG>(r.left, x);
                r.top = std::min<LONG>(r.top, y);
                r.right = std::max<LONG>(r.right, x + 1);
                r.bottom = std::max<LONG>(r.bottom, y + 1);
            }
    return r;
}

struct Recorder : KstJournalSink {
    std::vector<KstJournalEntry> entries;
    KstJournalSink *prev;
    Recorder() { prev = KstGdiSetJournalSink(this); }
    ~Recorder() override { KstGdiSetJournalSink(prev); }
    void Record(const KstJournalEntry &e) override { entries.push_back(e); }
    std::vector<std::string> Texts() const {
        std::vector<std::string> t;
        for (const auto &e : entries)
            if (e.kind == KstJournalKind::Text)
                t.push_back(e.text);
        return t;
    }
};

TEST(GdiFonts, MetricsAndExtentsArePinnedForTheStandInFaces) {
    const struct {
        const char *face;
        int height;
        LONG tm_height, ascent, descent, avg;
        LONG hello; // width of "Hello, World"
    } cases[] = {
        {"MS Sans Serif", -11, 13, 10, 3, 5, 57},   {"Helv", -11, 13, 10, 3, 5, 57},
        {"Arial", -13, 15, 12, 3, 6, 71},           {"Arial", 16, 16, 13, 3, 6, 76},
        {"Times New Roman", -12, 14, 11, 3, 5, 62}, {"Courier New", -13, 15, 11, 4, 8, 96},
    };
    MemDc m(4, 4);
    for (const auto &c : cases) {
        HFONT f = Font(c.face, c.height);
        HGDIOBJ old = SelectObject(m.dc, f);
        TEXTMETRICA tm{};
        ASSERT_TRUE(GetTextMetricsA(m.dc, &tm));
        EXPECT_EQ(tm.tmHeight, c.tm_height) << c.face << c.height;
        EXPECT_EQ(tm.tmAscent, c.ascent) << c.face << c.height;
        EXPECT_EQ(tm.tmDescent, c.descent) << c.face << c.height;
        EXPECT_EQ(tm.tmAveCharWidth, c.avg) << c.face << c.height;
        EXPECT_EQ(tm.tmCharSet, ANSI_CHARSET);
        EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
        SIZE sz{};
        ASSERT_TRUE(GetTextExtentPoint32A(m.dc, "Hello, World", 12, &sz));
        EXPECT_EQ(sz.cx, c.hello) << c.face << c.height;
        EXPECT_EQ(sz.cy, c.tm_height);
        // The extent is the sum of the character widths.
        INT widths[12];
        LONG sum = 0;
        for (int i = 0; i < 12; ++i) {
            GetCharWidthA(m.dc, static_cast<UINT>("Hello, World"[i]), static_cast<UINT>("Hello, World"[i]), &widths[i]);
            sum += widths[i];
        }
        EXPECT_EQ(sum, c.hello);
        char face[LF_FACESIZE];
        GetTextFaceA(m.dc, sizeof face, face);
        EXPECT_STREQ(face, c.face);
        SelectObject(m.dc, old);
        DeleteObject(f);
    }
    // A face that is not installed is answered with the one used instead.
    HFONT missing = Font("No Such Face", -12);
    SelectObject(m.dc, missing);
    char used[LF_FACESIZE];
    GetTextFaceA(m.dc, sizeof used, used);
    EXPECT_STRNE(used, "No Such Face");
    EXPECT_GT(std::strlen(used), 0u);
    SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(missing);
    // A fixed-pitch face: every character as wide as the average.
    HFONT mono = Font("Courier New", -13);
    SelectObject(m.dc, mono);
    INT w[2];
    GetCharWidthA(m.dc, 'i', 'i', &w[0]);
    GetCharWidthA(m.dc, 'W', 'W', &w[1]);
    EXPECT_EQ(w[0], w[1]);
    SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(mono);
}

TEST(GdiFonts, HeightsAndExtentsFollowTheMapping) {
    MemDc m(4, 4);
    SetMapMode(m.dc, MM_ANISOTROPIC);
    SetWindowExtEx(m.dc, 1440, 1440, nullptr);
    SetViewportExtEx(m.dc, 96, 96, nullptr);
    HFONT f = Font("MS Sans Serif", -165); // 11 pixels
    SelectObject(m.dc, f);
    SIZE sz;
    GetTextExtentPoint32A(m.dc, "Hello, World", 12, &sz);
    EXPECT_EQ(sz.cx, 57 * 15);
    EXPECT_EQ(sz.cy, 13 * 15);
    SetTextCharacterExtra(m.dc, 15);
    GetTextExtentPoint32A(m.dc, "Hello, World", 12, &sz);
    EXPECT_EQ(sz.cx, (57 + 12) * 15);
    SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST(GdiText, TextLandsInItsCellForEachAlignment) {
    HFONT f = Font("MS Sans Serif", -11);
    const struct {
        UINT align;
        int x, y;
        RECT cell; // where the text's cell must be
    } cases[] = {
        {TA_LEFT | TA_TOP, 5, 4, {5, 4, 5 + 57, 4 + 13}},
        {TA_RIGHT | TA_TOP, 70, 4, {70 - 57, 4, 70, 4 + 13}},
        {TA_CENTER | TA_BOTTOM, 40, 20, {40 - 28, 20 - 13, 40 + 29, 20}},
        {TA_LEFT | TA_BASELINE, 5, 14, {5, 14 - 10, 5 + 57, 14 + 3}},
    };
    for (const auto &c : cases) {
        MemDc m(80, 24);
        SelectObject(m.dc, f);
        SetTextAlign(m.dc, c.align);
        SetBkMode(m.dc, TRANSPARENT);
        TextOutA(m.dc, c.x, c.y, "Hello, World", 12);
        RECT ink = Ink(m);
        EXPECT_GE(ink.left, c.cell.left) << c.align;
        EXPECT_LE(ink.right, c.cell.right) << c.align;
        EXPECT_GE(ink.top, c.cell.top) << c.align;
        EXPECT_LE(ink.bottom, c.cell.bottom) << c.align;
        EXPECT_LE(ink.left, c.cell.left + 2) << c.align;
        // Opaque mode fills exactly the cell with the background colour.
        MemDc o(80, 24);
        SelectObject(o.dc, f);
        SetTextAlign(o.dc, c.align);
        SetBkColor(o.dc, RGB(0, 0, 255));
        TextOutA(o.dc, c.x, c.y, "Hello, World", 12);
        RECT box = Ink(o);
        EXPECT_EQ(box.left, c.cell.left) << c.align;
        EXPECT_EQ(box.top, c.cell.top) << c.align;
        EXPECT_EQ(box.right, c.cell.right) << c.align;
        EXPECT_EQ(box.bottom, c.cell.bottom) << c.align;
        SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
        SelectObject(o.dc, GetStockObject(SYSTEM_FONT));
    }
    DeleteObject(f);
}

// A run is drawn glyph by glyph at the advances GetCharWidthA reports: the
// same pixels as each character drawn alone at the sum of the widths before
// it, at the small sizes where rounding a glyph's position could drift.
TEST(GdiText, ARunDrawsEachCharacterWhereTheWidthsPutIt) {
    for (int height : {-11, -12, -13, -16}) {
        HFONT f = Font("MS Sans Serif", height);
        for (const char *text : {"0000", "12/31/2025", "Wamp 00.50"}) {
            SCOPED_TRACE(std::to_string(height) + " " + text);
            MemDc run(160, 24), alone(160, 24);
            for (HDC dc : {run.dc, alone.dc}) {
                SelectObject(dc, f);
                SetBkMode(dc, TRANSPARENT);
            }
            const int n = static_cast<int>(std::strlen(text));
            TextOutA(run.dc, 2, 2, text, n);
            int x = 2;
            for (int i = 0; i < n; ++i) {
                TextOutA(alone.dc, x, 2, text + i, 1);
                INT w = 0;
                ASSERT_TRUE(GetCharWidthA(alone.dc, static_cast<UCHAR>(text[i]), static_cast<UCHAR>(text[i]), &w));
                x += w;
            }
            EXPECT_EQ(run.Pixels(), alone.Pixels());
            SIZE extent{};
            ASSERT_TRUE(GetTextExtentPoint32A(run.dc, text, n, &extent));
            EXPECT_EQ(extent.cx, x - 2);
            for (HDC dc : {run.dc, alone.dc})
                SelectObject(dc, GetStockObject(SYSTEM_FONT));
        }
        DeleteObject(f);
    }
}

TEST(GdiText, UpdateCpClipAndRotation) {
    HFONT f = Font("MS Sans Serif", -11);
    MemDc m(100, 60);
    SelectObject(m.dc, f);
    SetTextAlign(m.dc, TA_UPDATECP);
    MoveToEx(m.dc, 3, 2, nullptr);
    TextOutA(m.dc, 0, 0, "Hello, ", 7);
    TextOutA(m.dc, 0, 0, "World", 5);
    POINT cp;
    GetCurrentPositionEx(m.dc, &cp);
    EXPECT_EQ(cp.x, 3 + 57);
    EXPECT_EQ(cp.y, 2);
    // Clipped output stays inside its rectangle; opaque fills it.
    MemDc c(100, 30);
    SelectObject(c.dc, f);
    RECT rc{10, 5, 30, 15};
    SetBkColor(c.dc, RGB(255, 0, 0));
    ExtTextOutA(c.dc, 10, 5, ETO_CLIPPED | ETO_OPAQUE, &rc, "Hello, World", 12, nullptr);
    RECT ink = Ink(c);
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.right, 30);
    EXPECT_EQ(ink.top, 5);
    EXPECT_EQ(ink.bottom, 15);
    // Advances given by the caller.
    MemDc d(100, 20);
    SelectObject(d.dc, f);
    SetBkMode(d.dc, TRANSPARENT);
    INT dx[3] = {20, 20, 20};
    ExtTextOutA(d.dc, 0, 0, 0, nullptr, "iii", 3, dx);
    RECT wide = Ink(d);
    EXPECT_GE(wide.right - wide.left, 41);
    // Text at 90 degrees runs upwards.
    HFONT up = Font("MS Sans Serif", -11, FW_NORMAL, 900);
    MemDc r(30, 80);
    SelectObject(r.dc, up);
    SetBkMode(r.dc, TRANSPARENT);
    SetTextAlign(r.dc, TA_BASELINE);
    TextOutA(r.dc, 15, 75, "Hello, World", 12);
    RECT v = Ink(r);
    EXPECT_GT(v.bottom - v.top, 45);
    EXPECT_LT(v.right - v.left, 15);
    EXPECT_LE(v.bottom, 76);
    for (MemDc *x : {&m, &c, &d, &r})
        SelectObject(x->dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
    DeleteObject(up);
}

TEST(GdiDrawText, WordBreaksAParagraphAndCalcRectAgreesWithTheDrawing) {
    const char *para = "The quick brown fox jumps over the lazy dog";
    HFONT f = Font("MS Sans Serif", -11);
    MemDc m(200, 100);
    SelectObject(m.dc, f);
    RECT calc{10, 10, 90, 10};
    INT h = DrawTextA(m.dc, para, -1, &calc, DT_WORDBREAK | DT_CALCRECT);
    Recorder rec;
    RECT rc{10, 10, 90, 90};
    SetBkMode(m.dc, TRANSPARENT);
    EXPECT_EQ(DrawTextA(m.dc, para, -1, &rc, DT_WORDBREAK), h);
    std::vector<std::string> lines = rec.Texts();
    // Every line fits, and none could have taken the next line's first word.
    ASSERT_EQ(lines.size(), 4u);
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        SIZE sz{};
        GetTextExtentPoint32A(m.dc, lines[i].c_str(), static_cast<int>(lines[i].size()), &sz);
        EXPECT_LE(sz.cx, 80) << lines[i];
        if (i + 1 < lines.size()) {
            std::string longer = lines[i] + " " + lines[i + 1].substr(0, lines[i + 1].find(' '));
            GetTextExtentPoint32A(m.dc, longer.c_str(), static_cast<int>(longer.size()), &sz);
            EXPECT_GT(sz.cx, 80) << longer;
        }
        joined += (i ? " " : "") + lines[i];
    }
    EXPECT_EQ(joined, para);
    EXPECT_EQ(lines[2], "jumps over the");
    EXPECT_EQ(h, 4 * 13);
    EXPECT_EQ(calc.bottom, 10 + h);
    SIZE widest{};
    GetTextExtentPoint32A(m.dc, lines[2].c_str(), static_cast<int>(lines[2].size()), &widest);
    EXPECT_EQ(calc.right, 10 + widest.cx);
    EXPECT_LE(calc.right, 90);
    RECT ink = Ink(m);
    EXPECT_GE(ink.left, calc.left);
    EXPECT_LE(ink.right, calc.right);
    EXPECT_GE(ink.top, calc.top);
    EXPECT_LE(ink.bottom, calc.bottom);
    // A word wider than the rectangle stands alone and widens the calculation.
    RECT narrow{0, 0, 10, 0};
    DrawTextA(m.dc, "a extraordinarily b", -1, &narrow, DT_WORDBREAK | DT_CALCRECT);
    SIZE word{};
    GetTextExtentPoint32A(m.dc, "extraordinarily", 15, &word);
    EXPECT_EQ(narrow.right, word.cx);
    EXPECT_EQ(narrow.bottom, 3 * 13);
    SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST(GdiDrawText, SingleLineAlignmentPrefixesAndLineBreaks) {
    HFONT f = Font("MS Sans Serif", -11);
    MemDc m(120, 40);
    SelectObject(m.dc, f);
    SetBkMode(m.dc, TRANSPARENT);
    Recorder rec;
    RECT rc{0, 0, 120, 40};
    DrawTextA(m.dc, "&File", -1, &rc, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    DrawTextA(m.dc, "&File", -1, &rc, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    RECT two{0, 0, 100, 0};
    EXPECT_EQ(DrawTextA(m.dc, "one\r\ntwo\nthree", -1, &two, DT_CALCRECT), 3 * 13);
    ASSERT_EQ(rec.Texts().size(), 1u);
    EXPECT_EQ(rec.Texts()[0], "File");
    ASSERT_EQ(rec.entries[0].points.size(), 1u);
    SIZE sz;
    GetTextExtentPoint32A(m.dc, "File", 4, &sz);
    EXPECT_EQ(rec.entries[0].points[0].x, (120 - sz.cx) / 2);
    EXPECT_EQ(rec.entries[0].points[0].y, (40 - 13) / 2);
    RECT ink = Ink(m);
    EXPECT_EQ(ink.bottom, (40 - 13) / 2 + 10 + 2); // the prefix underline lies below the baseline
    SIZE amp;
    GetTextExtentPoint32A(m.dc, "&File", 5, &amp);
    RECT np{0, 0, 0, 0};
    DrawTextA(m.dc, "&File", -1, &np, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    EXPECT_EQ(np.right, amp.cx);
    // An absurd rectangle neither overflows nor draws outside the bitmap.
    RECT huge{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    EXPECT_EQ(DrawTextA(m.dc, "x", 1, &huge, DT_CENTER | DT_VCENTER | DT_SINGLELINE), 13);
    EXPECT_EQ(DrawTextA(m.dc, "x", 1, &huge, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE | DT_CALCRECT), 13);
    SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

INT CALLBACK Collect(const LOGFONTA *lf, const TEXTMETRICA *, DWORD type, LPARAM data) {
    auto *names = reinterpret_cast<std::vector<std::string> *>(data);
    names->push_back(std::string(lf->lfFaceName) + "/" + std::to_string(lf->lfWeight) + "/" +
                     std::to_string(lf->lfItalic) + "/" + std::to_string(type));
    return names->size() < 100 ? 1 : 0;
}

INT CALLBACK StopAtOnce(const LOGFONTA *, const TEXTMETRICA *, DWORD, LPARAM data) {
    ++*reinterpret_cast<int *>(data);
    return 0;
}

TEST(GdiFonts, EnumFontFamiliesListsFamiliesAndStyles) {
    MemDc m(2, 2);
    std::vector<std::string> all;
    EXPECT_EQ(EnumFontFamiliesA(m.dc, nullptr, Collect, reinterpret_cast<LPARAM>(&all)), 1);
    auto has = [&](const std::string &prefix) {
        for (const auto &n : all)
            if (n.rfind(prefix, 0) == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(has("Arial/400/0/4"));
    EXPECT_TRUE(has("MS Sans Serif/"));
    EXPECT_TRUE(has("Liberation Sans/"));
    all.clear();
    EnumFontFamiliesA(m.dc, "Arial", Collect, reinterpret_cast<LPARAM>(&all));
    EXPECT_EQ(all, (std::vector<std::string>{"Arial/400/0/4", "Arial/400/1/4", "Arial/700/0/4", "Arial/700/1/4"}));
    all.clear();
    EnumFontFamiliesA(m.dc, "No Such Face", Collect, reinterpret_cast<LPARAM>(&all));
    EXPECT_TRUE(all.empty());
    int calls = 0;
    EXPECT_EQ(EnumFontFamiliesA(m.dc, nullptr, StopAtOnce, reinterpret_cast<LPARAM>(&calls)), 0);
    EXPECT_EQ(calls, 1);
}

} // namespace

namespace {

TEST(GdiText, FitCountsAndTabbedText) {
    HFONT f = Font("MS Sans Serif", -11);
    MemDc m(200, 20);
    SelectObject(m.dc, f);
    SIZE whole{}, sz{};
    GetTextExtentPoint32A(m.dc, "Hello, World", 12, &whole);
    INT fit = -1, dx[12];
    ASSERT_TRUE(GetTextExtentExPointA(m.dc, "Hello, World", 12, 30, &fit, dx, &sz));
    EXPECT_EQ(sz.cx, whole.cx);
    EXPECT_EQ(dx[11], whole.cx);
    ASSERT_GT(fit, 0);
    ASSERT_LT(fit, 12);
    EXPECT_LE(dx[fit - 1], 30);
    EXPECT_GT(dx[fit], 30);
    TEXTMETRICA tm;
    GetTextMetricsA(m.dc, &tm);
    LONG ext = TabbedTextOutA(m.dc, 0, 0, "a\tb", 3, 0, nullptr, 0);
    INT wb;
    GetCharWidthA(m.dc, 'b', 'b', &wb);
    EXPECT_EQ(LOWORD(ext), 8 * tm.tmAveCharWidth + wb);
    EXPECT_EQ(HIWORD(ext), tm.tmHeight);
    INT stops[] = {40, 90};
    ext = TabbedTextOutA(m.dc, 10, 0, "a\tb\tc", 5, 2, stops, 10);
    INT wc;
    GetCharWidthA(m.dc, 'c', 'c', &wc);
    EXPECT_EQ(LOWORD(ext), 90 + wc);
    SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

} // namespace
