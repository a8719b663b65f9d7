// Painting, sizing and the default request handlers; the rectangle, menu
// and clipboard utilities they use.
#include <gtest/gtest.h>

#include <cstring>

#include "kestrane/ole/afid/afid_clipboard.h"
#include "kestrane/ole/afid/afid_error.h"
#include "kestrane/ole/afid/afid_menu.h"
#include "kestrane/ole/afid/afid_paint.h"
#include "kestrane/ole/afid/tests/afid_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/dc_journal.h"
#include "platform/user/clipboard.h"
#include "platform/user/menu.h"

namespace afidtest {
namespace {

class AfidPaint : public ComponentTest {
  protected:
    void SetUp() override {
        ComponentTest::SetUp();
        dc = CreateCompatibleDC(HDC());
    }
    void TearDown() override {
        DeleteDC(dc);
        ComponentTest::TearDown();
    }
    AfidInstance *NewInstance(const char *name = "Test") {
        AfidInstance *instance = AFIDCreateNew(session, AddClass(name));
        instance->drawing_ps = instance->target_ps = dc.Value();
        instance->placement = {10, 110, 210, 10}; // left, bottom, right, top
        instance->extent_width = 200;
        instance->extent_height = 100;
        return instance;
    }
    HDC dc;
};

TEST_F(AfidPaint, AfterPhaseOnAClosedInstanceDrawsAndActivatesNothing) {
    AfidInstance *instance = NewInstance();
    testkit::DcJournal journal;
    EXPECT_EQ(AFIDPaint(instance, nullptr, AFID_PAINT_AFTER, 0), 1);
    EXPECT_EQ(comp->activates, 0);
    EXPECT_EQ(comp->paints, 0);
    EXPECT_TRUE(journal.Entries().empty());

    // The main paint activates and reaches the component.
    EXPECT_EQ(AFIDPaint(instance, nullptr, AFID_PAINT_MAIN, 0), 1);
    EXPECT_EQ(comp->activates, 1);
    EXPECT_EQ(comp->paints, 1);
    EXPECT_EQ(comp->last_paint_kind, AFID_PAINT_MAIN);
    EXPECT_EQ(journal.Count(KstJournalKind::Line), 0u);
}

TEST_F(AfidPaint, FailedActivationDrawsThePlaceholdersSixLines) {
    AfidInstance *instance = NewInstance();
    comp->activate_result = 2;
    testkit::DcJournal journal;
    EXPECT_EQ(AFIDPaint(instance, nullptr, AFID_PAINT_MAIN, 0), 1);
    EXPECT_EQ(comp->paints, 0);
    ASSERT_EQ(journal.Count(KstJournalKind::Line), 6u);
    // The first line is a diagonal of the drawing rectangle (10, 10)-(210, 110).
    const std::vector<KstJournalEntry> lines = journal.Entries();
    EXPECT_EQ(lines[0].points.front().x, 10);
    EXPECT_EQ(lines[0].points.front().y, 10);
    // With the raise flag the caller gets error 11 instead.
    AfidDrawRequestFilter filter(0, 0);
    int32_t code = 0;
    EXPECT_FALSE(AfidGuarded([&] { AfidPaintInstance(instance, instance->placement, 1, &filter, true); }));
    code = AfidCurrentError();
    EXPECT_EQ(code, AFID_ERR_PAINT);
    // Kind 3 is the placeholder itself; a null DC draws nothing and does not fail.
    journal.Clear();
    instance->drawing_ps = 0;
    EXPECT_EQ(AFIDPaint(instance, nullptr, AFID_PAINT_PLACEHOLDER, 0), 1);
    EXPECT_EQ(journal.Count(KstJournalKind::Line), 0u);
}

intptr_t AnswerDrawing(TestHost *, AfidInstance *, uint32_t code, intptr_t first, intptr_t) {
    return code == AM_DRAW_QUERY_5 ? 500 + first : 0;
}

TEST_F(AfidPaint, DrawRequestsDuringAPaintGoToItsRequestObject) {
    AfidInstance *instance = NewInstance();
    host.other = AnswerDrawing;
    comp->paint_request = AM_DRAW_QUERY_5;
    // AFIDPaint relays with its value as the first value.
    EXPECT_EQ(AFIDPaint(instance, nullptr, AFID_PAINT_MAIN, 7), 1);
    EXPECT_EQ(comp->paint_answer, 507);
    // The origin's repaint filters: 65419 is answered 0 without the host.
    const int before = host.count(AM_DRAW_QUERY_5);
    const int32_t origin[2] = {3, 4};
    EXPECT_EQ(AFIDDefaultMessageHandler(0, instance, AM_ORIGIN, 1, reinterpret_cast<intptr_t>(origin)), 1);
    EXPECT_EQ(comp->paint_answer, 0);
    EXPECT_EQ(host.count(AM_DRAW_QUERY_5), before);
    EXPECT_EQ(instance->origin_x, 3);
    EXPECT_EQ(instance->origin_y, 4);
    // Outside a paint the host answers.
    EXPECT_EQ(session->InstanceRequest(instance, AM_DRAW_QUERY_5, 1, 0), 501);

    // The filter's table.
    struct Case {
        uint32_t value, flags, code;
        intptr_t answer;
    } cases[] = {{0, 1, AM_DRAW_QUERY_5, 1}, {0, 0, AM_DRAW_QUERY_5, 0}, {0, 4, AM_DRAW_QUERY_2, 1},
                 {0, 0, AM_DRAW_QUERY_2, 0}, {0, 2, AM_DRAW_QUERY_4, 1}, {0, 8, AM_DRAW_QUERY_1, 0},
                 {9, 0, AM_DRAW_QUERY_3, 0}};
    for (const Case &c : cases) {
        AfidDrawRequestFilter filter(c.value, c.flags);
        EXPECT_EQ(filter.Request(instance, c.code, 0, 0), c.answer) << c.code << " flags " << c.flags;
    }
}

intptr_t DeviceName(TestHost *, AfidInstance *, uint32_t code, intptr_t first, intptr_t) {
    static int asked = 0;
    if (code != AM_GET_TARGET_DEV_DESC)
        return 0;
    // Every answer names another device.
    std::strcpy(reinterpret_cast<char *>(first) + AFID_DEVICE_DESCRIPTION_TEXT,
                ++asked % 2 ? "Printer A" : "Printer B");
    return 1;
}

TEST_F(AfidPaint, SizeIsCachedUntilTheDeviceOfADeviceSizedClassChanges) {
    comp->size_rect = {0, 0, 300, 200};
    host.other = DeviceName;
    for (bool device_sized : {false, true}) {
        comp->sizes = 0;
        AfidInstance *instance = AFIDCreateNew(session, AddClass(device_sized ? "Sized" : "Plain"));
        if (device_sized)
            instance->ProbableClass()->capabilities |= AFID_CAP_DEVICE_SIZE;
        int32_t width = 0, height = 0;
        EXPECT_EQ(AFIDSize(instance, &width, &height), 1);
        EXPECT_EQ(AFIDSize(instance, &width, &height), 1);
        EXPECT_EQ(width, 300);
        EXPECT_EQ(height, 200);
        // The host's device name changed between the two calls.
        EXPECT_EQ(comp->sizes, device_sized ? 2 : 1) << device_sized;
    }
}

intptr_t OpenViewRecords(TestHost *, AfidInstance *, uint32_t code, intptr_t first, intptr_t) {
    if (code == AM_GET_OPEN_VIEWINFO) {
        const int32_t view[7] = {0, 0, 1000, 1000, 14400, 14400, 0};
        std::memcpy(reinterpret_cast<void *>(first), view, sizeof view);
        return 1;
    }
    if (code == AM_GET_POSITIONINFO) {
        const uint32_t position[4] = {65536, 0, 131072, 65536};
        std::memcpy(reinterpret_cast<void *>(first), position, sizeof position);
        return 1;
    }
    return 0;
}

TEST_F(AfidPaint, DefaultHandlerAnswers) {
    AfidInstance *instance = NewInstance();
    int32_t rect[4] = {};
    EXPECT_EQ(AFIDDefaultMessageHandler(0, instance, AM_GET_OPEN_DRAW_RECT, reinterpret_cast<intptr_t>(rect), 0), 0);
    host.other = OpenViewRecords;
    EXPECT_EQ(AFIDDefaultMessageHandler(0, instance, AM_GET_OPEN_DRAW_RECT, reinterpret_cast<intptr_t>(rect), 0), 1);
    EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), (std::vector<int32_t>{20, 1000, 60, 980}));

