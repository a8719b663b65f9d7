// The covers' pages: the front cover's picture as its flags say (fitted,
// stretched, zoomed, none, the default cover), empty and bad pictures, the
// owner's details typed into the box and stored in field 18, the back
// cover's closing text, and the front cover spread at 800 x 600 against its
// golden picture.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "alm32b/covers.h"
#include "alm32b/file.h"
#include "alm32b/pageview.h"
#include "alm32b/tables.h"
#include "book/tests/pageview/pageview_test_util.h"
#include "book/tests/book_run.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/golden.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr int kNo = 7;
using pageviewtest::Canvas;
using pageviewtest::SizeClient;

constexpr COLORREF kRed = RGB(255, 0, 0);

// A 24-bit BMP file image of w x h in one colour.
std::vector<uint8_t> SolidBmp(int32_t w, int32_t h, COLORREF colour) {
    uint32_t stride = (static_cast<uint32_t>(w) * 3 + 3) & ~3u, image = stride * static_cast<uint32_t>(h);
    std::vector<uint8_t> b(54 + image, 0);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    put16(26, 1);
    put16(28, 24);
    put32(34, image);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t *p = &b[54 + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3];
            p[0] = GetBValue(colour);
            p[1] = GetGValue(colour);
            p[2] = GetRValue(colour);
        }
    return b;
}

// Writes (or clears, with null) fields of a cover record.
void SetField(MEMREC *record, uint32_t field, const void *value, int32_t size) {
    ASSERT_EQ(RsLockRecord(record), 1);
    ASSERT_TRUE(RsSetField(record, field, value, size));
    ASSERT_TRUE(RsWriteRecord(record));
}

// Opens a cover's spread: its section opens, then both pages.
void OpenSpread(HWND window, PSECTIONINST section) {
    PBOOKINST inst = BookGetInstance(window);
    for (uint32_t event : {BE_CLOSELEFTPAGE, BE_CLOSERIGHTPAGE, BE_CLOSESECTIONS})
        PumpRaiseObjectEvent(window, event, 0, 0, nullptr, nullptr);
    inst->pLeftSection = inst->pRightSection = section;
    inst->nLeftPage = 0;
    inst->nRightPage = 1;
    ASSERT_NE(PumpRaiseObjectEvent(window, BE_OPENSECTION, 0, reinterpret_cast<LPARAM>(section), nullptr, nullptr),
              PUMP_FAILED);
    ASSERT_TRUE(Book_RequestLeftPageOpen(window, FALSE));
    ASSERT_TRUE(Book_RequestRightPageOpen(window, FALSE));
}

void CloseSpread(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    for (uint32_t event : {BE_CLOSELEFTPAGE, BE_CLOSERIGHTPAGE, BE_CLOSESECTIONS})
        PumpRaiseObjectEvent(window, event, 0, 0, nullptr, nullptr);
    inst->pLeftSection = inst->pRightSection = nullptr;
}

bool Leather(COLORREF c) { return GetRValue(c) >= 0x50 && GetRValue(c) <= 0x64 && GetBValue(c) <= 0x28; }

