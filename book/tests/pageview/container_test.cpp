// Page containers on the running book: the flow layout of element lists
// (side by side, new lines, whole-container sizes, elements that do not move
// the flow, skipped kinds, margins on focusable measured objects), laying
// out again on a new size and regenerating, and the
// painters' measuring and text (empty texts, carriage returns, fixed line
// counts, list fields, record numbers, the link indicator; the dotted line,
// stored pictures, the fold widget's picture, labelled texts and dates).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "alm32b/container.h"
#include "alm32b/globals.h"
#include "alm32b/pageview.h"
#include "alm32b/tables.h"
#include "book/tests/pageview/pageview_test_util.h"
#include "book/tests/book_run.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/testkit.h"
#include "platform/user/paint.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"
#include "vyiso32/vyiso32_picture.h"

namespace {

constexpr uint32_t kName = 1, kPhones = 2, kWhen = 3, kPhoto = 5;
constexpr uint32_t kFirstChild = 0x80000700;
constexpr int32_t kFont = BOOK_STOCK_FONT_HEADER;
// What the measuring test painter gives an object.
constexpr int32_t kContentW = 30, kContentH = 10;

// A table of the open book with one entry; dropped with the book's changes.
struct Entry {
    HWND window{};
    MEMTABLE *table = nullptr;
    MEMREC *record = nullptr;

    explicit Entry(HWND w) : window(w) {
        PBOOKINST inst = BookGetInstance(window);
        static const FIELDDEF kFields[] = {{kName, "Name", RS_FIELD_TEXT, 1},
                                           {kPhones, "Phones", RS_FIELD_TEXT | RS_FIELD_LIST, 1},
                                           {kWhen, "When", RS_FIELD_DATETIME, 1},
                                           {kPhoto, "Photo", RS_FIELD_BITMAP, 1}};
        EXPECT_TRUE(RsCreateTable(inst->hFile, "Containers", 768));
        table = RsOpenTable(inst->hFile, "Containers");
        EXPECT_TRUE(table && table != RS_FAILED_TABLE);
        EXPECT_EQ(RsDefineFields(table, kFields, 4), 4);
        record = RsNewRecord(table);
        EXPECT_TRUE(record && RsWriteRecord(record));
    }
    void Set(uint32_t field, const void *value, int32_t size) {
        ASSERT_EQ(RsLockRecord(record), 1);
        ASSERT_TRUE(RsSetField(record, field, value, size));
        ASSERT_TRUE(RsWriteRecord(record));
    }
    ~Entry() {
        RsReleaseRecord(record, 0);
        RsCloseTable(table, 0);
        RsDiscardChanges(BookGetInstance(window)->hFile);
        PlClearError();
    }
};

BOOL CALLBACK MeasuredPaint(HWND, HDC, POBJECTTREE, POBJECTDATA d) {
    if (d->flags & CONTAINER_MEASURE) {
        d->rect.right = d->rect.left + kContentW;
        d->rect.bottom = d->rect.top + kContentH;
    }
    return TRUE;
}

CONTAINERCREATE End() {
    CONTAINERCREATE e{};
    e.field = -1;
    return e;
}

// A custom-painted element at x, y of size w x h (device units).
CONTAINERCREATE Box(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t layout = 0, uint16_t size = 0) {
    CONTAINERCREATE e{};
    e.kind = CK_CUSTOM;
    e.paint = MeasuredPaint;
    e.x = x;
    e.y = y;
    e.width = w;
    e.height = h;
    e.layout = layout;
    e.size = size;
    return e;
}

// Makes a container of the list at the right page's client area (its
// top-left corner at 100, 100, 200 x 100); null when it failed.
POBJECTTREE MakeContainer(HWND window, std::vector<CONTAINERCREATE> &list, MEMREC *record = nullptr) {
    for (size_t i = 0; i + 1 < list.size(); ++i)
        list[i].object.id = kFirstChild + static_cast<uint32_t>(i);
    OBJECTDATA data{};
    data.dwClass = BOOK_CLASS_CONTAINER;
    data.id = 0x80000600;
    data.flags = CONTAINER_NOTOWNER;
    data.record = reinterpret_cast<uintptr_t>(record);
    data.rect = RECT{100, 100, 300, 200};
    ContainerSetElement(&data, list.data());
    POBJECTTREE parent = PumpGetObjectFromID(window, BOOK_OBJ_RIGHTCLIENT);
    EXPECT_TRUE(parent);
    return parent ? PumpAppendChildObject(window, parent, &data, nullptr, nullptr) : nullptr;
}

RECT ChildRect(HWND window, POBJECTTREE container, size_t i) {
    POBJECTTREE child = PumpGetChildObjectFromID(window, container, kFirstChild + static_cast<uint32_t>(i));
    return child ? PumpObjectAttributes(child)->rect : RECT{-1, -1, -1, -1};
}

std::string Str(const RECT &r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

class BookContainers : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
        ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
    }
    void TearDown() override { PlClearError(); }
    void Run(const std::function<void(HWND)> &action) {
        bool finished = false;
        booktest::RunBook([&](HWND window) {
            pageviewtest::SizeClient(window, 800, 600);
            action(window);
            finished = !HasFatalFailure();
        });
        EXPECT_TRUE(finished);
    }
};