    EXPECT_EQ(AFIDDefaultMessageHandler(0, instance, AM_SERVERAPIVERSION, 0, 0), 257);
    EXPECT_EQ(AFIDDefaultMessageHandler(0, instance, AM_QUERY_65410, 0, 0), 1);
    EXPECT_EQ(AFIDDefaultMessageHandler(0, instance, AM_GET_TARGET_DEVICE_ID, 0, 0), 0);
    EXPECT_EQ(AFIDDefaultMessageHandler(0, instance, 0x12345, 0, 0), 0);
    int32_t ok = 0;
    EXPECT_EQ(AFIDDefaultMessageHandler(0, instance, AM_OK_TO_GENERATE_SNAPSHOT, reinterpret_cast<intptr_t>(&ok), 0),
              1);
    EXPECT_EQ(ok, 1);
    char format[AFID_FORMAT_NAME_BYTES] = "x";
    EXPECT_EQ(AFIDDefaultMessageHandler(0, instance, AM_GET_CREATE_CLIPBOARD_FORMAT, intptr_t(format), 0), 0);
    instance->clipboard_format.Assign("Test Clip");
    EXPECT_EQ(AFIDDefaultMessageHandler(0, instance, AM_GET_CREATE_CLIPBOARD_FORMAT, intptr_t(format), 0), 1);
    EXPECT_STREQ(format, "Test Clip");