TEST(BookCovers, PictureRectangles) {
    const RECT box{100, 50, 300, 150}; // 200 x 100
    struct Case {
        uint32_t flags;
        int32_t w, h;
        bool drawn;
        RECT placed;
    };
    const Case cases[] = {
        {0, 40, 20, true, {100, 50, 140, 70}},                              // natural, top left
        {COVER_FIT, 40, 40, true, {100, 50, 200, 150}},                     // grows to touch the box
        {COVER_FIT, 400, 100, true, {100, 50, 300, 100}},                   // shrinks, proportions kept
        {COVER_FIT | COVER_STRETCH, 40, 40, true, {100, 50, 300, 150}},     // fills the box
        {COVER_ZOOM | (50u << 16), 40, 20, true, {100, 50, 120, 60}},       // half its size
        {COVER_RIGHT | COVER_BOTTOM, 40, 20, true, {260, 130, 300, 150}},   // bottom right
        {COVER_HCENTRE | COVER_VCENTRE, 40, 20, true, {180, 90, 220, 110}}, // centred
        {COVER_FIT | COVER_HCENTRE, 40, 40, true, {150, 50, 250, 150}},     // fitted and centred
        {COVER_FIT, 0, 20, false, {}},                                      // no natural width
        {COVER_ZOOM, 40, 20, false, {}},                                    // zoom 0 %
        {0, 40, 0, false, {}},                                              // no natural height
    };
    for (const Case &c : cases) {
        RECT placed{};
        EXPECT_EQ(Cover_PictureRect(c.flags, c.w, c.h, &box, &placed) != 0, c.drawn) << std::hex << c.flags;
        if (c.drawn) {
            EXPECT_TRUE(EqualRect(&placed, &c.placed)) << std::hex << c.flags << std::dec << ": " << placed.left << ","
                                                       << placed.top << "," << placed.right << "," << placed.bottom;
        }
    }
    // A box of no width or height has no scale for a fitted picture.
    for (const RECT &empty : {RECT{10, 10, 10, 50}, RECT{10, 10, 50, 10}}) {
        RECT placed{};
        EXPECT_FALSE(Cover_PictureRect(COVER_FIT, 40, 20, &empty, &placed));
    }
}

