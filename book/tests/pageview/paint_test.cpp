// What the book window paints: the journal of one paint of the tool strip
// (clock from the virtual clock, today's date), the default header and
// footer of a fallback section's page, the holes recoloured by a dark page,
// the binder's cover with and without a settings record, and one golden
// picture of the whole window at 800 x 600 with a new untitled book.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "alm32b/pageview.h"
#include "alm32b/tables.h"
#include "book/pageview/pageview_private.h"
#include "book/tests/pageview/pageview_test_util.h"
#include "book/tests/book_run.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/golden.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace {

using pageviewtest::Canvas;
using pageviewtest::SizeClient;

POBJECTTREE Node(HWND window, uint32_t id) {
    POBJECTTREE n = PumpGetObjectFromID(window, id);
    EXPECT_TRUE(n) << std::hex << id;
    return n;
}

COLORREF PaintAndRead(HWND window, POBJECTTREE node, POINT at) {
    Canvas canvas(window);
    EXPECT_TRUE(PumpPaintObjectTreeIntoDC(window, canvas.dc, node));
    return GetPixel(canvas.dc, at.x, at.y) & 0xffffff;
}

bool Has(const std::vector<std::string> &texts, const std::string &t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
}

TEST(BookPaint, ToolStripClockTodayHeaderAndFooter) {
    ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
    ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
    testkit::VirtualClock clock; // 2026-01-05 09:00
    clock.SetAutoStep(0);
    bool checked = false;
    booktest::RunBook([&](HWND window) {
        SizeClient(window, 800, 600);
        PBOOKINST inst = BookGetInstance(window);
        ASSERT_TRUE(inst && inst->hSectionsTable);
        {
            testkit::DcJournal journal;
            HDC dc = GetDC(window);
            ASSERT_TRUE(PumpPaintObjectTreeIntoDC(window, dc, Node(window, BOOK_OBJ_TOOLSTRIP)));
            ReleaseDC(window, dc);
            std::vector<std::string> texts = journal.Texts();
            // The clock (time, with its designator before it on a 12-hour
            // clock), then today: the day and the month.
            std::vector<std::string> expected = {"9:00", "5", "Jan"};
            if (Has(texts, "AM"))
                expected = {"AM", "9:00", "5", "Jan"};
            else if (Has(texts, "09:00"))
                expected = {"09:00", "5", "Jan"};
            EXPECT_EQ(texts, expected);
            // The buttons come before the clock: their blits are first.
            std::vector<KstJournalEntry> entries = journal.Entries();
            auto firstText = std::find_if(entries.begin(), entries.end(),
                                          [](const KstJournalEntry &e) { return e.kind == KstJournalKind::Text; });
            EXPECT_GE(std::count_if(entries.begin(), firstText,
                                    [](const KstJournalEntry &e) { return e.kind == KstJournalKind::BitBlt; }),
                      9);
        }

        // A fallback section's right page after a divider "Contacts": the
        // default header names the divider, the footer numbers the page.
        MEMREC *dividerRecord = RsNewRecord(inst->hSectionsTable);
        MEMREC *sectionRecord = RsNewRecord(inst->hSectionsTable);
        ASSERT_TRUE(dividerRecord && sectionRecord);
        COLORREF colour = RGB(255, 255, 224);
        ASSERT_TRUE(RsSetField(dividerRecord, BOOK_SECTION_FIELD_NAME, "Contacts", -1));
        ASSERT_TRUE(RsSetField(sectionRecord, BOOK_SECTION_FIELD_NAME, "Lost", -1));
        ASSERT_TRUE(RsSetField(sectionRecord, BOOK_SECTION_FIELD_COLOR, &colour, 1));
        SECTIONINST divider{}, lost{};
        divider.check = lost.check = BOOK_SECTION_CHECK;
        divider.fDivider = 1;
        divider.record = dividerRecord;
        lost.previous = &divider;
        lost.record = sectionRecord;
        lost.dwSectionType = DBID_FALLBACK;
        struct FooterCase {
            int32_t page, count;
            const char *text;
        };
        const FooterCase footers[] = {{1, 2, "Page 2 of 2"}, {0, -1, "Page 1"}};
        for (const FooterCase &f : footers) {
            inst->pRightSection = &lost;
            inst->nRightPage = f.page;
            lost.pageCount = f.count;
            testkit::DcJournal journal;
            HDC dc = GetDC(window);
            POBJECTTREE header = Node(window, BOOK_OBJ_RIGHTHEADER), footer = Node(window, BOOK_OBJ_RIGHTFOOTER);
            EXPECT_TRUE(Book_DefaultHeaderPaint(window, dc, header, PumpObjectAttributes(header)));
            EXPECT_TRUE(Book_DefaultFooterPaint(window, dc, footer, PumpObjectAttributes(footer)));
            ReleaseDC(window, dc);
            EXPECT_EQ(journal.Texts(), (std::vector<std::string>{"Contacts", f.text}));
        }
        // Without a divider the header draws nothing; without a section the
        // footer draws nothing.
        lost.previous = nullptr;
        {
            testkit::DcJournal journal;
            HDC dc = GetDC(window);
            POBJECTTREE header = Node(window, BOOK_OBJ_RIGHTHEADER), footer = Node(window, BOOK_OBJ_LEFTFOOTER);
            EXPECT_TRUE(Book_DefaultHeaderPaint(window, dc, header, PumpObjectAttributes(header)));
            EXPECT_TRUE(Book_DefaultFooterPaint(window, dc, footer, PumpObjectAttributes(footer)));
            ReleaseDC(window, dc);
            EXPECT_TRUE(journal.Texts().empty());
            EXPECT_EQ(journal.Count(KstJournalKind::PatBlt), 0u);
        }
        // The page paints in the section's colour and keeps it for its holes.
        POBJECTTREE page = Node(window, BOOK_OBJ_RIGHTPAGE);
        RECT pr = PumpObjectAttributes(page)->rect;
        {
            Canvas canvas(window);
            EXPECT_TRUE(RightPage_Paint(window, canvas.dc, page, PumpObjectAttributes(page)));
            EXPECT_EQ(GetPixel(canvas.dc, pr.right - 40, pr.top + 40) & 0xffffff, colour);
            EXPECT_EQ(BookPageColor(PumpObjectAttributes(page)), colour);
        }
        inst->pRightSection = nullptr;
        RsReleaseRecord(dividerRecord, 0);
        RsReleaseRecord(sectionRecord, 0);
        checked = true;
    });
    EXPECT_TRUE(checked);
    PlClearError();
}