TEST_F(BookContainers, FlowLayout) {
    Run([](HWND window) {
        struct Case {
            const char *what;
            std::vector<CONTAINERCREATE> list;
            std::vector<RECT> children; // by element index; {-1...} none made
            RECT container;
        };
        CONTAINERCREATE skipped = Box(50, 50, 50, 50);
        skipped.kind = CK_SKIP;
        CONTAINERCREATE framed = Box(0, 0, 0, 0, 0, CSZ_WCONTENT | CSZ_HCONTENT);
        framed.object.flags = OBJ_FOCUSABLE;
        framed.margins[0] = 1;
        framed.margins[1] = 2;
        framed.margins[2] = 3;
        framed.margins[3] = 4;
        const RECT none{-1, -1, -1, -1};
        std::vector<Case> cases = {
            {"only the terminator", {End()}, {}, {100, 100, 100, 100}},
            {"side by side",
             {Box(5, 0, 20, 10), Box(5, 0, 20, 10), End()},
             {{105, 100, 125, 110}, {130, 100, 150, 110}},
             {100, 100, 150, 110}},
            {"a new line below the lowest bottom",
             {Box(0, 0, 20, 10), Box(0, 5, 20, 30), Box(3, 0, 10, 10, CL_NEWLINE), End()},
             {{100, 100, 120, 110}, {120, 105, 140, 135}, {103, 135, 113, 145}},
             {100, 100, 140, 145}},
            {"the whole container",
             {Box(0, 0, 100, 100, 0, CSZ_WCONTAINER | CSZ_HCONTAINER), End()},
             {{100, 100, 300, 200}},
             {100, 100, 300, 200}},
            {"no move of the flow",
             {Box(0, 0, 80, 40, 0, CSZ_NOFLOW), Box(0, 0, 20, 10), End()},
             {{100, 100, 180, 140}, {100, 100, 120, 110}},
             {100, 100, 180, 140}},
            {"a skipped kind", {skipped, Box(0, 0, 20, 10), End()}, {none, {100, 100, 120, 110}}, {100, 100, 120, 110}},
            // Measured 30 x 10, grown by the margins and the focus frame
            // (2 per direction), placed, then inset by the margins again.
            {"margins on a focusable measured object",
             {framed, Box(0, 0, 10, 10), End()},
             {{101, 102, 101 + kContentW + 2, 102 + kContentH + 2}, {136, 100, 146, 110}},
             {100, 100, 146, 118}},
        };
        for (Case &c : cases) {
            SCOPED_TRACE(c.what);
            POBJECTTREE container = MakeContainer(window, c.list);
            ASSERT_TRUE(container);
            for (size_t i = 0; i < c.children.size(); ++i)
                EXPECT_EQ(Str(ChildRect(window, container, i)), Str(c.children[i])) << "element " << i;
            EXPECT_EQ(Str(PumpObjectAttributes(container)->rect), Str(c.container));
            EXPECT_FALSE(PumpObjectAttributes(container)->flags & (CONTAINER_MEASURE | OBJ_HIDDEN));
            EXPECT_TRUE(PumpRemoveObjectTree(window, container));
        }
    });
}