TEST(BookCovers, TheFrontCoverShowsThePictureItsFlagsName) {
    ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
    ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
    bool checked = false;
    booktest::RunBook([&](HWND window) {
        SizeClient(window, 800, 600);
        PBOOKINST inst = BookGetInstance(window);
        PSECTIONINST front = inst->frontCover;
        ASSERT_TRUE(front && front->record);
        std::vector<uint8_t> red = SolidBmp(40, 20, kRed);
        SetField(front->record, COVER_FIELD_RIGHTBITMAP, red.data(), static_cast<int32_t>(red.size()));

        struct Case {
            const char *what;
            uint32_t flags;
            bool picture; // the red picture shows, else the default cover
        };
        const Case cases[] = {
            {"fit", COVER_BITMAP | COVER_FIT, true},
            {"stretch", COVER_BITMAP | COVER_FIT | COVER_STRETCH, true},
            {"zoom 50 %", COVER_BITMAP | COVER_ZOOM | (50u << 16), true},
            {"no picture wins", COVER_BITMAP | COVER_NOPICTURE, false},
            {"no flags", 0, false},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            SetField(front->record, COVER_FIELD_RIGHTFLAGS, &c.flags, 1);
            OpenSpread(window, front);
            EXPECT_EQ(PlGetPendingError(), 0u);
            // The box: the right client area's upper half, 10 units in.
            RECT client = pageviewtest::Rect(window, BOOK_OBJ_RIGHTCLIENT);
            const RECT box{client.left, client.top + 10, client.right,
                           client.top + (client.bottom - client.top) / 2 - 10};
            POBJECTTREE page = PumpGetObjectFromID(window, BOOK_OBJ_RIGHTPAGE);
            POBJECTTREE container = PumpGetChildObjectFromID(window, page, BOOK_OBJ_PICTURE);
            ASSERT_TRUE(container);
            // The dog-ear is hidden on a cover page; no header is drawn.
            EXPECT_FALSE(PumpIsObjectVisible(PumpGetObjectFromID(window, BOOK_OBJ_RIGHTDOGEAR)));
            {
                Canvas canvas(window, PumpGetRootObject(window));
                if (c.picture) {
                    RECT placed{};
                    ASSERT_TRUE(Cover_PictureRect(c.flags, 40, 20, &box, &placed));
                    EXPECT_EQ(canvas.At((placed.left + placed.right) / 2, (placed.top + placed.bottom) / 2), kRed);
                    EXPECT_EQ(canvas.At(placed.right - 1, placed.bottom - 1), kRed);
                    if (placed.right < box.right) {
                        EXPECT_NE(canvas.At(placed.right + 1, placed.top), kRed);
                    }
                    if (placed.bottom < box.bottom) {
                        EXPECT_NE(canvas.At(placed.left, placed.bottom + 1), kRed);
                    }
                } else {
                    // The default cover over the whole right page.
                    RECT pr = pageviewtest::Rect(window, BOOK_OBJ_RIGHTPAGE);
                    EXPECT_TRUE(Leather(canvas.At(pr.right - 20, pr.bottom - 20)))
                        << std::hex << canvas.At(pr.right - 20, pr.bottom - 20);
                    EXPECT_NE(canvas.At((box.left + box.right) / 2, (box.top + box.bottom) / 2), kRed);
                }
            }
            // Nothing on the front cover's left page without left flags.
            EXPECT_FALSE(
                PumpGetChildObjectFromID(window, PumpGetObjectFromID(window, BOOK_OBJ_LEFTPAGE), BOOK_OBJ_PICTURE));
            CloseSpread(window);
            EXPECT_FALSE(PumpGetChildObjectFromID(window, page, BOOK_OBJ_PICTURE));
            EXPECT_TRUE(PumpIsObjectVisible(PumpGetObjectFromID(window, BOOK_OBJ_RIGHTDOGEAR)));
        }

        // A metafile fitted into the box: a red rectangle over its right half.
        {
            HDC rec = CreateMetaFileA(nullptr);
            HBRUSH red = CreateSolidBrush(kRed);
            SelectObject(rec, red);
            SelectObject(rec, GetStockObject(NULL_PEN));
            Rectangle(rec, 100, 0, 201, 101);
            HMETAFILE mf = CloseMetaFile(rec);
            DeleteObject(red);
            std::string path = testkit::TempDir() + "/cover.wmf";
            KSTPLACEABLE header{0, 0, 200, 100, 100};
            ASSERT_TRUE(KstWritePlaceableMetaFile(path.c_str(), mf, &header));
            DeleteMetaFile(mf);
            std::ifstream in(path, std::ios::binary);
            std::vector<uint8_t> field((std::istreambuf_iterator<char>(in)), {});
            SetField(front->record, COVER_FIELD_RIGHTMETAFILE, field.data(), static_cast<int32_t>(field.size()));
            uint32_t flags = COVER_METAFILE | COVER_FIT;
            SetField(front->record, COVER_FIELD_RIGHTFLAGS, &flags, 1);
            OpenSpread(window, front);
            RECT client = pageviewtest::Rect(window, BOOK_OBJ_RIGHTCLIENT);
            const RECT box{client.left, client.top + 10, client.right,
                           client.top + (client.bottom - client.top) / 2 - 10};
            RECT placed{};
            ASSERT_TRUE(Cover_PictureRect(flags, 192, 96, &box, &placed)); // two inches by one at 96 dpi
            Canvas canvas(window, PumpGetRootObject(window));
            int32_t y = (placed.top + placed.bottom) / 2, w = placed.right - placed.left;
            EXPECT_EQ(canvas.At(placed.left + w * 3 / 4, y), kRed);
            EXPECT_NE(canvas.At(placed.left + w / 4, y), kRed);
            CloseSpread(window);
        }

        // An empty picture field is no picture; bad picture bytes are
        // reported with code 1 and the page shows without them.
        uint32_t flags = COVER_BITMAP | COVER_FIT;
        SetField(front->record, COVER_FIELD_RIGHTFLAGS, &flags, 1);
        const uint8_t bad[] = {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
        struct Broken {
            const char *what;
            const void *bytes;
            int32_t size;
            uint32_t error;
        };
        const Broken broken[] = {{"empty", nullptr, 0, 0}, {"bad", bad, static_cast<int32_t>(sizeof bad), 1}};
        for (const Broken &b : broken) {
            SCOPED_TRACE(b.what);
            SetField(front->record, COVER_FIELD_RIGHTBITMAP, b.bytes, b.size);
            PlClearError();
            OpenSpread(window, front);
            EXPECT_EQ(PlGetPendingError(), b.error);
            PlClearError();
            Canvas canvas(window, PumpGetRootObject(window));
            RECT pr = pageviewtest::Rect(window, BOOK_OBJ_RIGHTPAGE);
            EXPECT_TRUE(Leather(canvas.At(pr.right - 20, pr.bottom - 20)));
            CloseSpread(window);
        }
        checked = true;
        // The changes made here are not kept.
        testkit::Respond("leave the changes unsaved", [] { testkit::PressButton(kNo); });
    });
    EXPECT_TRUE(checked);
    PlClearError();
}

TEST(BookCovers, OwnersDetailsAreStoredInField18AndTheBackCoverCloses) {
    ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
    ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
    bool checked = false;
    booktest::RunBook([&](HWND window) {
        SizeClient(window, 800, 600);
        PBOOKINST inst = BookGetInstance(window);
        PSECTIONINST front = inst->frontCover, back = inst->backCover;
        ASSERT_TRUE(front && back);
        SetField(front->record, BOOK_SECTION_FIELD_DETAILS, "Ada Lovelace", -1);
        OpenSpread(window, front);
        HWND edit = GetDlgItem(window, 1);
        ASSERT_TRUE(edit);
        char text[64] = "";
        GetWindowTextA(edit, text, sizeof text);
        EXPECT_STREQ(text, "Ada Lovelace");
        EXPECT_FALSE(GetWindowLongA(edit, GWL_STYLE) & ES_READONLY);
        // Nothing typed: nothing stored.
        ASSERT_TRUE(Book_StoreFrontCoverText(window));
        // Typed at the end of the text, then saved: field 18 holds it.
        SendMessageA(edit, EM_SETSEL, 12, 12);
        for (char ch : std::string(", London"))
            SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(ch), 0);
        ASSERT_TRUE(Book_StoreFrontCoverText(window));
        const char *stored = static_cast<const char *>(RsGetField(front->record, BOOK_SECTION_FIELD_DETAILS));
        ASSERT_TRUE(stored);
        EXPECT_STREQ(stored, "Ada Lovelace, London");
        // Typed again, then the page closes: stored as the box goes.
        for (char ch : std::string("!"))
            SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(ch), 0);
        CloseSpread(window);
        EXPECT_FALSE(IsWindow(edit));
        stored = static_cast<const char *>(RsGetField(front->record, BOOK_SECTION_FIELD_DETAILS));
        EXPECT_STREQ(stored, "Ada Lovelace, London!");

        // Right flag 1: no details box.
        uint32_t noDetails = COVER_NODETAILS;
        SetField(front->record, COVER_FIELD_RIGHTFLAGS, &noDetails, 1);
        OpenSpread(window, front);
        EXPECT_FALSE(GetDlgItem(window, 1));
        EXPECT_FALSE(PumpGetObjectFromID(window, BOOK_OBJ_DETAILS));
        CloseSpread(window);

        // The back cover: the closing text at the bottom of its left page,
        // no header or footer.
        {
            testkit::DcJournal journal;
            OpenSpread(window, back);
            Canvas canvas(window, PumpGetRootObject(window));
            std::string all;
            for (const std::string &t : journal.Texts())
                all += t + "|";
            EXPECT_NE(all.find("The end of the book."), std::string::npos) << all;
            POBJECTTREE container =
                PumpGetChildObjectFromID(window, PumpGetObjectFromID(window, BOOK_OBJ_LEFTCLIENT), BOOK_OBJ_PICTURE);
            ASSERT_TRUE(container);
            RECT client = pageviewtest::Rect(window, BOOK_OBJ_LEFTCLIENT);
            POBJECTTREE text = PumpGetObject(window, container, PUMP_REL_FIRSTCHILD);
            ASSERT_TRUE(text);
            RECT r = PumpObjectAttributes(text)->rect;
            EXPECT_EQ(r.bottom, client.bottom);
            EXPECT_GT(r.top, client.top + (client.bottom - client.top) / 2);
            RECT header = pageviewtest::Rect(window, BOOK_OBJ_LEFTHEADER);
            EXPECT_EQ(header.top, header.bottom);
        }
        CloseSpread(window);
        EXPECT_FALSE(PumpGetObjectFromID(window, BOOK_OBJ_PICTURE));
        checked = true;
        // The changes made here are not kept.
        testkit::Respond("leave the changes unsaved", [] { testkit::PressButton(kNo); });
    });
    EXPECT_TRUE(checked);
    PlClearError();
}

