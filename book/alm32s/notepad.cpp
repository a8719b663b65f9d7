// The notepad's table for the list-of-entries engine: one note to a page,
// its title above its formatted text. The text (field 7) is a rich-text
// field of the book: edited in place on the page and kept as RTF. A new
// notepad starts with its first, empty page, so that there is a page to
// write on.
//
// Fields: 6 the title, 7 the text, 8 the page number (32-bit), 9 the
// page's colour (32-bit), 10 the page style (16-bit), 11 the last change.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "book/alm32s/alslist.h"
#include "platform/kernel/time.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kFieldTitle = 6, kFieldText = 7, kFieldPage = 8, kFieldColour = 9, kFieldStyle = 10,
                   kFieldChanged = 11;
constexpr UINT kStrSectionName = 1100, kStrNewCaption = 1101, kStrEditItem = 1103, kStrClipOne = 1105,
               kStrClipSeveral = 1106;
constexpr int kCtlTitle = 100;
// The address book's pictures and cursors serve the notes too.
constexpr uint32_t kCursorMoveOne = 200, kCursorMoveSeveral = 201, kCursorCopyOne = 202, kCursorCopySeveral = 203;
constexpr uint32_t kNewEntryBitmap = 300, kClipOneBitmap = 301, kClipSeveralBitmap = 302;
constexpr uint32_t kWhitePage = 0xFFFFFF;
constexpr size_t kTitleSize = 128;

const FIELDDEF kFields[] = {
    {kFieldTitle, "Title", RS_FIELD_TEXT, 1}, {kFieldText, "Text", RS_FIELD_RICHTEXT, 1},
    {kFieldPage, "Page", RS_FIELD_DWORD, 1},  {kFieldColour, "Colour", RS_FIELD_DWORD, 1},
    {kFieldStyle, "Style", RS_FIELD_WORD, 1}, {kFieldChanged, "Changed", RS_FIELD_DATETIME, 1},
};

constexpr UINT kLabels[kFieldChanged + 1] = {0, 0, 0, 0, 0, 0, 2106, 2107, 0, 0, 0, 0};

constexpr CONTAINERCREATE Title() {
    CONTAINERCREATE e{};
    e.field = kFieldTitle;
    e.kind = CK_FIELD;
    e.valueType = CV_TEXT;
    // Across the page, so that its editor has room for more than the text
    // it starts with.
    e.size = CSZ_WCONTAINER | CSZ_HCONTENT;
    e.width = 100; // per cent of the container's width
    e.object.id = 1;
    e.font = BOOK_STOCK_FONT_WIDETAB;
    e.paint = AlsFieldTextPaint;
    return e;
}

// The text takes the page's width and at least the rest of its height.
constexpr CONTAINERCREATE Text() {
    CONTAINERCREATE e{};
    e.field = kFieldText;
    e.kind = CK_RICHTEXT;
    e.layout = CL_NEWLINE;
    e.size = CSZ_WCONTAINER | CSZ_HCONTENT;
    e.width = 100; // per cent of the container's width
    e.object.dwClass = BOOK_CLASS_RICHTEXT;
    e.object.id = 2;
    e.font = 0; // the rich-edit control's own default: Arial, 10 points
    e.param1 = -1;
    return e;
}

constexpr CONTAINERCREATE End() {
    CONTAINERCREATE e{};
    e.field = -1;
    return e;
}

const CONTAINERCREATE kElements[] = {Title(), Text(), End()};

const AlsDialogField kDialogFields[] = {{kCtlTitle, kFieldTitle, false, false}};

uint32_t PageOf(MEMREC *record) {
    const void *value = RsGetField(record, kFieldPage);
    uint32_t page = 0;
    if (value && RsGetFieldSize(record, kFieldPage) == static_cast<int32_t>(sizeof page))
        std::memcpy(&page, value, sizeof page);
    return page;
}

// Pages in their numbers' order; a note without a number goes last.
int Compare(MEMREC *a, MEMREC *b) {
    const uint32_t x = PageOf(a) ? PageOf(a) : UINT32_MAX, y = PageOf(b) ? PageOf(b) : UINT32_MAX;
    if (x != y)
        return x < y ? -1 : 1;
    return RsCompareIds(a, b);
}

char TabLetter(MEMREC *) { return 0; }

// A note keeps when it last changed; a new one takes the next page number.
bool WriteKeys(MEMREC *record) {
    DATETIME now{};
    if (!PlGetNow(&now) || !RsSetField(record, kFieldChanged, &now, 1))
        return false;
    if (PageOf(record))
        return true;
    const int32_t count = RsCountRecords(RsGetRecordTable(record));
    const uint32_t page = count > 0 ? static_cast<uint32_t>(count) + 1 : 1;
    return RsSetField(record, kFieldPage, &page, 1) != 0;
}

void Describe(MEMREC *record, char *buffer, uint32_t size) {
    char title[kTitleSize];
    AlsFieldText(record, kFieldTitle, title, sizeof title);
    if (size)
        std::snprintf(buffer, size, "%s", title);
}

bool FirstPage(MEMTABLE *table) {
    MEMREC *r = RsNewRecord(table);
    if (!r || r == RS_FAILED_RECORD)
        return false;
    const uint32_t page = 1, colour = kWhitePage;
    const uint16_t style = 0;
    DATETIME now{};
    PlGetNow(&now);
    const bool ok = RsSetField(r, kFieldTitle, "", -1) && RsSetField(r, kFieldText, "", -1) &&
                    RsSetField(r, kFieldPage, &page, 1) && RsSetField(r, kFieldColour, &colour, 1) &&
                    RsSetField(r, kFieldStyle, &style, 1) && RsSetField(r, kFieldChanged, &now, 1) && RsWriteRecord(r);
    RsReleaseRecord(r, 0);
    return ok;
}

} // namespace

extern const AlsListType kAlsNotepadType = {
    DBID_LINKEDTEXT,
    kStrSectionName,
    kStrNewCaption,
    "NOTEENTRY",
    kFields,
    static_cast<uint32_t>(std::size(kFields)),
    kLabels,
    kFieldChanged,
    kElements,
    1,
    kDialogFields,
    static_cast<uint32_t>(std::size(kDialogFields)),
    0,
    0,
    nullptr,
    Compare,
    TabLetter,
    WriteKeys,
    Describe,
    kStrEditItem,
    {kCursorMoveOne, kCursorMoveSeveral, kCursorCopyOne, kCursorCopySeveral},
    kNewEntryBitmap,
    {kClipOneBitmap, kClipSeveralBitmap},
    {kStrClipOne, kStrClipSeveral},
    nullptr,
    BOOK_SECTION_RICHTEXT,
    FirstPage,
    nullptr,
};