// A container given a new size lays its children out again from it and
// takes their bounding box; a child can be given the container's
// rectangle; regenerating appends children for the list again; the margin
// adjustment leaves an empty rectangle alone.
TEST_F(BookContainers, ResizingAndRegenerating) {
    Run([](HWND window) {
        std::vector<CONTAINERCREATE> list = {Box(0, 0, 50, 100, 0, CSZ_WCONTAINER | CSZ_HCONTAINER), Box(0, 0, 20, 10),
                                             End()};
        POBJECTTREE container = MakeContainer(window, list);
        ASSERT_TRUE(container);
        EXPECT_EQ(Str(ChildRect(window, container, 0)), Str(RECT{100, 100, 200, 200}));
        EXPECT_EQ(Str(PumpObjectAttributes(container)->rect), Str(RECT{100, 100, 220, 200}));

        RECT larger{100, 100, 500, 300};
        EXPECT_NE(PumpChangeObjectSize(window, container, &larger, nullptr), PUMP_FAILED);
        EXPECT_EQ(Str(ChildRect(window, container, 0)), Str(RECT{100, 100, 300, 300}));
        EXPECT_EQ(Str(ChildRect(window, container, 1)), Str(RECT{300, 100, 320, 110}));
        EXPECT_EQ(Str(PumpObjectAttributes(container)->rect), Str(RECT{100, 100, 320, 300}));

        EXPECT_TRUE(Book_SetChildContainerObjectSizeToParent(window, container, kFirstChild + 1));
        EXPECT_EQ(Str(ChildRect(window, container, 1)), Str(RECT{100, 100, 320, 300}));
        EXPECT_FALSE(Book_SetChildContainerObjectSizeToParent(window, container, kFirstChild + 9));

        auto children = [&] {
            int n = 0;
            for (POBJECTTREE c = PumpGetObject(window, container, PUMP_REL_FIRSTCHILD); c;
                 c = PumpGetObject(window, c, PUMP_REL_NEXT))
                ++n;
            return n;
        };
        EXPECT_EQ(children(), 2);
        EXPECT_TRUE(Container_Regenerate(window, container));
        EXPECT_EQ(children(), 4);
        EXPECT_TRUE(PumpRemoveObjectTree(window, container));

        RECT flat{10, 10, 50, 10};
        CONTAINERCREATE margins = Box(0, 0, 0, 0);
        margins.margins[0] = margins.margins[1] = margins.margins[2] = margins.margins[3] = 3;
        EXPECT_TRUE(ContainerMarginAdjust(window, nullptr, &flat, &margins, FALSE, TRUE));
        EXPECT_EQ(Str(flat), Str(RECT{10, 10, 50, 10}));
        RECT box{10, 10, 50, 30};
        EXPECT_TRUE(ContainerMarginAdjust(window, nullptr, &box, &margins, TRUE, TRUE));
        EXPECT_EQ(Str(box), Str(RECT{10, 10, 50 + 6 + 2, 30 + 6 + 2}));
    });
}

TEST_F(BookContainers, ElementCallbacksSkipOrFail) {
    Run([](HWND window) {
        static int32_t answer;
        auto callback = [](HWND, PCONTAINERCREATE, POBJECTDATA) -> int32_t { return answer; };
        std::vector<CONTAINERCREATE> list = {Box(0, 0, 20, 10), Box(0, 0, 20, 10), End()};
        list[0].callback = callback;
        answer = 0; // the first element is skipped
        POBJECTTREE container = MakeContainer(window, list);
        ASSERT_TRUE(container);
        EXPECT_EQ(Str(ChildRect(window, container, 0)), Str(RECT{-1, -1, -1, -1}));
        EXPECT_EQ(Str(ChildRect(window, container, 1)), Str(RECT{100, 100, 120, 110}));
        EXPECT_TRUE(PumpRemoveObjectTree(window, container));
        answer = -1; // the creation fails
        EXPECT_FALSE(MakeContainer(window, list));
        PlClearError();
    });
}