TEST(BookPaint, HolesFollowDarkPagesAndTheCoverItsSettings) {
    ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
    ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
    bool checked = false;
    booktest::RunBook([&](HWND window) {
        SizeClient(window, 800, 600);
        PBOOKINST inst = BookGetInstance(window);
        POBJECTTREE page = Node(window, BOOK_OBJ_LEFTPAGE);
        POBJECTTREE hole = page ? PumpGetChildObjectFromID(window, page, BOOK_OBJ_HOLE0) : nullptr;
        ASSERT_TRUE(hole);
        RECT h = PumpObjectAttributes(hole)->rect;
        POINT centre{(h.left + h.right) / 2, (h.top + h.bottom) / 2};
        struct HoleCase {
            COLORREF page, centre;
        };
        const HoleCase holes[] = {
            {RGB(128, 128, 128), RGB(128, 128, 128)},
            {RGB(129, 0, 0), RGB(192, 192, 192)},
            {RGB(0, 0, 0), RGB(0, 0, 0)},
            {RGB(255, 255, 255), RGB(192, 192, 192)},
        };
        for (const HoleCase &c : holes) {
            BookSetPageColor(PumpObjectAttributes(page), c.page);
            Canvas canvas(window);
            EXPECT_TRUE(Hole_Paint(window, canvas.dc, hole, PumpObjectAttributes(hole)));
            EXPECT_EQ(GetPixel(canvas.dc, centre.x, centre.y) & 0xffffff, c.centre) << std::hex << c.page;
        }

        // The cover: gray without a settings record, the binder colour with
        // one, the texture when one is set.
        POBJECTTREE binder = Node(window, BOOK_OBJ_BINDER);
        RECT b = PumpObjectAttributes(binder)->rect;
        POINT inside{b.left + 30, b.top + 30};
        MEMREC *settings = inst->tables.bookSettings;
        ASSERT_TRUE(settings);
        inst->tables.bookSettings = nullptr;
        EXPECT_EQ(PaintAndRead(window, binder, inside), RGB(128, 128, 128));
        // A settings record of our own (the book's is held unlocked).
        MEMREC *own = RsNewRecord(inst->tables.book);
        ASSERT_TRUE(own);
        inst->tables.bookSettings = own;
        COLORREF blue = RGB(0, 0, 160);
        ASSERT_TRUE(RsSetField(own, BOOK_SETTING_FIELD_BINDERCOLOR, &blue, 1));
        EXPECT_EQ(PaintAndRead(window, binder, inside), blue);
        uint16_t texture = 1;
        COLORREF silver = RGB(192, 192, 192);
        ASSERT_TRUE(RsSetField(own, BOOK_SETTING_FIELD_BINDERTEXTURE, &texture, 1) &&
                    RsSetField(own, BOOK_SETTING_FIELD_BINDERCOLOR, &silver, 1));
        COLORREF textured = PaintAndRead(window, binder, inside);
        EXPECT_TRUE(textured == silver || textured == RGB(128, 128, 128)) << std::hex << textured;
        EXPECT_NE(BookPaintData(PumpObjectAttributes(binder)), HGDIOBJ());
        inst->tables.bookSettings = settings;
        RsReleaseRecord(own, 0);
        checked = true;
    });
    EXPECT_TRUE(checked);
    PlClearError();
}