    // General purpose: request, five values, the result word's address.
    struct Case {
        intptr_t request;
        intptr_t answer, result, third;
    } cases[] = {{1, 0, 0, -5}, {2, 0, 118, -5}, {3, 0, 118, -5}, {4, 0, 0, 118}, {37, 0, 0, -5}, {5, 14, -7, -5}};
    for (const Case &c : cases) {
        intptr_t result = -7, third = -5;
        intptr_t record[7] = {c.request, 0, reinterpret_cast<intptr_t>(&third), 0,
                              0,         0, reinterpret_cast<intptr_t>(&result)};
        EXPECT_EQ(AFIDDefaultMessageHandler(0, instance, AM_GEN_PURPOSE, reinterpret_cast<intptr_t>(record), 0),
                  c.answer)
            << c.request;
        EXPECT_EQ(result, c.result) << c.request;
        EXPECT_EQ(third, c.third) << c.request;
    }
}

TEST(AfidRects, OrientationAwareTestsAndComputedRectangle) {
    const AfidFrameRect rect = {10, 20, 110, 220};
    // A null DC counts as x forward and y downward; so does the default mapping.
    HDC dc = CreateCompatibleDC(HDC());
    for (uint32_t ps : {0u, dc.Value()}) {
        EXPECT_TRUE(AfidPointWithin(ps, rect, 50, 100));
        EXPECT_FALSE(AfidPointWithin(ps, rect, 50, 10));
        EXPECT_TRUE(AfidRectWithin(ps, rect, {20, 30, 100, 200}));
    }
    // y pointing up: top above bottom.
    SetMapMode(dc, MM_LOENGLISH);
    EXPECT_FALSE(AfidYDownward(dc.Value()));
    EXPECT_TRUE(AfidYWithin(dc.Value(), {0, 0, 100, -50}, -20));
    EXPECT_FALSE(AfidYWithin(dc.Value(), rect, 100));
    DeleteDC(dc);

    EXPECT_EQ(AfidNormalized({5, 9, 1, 2}), (AfidFrameRect{1, 2, 5, 9}));
    EXPECT_EQ(AfidWidth({5, 9, 1, 2}), 4);
    EXPECT_EQ(AfidHeight({5, 9, 1, 2}), 7);
    EXPECT_EQ(AfidIntersect(0, rect, {50, 0, 500, 120}), (AfidFrameRect{50, 20, 110, 120}));
    EXPECT_EQ(AfidRectFromFrame(rect).bottom, 220);
    EXPECT_EQ(AfidFrameFromRect(AfidRectFromFrame(rect)), rect);
}