// The height a text element measures to (content height).
int32_t Measured(HWND window, CONTAINERCREATE e, MEMREC *record, uint32_t flags = 0) {
    e.size = CSZ_HCONTENT;
    e.width = 150;
    e.object.flags = flags;
    std::vector<CONTAINERCREATE> list = {e, End()};
    POBJECTTREE container = MakeContainer(window, list, record);
    EXPECT_TRUE(container);
    if (!container)
        return -1;
    RECT r = ChildRect(window, container, 0);
    PumpRemoveObjectTree(window, container);
    return r.bottom - r.top;
}

CONTAINERCREATE TextField(uint32_t field, uint32_t type = CV_TEXT) {
    CONTAINERCREATE e{};
    e.field = static_cast<int32_t>(field);
    e.valueType = type;
    e.font = kFont;
    return e;
}

TEST_F(BookContainers, TextMeasures) {
    Run([](HWND window) {
        Entry entry(window);
        const TEXTMETRICA *tm = BookGetTextMetrics(window, kFont);
        ASSERT_TRUE(tm);
        HDC dc = GetDC(window);
        HGDIOBJ old = SelectObject(dc, BookGetStockObject(window, kFont));
        SIZE space{};
        GetTextExtentPoint32A(dc, " ", 1, &space);
        SelectObject(dc, old);
        ReleaseDC(window, dc);

        entry.Set(kName, "", -1);
        EXPECT_EQ(Measured(window, TextField(kName), entry.record, CONTAINER_EMPTYLINE), space.cy);
        EXPECT_EQ(Measured(window, TextField(kName), entry.record), 0);
        entry.Set(kName, "\r\n\r\n", -1);
        EXPECT_EQ(Measured(window, TextField(kName), entry.record), 3 * tm->tmHeight);
        // A fixed count of two lines, whatever the text.
        CONTAINERCREATE two = TextField(kName);
        two.param1 = -2;
        EXPECT_EQ(Measured(window, two, entry.record), 2 * (tm->tmHeight + tm->tmExternalLeading));
        // At most three lines of a long text; exactly three of a short one
        // with flag 1.
        CONTAINERCREATE three = TextField(kName);
        three.param1 = 3;
        entry.Set(kName, "one\r\ntwo\r\nthree\r\nfour\r\nfive", -1);
        EXPECT_EQ(Measured(window, three, entry.record), 3 * (tm->tmHeight + tm->tmExternalLeading));
        entry.Set(kName, "one", -1);
        EXPECT_LT(Measured(window, three, entry.record), 3 * (tm->tmHeight + tm->tmExternalLeading));
        three.param2 = 1;
        EXPECT_EQ(Measured(window, three, entry.record), 3 * (tm->tmHeight + tm->tmExternalLeading));
    });
}

// The texts a painter draws for the element into the window.
std::vector<std::string> Drawn(HWND window, PUMPPAINTPROC paint, CONTAINERCREATE &e, MEMREC *record, BOOL *ok) {
    OBJECTDATA d{};
    d.record = reinterpret_cast<uintptr_t>(record);
    d.rect = RECT{10, 10, 400, 60};
    ContainerSetElement(&d, &e);
    HDC dc = GetDC(window);
    testkit::DcJournal journal;
    *ok = paint(window, dc, nullptr, &d);
    std::vector<std::string> texts = journal.Texts();
    size_t drawn = journal.Entries().size();
    ReleaseDC(window, dc);
    if (texts.empty() && drawn)
        texts.push_back("<drawing>");
    return texts;
}