TEST(BookPaint, WholeWindowGolden) {
    ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
    ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
    testkit::VirtualClock clock;
    clock.SetAutoStep(0);
    bool checked = false;
    booktest::RunBook([&](HWND window) {
        SizeClient(window, 800, 600);
        booktest::ShowNoPages(window);
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        HDC dc = GetDC(window);
        EXPECT_TRUE(testkit::MatchesGolden(dc, std::string(KST_BOOK_TEST_DATA) + "/book_800x600.png", {0, 0}));
        ReleaseDC(window, dc);
        checked = true;
    });
    EXPECT_TRUE(checked);
    PlClearError();
}

TEST(BookPaint, DividerTabsFromTheirMasters) {
    ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
    ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
    bool checked = false;
    booktest::RunBook([&](HWND window) {
        SizeClient(window, 800, 600);
        PBOOKINST inst = BookGetInstance(window);
        // A book whose dividers have no names builds nothing.
        PSECTIONINST front = inst->frontCover;
        SECTIONINST divider{};
        divider.check = BOOK_SECTION_CHECK;
        divider.fDivider = 1;
        inst->frontCover = &divider;
        EXPECT_TRUE(Tab_CreateMasterBitmaps(window));
        EXPECT_EQ(inst->hTabMaster, HBITMAP());
        EXPECT_EQ(PlGetPendingError(), 0u);

        MEMREC *record = RsNewRecord(inst->hSectionsTable);
        ASSERT_TRUE(record);
        COLORREF colour = RGB(255, 255, 192);
        ASSERT_TRUE(RsSetField(record, BOOK_SECTION_FIELD_NAME, "Contacts", -1) &&
                    RsSetField(record, BOOK_SECTION_FIELD_COLOR, &colour, 1));
        divider.record = record;
        ASSERT_TRUE(Tab_CreateMasterBitmaps(window));
        ASSERT_NE(inst->hTabMaster, HBITMAP());
        BITMAP bm{};
        ASSERT_TRUE(GetObjectA(inst->hTabMaster, sizeof bm, &bm));
        int32_t tw = Book_GetTabWidth(window);
        EXPECT_EQ(bm.bmWidth, 2 * tw);
        EXPECT_EQ(bm.bmHeight, inst->nTabMasterHeight);
        EXPECT_GT(inst->nTabCornerHeight, 0);

        // A tab beside the left page: its colour and its name, sideways.
        OBJECTDATA tab{};
        tab.id = 0x1234;
        tab.rect = RECT{100, 100, 100 + tw, 100 + inst->nTabMasterHeight};
        tab.owner17 = reinterpret_cast<uintptr_t>(&divider);
        {
            Canvas canvas(window);
            testkit::DcJournal journal;
            EXPECT_TRUE(Tab_PaintLeftTab(window, canvas.dc, nullptr, &tab));
            EXPECT_EQ(journal.Texts(), (std::vector<std::string>{"Contacts"}));
            EXPECT_EQ(GetPixel(canvas.dc, 101, 100 + inst->nTabMasterHeight / 2) & 0xffffff, colour);
        }
        // Purging a tab drops the masters; the next paint builds them again.
        EVENTPARMBLOCK block{};
        block.hwnd = window;
        EXPECT_EQ(Tab_OnPurgeObject(&block, nullptr, &tab), PUMP_CONTINUE);
        EXPECT_EQ(inst->hTabMaster, HBITMAP());
        {
            Canvas canvas(window);
            EXPECT_TRUE(Tab_PaintRightTab(window, canvas.dc, nullptr, &tab));
            EXPECT_NE(inst->hTabMaster, HBITMAP());
        }
        Tab_OnPurgeObject(&block, nullptr, &tab);
        inst->frontCover = front;
        RsReleaseRecord(record, 0);
        checked = true;
    });
    EXPECT_TRUE(checked);
    PlClearError();
}

// A divider's name longer than its tab is cut at the tab's edge: nothing
// of it is drawn on the neighbouring tabs (the labels of tabs side by side
// never run together).
TEST(SideText, ANameLongerThanItsTabStaysInsideIt) {
    HDC screen = GetDC(HWND());
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateBitmap(120, 200, 1, 32, nullptr);
    ReleaseDC(HWND(), screen);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    RECT all{0, 0, 120, 200};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    LOGFONTA lf{};
    lf.lfHeight = -16;
    std::strcpy(lf.lfFaceName, "Arial");
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetTextColor(dc, RGB(0, 0, 0));
    const RECT tab{40, 80, 80, 120};
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ASSERT_TRUE(pageview::SideText(dc, "CalendarNotesAddress", tab, side));
        int inside = 0, outside = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 120; ++x) {
                COLORREF c = GetPixel(dc, x, y);
                if (GetRValue(c) > 128)
                    continue;
                bool in = x >= tab.left && x < tab.right && y >= tab.top && y < tab.bottom;
                ++(in ? inside : outside);
            }
        EXPECT_GT(inside, 0);
        EXPECT_EQ(outside, 0);
    }
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

} // namespace