TEST(AfidMenus, RemoveCopyAndInsertSubmenus) {
    HMENU menu = CreatePopupMenu();
    for (UINT id = 1; id <= 5; ++id)
        AppendMenuA(menu, MF_STRING, id, "Item");
    EXPECT_EQ(AfidRemoveMenuItems(menu.Value(), -1, 3), 1);
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    EXPECT_EQ(GetMenuItemID(menu, 1), 2u);
    EXPECT_EQ(AfidRemoveMenuItems(menu.Value(), -1, 5), 0);
    EXPECT_EQ(AfidRemoveMenuItems(menu.Value(), 0, 0), 1);

    // A copy keeps separators (empty text) and shares submenus; a bitmap
    // item stops it after the items before it.
    HMENU source = CreatePopupMenu(), sub = CreatePopupMenu();
    AppendMenuA(source, MF_STRING, 40, "&Chart");
    AppendMenuA(source, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(source, MF_POPUP, sub.Value(), "&More");
    int32_t count = 0;
    EXPECT_EQ(AfidCopyMenu(menu.Value(), 1, source.Value(), &count), 1);
    EXPECT_EQ(count, 3);
    ASSERT_EQ(GetMenuItemCount(menu), 5);
    EXPECT_EQ(GetMenuItemID(menu, 1), 40u);
    EXPECT_TRUE(GetMenuState(menu, 2, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(GetSubMenu(menu, 3), sub);
    AppendMenuA(source, MF_BITMAP, 41, nullptr);
    AppendMenuA(source, MF_STRING, 42, "After");
    HMENU partial = CreatePopupMenu();
    EXPECT_EQ(AfidCopyMenu(partial.Value(), -1, source.Value(), &count), 0);
    EXPECT_EQ(GetMenuItemCount(partial), 3);
    // The shared submenu leaves these menus without being destroyed.
    EXPECT_EQ(AfidRemoveMenuItems(partial.Value(), 2, 1), 1);
    EXPECT_EQ(AfidRemoveMenuItems(menu.Value(), 3, 1), 1);
    EXPECT_TRUE(IsMenu(sub));

    // A new submenu item before another; a missing "before" inserts nothing.
    const uint32_t made = AfidInsertSubmenuItem(menu.Value(), 0, 0, "New");
    ASSERT_NE(made, 0u);
    EXPECT_EQ(GetSubMenu(menu, GetMenuItemCount(menu) - 1).Value(), made);
    EXPECT_EQ(AfidInsertSubmenuItem(menu.Value(), 0xFFFF, 0, "Lost"), 0u);
    EXPECT_EQ(AfidInsertSubmenuItem(menu.Value(), made, sub.Value(), "First"), sub.Value());
    EXPECT_EQ(GetSubMenu(menu, GetMenuItemCount(menu) - 2), sub);
    // Removing a submenu item deletes it with its submenu.
    EXPECT_EQ(AfidRemoveSubmenuItem(menu.Value(), made), 1);
    EXPECT_FALSE(IsMenu(HMENU(made)));
    EXPECT_EQ(AfidRemoveSubmenuItem(menu.Value(), made), 0);

    // The default menu handler's item kinds.
    AfidMenuRecord record = {256, 0, 77, "Seventy", menu.Value()};
    EXPECT_EQ(AFIDDefaultMenuMessageHandler(0, 0, 1, &record, 0, 0, 0, nullptr, nullptr, 0), 1);
    EXPECT_EQ(AFIDDefaultMenuMessageHandler(0, 0, 4, &record, 0, 0, 0, nullptr, nullptr, 0), 1);
    EXPECT_TRUE(GetMenuState(menu, 77, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_EQ(AFIDDefaultMenuMessageHandler(0, 0, 5, &record, 0, 0, 0, nullptr, nullptr, 0), 1);
    EXPECT_FALSE(GetMenuState(menu, 77, MF_BYCOMMAND) & MF_CHECKED);
    record.text = "Renamed";
    EXPECT_EQ(AFIDDefaultMenuMessageHandler(0, 0, 7, &record, 0, 0, 0, nullptr, nullptr, 0), 1);
    char text[32] = "";
    GetMenuStringA(menu, 77, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "Renamed");
    EXPECT_EQ(AFIDDefaultMenuMessageHandler(0, 0, 9, &record, 0, 0, 0, nullptr, nullptr, 0), 0);
    DestroyMenu(partial);
    DestroyMenu(source);
    DestroyMenu(menu);
}

TEST_F(AfidPaint, ClipboardFormatsAndTheClipboardStream) {
    EXPECT_EQ(AfidClipboardFormat("cf_bitmap"), 2u);
    EXPECT_EQ(AfidClipboardRenderFlag("cf_bitmap"), 0u);
    EXPECT_EQ(AfidClipboardRenderFlag("CF_BITMAP"), AFID_RENDER_BITMAP);
    EXPECT_EQ(AfidClipboardRenderFlag("Dib"), AFID_RENDER_DIB_MIXED);
    EXPECT_EQ(AfidClipboardFormat("Kestrane Chart"), AfidClipboardFormat("Kestrane Chart"));
    EXPECT_GE(AfidClipboardFormat("Kestrane Chart"), 0xC000u);

    ASSERT_TRUE(OpenClipboard(HWND()));
    EmptyClipboard();
    {
        AfidClipboardStream stream(session, "Kestrane Chart");
        stream.Open(AFID_OPEN_WRITE);
        stream.Write("0123456789", 10);
        stream.Close();
    }
    const HGLOBAL block = HGLOBAL(GetClipboardData(AfidClipboardFormat("Kestrane Chart")));
    ASSERT_TRUE(block);
    EXPECT_EQ(GlobalSize(block), 10u);
    EXPECT_TRUE(AfidClipboardHolds("kestrane chart"));
    {
        // Reading takes the whole block.
        AfidClipboardStream stream(session, "Kestrane Chart");
        stream.Open(AFID_OPEN_READ);
        char bytes[16] = {};
        EXPECT_EQ(stream.Read(bytes, sizeof bytes), 10);
        EXPECT_EQ(std::memcmp(bytes, "0123456789", 10), 0);
        stream.Close();
    }
    // A stream destroyed while writing leaves nothing on the clipboard.
    {
        AfidClipboardStream stream(session, "Other Data");
        stream.Open(AFID_OPEN_WRITE);
        stream.Write("x", 1);
    }
    EXPECT_FALSE(AfidClipboardHolds("Other Data"));
    AfidClipboardStream missing(session, "Other Data");
    EXPECT_FALSE(AfidGuarded([&] { missing.Open(AFID_OPEN_READ); }));
    EXPECT_EQ(AfidCurrentError(), AFID_ERR_OPEN);
    CloseClipboard();
}

} // namespace
} // namespace afidtest
