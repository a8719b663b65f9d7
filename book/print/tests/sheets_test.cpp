// Sheet arithmetic: the sides pages fill, the order of the printer pages
// for copies and two-sided printing, back pages, and where a page's cell
// lies on its side.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "book/print/print_private.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/file.h"
#include "platform/kernel/path.h"
#include "vyiso32/vyiso32.h"

namespace {

// The plan as text: a side's pages (1-based) with their counters, "*" for
// a page replayed outside the first pass, "-" an empty side, "R" the
// restart for the back sides, sides separated by "|".
std::string Plan(const OutputShape &shape) {
    std::vector<SpoolSide> sides;
    if (!PlanOutput(shape, &sides))
        return "failed";
    std::string out;
    for (const SpoolSide &side : sides) {
        if (!out.empty())
            out += "|";
        if (side.restart) {
            out += "R";
            continue;
        }
        if (side.pages.empty())
            out += "-";
        for (size_t i = 0; i < side.pages.size(); ++i) {
            const SpoolPage &p = side.pages[i];
            out += (i ? " " : "") + std::to_string(p.index + 1) + ":" + std::to_string(p.counter) +
                   (p.firstPass ? "" : "*");
        }
    }
    return out;
}

OutputShape Shape(int32_t pages, int32_t cells, int32_t copies, bool duplex, bool twoSided, bool alternate) {
    OutputShape o;
    o.pages = pages;
    o.cells = cells;
    o.copies = copies;
    o.driverDuplex = duplex;
    o.twoSided = twoSided;
    o.alternate = alternate;
    return o;
}

TEST(Sheets, OutputOrderForCopiesAndTwoSidedPrinting) {
    struct Case {
        const char *name;
        OutputShape shape;
        int32_t sides;
        const char *plan;
    };
    const Case cases[] = {
        {"one page, one cell", Shape(1, 1, 1, false, false, false), 1, "1:0"},
        {"single-sided, two copies restart the count", Shape(3, 2, 2, false, false, false), 2,
         "1:0 2:1|3:2|1:0 2:1|3:2"},
        {"seven pages on 2 x 2 by hand by sheet sides", Shape(7, 4, 1, false, true, false), 2,
         "1:0 2:1 3:2 4:3|R|5:0* 6:1* 7:2*"},
        {"five pages, 2 cells, alternating by hand", Shape(5, 2, 1, false, true, true), 3, "1:0 3:1|5:2|R|2:0 4:1|-"},
        {"ten pages, 4 cells, alternating: an extra side", Shape(10, 4, 1, false, true, true), 4,
         "1:0 3:1 5:2 7:3|9:4|R|2:0 4:1 6:2 8:3|10:4"},
        {"by hand, two copies: fronts of both, then backs of both", Shape(3, 1, 2, false, true, false), 3,
         "1:0|3:1|1:0|3:1|R|2:0*|-|2:0*|-"},
        {"by hand on one side only: no turning", Shape(2, 4, 1, false, true, false), 1, "1:0 2:1"},
        {"driver duplex by sheet sides: later copies count from P", Shape(3, 2, 2, true, true, false), 2,
         "1:0 2:1|3:2|1:3 2:4|3:5"},
        {"driver duplex alternating, odd sides get an empty one", Shape(5, 2, 1, true, true, true), 3,
         "1:0 3:2|2:1 4:3|5:4|-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SheetSides(c.shape), c.sides);
        EXPECT_EQ(Plan(c.shape), c.plan);
    }
}

TEST(Sheets, NoCellsIsRefused) {
    PlClearError();
    EXPECT_EQ(Plan(Shape(3, 0, 1, false, false, false)), "failed");
    PLERRORRECORD r{};
    ASSERT_TRUE(PlGetErrorRecord(&r));
    EXPECT_EQ(r.code, 1u);
    PlClearError();
    EXPECT_EQ(SheetSides(Shape(3, 0, 1, false, false, false)), 0);
}

TEST(Sheets, BackPagesAreMirrored) {
    struct Case {
        bool twoSided, alternate;
        const char *mirrored; // pages 1 to 12
    };
    const Case cases[] = {
        {false, false, "000000000000"},
        {true, false, "000011110000"},
        {true, true, "010101010101"},
    };
    for (const Case &c : cases) {
        std::string got;
        for (int32_t page = 1; page <= 12; ++page)
            got += MirroredPage(page, 4, c.twoSided, c.alternate) ? '1' : '0';
        EXPECT_EQ(got, c.mirrored) << c.twoSided << c.alternate;
    }
}

TEST(Sheets, CellsOnTheSide) {
    SheetGeometry g;
    g.columns = 2;
    g.rows = 2;
    g.cellWidth = 1000;
    g.cellHeight = 1500;
    g.margins = RECT{50, 60, 20, 30};
    g.printable = RECT{100, 100, 2300, 3200};
    g.unprintable = RECT{120, 0, 0, 0};
    g.device = RECT{0, 0, 2400, 3300};
    struct Case {
        bool acrossFirst, twoSided, alternate;
        int32_t page;
        int32_t cell;
        RECT rect;
    };
    // Spare room: 200 across and 100 down go between the cells.
    const Case cases[] = {
        {true, false, false, 1, 0, RECT{150, 160, 1080, 1570}},
        {true, false, false, 2, 1, RECT{1350, 160, 2280, 1570}},
        {false, false, false, 2, 1, RECT{150, 1760, 1080, 3170}},
        {true, false, false, 7, 2, RECT{150, 1760, 1080, 3170}},
        // Sheet sides: page 5 is a back page, its margins exchanged.
        {true, true, false, 5, 0, RECT{120, 160, 1050, 1570}},
        // Alternating: page 2 is the back of page 1's cell, mirrored in its row.
        {true, true, true, 2, 1, RECT{1320, 160, 2250, 1570}},
        {true, true, true, 3, 1, RECT{1350, 160, 2280, 1570}},
        {true, true, true, 4, 0, RECT{120, 160, 1050, 1570}},
    };
    for (const Case &c : cases) {
        g.acrossFirst = c.acrossFirst;
        g.twoSided = c.twoSided;
        g.alternate = c.alternate;
        SCOPED_TRACE(c.page);
        EXPECT_EQ(CellIndex(g, c.page), c.cell);
        RECT r = CellRect(g, c.page);
        EXPECT_EQ((std::vector<int32_t>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<int32_t>{c.rect.left, c.rect.top, c.rect.right, c.rect.bottom}));
    }
}

TEST(Sheets, LineWidthsFollowTheScale) {
    struct Case {
        int32_t dpi, scale, thin, thick;
    };
    const Case cases[] = {
        {300, 1, 3, 7},
        {600, 4, 4, 14}, // 6 and 15 truncated to multiples of 4 and 2
        {300, 8, 8, 16}, // below the scale: the scale, twice it for thick
        {1200, 3, 12, 30},
    };
    for (const Case &c : cases) {
        int32_t thin = 0, thick = 0;
        LineWidths(c.dpi, c.scale, &thin, &thick);
        EXPECT_EQ(thin, c.thin) << c.dpi << "/" << c.scale;
        EXPECT_EQ(thick, c.thick) << c.dpi << "/" << c.scale;
    }
}

TEST(Sheets, PagesSpoolToOwnerOnlyFilesThatGoAtTheEnd) {
    PRINTDEF print{};
    DISPATCHERINFO d{};
    d.pPrintDef = &print;
    print.pDispatcher = &d;
    std::vector<std::string> names;
    for (d.nPages = 1; d.nPages <= 2; ++d.nPages) {
        ASSERT_TRUE(BeginPageMetafile(&d));
        ASSERT_TRUE(print.hdcDraw);
        Rectangle(print.hdcDraw, 10, 10, 200, 100);
        HMETAFILE mf = CloseMetaFile(print.hdcDraw);
        ASSERT_TRUE(mf);
        DeleteMetaFile(mf);
        char name[MAX_PATH];
        ASSERT_TRUE(SpoolFileName(d.pSpoolNumbers[d.nPages - 1], name));
        names.push_back(name);
    }
    d.nPages = 2;
    EXPECT_NE(names[0], names[1]);
    for (const std::string &name : names) {
        std::string base = name.substr(name.find_last_of("/\\") + 1);
        EXPECT_EQ(base.substr(0, 3), "SPL") << name;
        struct stat st {};
        ASSERT_EQ(stat(KstMapPath(name.c_str()).c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
        EXPECT_GT(st.st_size, 0) << name;
    }
    DeleteSpoolFiles(&d);
    for (const std::string &name : names)
        EXPECT_EQ(GetFileAttributesA(name.c_str()), INVALID_FILE_ATTRIBUTES) << name;
    std::free(d.pSpoolNumbers);
}

TEST(Sheets, ReplayProgress) {
    struct Case {
        const char *name;
        int32_t serial, copies;
        bool byHand, firstPass;
        std::vector<int32_t> percents; // for counters 0, 1, ...
    };
    const Case cases[] = {
        {"one-sided, four sheets", 4, 1, false, true, {35, 55, 75, 95}},
        {"by hand, five sheets: fronts", 5, 1, true, true, {26, 38, 50}},
        {"by hand, five sheets: backs", 5, 1, true, false, {72, 95}},
        {"two copies count both", 2, 2, false, true, {35, 55, 75, 95}},
    };
    for (const Case &c : cases) {
        std::vector<int32_t> got;
        for (size_t k = 0; k < c.percents.size(); ++k)
            got.push_back(SpoolProgress(static_cast<int32_t>(k), c.serial, c.copies, c.byHand, c.firstPass, 0));
        EXPECT_EQ(got, c.percents) << c.name;
    }
    // Never back below the value sent before, never above 95.
    EXPECT_EQ(SpoolProgress(0, 4, 1, false, true, 60), 60);
    EXPECT_EQ(SpoolProgress(9, 4, 1, false, true, 0), 95);
}

} // namespace