TEST_F(BookContainers, PaintedTexts) {
    Run([](HWND window) {
        Entry entry(window);
        BOOL ok = FALSE;
        // A list of three items: one text joined by the list separator.
        const char phones[] = "555-1\0"
                              "555-2\0"
                              "555-3\0";
        entry.Set(kPhones, phones, sizeof phones);
        CONTAINERCREATE list = TextField(kPhones, CV_TEXT | CV_LIST);
        ASSERT_EQ(Container_GetPaintProc(&list), Book_OnFieldStringListPaint);
        std::string sep(1, PlGetListSeparator());
        EXPECT_EQ(Drawn(window, Book_OnFieldStringListPaint, list, entry.record, &ok),
                  (std::vector<std::string>{"555-1" + sep + "555-2" + sep + "555-3"}));
        EXPECT_TRUE(ok);
        // One item of the list, by the object's parameter word.
        CONTAINERCREATE item = TextField(kPhones, CV_TEXT | CV_LISTITEM);
        EXPECT_EQ(Container_GetPaintProc(&item), Book_OnFieldStringListIndexPaint);

        // A record number without a format: decimal.
        CONTAINERCREATE number{};
        number.kind = CK_RECORDNUMBER;
        number.font = kFont;
        uint64_t id = 0;
        std::memcpy(&id, RsGetField(entry.record, BOOK_FIELD_ID), sizeof id);
        EXPECT_EQ(Drawn(window, Book_OnStaticRecordNumberPaint, number, entry.record, &ok),
                  (std::vector<std::string>{std::to_string(id)}));
        EXPECT_TRUE(ok);

        // The link indicator of a record without links: nothing, success.
        CONTAINERCREATE link{};
        link.kind = CK_LINK;
        link.font = 178;
        link.object.id = 0x80000180;
        EXPECT_TRUE(Drawn(window, Book_OnStaticLinkPaint, link, entry.record, &ok).empty());
        EXPECT_TRUE(ok);

        // Stored bytes that are not an 8-byte date (a text shown as a date):
        // nothing drawn, the painter fails with its error pending.
        entry.Set(kName, "abcdefgh", -1); // 9 bytes with its zero
        CONTAINERCREATE date = TextField(kName, CV_DATE);
        ASSERT_EQ(Container_GetPaintProc(&date), Book_OnFieldDateTimePaint);
        PlClearError();
        EXPECT_TRUE(Drawn(window, Book_OnFieldDateTimePaint, date, entry.record, &ok).empty());
        EXPECT_FALSE(ok);
        EXPECT_TRUE(PlIsErrorPending());
        PlClearError();

        // A text field at index 4 is painted as true/false.
        CONTAINERCREATE flag = TextField(4);
        EXPECT_EQ(Container_GetPaintProc(&flag), Book_OnFieldBoolPaint);
    });
}