// A book the user may only read: its cover's details show read-only and
// nothing is written, even when the control says it changed.
TEST(BookCovers, DetailsOfAReadOnlyBookAreShownButNeverStored) {
    ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
    ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
    bool checked = false;
    booktest::RunBook([&](HWND window) {
        std::string path = testkit::TempDir() + "/readonly_cover.AL4";
        VIRTUALFILE vf{};
        std::string user;
        MEMFILE *file = booktest::CreateBookFile(window, path, &vf, &user);
        ASSERT_TRUE(file);
        MEMTABLE *sections = Book_CreateSectionTable(file);
        int32_t counter = 1;
        MEMREC *record = nullptr;
        ASSERT_TRUE(sections && FrontCover_CreateTable(file, sections, &counter, &record));
        SetField(record, BOOK_SECTION_FIELD_DETAILS, "Kept", -1);
        RsReleaseRecord(record, 0);
        RsCloseTable(sections, 0);
        ASSERT_TRUE(RsSetUserAccess(file, user.c_str(), 2));
        RsCloseFile(file);

        file = RsOpenFile(HWND(), &vf, nullptr, nullptr, nullptr, RS_OPEN_MODE, RS_OPEN_SHARE, nullptr);
        RsReleaseFileName(&vf);
        ASSERT_TRUE(file);
        sections = RsOpenTable(file, "__SECTIONS");
        ASSERT_TRUE(sections && sections != RS_FAILED_TABLE);
        record = RsFetchRecord(sections, BOOK_SECTION_FIELD_SEQUENCE, 0);
        ASSERT_TRUE(record && record != RS_FAILED_RECORD);
        ASSERT_LT(RsGetRecordAccess(record), 3u);

        OBJECTDATA box{};
        box.record = reinterpret_cast<uintptr_t>(record);
        box.rect = RECT{100, 300, 400, 500};
        EVENTPARMBLOCK block{};
        block.hwnd = window;
        ASSERT_EQ(FrontCover_OnPersonalDetailsCreate(&block, nullptr, &box), PUMP_CONTINUE);
        HWND edit = HWND::FromValue(static_cast<uint32_t>(box.owner13));
        ASSERT_TRUE(IsWindow(edit));
        EXPECT_TRUE(GetWindowLongA(edit, GWL_STYLE) & ES_READONLY);
        char text[32] = "";
        GetWindowTextA(edit, text, sizeof text);
        EXPECT_STREQ(text, "Kept");
        SetWindowTextA(edit, "Changed");
        SendMessageA(edit, EM_SETMODIFY, TRUE, 0);
        EXPECT_EQ(FrontCover_OnPersonalDetailsPurge(&block, nullptr, &box), PUMP_CONTINUE);
        EXPECT_FALSE(IsWindow(edit));
        EXPECT_STREQ(static_cast<const char *>(RsGetField(record, BOOK_SECTION_FIELD_DETAILS)), "Kept");
        EXPECT_EQ(PlGetPendingError(), 0u);
        RsReleaseRecord(record, 0);
        RsCloseTable(sections, 0);
        RsCloseFile(file);
        checked = true;
    });
    EXPECT_TRUE(checked);
    PlClearError();
}

TEST(BookCovers, FrontCoverSpreadGolden) {
    ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
    ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
    testkit::VirtualClock clock;
    clock.SetAutoStep(0);
    bool checked = false;
    booktest::RunBook([&](HWND window) {
        SizeClient(window, 800, 600);
        PBOOKINST inst = BookGetInstance(window);
        SetField(inst->frontCover->record, BOOK_SECTION_FIELD_DETAILS, "Ada Lovelace\r\nLondon", -1);
        OpenSpread(window, inst->frontCover);
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        testkit::PumpUntilIdle();
        HDC dc = GetDC(window);
        EXPECT_TRUE(testkit::MatchesGolden(dc, std::string(KST_BOOK_TEST_DATA) + "/front_cover_800x600.png", {0, 0}));
        ReleaseDC(window, dc);
        CloseSpread(window);
        checked = true;
        // The changes made here are not kept.
        testkit::Respond("leave the changes unsaved", [] { testkit::PressButton(kNo); });
    });
    EXPECT_TRUE(checked);
    PlClearError();
}

} // namespace
