// Placements moved onto their pages, parenthesis counting, the paste point
// and design view scrolling by lines, pages and to the ends.
#include <gtest/gtest.h>

#include "kestrane/formview/design_services.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/user/scroll.h"

namespace {

TEST(PlacementTest, PlacementsLandOnThePageThatHoldsThem) {
    struct Case {
        uint16_t page;
        int32_t y;
        uint16_t wantPage;
        int32_t wantY;
    } cases[] = {
        {1, 1000, 1, 1000}, // the page height itself stays
        {1, 1001, 2, 1},    {1, 2500, 3, 500}, {3, -1, 2, 999}, {2, -1000, 1, 0}, {1, -5, 1, 0}, // above page 1
        {2, -2500, 1, 0}, // above page 1 from further down
        {0, 300, 1, 0},
    };
    for (const Case &c : cases) {
        PagePosition p{c.page, 0, 7, c.y};
        NormalizePlacement(&p, 1000);
        EXPECT_EQ(p.page, c.wantPage) << c.page << "/" << c.y;
        EXPECT_EQ(p.y, c.wantY) << c.page << "/" << c.y;
        EXPECT_EQ(p.x, 7);
    }
    PagePosition p{1, 0, 0, 5000};
    NormalizePlacement(&p, 0); // no page height: no endless loop
    EXPECT_EQ(p.page, 1);
}

TEST(PlacementTest, ParenthesesAreCounted) {
    const char *text = "f(a, g(b), c) + 1";
    int depth = 1;
    const char *c = text + 2;
    for (; *c && depth; ++c)
        CountParenthesis(c, &depth);
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(c - text, 13) << "just past the parenthesis that closes the first";
}

TEST(PastePointTest, TheOriginIsNone) {
    POINT p{5, 5};
    SetPastePoint(POINT{0, 0});
    EXPECT_EQ(GetPastePoint(&p), 0);
    SetPastePoint(POINT{160, 320});
    EXPECT_EQ(GetPastePoint(&p), 1);
    EXPECT_EQ(p.y, 320);
    SetPastePoint(POINT{0, 0});
}

TEST(DesignScrollTest, LinesPagesAndEndsStayInsideTheLimits) {
    DocumentData doc{};
    doc.zoomDivisor = 16;
    AppState().currentDocumentData = &doc;
    struct Axis {
        const char *what;
        int (*scroll)(HWND, int, int32_t);
        int32_t *page, *limit, *offset, *other;
    } axes[] = {
        {"vertical", ScrollDesignVertically, &doc.clientHeight, &doc.scrollLimitY, &doc.pageOffsetY, &doc.pageOffsetX},
        {"horizontal", ScrollDesignHorizontally, &doc.clientWidth, &doc.scrollLimitX, &doc.pageOffsetX,
         &doc.pageOffsetY},
    };
    struct Case {
        int code;
        int32_t from, to;
        int moved;
    } cases[] = {
        {SB_LINEDOWN, 0, 1600, 1},     {SB_LINEUP, 0, 0, 0},    {SB_LINEDOWN, 16000, 16000, 0},
        {SB_PAGEDOWN, 8000, 16000, 1}, {SB_PAGEUP, 8000, 0, 1}, {SB_BOTTOM, 16, 16000, 1},
        {SB_TOP, 160, 0, 1},           {5, 160, 160, 0},
    };
    for (const Axis &a : axes) {
        doc.clientHeight = doc.clientWidth = 3200;
        doc.scrollLimitX = doc.scrollLimitY = 320;
        *a.page = 9600; // lines of 1600
        *a.limit = 16000;
        for (const Case &c : cases) {
            *a.offset = c.from;
            *a.other = 160;
            EXPECT_EQ(a.scroll(HWND(), c.code, 0), c.moved) << a.what << " " << c.code << " from " << c.from;
            EXPECT_EQ(*a.offset, c.to) << a.what << " " << c.code << " from " << c.from;
            EXPECT_EQ(*a.other, 160) << a.what << ": the other axis stays";
        }
        // A page of 5 units has lines of 0: a line scroll cannot move.
        *a.page = 5;
        *a.offset = 160;
        EXPECT_EQ(a.scroll(HWND(), SB_LINEDOWN, 0), 0) << a.what;
        EXPECT_EQ(*a.offset, 160) << a.what;
    }
    AppState().currentDocumentData = nullptr;
}

} // namespace