// A memory context w x h filled with a colour, for reading pixels back.
struct Canvas {
    HDC dc{};
    HBITMAP bitmap{};
    HGDIOBJ old{};
    Canvas(HWND window, int w, int h, COLORREF fill) {
        HDC screen = GetDC(window);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(window, screen);
        old = SelectObject(dc, bitmap);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                SetPixel(dc, x, y, fill);
    }
    ~Canvas() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

BOOL PaintInto(HWND window, HDC dc, PUMPPAINTPROC paint, CONTAINERCREATE &e, RECT rect, MEMREC *record = nullptr,
               uint32_t flags = 0, uintptr_t context2 = 0) {
    OBJECTDATA d{};
    d.record = reinterpret_cast<uintptr_t>(record);
    d.rect = rect;
    d.flags = flags;
    d.owner13 = context2;
    ContainerSetElement(&d, &e);
    return paint(window, dc, nullptr, &d);
}

// The rectangle a painter measures to.
RECT MeasuredRect(HWND window, PUMPPAINTPROC paint, CONTAINERCREATE &e, MEMREC *record = nullptr,
                  uintptr_t context2 = 0) {
    OBJECTDATA d{};
    d.record = reinterpret_cast<uintptr_t>(record);
    d.rect = RECT{10, 10, 10, 10};
    d.flags = CONTAINER_MEASURE;
    d.owner13 = context2;
    ContainerSetElement(&d, &e);
    HDC dc = GetDC(window);
    BOOL ok = paint(window, dc, nullptr, &d);
    ReleaseDC(window, dc);
    return ok ? d.rect : RECT{-1, -1, -1, -1};
}

TEST_F(BookContainers, DottedLineGreysEveryOtherPixel) {
    Run([](HWND window) {
        CONTAINERCREATE line{};
        line.kind = CK_DOTTEDLINE;
        line.param1 = 2;
        ASSERT_EQ(Container_GetPaintProc(&line), Book_OnStaticLinePaint);
        EXPECT_EQ(Str(MeasuredRect(window, Book_OnStaticLinePaint, line)), "10,10,10,11");
        const COLORREF grey = RGB(128, 128, 128);
        for (COLORREF page : {RGB(255, 255, 255), RGB(200, 30, 40)}) {
            Canvas canvas(window, 16, 2, page);
            SetBkColor(canvas.dc, RGB(0, 0, 255)); // the page's own background colour stays its own
            ASSERT_TRUE(PaintInto(window, canvas.dc, Book_OnStaticLinePaint, line, RECT{0, 0, 16, 2}));
            int greys = 0;
            for (int x = 0; x < 16; ++x) {
                COLORREF at = GetPixel(canvas.dc, x, 0), next = GetPixel(canvas.dc, x ^ 1, 0);
                EXPECT_TRUE((at == grey && next == page) || (at == page && next == grey)) << x << " " << std::hex << at;
                greys += at == grey;
                // One unit high: the row below is untouched.
                EXPECT_EQ(GetPixel(canvas.dc, x, 1), page) << x;
            }
            EXPECT_EQ(greys, 8);
            EXPECT_EQ(GetBkColor(canvas.dc), RGB(0, 0, 255));
        }
        // Only the dotted style is drawn.
        line.param1 = 1;
        Canvas canvas(window, 4, 1, RGB(255, 255, 255));
        PlClearError();
        EXPECT_FALSE(PaintInto(window, canvas.dc, Book_OnStaticLinePaint, line, RECT{0, 0, 4, 1}));
        EXPECT_EQ(PlGetPendingError(), 1u);
    });
}

TEST_F(BookContainers, StoredPicturesAndTheFoldWidget) {
    Run([](HWND window) {
        // A stored picture of two pixels, red and magenta (transparent),
        // drawn over white; a value that is no picture fails.
        Entry entry(window);
        struct {
            BITMAPINFOHEADER header;
            uint8_t row[8];
        } dib{};
        dib.header.biSize = sizeof dib.header;
        dib.header.biWidth = 2;
        dib.header.biHeight = 1;
        dib.header.biPlanes = 1;
        dib.header.biBitCount = 24;
        const uint8_t row[8] = {0, 0, 255, 255, 0, 255, 0, 0}; // blue, green, red per pixel
        std::memcpy(dib.row, row, sizeof row);
        entry.Set(kPhoto, &dib, sizeof dib);
        CONTAINERCREATE picture = TextField(kPhoto, CV_PICTURE);
        ASSERT_EQ(Container_GetPaintProc(&picture), Book_OnFieldBitmapPaint);
        {
            Canvas canvas(window, 2, 1, RGB(255, 255, 255));
            ASSERT_TRUE(PaintInto(window, canvas.dc, Book_OnFieldBitmapPaint, picture, RECT{0, 0, 2, 1}, entry.record));
            EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(255, 0, 0));
            EXPECT_EQ(GetPixel(canvas.dc, 1, 0), RGB(255, 255, 255));
        }
        entry.Set(kPhoto, "BMx", 3);
        {
            Canvas canvas(window, 2, 1, RGB(255, 255, 255));
            EXPECT_FALSE(
                PaintInto(window, canvas.dc, Book_OnFieldBitmapPaint, picture, RECT{0, 0, 2, 1}, entry.record));
            PlClearError();
        }

        // The fold widget's picture: its size when measured by content.
        CONTAINERCREATE fold{};
        fold.kind = CK_FOLD;
        fold.size = CSZ_WCONTENT | CSZ_HCONTENT;
        ASSERT_EQ(Container_GetPaintProc(&fold), Book_OnStaticFoldWidgetPaint);
        HBITMAP bitmap = CreateBitmap(12, 7, 1, 32, nullptr);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(Str(MeasuredRect(window, Book_OnStaticFoldWidgetPaint, fold, nullptr, bitmap.Value())),
                  "10,10,22,17");
        DeleteObject(bitmap);
        // Without its picture it fails.
        EXPECT_EQ(Str(MeasuredRect(window, Book_OnStaticFoldWidgetPaint, fold)), "-1,-1,-1,-1");
        PlClearError();
    });
}

TEST_F(BookContainers, LabelledTextAndDate) {
    Run([](HWND window) {
        Entry entry(window);
        constexpr int32_t kLabelPicture = 56; // a small picture of the language module
        HBITMAP label = PlLoadBitmap(g.hResources, kLabelPicture);
        BITMAP size{};
        if (label) {
            GetObjectA(label, sizeof size, &size);
            DeleteObject(label);
        }
        const TEXTMETRICA *tm = BookGetTextMetrics(window, kFont);
        ASSERT_TRUE(tm);
        int32_t line = tm->tmHeight + tm->tmExternalLeading;
        HDC dc = GetDC(window);
        HGDIOBJ old = SelectObject(dc, BookGetStockObject(window, kFont));
        SIZE text{};
        GetTextExtentPoint32A(dc, "Ann", 3, &text);
        SelectObject(dc, old);
        ReleaseDC(window, dc);

        entry.Set(kName, "Ann", -1);
        CONTAINERCREATE labelled = TextField(kName);
        labelled.kind = CK_LABELTEXT;
        labelled.param1 = kLabelPicture;
        labelled.size = CSZ_WCONTENT;
        ASSERT_EQ(Container_GetPaintProc(&labelled), Book_LabelledTextPaintProc);
        RECT r = MeasuredRect(window, Book_LabelledTextPaintProc, labelled, entry.record);
        ASSERT_GT(size.bmWidth, 0) << "the language module has picture " << kLabelPicture;
        EXPECT_EQ(r.bottom - r.top, std::max<int32_t>(line, size.bmHeight));
        EXPECT_EQ(r.right - r.left, size.bmWidth + tm->tmAveCharWidth + text.cx);
        BOOL ok = FALSE;
        std::vector<std::string> drawn = Drawn(window, Book_LabelledTextPaintProc, labelled, entry.record, &ok);
        EXPECT_TRUE(ok);
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), "Ann"), drawn.end());

        // A labelled date holding "no date" measures no text.
        CONTAINERCREATE date = TextField(kWhen, CV_DATE);
        date.kind = CK_LABELDATE;
        date.param1 = kLabelPicture;
        date.size = CSZ_WCONTENT;
        ASSERT_EQ(Container_GetPaintProc(&date), Book_LabelledDatePaintProc);
        for (uint8_t mark : {1, 2}) {
            DATETIME none{mark, mark, mark, mark, mark, mark, mark};
            entry.Set(kWhen, &none, sizeof none);
            r = MeasuredRect(window, Book_LabelledDatePaintProc, date, entry.record);
            EXPECT_EQ(r.right - r.left, size.bmWidth + tm->tmAveCharWidth) << int(mark);
        }
        DATETIME day{1997, 3, 15, 0, 0, 0, 0};
        entry.Set(kWhen, &day, sizeof day);
        r = MeasuredRect(window, Book_LabelledDatePaintProc, date, entry.record);
        EXPECT_GT(r.right - r.left, size.bmWidth + tm->tmAveCharWidth);
    });
}

} // namespace
