// The list-of-entries engine's answers to the book's events. Every handler
// is registered once per type when the type starts (its context: word 4 the
// type's table, word 5 the descriptor) and lasts until the library is let
// go (event 5329); each answers only for the sections of its type and lets
// the event go on for the others.
//
// A section's entries are read from its main table into a list sorted by
// the type's order (the section's type data); the list is read when the
// book first asks for the section's pages and again after an entry was
// stored or deleted. Page p shows the entries p * perPage onwards.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "alm32b/cutout.h"
#include "alm32b/entries.h"
#include "alm32b/links.h"
#include "alm32b/events.h"
#include "alm32b/find.h"
#include "alm32b/general.h"
#include "alm32b/globals.h"
#include "alm32b/shell.h"
#include "alm32b/tables.h"
#include "alm32b/turn.h"
#include "book/alm32s/alslist.h"
#include "platform/base/check.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/res/resource.h"
#include "platform/user/controls/controls.h"
#include "platform/user/clipboard.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr COLORREF kSectionColour = 0xF0F0F0;
constexpr uint32_t kIdBase = 0x80000700u; // the entries' containers: + side * 0x100 + slot
constexpr int32_t kEntryGap = 6;          // between two entries on a page
constexpr int32_t kPageMargin = 8;
// The second colour: the texts of entries shown through from another
// section (dark blue).
constexpr COLORREF kShownThroughColour = 0x00800000;
// Raised once for each section that shows through into a target.
constexpr uint32_t kEventShowThroughEach = 6236;
constexpr size_t kNameSize = 128;
constexpr UINT kStrAlphabet = 1692; // the book's alphabet of the letter tabs: "#", then the letters
constexpr char kOtherTab = '#';     // the tab of entries that start with no letter
constexpr uint32_t kStringEditItem = 1, kStringFormats = 2, kStringViews = 3, kStringName = 4, kStringEntryName = 5;
// The View menu's items of a dated section (its views, string kind 3): a
// day and a week to a page.
constexpr UINT kCmdViewDay = 3050, kCmdViewWeek = 3051;
constexpr UINT kStrDatedViews = 1207;
constexpr char kFormats[] = "Text";

// A section's entries, in order (each a reference the list holds). A dated
// section's pages run from 1 January of its first year to 31 December of
// its last: this year, the years of its entries and the years turned to.
struct ListSection {
    const AlsListType *type = nullptr;
    const AlsDatedType *dated = nullptr;
    std::vector<MEMREC *> entries;
    bool loaded = false;
    bool dialogShown = false;
    int32_t firstYear = 0, lastYear = 0;
};

// The types started in this process.
std::vector<const AlsListType *> &Started() {
    static std::vector<const AlsListType *> types;
    return types;
}

// The dated types among them, with their dated pages.
std::vector<std::pair<const AlsListType *, const AlsDatedType *>> &DatedTypes() {
    static std::vector<std::pair<const AlsListType *, const AlsDatedType *>> types;
    return types;
}

const AlsDatedType *DatedOf(const AlsListType *type) {
    for (const auto &[t, dated] : DatedTypes())
        if (t == type)
            return dated;
    return nullptr;
}

// ---- Dated pages ----------------------------------------------------------------------

constexpr int32_t kDaysInWeek = 7;
constexpr uint32_t kHeadingId = 0xFF; // the day's heading among a page's objects (+ the side's base)
constexpr size_t kHeadingSize = 128;
constexpr uint32_t kHeadingFont = BOOK_STOCK_FONT_BOLD; // the day's heading fits a page's width

bool EntryDay(const ListSection *list, MEMREC *record, DATETIME *day) {
    const void *value = RsGetField(record, list->dated->dateField);
    if (!value || RsGetFieldSize(record, list->dated->dateField) != static_cast<int32_t>(sizeof(DATETIME)))
        return false;
    std::memcpy(day, value, sizeof *day);
    return PlIsDateValid(day) != 0;
}

bool Weekly(PSECTIONINST s, const ListSection *list) {
    uint32_t flags = 0;
    const void *value = s->record ? RsGetField(s->record, BOOK_SECTION_FIELD_HEURISTICS) : nullptr;
    if (value && RsGetFieldSize(s->record, BOOK_SECTION_FIELD_HEURISTICS) == static_cast<int32_t>(sizeof flags))
        std::memcpy(&flags, value, sizeof flags);
    return (flags & list->dated->weekFlag) != 0;
}

int32_t Span(PSECTIONINST s, const ListSection *list) { return Weekly(s, list) ? kDaysInWeek : 1; }

DATETIME YearDay(int32_t year, uint8_t month, uint8_t day) {
    DATETIME d{};
    d.year = static_cast<uint16_t>(year);
    d.month = month;
    d.day = day;
    return d;
}

// The first day of page 0: 1 January of the first year, or the Monday of
// its week (day 0 was a Monday).
int64_t FirstDay(PSECTIONINST s, const ListSection *list) {
    int64_t first = AlsDayNumber(YearDay(list->firstYear, 1, 1));
    return Weekly(s, list) ? first - first % kDaysInWeek : first;
}

int32_t DatedPageCount(PSECTIONINST s, const ListSection *list) {
    int64_t days = AlsDayNumber(YearDay(list->lastYear, 12, 31)) - FirstDay(s, list) + 1;
    return static_cast<int32_t>((days + Span(s, list) - 1) / Span(s, list));
}

// Widens the section's years to hold year (the pages are counted again).
void TakeYear(ListSection *list, int32_t year) {
    if (!list->firstYear || year < list->firstYear)
        list->firstYear = year;
    if (!list->lastYear || year > list->lastYear)
        list->lastYear = year;
}

int32_t DatedPageOf(PSECTIONINST s, const ListSection *list, const DATETIME &day) {
    return static_cast<int32_t>((AlsDayNumber(day) - FirstDay(s, list)) / Span(s, list));
}

const AlsListType *Type(PSTATICEVENTDATA data) { return reinterpret_cast<const AlsListType *>(data->word4); }

// The section's list when the section is one of this type's content
// sections.
ListSection *Mine(PSTATICEVENTDATA data, PSECTIONINST s) {
    if (!s || s->check != BOOK_SECTION_CHECK || s->fDivider || s->dwSectionType != Type(data)->number)
        return nullptr;
    return static_cast<ListSection *>(s->typeData);
}

void Release(ListSection *list) {
    for (MEMREC *r : list->entries)
        RsReleaseRecord(r, 0);
    list->entries.clear();
    list->loaded = false;
}

void FreeList(PSECTIONINST s) {
    auto *list = static_cast<ListSection *>(s->typeData);
    if (!list)
        return;
    Release(list);
    delete list;
    s->typeData = nullptr;
}

int32_t PageCount(PSECTIONINST s, const ListSection *list) {
    auto n = static_cast<int32_t>(list->entries.size());
    int32_t pages = list->dated ? DatedPageCount(s, list) : (n + list->type->perPage - 1) / list->type->perPage;
    return std::max(2, pages + (pages & 1));
}

// Reads the section's entries afresh and sets its page count.
bool Load(PSECTIONINST s, ListSection *list) {
    Release(list);
    if (!s->mainTable || s->mainTable == RS_FAILED_TABLE)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "entries") != 0;
    MEMREC *r = RsFetchRecord(s->mainTable, 0, RS_FETCH_FIRST);
    while (r && r != RS_FAILED_RECORD) {
        list->entries.push_back(r);
        r = RsFetchRecord(s->mainTable, 0, RS_FETCH_NEXT);
    }
    if (r == RS_FAILED_RECORD) {
        Release(list);
        return false;
    }
    auto compare = list->type->compare;
    std::stable_sort(list->entries.begin(), list->entries.end(),
                     [compare](MEMREC *a, MEMREC *b) { return compare(a, b) < 0; });
    if (list->dated) {
        DATETIME day{};
        PlGetNow(&day);
        TakeYear(list, day.year);
        for (MEMREC *entry : list->entries)
            if (EntryDay(list, entry, &day))
                TakeYear(list, day.year);
    }
    list->loaded = true;
    s->pageCount = PageCount(s, list);
    return true;
}

bool Loaded(PSECTIONINST s, ListSection *list) { return list->loaded || Load(s, list); }

// The position of the record in the list (by id), or -1.
int32_t IndexOf(const ListSection *list, MEMREC *record) {
    for (size_t i = 0; i < list->entries.size(); ++i)
        if (RsCompareIds(list->entries[i], record) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

BOOL TurnToPage(HWND window, PSECTIONINST s, int32_t page) {
    return Book_TurnTo(window, BOOK_TURN_PAGE, s, page, page % 2 == 0 ? 1 : 0);
}

// The page of the entry at index (a dated entry's day; one without a
// date: the first page).
BOOL TurnToEntry(HWND window, PSECTIONINST s, ListSection *list, int32_t index) {
    int32_t page = index < 0 ? 0 : index / list->type->perPage;
    DATETIME day{};
    if (list->dated)
        page = index >= 0 && EntryDay(list, list->entries[static_cast<size_t>(index)], &day) ? DatedPageOf(s, list, day)
                                                                                             : 0;
    return TurnToPage(window, s, page);
}

// ---- New books and new sections ---------------------------------------------------

bool NewSectionRecord(MEMTABLE *sections, uint32_t type, LPCSTR name, int32_t sequence, uint32_t heuristics = 0) {
    MEMREC *r = RsNewRecord(sections);
    if (!r || r == RS_FAILED_RECORD)
        return false;
    const uint32_t colour = kSectionColour;
    bool ok = RsSetField(r, BOOK_SECTION_FIELD_NAME, name, -1) && RsSetField(r, BOOK_SECTION_FIELD_COLOR, &colour, 1) &&
              RsSetField(r, BOOK_SECTION_FIELD_TYPE, &type, 1) &&
              RsSetField(r, BOOK_SECTION_FIELD_SEQUENCE, &sequence, 1) &&
              RsSetField(r, BOOK_SECTION_FIELD_HEURISTICS, &heuristics, 1) && RsWriteRecord(r);
    RsReleaseRecord(r, 0);
    return ok;
}

// The divider's record, the content section's record and its table with
// the type's fields.
bool CreateSection(const AlsListType *type, MEMFILE *file, MEMTABLE *sections, int32_t sequence, LPCSTR name,
                   LPCSTR tableName) {
    if (!file || !sections || !name || !tableName || !name[0] || !tableName[0])
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "section") != 0;
    // A dated type's divider is one the show-through dialog offers as a
    // target (it lists the dividers with that bit).
    if (!NewSectionRecord(sections, DBID_DIVIDER, name, sequence, DatedOf(type) ? kAlsDatedDividerFlags : 0) ||
        !NewSectionRecord(sections, type->number, tableName, sequence, type->sectionFlags) ||
        !RsCreateTable(file, tableName, type->number))
        return false;
    MEMTABLE *table = RsOpenTable(file, tableName);
    if (!table || table == RS_FAILED_TABLE)
        return table ? false : PlReportError(RS_ERROR_FAILED, tableName) != 0;
    bool ok = RsDefineFields(table, type->fields, type->fieldCount) == static_cast<int32_t>(type->fieldCount) &&
              (!type->seed || type->seed(table));
    RsCloseTable(table, 0);
    return ok;
}

} // namespace

bool AlsCreateListSection(const AlsListType *type, MEMFILE *file, MEMTABLE *sections, int32_t sequence, LPCSTR name,
                          LPCSTR tableName) {
    return CreateSection(type, file, sections, sequence, name, tableName);
}

namespace {

// Event 5331: a new book gets one section of each type that names one, in
// the order of the types' name strings (the address book, the notepad,
// the calendar, the anniversaries, the to-do list), whatever order the types started in: the first such
// type's handler makes them all.
int32_t CALLBACK OnDefaultNew(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *info = reinterpret_cast<PDEFAULTNEWINFO>(block->lParam);
    std::vector<const AlsListType *> types;
    for (const AlsListType *t : Started())
        if (t->defaultName)
            types.push_back(t);
    if (types.empty() || types.front() != Type(data))
        return PUMP_CONTINUE;
    if (!info || !info->file)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "new book");
    std::sort(types.begin(), types.end(),
              [](const AlsListType *a, const AlsListType *b) { return a->defaultName < b->defaultName; });
    for (const AlsListType *type : types) {
        char name[kNameSize] = "";
        if (LoadStringA(AlsModule(), type->defaultName, name, sizeof name) <= 0)
            return PlReportError(PL_ERROR_NO_STRING, type->defaultName);
        if (!RsBeginFileUpdate(info->file, 0))
            return PUMP_FAILED;
        bool ok = CreateSection(type, info->file, info->sections, info->sequence, name, name);
        if (ok)
            info->sequence += 2;
        RsEndFileUpdate(info->file, ok);
        if (!ok)
            return PUMP_FAILED;
    }
    return PUMP_CONTINUE;
}

// Event 5343: the add-section steps ask for a section of this type.
int32_t CALLBACK OnCreateSection(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *request = reinterpret_cast<PSECTIONCREATEREQUEST>(block->lParam);
    const AlsListType *type = Type(data);
    if (!request || request->sectionType != type->number)
        return PUMP_CONTINUE;
    return CreateSection(type, request->file, request->sections, request->sequence, request->name, request->tableName)
               ? PUMP_HANDLED
               : PUMP_FAILED;
}

// ---- Binding, opening and closing ------------------------------------------------

// Event 5333: the section gets its (empty) list; the shell's binding that
// follows takes the section for the descriptor.
int32_t CALLBACK OnAddSection(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *s = reinterpret_cast<PSECTIONINST>(block->lParam);
    if (!s || s->fDivider || s->dwSectionType != Type(data)->number || s->typeData)
        return PUMP_CONTINUE;
    auto *list = new (std::nothrow) ListSection;
    if (!list)
        return PlReportError(PL_ERROR_NO_MEMORY, static_cast<uint32_t>(sizeof(ListSection)));
    list->type = Type(data);
    list->dated = DatedOf(list->type);
    s->typeData = list;
    return PUMP_CONTINUE;
}

// Events 5334 (every section goes) and 5455 (one section goes).
int32_t CALLBACK OnRemoveSections(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    PBOOKINST inst = BookGetInstance(block->hwnd);
    for (PSECTIONINST s = inst ? inst->pFirstSection : nullptr; s; s = s->next)
        if (Mine(data, s))
            FreeList(s);
    return PUMP_CONTINUE;
}

int32_t CALLBACK OnSectionFreed(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *s = reinterpret_cast<PSECTIONINST>(block->lParam);
    if (Mine(data, s))
        FreeList(s);
    return PUMP_CONTINUE;
}

// Event 5441 (the contents of a section changed: a filter applied or
// cleared, a change through another handle): the entries are read again
// before the pages are rebuilt.
int32_t CALLBACK OnContentsChanged(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *s = reinterpret_cast<PSECTIONINST>(block->lParam);
    if (!Mine(data, s))
        return PUMP_CONTINUE;
    return AlsListChanged(block->hwnd, s) ? PUMP_CONTINUE : PUMP_FAILED;
}

// Event 5436.
int32_t CALLBACK OnPageCount(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *s = reinterpret_cast<PSECTIONINST>(block->lParam);
    ListSection *list = Mine(data, s);
    if (!list)
        return PUMP_CONTINUE;
    if (!Loaded(s, list))
        return PUMP_FAILED;
    s->pageCount = PageCount(s, list);
    return PUMP_CONTINUE;
}

PSECTIONINST ContextSection(PSTATICEVENTDATA data) { return reinterpret_cast<PSECTIONINST>(data->word5); }

// The heading of a dated page: its day's long date (a week's page: the
// dates of its first and last day). owner18 holds the day number, owner10
// the days the page shows.
std::string HeadingText(POBJECTDATA d) {
    char from[kHeadingSize] = "", to[kHeadingSize] = "";
    DATETIME first = AlsDayOfNumber(static_cast<int64_t>(d->owner18));
    if (!PlFormatDate(&first, from, nullptr, PL_FORMAT_LONG_DATE, sizeof from))
        return std::string();
    if (d->owner10 <= 1)
        return from;
    DATETIME last = AlsDayOfNumber(static_cast<int64_t>(d->owner18 + d->owner10 - 1));
    return PlFormatDate(&last, to, nullptr, PL_FORMAT_LONG_DATE, sizeof to) ? std::string(from) + " - " + to
                                                                            : std::string();
}

BOOL CALLBACK PaintHeading(HWND window, HDC dc, POBJECTTREE, POBJECTDATA d) {
    std::string text = HeadingText(d);
    HGDIOBJ font = BookGetStockObject(window, kHeadingFont);
    HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ();
    int mode = SetBkMode(dc, TRANSPARENT);
    RECT r = d->rect;
    BOOL ok = text.empty() || DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r,
                                        DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP) != 0;
    SetBkMode(dc, mode);
    if (old)
        SelectObject(dc, old);
    return ok;
}

// Adds the page's heading at top; answers the top of what follows (-1 on
// failure).
int32_t AddHeading(HWND window, POBJECTTREE client, const RECT &area, int64_t day, int32_t span, uint32_t side) {
    OBJECTDATA d{};
    d.id = kIdBase + side * 0x100 + kHeadingId;
    d.owner18 = static_cast<uintptr_t>(day);
    d.owner10 = static_cast<uintptr_t>(span);
    std::string text = HeadingText(&d);
    SIZE size{};
    HDC dc = GetDC(window);
    HGDIOBJ font = BookGetStockObject(window, kHeadingFont);
    HGDIOBJ old = dc && font ? SelectObject(dc, font) : HGDIOBJ();
    BOOL measured = dc && GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    if (old)
        SelectObject(dc, old);
    if (dc)
        ReleaseDC(window, dc);
    if (!measured)
        return -1;
    int32_t top = area.top + kPageMargin;
    d.rect = RECT{area.left + kPageMargin, top, area.right - kPageMargin, top + size.cy};
    if (!PumpAppendChildObject(window, client, &d, PaintHeading, nullptr))
        return -1;
    return top + size.cy + kEntryGap;
}

// Whether a repeating entry (one linked to a repeat record) has an instance
// on the span of days from firstDay. A pattern the store refuses leaves
// the entry on its own day only.
bool RepeatsOnDays(MEMREC *record, int64_t firstDay, int32_t span) {
    MEMREC *repeat = RsGetFirstLinked(record, RS_LINK_REPEAT);
    if (repeat == RS_FAILED_RECORD)
        PlClearError();
    if (!repeat || repeat == RS_FAILED_RECORD)
        return false;
    const DATETIME first = AlsDayOfNumber(firstDay);
    const DATETIME last = AlsDayOfNumber(firstDay + span - 1);
    DATETIME instance{};
    const int32_t count = RsExpandRepeat(repeat, &first, &last, &instance, 1);
    RsReleaseRecord(repeat, 0);
    if (count < 0)
        PlClearError();
    return count > 0;
}

// One entry's container on the page, below top (moved below the container);
// owner: the section that keeps the entry.
bool AddEntry(HWND window, POBJECTTREE client, const RECT &area, PSECTIONINST owner, MEMREC *record, uint32_t id,
              int32_t *top) {
    OBJECTDATA d{};
    d.dwClass = BOOK_CLASS_CONTAINER;
    d.id = id;
    d.flags = OBJ_FOCUSABLE | OBJ_SELECTBYRECORD;
    d.record = reinterpret_cast<uintptr_t>(record);
    d.recordTag = reinterpret_cast<uintptr_t>(owner);
    d.owner17 = reinterpret_cast<uintptr_t>(owner);
    d.rect = RECT{area.left + kPageMargin, *top, area.right - kPageMargin, area.bottom};
    ContainerSetElement(&d, const_cast<PCONTAINERCREATE>(AlsTypeOfSection(owner)->elements));
    // The container owns a reference of its own.
    if (!RsAddRecordRef(record))
        return false;
    POBJECTTREE node = PumpAppendChildObject(window, client, &d, nullptr, nullptr);
    if (!node)
        return false;
    *top = PumpObjectAttributes(node)->rect.bottom + kEntryGap;
    return true;
}

// A dated page that the sections showing through into it fill (the words
// of the request raised for each source).
struct ShownThroughPage {
    POBJECTTREE client;
    RECT area;
    int64_t firstDay;
    int32_t span;
    uint32_t side;
    uint32_t *slot;
    int32_t *top;
};

// Event 6236 for a source of the page's section: the source's entries on
// the page's days, when the source is of this type (context word 4) and its
// entries show through.
int32_t CALLBACK OnShowThroughSource(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *request = reinterpret_cast<PSHOWTHRUREQUEST>(block->lParam);
    const auto *type = reinterpret_cast<const AlsListType *>(data->word4);
    PSECTIONINST source = request ? request->source : nullptr;
    if (!source || !request->target || source == request->target || AlsTypeOfSection(source) != type ||
        !type->showsOnDay)
        return PUMP_CONTINUE;
    auto *page = reinterpret_cast<ShownThroughPage *>(request->words[0]);
    auto *list = static_cast<ListSection *>(source->typeData);
    if (!page || !list || !Loaded(source, list))
        return PUMP_CONTINUE;
    for (MEMREC *record : list->entries) {
        if (!AlsShowsThroughOn(block->hwnd, type, record, request->target, page->firstDay, page->span))
            continue;
        if (*page->slot >= kHeadingId)
            break;
        if (!AddEntry(block->hwnd, page->client, page->area, source, record,
                      kIdBase + page->side * 0x100 + (*page->slot)++, page->top))
            return PUMP_FAILED;
    }
    return PUMP_CONTINUE;
}

// The dated type's sources in the show-through dialog (event 5470 for a
// target of this type, context word 4): the book's sections whose entries
// show through, in book order, each item's data the section.
int32_t CALLBACK OnFillShowThroughSources(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *request = reinterpret_cast<SHOWTHRUFILLREQUEST *>(block->lParam);
    const auto *type = reinterpret_cast<const AlsListType *>(data->word4);
    PBOOKINST inst = BookGetInstance(block->hwnd);
    if (!request || !request->list || !inst || request->targetType != type->number)
        return PUMP_CONTINUE;
    for (PSECTIONINST s = inst->pFirstSection; s; s = s->next) {
        const AlsListType *sourceType = AlsTypeOfSection(s);
        if (!sourceType || !sourceType->showsOnDay || sourceType == type)
            continue;
        // The item's text is the name of the section's divider (the list
        // draws the section itself).
        PSECTIONINST divider = BookGetDividerFromSection(block->hwnd, s);
        const char *value = divider && divider->record
                                ? static_cast<const char *>(RsGetField(divider->record, BOOK_SECTION_FIELD_NAME))
                                : nullptr;
        const int32_t size = value ? RsGetFieldSize(divider->record, BOOK_SECTION_FIELD_NAME) : 0;
        const std::string name = size > 0 && value[size - 1] == '\0' ? std::string(value) : std::string();
        const LRESULT at = SendMessageA(request->list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        if (at < 0)
            return PlReportError(RS_ERROR_FAILED, "show-through sources"), PUMP_FAILED;
        SendMessageA(request->list, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(s));
    }
    return PUMP_CONTINUE;
}

// The entries of the sections that show through into the dated section s
// on the page's days (days from firstDay), after its own: each source of
// s is asked for them in turn (event 6236; 6244 when s has none). A
// section outside any divider has no sources.
bool AddShownThrough(HWND window, PSECTIONINST s, POBJECTTREE client, const RECT &area, int64_t firstDay, int32_t span,
                     uint32_t side, uint32_t *slot, int32_t *top) {
    if (!BookGetDividerFromSection(window, s))
        return true;
    ShownThroughPage page{client, area, firstDay, span, side, slot, top};
    SHOWTHRUREQUEST request{nullptr, s, {reinterpret_cast<uintptr_t>(&page), 0, 0, 0}};
    return ShowThru_RaiseEvent(window, kEventShowThroughEach, &request) != 0;
}

// The entries of the page, one container each, placed one below the other
// (a dated page: below its day's heading, the entries of its days, the
// repeating entries with an instance on them, and the entries of the
// sections that show through into it on its days).
bool BuildPage(HWND window, PSECTIONINST s, ListSection *list, POBJECTTREE client, int32_t page, uint32_t side) {
    POBJECTDATA area = PumpObjectAttributes(client);
    if (!area)
        return false;
    // The book asks for the pages it counted, from 0.
    KST_ASSERT(page >= 0);
    int32_t first = page * list->type->perPage;
    int32_t last = std::min<int32_t>(first + list->type->perPage, static_cast<int32_t>(list->entries.size()));
    int32_t top = area->rect.top + kPageMargin;
    int64_t firstDay = 0;
    if (list->dated) {
        firstDay = FirstDay(s, list) + static_cast<int64_t>(page) * Span(s, list);
        top = AddHeading(window, client, area->rect, firstDay, Span(s, list), side);
        if (top < 0)
            return false;
        first = 0;
        last = static_cast<int32_t>(list->entries.size());
    }
    uint32_t slot = 0;
    for (int32_t i = first; i < last; ++i) {
        MEMREC *record = list->entries[static_cast<size_t>(i)];
        DATETIME day{};
        if (list->dated &&
            (!EntryDay(list, record, &day) || AlsDayNumber(day) < firstDay ||
             AlsDayNumber(day) >= firstDay + Span(s, list)) &&
            !RepeatsOnDays(record, firstDay, Span(s, list)))
            continue;
        // A dated page holds at most a page's slots.
        if (slot >= kHeadingId)
            break;
        if (!AddEntry(window, client, area->rect, s, record, kIdBase + side * 0x100 + slot++, &top))
            return false;
    }
    return !list->dated || AddShownThrough(window, s, client, area->rect, firstDay, Span(s, list), side, &slot, &top);
}

// Marks the letter tab of the page's first entry as the current one.
bool MarkTab(HWND window, PSECTIONINST s, ListSection *list, int32_t page) {
    if (list->dated) {
        DATETIME day = AlsDayOfNumber(FirstDay(s, list) + static_cast<int64_t>(page) * Span(s, list));
        day.day = 1;
        return BookCutoutSetCurrent(window, s, CUTOUT_BY_KEY, &day, sizeof day) != 0;
    }
    auto first = static_cast<size_t>(page) * static_cast<size_t>(list->type->perPage);
    if (page < 0 || first >= list->entries.size())
        return true;
    char letter = list->type->tabLetter(list->entries[first]);
    char key[2] = {letter ? letter : kOtherTab, 0};
    return BookCutoutSetCurrent(window, s, CUTOUT_BY_KEY, key, sizeof key) != 0;
}

int32_t CALLBACK OnCloseLeftPage(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (POBJECTTREE node = PumpGetObjectFromID(block->hwnd, BOOK_OBJ_LEFTCLIENT))
        PumpRemoveObjectChildren(block->hwnd, node);
    return PUMP_CONTINUE;
}

int32_t CALLBACK OnCloseRightPage(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (POBJECTTREE node = PumpGetObjectFromID(block->hwnd, BOOK_OBJ_RIGHTCLIENT))
        PumpRemoveObjectChildren(block->hwnd, node);
    return PUMP_CONTINUE;
}

template <bool Right> int32_t CALLBACK OnOpenPage(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *request = reinterpret_cast<PPAGEREQUEST>(block->lParam);
    PSECTIONINST s = ContextSection(data);
    if (!request || request->section != s)
        return PUMP_CONTINUE;
    HWND window = block->hwnd;
    auto *list = static_cast<ListSection *>(s->typeData);
    if (request->client)
        PumpRemoveObjectChildren(window, request->client);
    if (request->fold) {
        request->fold = 0;
        return PUMP_HANDLED;
    }
    if (!list || !Loaded(s, list) || !PumpPrepareForStateChange(window))
        return PUMP_FAILED;
    uint32_t closeEvent = Right ? BE_CLOSERIGHTPAGE : BE_CLOSELEFTPAGE;
    bool ok = PumpAddTransientEventEvent(window, closeEvent, PUMP_POS_END, data,
                                         Right ? OnCloseRightPage : OnCloseLeftPage, nullptr, closeEvent) &&
              (!request->client || BuildPage(window, s, list, request->client, request->page, Right ? 1 : 0)) &&
              MarkTab(window, s, list, request->page);
    PumpFinishedStateChange(window, ok);
    return ok ? PUMP_HANDLED : PUMP_FAILED;
}

// The View menu's Day (word 3 0) and Week (1) of the dated section open
// (word 5): the section's option bit is stored, and the first day open
// (the left page's when it shows the section) is shown in the new view.
int32_t CALLBACK OnViewDays(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    PSECTIONINST s = ContextSection(data);
    ListSection *list = Mine(data, s);
    PBOOKINST inst = BookGetInstance(window);
    if (!list || !list->dated || !inst || !s->record)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "view");
    const bool weekly = data->word3 != 0;
    if (!Loaded(s, list))
        return PUMP_FAILED;
    if (Weekly(s, list) == weekly)
        return PUMP_HANDLED;
    const int32_t page = inst->pLeftSection == s ? inst->nLeftPage : inst->nRightPage;
    const DATETIME day = AlsDayOfNumber(FirstDay(s, list) + static_cast<int64_t>(std::max(page, 0)) * Span(s, list));
    uint32_t flags = 0;
    const void *value = RsGetField(s->record, BOOK_SECTION_FIELD_HEURISTICS);
    if (value && RsGetFieldSize(s->record, BOOK_SECTION_FIELD_HEURISTICS) == static_cast<int32_t>(sizeof flags))
        std::memcpy(&flags, value, sizeof flags);
    flags = weekly ? flags | list->dated->weekFlag : flags & ~list->dated->weekFlag;
    if (RsLockRecord(s->record) != 1)
        return PUMP_FAILED;
    if (!RsSetField(s->record, BOOK_SECTION_FIELD_HEURISTICS, &flags, 1) || !RsWriteRecord(s->record)) {
        RsUnlockRecord(s->record);
        return PUMP_FAILED;
    }
    s->pageCount = PageCount(s, list);
    const int32_t target = DatedPageOf(s, list, day);
    return Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_FORCE, s, target, target % 2 == 0 ? 1 : 0) ? PUMP_HANDLED
                                                                                                     : PUMP_FAILED;
}

// Event 5430: while the section is open its pages are built by the engine.
int32_t CALLBACK OnOpenSection(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *s = reinterpret_cast<PSECTIONINST>(block->lParam);
    if (!Mine(data, s))
        return PUMP_CONTINUE;
    HWND window = block->hwnd;
    if (!PumpPrepareForStateChange(window))
        return PUMP_FAILED;
    STATICEVENTDATA context = *data;
    context.word5 = reinterpret_cast<uintptr_t>(s);
    bool ok = PumpAddTransientEventEvent(window, BE_OPENLEFTPAGE, PUMP_POS_FRONT, &context, OnOpenPage<false>, nullptr,
                                         BE_CLOSESECTIONS) &&
              PumpAddTransientEventEvent(window, BE_OPENRIGHTPAGE, PUMP_POS_FRONT, &context, OnOpenPage<true>, nullptr,
                                         BE_CLOSESECTIONS);
    // A dated section's views: the View menu's day and week items.
    if (ok && Mine(data, s)->dated)
        for (UINT command : {kCmdViewDay, kCmdViewWeek}) {
            context.word3 = command == kCmdViewWeek ? 1 : 0;
            ok = ok && PumpAddEventTransientCommandEvent(window, command, PUMP_POS_END, &context, OnViewDays, nullptr,
                                                         BE_CLOSESECTIONS);
        }
    PumpFinishedStateChange(window, ok);
    return ok ? PUMP_CONTINUE : PUMP_FAILED;
}

// ---- Tabs ---------------------------------------------------------------------------

// Event 5461: letter tabs; a dated section's months, around the year of
// the page open, on both columns. The book marks the current tab by its
// number in both columns at once (the tabs passed on the left page, the
// current one and those after it on the right), so the two columns of one
// section must hold the same tabs: a column of years beside one of months
// would hide and mark the wrong tabs. The months' first and last tabs step
// a year back and on, so every year stays one click away.
int32_t CALLBACK OnCutoutQuery(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *request = reinterpret_cast<PCUTOUTREQUEST>(block->lParam);
    ListSection *list = request ? Mine(data, request->section) : nullptr;
    if (!list)
        return PUMP_CONTINUE;
    if (!list->dated) {
        request->kind = CS_LETTERS_ALT;
        return PUMP_CONTINUE;
    }
    if (!Loaded(request->section, list))
        return PUMP_FAILED;
    request->kind = CS_MONTHS;
    // Every month and both years' steps: a turn past the section's years
    // widens them.
    PlGetEarliestDate(&request->first);
    PlGetLatestDate(&request->last);
    if (request->page > 0 && request->page < request->section->pageCount) {
        DATETIME day = AlsDayOfNumber(FirstDay(request->section, list) +
                                      static_cast<int64_t>(request->page) * Span(request->section, list));
        request->focus = day;
    }
    return PUMP_CONTINUE;
}

// Event 5444: turn to the date's page in the section asked for, or (none
// asked for: the Today tool) in the dated section open, else the first.
// A date past the section's years widens them.
int32_t CALLBACK OnTurnToDate(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *request = reinterpret_cast<TURNTODATE *>(block->lParam);
    if (!request)
        return PUMP_CONTINUE;
    HWND window = block->hwnd;
    PSECTIONINST s = request->section;
    ListSection *list = s ? Mine(data, s) : nullptr;
    if (!s) {
        PBOOKINST inst = BookGetInstance(window);
        for (PSECTIONINST open : {inst ? inst->pRightSection : nullptr, inst ? inst->pLeftSection : nullptr})
            if (!list && open && Mine(data, open) && Mine(data, open)->dated)
                list = Mine(data, s = open);
        for (PSECTIONINST at = inst ? inst->pFirstSection : nullptr; at && !list; at = at->next)
            if (Mine(data, at) && Mine(data, at)->dated)
                list = Mine(data, s = at);
    }
    if (!list || !list->dated)
        return PUMP_CONTINUE;
    DATETIME day = request->date;
    day.hour = day.minute = day.second = day.hundredths = 0;
    if (!PlIsDateValid(&day))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "date");
    if (!Loaded(s, list))
        return PUMP_FAILED;
    if (day.year < list->firstYear || day.year > list->lastYear) {
        TakeYear(list, day.year);
        s->pageCount = PageCount(s, list);
    }
    return TurnToPage(window, s, DatedPageOf(s, list, day)) ? PUMP_HANDLED : PUMP_FAILED;
}

// Event 5526: an alarm of one of the section's entries rings: its page is
// turned to; the alarm is left to ring as it is (not claimed).
int32_t CALLBACK OnReminderQuery(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *record = reinterpret_cast<MEMREC *>(block->lParam);
    PSECTIONINST s = record ? AlsSectionOfRecord(block->hwnd, data, record) : nullptr;
    ListSection *list = Mine(data, s);
    if (!list || !list->dated)
        return PUMP_CONTINUE;
    if (!Loaded(s, list))
        return PUMP_FAILED;
    int32_t index = IndexOf(list, record);
    return index < 0 || TurnToEntry(block->hwnd, s, list, index) ? PUMP_CONTINUE : PUMP_FAILED;
}

// The day of the page a new dated entry goes on: the page under the
// pointer when it shows the section (a double click there asked for it),
// else the right page's, the left page's, or today.
DATETIME NewEntryDay(HWND window, PSECTIONINST s, ListSection *list) {
    PBOOKINST inst = BookGetInstance(window);
    DATETIME day{};
    PlGetNow(&day);
    day.hour = day.minute = day.second = day.hundredths = 0;
    if (!inst)
        return day;
    POINT at{};
    GetCursorPos(&at);
    ScreenToClient(window, &at);
    POBJECTTREE left = PumpGetObjectFromID(window, BOOK_OBJ_LEFTCLIENT);
    POBJECTDATA leftArea = left ? PumpObjectAttributes(left) : nullptr;
    bool overLeft = leftArea && PtInRect(&leftArea->rect, at);
    int32_t page = -1;
    if (inst->pLeftSection == s && (overLeft || inst->pRightSection != s))
        page = inst->nLeftPage;
    else if (inst->pRightSection == s)
        page = inst->nRightPage;
    if (page >= 0 && page < s->pageCount)
        day = AlsDayOfNumber(FirstDay(s, list) + static_cast<int64_t>(page) * Span(s, list));
    return day;
}

// Event 5462: a letter tab turns to the first entry of its letter, or of the
// next letter that has one (the last entry when none has); entries that
// start with no letter belong to the "#" tab.
int32_t CALLBACK OnCutoutChosen(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *tab = reinterpret_cast<PCUTOUTENTRY>(block->lParam);
    PSECTIONINST s = tab ? tab->section : nullptr;
    ListSection *list = Mine(data, s);
    if (!list)
        return PUMP_CONTINUE;
    if (!Loaded(s, list) || !tab->label)
        return PUMP_FAILED;
    LPSTR alphabet = BookLoadString(g.hResources, kStrAlphabet);
    if (!alphabet)
        return PUMP_FAILED;
    auto rank = [alphabet](char letter) {
        const char *at = std::strchr(alphabet, letter ? letter : kOtherTab);
        return at ? static_cast<int32_t>(at - alphabet) : static_cast<int32_t>(std::strlen(alphabet));
    };
    int32_t wanted = rank(tab->label[0]);
    int32_t index = static_cast<int32_t>(list->entries.size()) - 1;
    for (size_t i = 0; i < list->entries.size(); ++i)
        if (rank(list->type->tabLetter(list->entries[i])) >= wanted) {
            index = static_cast<int32_t>(i);
            break;
        }
    BookFreeString(alphabet);
    // The tab chosen stays the current one (the turn may make the tabs anew:
    // its label is kept first).
    char label[2] = {tab->label[0], 0};
    return TurnToEntry(block->hwnd, s, list, index) && BookCutoutSetCurrent(block->hwnd, s, CUTOUT_BY_KEY, label, 0)
               ? PUMP_HANDLED
               : PUMP_FAILED;
}

// ---- Entries ---------------------------------------------------------------------------

// Event 5439: the entry dialog.
int32_t CALLBACK OnShowInsertDialog(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *request = reinterpret_cast<PENTRYREQUEST>(block->lParam);
    ListSection *list = request ? Mine(data, request->section) : nullptr;
    if (!list)
        return PUMP_CONTINUE;
    if (list->dialogShown)
        return PUMP_HANDLED;
    if (!Loaded(request->section, list))
        return PUMP_FAILED;
    list->dialogShown = true;
    // The dialog is one user action: the steps before it form a group of
    // their own, so that Undo takes back only what this dialog stores.
    PumpRaiseObjectEvent(block->hwnd, BE_FLUSHUNDO, 0, 0, nullptr, nullptr);
    // Typing in the dialog is no speed search: the book's wait stops, the
    // text typed so far waits for the next key on the book.
    PumpRaiseObjectEvent(block->hwnd, BE_KILLSPEEDSEARCHTIMER, 0, 0, nullptr, nullptr);
    INT_PTR answer = 0;
    if (list->dated) {
        DATETIME day = NewEntryDay(block->hwnd, request->section, list);
        answer = list->dated->runDialog(block->hwnd, request->section, request->record, &day);
    } else {
        answer = AlsRunEntryDialog(block->hwnd, request->section, list->type, request->record);
    }
    // The section may have gone while the dialog ran (the list with it).
    if (request->section->typeData == list)
        list->dialogShown = false;
    // An edited entry came with a lock and a reference: given back here.
    if (request->record) {
        if (answer != IDOK && RsIsRecordStored(request->record))
            RsUnlockRecord(request->record);
        RsReleaseRecord(request->record, 0);
    }
    return answer == -1 ? PUMP_FAILED : PUMP_CONTINUE;
}

// Event 5467: an edit on the page of one of the section's entries begins.
// While the section's entry dialog is up it is refused (2): one editor of
// the section's entries at a time. The edit's end (5468) needs nothing of
// the type: its store (5474) writes the keys, so the entry takes its place
// in the order, and the write gives the lock back.
int32_t CALLBACK OnBeginRecordEdit(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *request = reinterpret_cast<PRECORDEDITREQUEST>(block->lParam);
    ListSection *list = request ? Mine(data, request->section) : nullptr;
    if (!list)
        return PUMP_CONTINUE;
    return list->dialogShown ? PUMP_HANDLED : PUMP_CONTINUE;
}

// Event 5515: a dated section's entries are walked by their date; other
// types have no key.
int32_t CALLBACK OnCopyKeyField(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *request = reinterpret_cast<PCOPYKEYREQUEST>(block->lParam);
    ListSection *list = request ? Mine(data, request->section) : nullptr;
    if (!list)
        return PUMP_CONTINUE;
    request->keyField = list->dated ? list->dated->dateField : 0;
    return PUMP_HANDLED;
}

// Event 5516: without a criterion every entry is taken; with one (the last
// day), a dated entry on or before that day, and nothing of a type without
// a date.
int32_t CALLBACK OnCopySelect(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *request = reinterpret_cast<PCOPYSELECTREQUEST>(block->lParam);
    ListSection *list = request ? Mine(data, request->section) : nullptr;
    if (!list)
        return PUMP_CONTINUE;
    request->selected = 0;
    DATETIME day{};
    if (!request->criterion)
        request->selected = 1;
    else if (list->dated && AlsFieldDate(request->record, list->dated->dateField, &day))
        request->selected =
            AlsDayNumber(day) <= AlsDayNumber(*static_cast<const DATETIME *>(request->criterion)) ? 1 : 0;
    return PUMP_HANDLED;
}

// Event 5474: the record is written (keys first) and the pages rebuilt.
int32_t CALLBACK OnRecordAdd(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *request = reinterpret_cast<PRECORDADDREQUEST>(block->lParam);
    HWND window = block->hwnd;
    PSECTIONINST s = request ? AlsSectionOfRecord(window, data, request->record) : nullptr;
    ListSection *list = Mine(data, s);
    if (!list)
        return PUMP_CONTINUE;
    // The step that takes the store back (a new entry, or the change of a
    // stored one) is recorded before the write.
    if (!Undo_AddNewRecord(window, request->record) || !list->type->writeKeys(request->record) ||
        !RsWriteRecord(request->record))
        return PUMP_FAILED;
    // The open pages of a section the entry shows through into are built
    // again too.
    if (!Load(s, list) || !ShowThru_CheckRecordChange(window, request->record))
        return PUMP_FAILED;
    return BookReconstructPages(window, s, -1) ? PUMP_HANDLED : PUMP_FAILED;
}

// A repeating entry deleted from one of its days: the store asks which
// occurrences go. *entryGoes when the entry itself is to go; else the answer
// to give: only occurrences went (the deletion goes on, keeping the entry),
// or nothing (the section kept it).
int32_t DeleteOccurrences(HWND window, PSECTIONINST s, ListSection *list, MEMREC *record, bool *entryGoes) {
    *entryGoes = !RsHasLinks(record, RS_LINK_REPEAT);
    if (*entryGoes)
        return PUMP_CONTINUE;
    const DATETIME day = NewEntryDay(window, s, list);
    const bool onDay = RepeatsOnDays(record, AlsDayNumber(day), 1);
    char caption[kAlsTextLimit + 1] = "";
    list->type->describe(record, caption, sizeof caption);
    const int32_t answer = Repeats_Delete(window, record, nullptr, onDay ? &day : nullptr, nullptr, caption, 0, 0);
    *entryGoes = answer == RS_REPEAT_DONE;
    if (*entryGoes)
        return PUMP_CONTINUE;
    if (answer == RS_REPEAT_CANCELLED)
        return PUMP_HANDLED;
    if (answer != RS_REPEAT_KEEP_ENTRY || !Load(s, list))
        return PUMP_FAILED;
    return BookReconstructPages(window, s, -1) ? PUMP_CONTINUE : PUMP_FAILED;
}

// Event 5442.
int32_t CALLBACK OnRecordDelete(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *request = reinterpret_cast<PRECORDDELETEREQUEST>(block->lParam);
    ListSection *list = request ? Mine(data, request->section) : nullptr;
    if (!list)
        return PUMP_CONTINUE;
    bool entryGoes = true;
    if (list->dated) {
        const int32_t occurrences = DeleteOccurrences(block->hwnd, request->section, list, request->record, &entryGoes);
        if (!entryGoes)
            return occurrences;
    }
    if ((!RsIsRecordStored(request->record) || RsLockRecord(request->record) != 1) && !PlReportError(RS_ERROR_FAILED))
        return PUMP_FAILED;
    // The entry's links go with it: an undo stores the entry back first and
    // then makes its links again.
    if (!Undo_AddDeletedLinksOf(block->hwnd, request->record) || !Undo_AddDeletedRecord(block->hwnd, request->record)) {
        RsUnlockRecord(request->record);
        return PUMP_FAILED;
    }
    if (!RsDeleteRecord(request->record) || !Load(request->section, list))
        return PUMP_FAILED;
    return BookReconstructPages(block->hwnd, request->section, -1) ? PUMP_CONTINUE : PUMP_FAILED;
}

// Event 5452: turn to the entry's page.
int32_t CALLBACK OnShowEntry(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *request = reinterpret_cast<PSHOWENTRYREQUEST>(block->lParam);
    ListSection *list = request ? Mine(data, request->section) : nullptr;
    if (!list)
        return PUMP_CONTINUE;
    if (!Loaded(request->section, list))
        return PUMP_FAILED;
    int32_t index = IndexOf(list, reinterpret_cast<MEMREC *>(request->record));
    if (index < 0)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "entry");
    return TurnToEntry(block->hwnd, request->section, list, index) ? PUMP_HANDLED : PUMP_FAILED;
}

// Event 5466: the find code's first pass walks the entries of this type's
// sections in the search's scope, in their order, until the user cancels
// at a match (the second pass has nothing left: the first saw them all).
int32_t CALLBACK OnFindQuery(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *search = reinterpret_cast<PFINDSEARCH>(block->lParam);
    PBOOKINST inst = BookGetInstance(block->hwnd);
    if (!search || !inst || search->pass != 0)
        return PUMP_CONTINUE;
    const AlsListType *type = Type(data);
    std::vector<uint32_t> fields;
    for (uint32_t i = 0; i < type->fieldCount; ++i)
        if ((type->fields[i].type & 0xFF) == RS_FIELD_TEXT)
            fields.push_back(type->fields[i].number);
    fields.push_back(0);
    for (PSECTIONINST s = inst->pFirstSection; s; s = s->next) {
        ListSection *list = Mine(data, s);
        if (!list || (search->scope != FIND_SCOPE_ALL && search->scope != FIND_SCOPE_RESTART && search->scope != s))
            continue;
        if (!Loaded(s, list))
            return PUMP_FAILED;
        // The list may be read again while the search waits at a match.
        std::vector<MEMREC *> entries = list->entries;
        for (MEMREC *r : entries)
            RsAddRecordRef(r);
        uint32_t more = 1;
        bool ok = true;
        size_t k = 0;
        for (; k < entries.size() && more && ok; ++k) {
            search->fields = fields.data();
            search->secondFields = nullptr;
            ok = Find_SearchRecord(search, &more, entries[k], nullptr) != 0;
        }
        for (; k < entries.size(); ++k)
            RsReleaseRecord(entries[k], 0);
        if (!ok)
            return PUMP_FAILED;
        if (!more) {
            block->result = 1;
            return PUMP_HANDLED;
        }
    }
    return PUMP_CONTINUE;
}

// Event 5453: the entry's one-line description (kinds 1 and 2), or its text
// for the clipboard (kind 3).
int32_t CALLBACK OnDescribe(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *request = reinterpret_cast<PDESCRIBEREQUEST>(block->lParam);
    ListSection *list = request ? Mine(data, request->section) : nullptr;
    if (!list || !request->record)
        return PUMP_CONTINUE;
    char text[kNameSize * 2] = "";
    list->type->describe(request->record, text, sizeof text);
    switch (request->kind) {
    case DESCRIBE_OBJECT:
    case DESCRIBE_LINK:
        if (request->buffer && request->size)
            std::snprintf(request->buffer, request->size, "%s", text);
        return PUMP_HANDLED;
    case DESCRIBE_RENDER: {
        std::string rendered = text;
        // Format 0 asks for the text too (the team mail's descriptions).
        if (request->format != CF_TEXT && request->format != 0) {
            // The other text format the type renders is vCard.
            if (!list->type->vcard || request->format != g.clipboardFormats[BOOK_CF_VCARD])
                return PUMP_CONTINUE;
            rendered = list->type->vcard(request->record);
        }
        size_t size = rendered.size() + 1;
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
        void *bytes = memory ? GlobalLock(memory) : nullptr;
        if (!bytes) {
            if (memory)
                GlobalFree(memory);
            return PlReportError(PL_ERROR_NO_GLOBAL, static_cast<uint32_t>(size));
        }
        std::memcpy(bytes, rendered.c_str(), size);
        GlobalUnlock(memory);
        request->data = memory;
        request->size = static_cast<uint32_t>(size);
        return PUMP_HANDLED;
    }
    default:
        return PUMP_CONTINUE;
    }
}

// Event 5446: the formats (kind 2), a dated section's views (kind 3: a day
// and a week to a page) and the section's name (kind 4, its divider's).
int32_t CALLBACK OnSectionString(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *request = reinterpret_cast<PSECTIONSTRINGREQUEST>(block->lParam);
    if (!request || !Mine(data, request->section))
        return PUMP_CONTINUE;
    char name[kNameSize] = "";
    const char *text = nullptr;
    if (request->kind == kStringFormats) {
        text = kFormats;
    } else if (request->kind == kStringViews) {
        if (!Mine(data, request->section)->dated || LoadStringA(AlsModule(), kStrDatedViews, name, sizeof name) <= 0)
            return PUMP_CONTINUE;
        text = name;
    } else if (request->kind == kStringEditItem || request->kind == kStringEntryName) {
        auto *type = reinterpret_cast<const AlsListType *>(data->word4);
        UINT id = type->editItem + (request->kind == kStringEntryName ? 1 : 0);
        if (!type->editItem || LoadStringA(AlsModule(), id, name, sizeof name) <= 0)
            return PUMP_CONTINUE;
        text = name;
    } else if (request->kind == kStringName) {
        PSECTIONINST divider = BookGetDividerFromSection(block->hwnd, request->section);
        AlsFieldText(divider ? divider->record : request->section->record, BOOK_SECTION_FIELD_NAME, name, sizeof name);
        text = name;
    } else {
        return PUMP_CONTINUE;
    }
    size_t need = std::strlen(text) + 1;
    if (!request->buffer || need > request->size) {
        request->needed = static_cast<uint32_t>(need);
        return PlReportError(PL_ERROR_TOO_LONG, static_cast<uint32_t>(need));
    }
    std::memcpy(request->buffer, text, need);
    return PUMP_HANDLED;
}

// Object event 5933 on the rich-text field of an entry: the name the
// field's objects are told for the place they are in, the entry's one-line
// description (a note's title). The field's record leads to its section
// through the section's table; a field of another type's section is left
// to that type.
int32_t CALLBACK OnRichTextName(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA data) {
    auto *record = data ? reinterpret_cast<MEMREC *>(data->record) : nullptr;
    auto *buffer = reinterpret_cast<char *>(block->lParam);
    PBOOKINST inst = BookGetInstance(block->hwnd);
    MEMTABLE *table = record ? RsGetRecordTable(record) : nullptr;
    if (!buffer || block->wParam == 0 || !inst || !table)
        return PUMP_CONTINUE;
    for (PSECTIONINST s = inst->pFirstSection; s; s = s->next) {
        const AlsListType *type = s->mainTable == table ? AlsTypeOfSection(s) : nullptr;
        if (!type)
            continue;
        type->describe(record, buffer, static_cast<uint32_t>(block->wParam));
        return PUMP_HANDLED;
    }
    return PUMP_CONTINUE;
}

int32_t CALLBACK OnPurgeRichTextName(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    PumpRemoveObjectClassEvent(block->hwnd, BOOK_CLASS_RICHTEXT, reinterpret_cast<PPUMPOBJHANDLER>(data->word5));
    return PUMP_CONTINUE;
}

// A type whose entries hold a rich-text field names the field's objects
// from the field's creation on (a class handler: the field's control is
// named while its object is made), until the library is let go.
bool StartRichTextName(HWND window, const AlsListType *type) {
    bool rich = false;
    for (const CONTAINERCREATE *e = type->elements; e && e->field != -1; ++e)
        rich = rich || (e->kind & 0xFFu) == CK_RICHTEXT;
    if (!rich)
        return true;
    PPUMPOBJHANDLER record =
        PumpAddObjectClassEvent(window, BOOK_CLASS_RICHTEXT, PUMP_POS_END, BE_RTFHOSTNAMES, OnRichTextName);
    if (!record)
        return false;
    STATICEVENTDATA context{};
    context.word5 = reinterpret_cast<uintptr_t>(record);
    if (PumpAddTransientEventEvent(window, BE_PURGEDLL, PUMP_POS_FRONT, &context, OnPurgeRichTextName, nullptr,
                                   BE_PURGEDLL))
        return true;
    PumpRemoveObjectClassEvent(window, BOOK_CLASS_RICHTEXT, record);
    return false;
}

} // namespace

PSECTIONINST AlsSectionOfRecord(HWND window, PSTATICEVENTDATA data, MEMREC *record) {
    PBOOKINST inst = BookGetInstance(window);
    MEMTABLE *table = record ? RsGetRecordTable(record) : nullptr;
    for (PSECTIONINST s = inst ? inst->pFirstSection : nullptr; s && table; s = s->next)
        if (Mine(data, s) && s->mainTable == table)
            return s;
    return nullptr;
}

BOOL CALLBACK AlsFieldTextPaint(HWND window, HDC dc, POBJECTTREE, POBJECTDATA data) {
    PCONTAINERCREATE e = data ? ContainerElement(data) : nullptr;
    if (!e)
        return FALSE;
    char text[kNameSize * 2];
    AlsFieldText(reinterpret_cast<MEMREC *>(data->record), static_cast<uint32_t>(e->field), text, sizeof text);
    return AlsPaintText(window, dc, data, text);
}

BOOL AlsPaintText(HWND window, HDC dc, POBJECTDATA data, const char *text) {
    PCONTAINERCREATE e = data ? ContainerElement(data) : nullptr;
    if (!e || !dc)
        return FALSE;
    auto length = static_cast<int>(std::strlen(text));
    // An entry shown through from another section is in the second colour.
    PBOOKINST inst = BookGetInstance(window);
    auto *owner = reinterpret_cast<PSECTIONINST>(ContainerSection(data));
    const bool shownThrough = inst && owner && owner != inst->pLeftSection && owner != inst->pRightSection &&
                              (AlsIsDatedSection(inst->pLeftSection) || AlsIsDatedSection(inst->pRightSection));
    const COLORREF oldColour = shownThrough ? SetTextColor(dc, kShownThroughColour) : 0;
    HGDIOBJ font = BookGetStockObject(window, static_cast<uint32_t>(e->font));
    HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ();
    BOOL ok = TRUE;
    if (data->flags & CONTAINER_MEASURE) {
        SIZE size{};
        ok = length == 0 || GetTextExtentPoint32A(dc, text, length, &size);
        data->rect.right = data->rect.left + size.cx;
        data->rect.bottom = data->rect.top + (length ? size.cy : 0);
    } else if (length) {
        int mode = SetBkMode(dc, TRANSPARENT);
        RECT r = data->rect;
        ok = DrawTextA(dc, text, length, &r, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP) != 0;
        SetBkMode(dc, mode);
    }
    if (old)
        SelectObject(dc, old);
    if (shownThrough)
        SetTextColor(dc, oldColour);
    return ok;
}

HINSTANCE AlsModule() { return GetModuleHandleA("ALM32S.DLL"); }

bool AlsFieldDate(MEMREC *record, uint32_t field, DATETIME *date) {
    const void *value = record ? RsGetField(record, field) : nullptr;
    if (!value || RsGetFieldSize(record, field) != static_cast<int32_t>(sizeof *date))
        return false;
    std::memcpy(date, value, sizeof *date);
    return PlIsDateValid(date) != 0;
}

int AlsCompareText(MEMREC *a, MEMREC *b, uint32_t field) {
    char ta[kNameSize], tb[kNameSize];
    AlsFieldText(a, field, ta, sizeof ta);
    AlsFieldText(b, field, tb, sizeof tb);
    if (int c = std::strcmp(ta, tb))
        return c < 0 ? -1 : 1;
    return RsCompareIds(a, b);
}

int AlsCompareDated(MEMREC *a, MEMREC *b, uint32_t dateField, uint32_t textField) {
    DATETIME x{}, y{};
    const bool hasX = AlsFieldDate(a, dateField, &x), hasY = AlsFieldDate(b, dateField, &y);
    if (hasX != hasY)
        return hasX ? -1 : 1;
    if (hasX)
        if (int c = PlCompareDates(&x, &y))
            return c;
    return AlsCompareText(a, b, textField);
}

void AlsDescribeDated(MEMREC *record, uint32_t dateField, uint32_t textField, uint32_t style, char *buffer,
                      uint32_t size) {
    char text[kNameSize], date[kNameSize] = "";
    AlsFieldText(record, textField, text, sizeof text);
    DATETIME when{};
    if (AlsFieldDate(record, dateField, &when))
        PlFormatDate(&when, date, nullptr, style, sizeof date);
    if (size)
        std::snprintf(buffer, size, "%s%s%s", date, date[0] && text[0] ? " " : "", text);
}

BOOL CALLBACK AlsShortDatePaint(HWND window, HDC dc, POBJECTTREE, POBJECTDATA data) {
    PCONTAINERCREATE e = data ? ContainerElement(data) : nullptr;
    if (!e)
        return FALSE;
    DATETIME date{};
    char text[kNameSize] = "";
    if (AlsFieldDate(reinterpret_cast<MEMREC *>(data->record), static_cast<uint32_t>(e->field), &date) &&
        !PlFormatDate(&date, text, nullptr, PL_FORMAT_SHORT_DATE, sizeof text))
        return FALSE;
    return AlsPaintText(window, dc, data, text);
}

void AlsFieldText(MEMREC *record, uint32_t field, char *buffer, uint32_t size) {
    if (!size)
        return;
    buffer[0] = '\0';
    const auto *value = record ? static_cast<const char *>(RsGetField(record, field)) : nullptr;
    int32_t n = value ? RsGetFieldSize(record, field) : 0;
    if (n <= 0 || std::memchr(value, '\0', static_cast<size_t>(n)) == nullptr)
        return;
    std::snprintf(buffer, size, "%s", value);
}

const AlsListType *AlsTypeOfSection(PSECTIONINST section) {
    if (!section || section->check != BOOK_SECTION_CHECK || section->fDivider || !section->typeData)
        return nullptr;
    // Only the types started here keep an entry list in their type data.
    for (const AlsListType *type : Started())
        if (type->number == section->dwSectionType)
            return static_cast<ListSection *>(section->typeData)->type;
    return nullptr;
}

int32_t AlsListStart(HWND window, PSECTIONTYPE descriptor, const AlsListType *type, const AlsDatedType *dated) {
    if (!descriptor || !type)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "section type");
    // A page's containers are numbered within 0x100 ids per side.
    KST_ASSERT(type->perPage > 0 && type->perPage <= 0x100);
    if (std::find(Started().begin(), Started().end(), type) == Started().end()) {
        Started().push_back(type);
        if (dated)
            DatedTypes().emplace_back(type, dated);
    }
    descriptor->dwSectionType = type->number;
    descriptor->hResources = AlsModule();
    descriptor->hidden = 0;
    for (int i = 0; i < 4; ++i)
        descriptor->dropCursors[i] = descriptor->magnetCursors[i] = type->dropCursors[i];
    descriptor->newEntryBitmap = type->newEntryBitmap;
    for (int i = 0; i < 2; ++i) {
        descriptor->clipboardBitmaps[i] = type->clipboardBitmaps[i];
        descriptor->clipboardHelp[i] = type->clipboardHelp[i];
    }
    STATICEVENTDATA context{};
    context.word4 = reinterpret_cast<uintptr_t>(type);
    context.word5 = reinterpret_cast<uintptr_t>(descriptor);
    const struct {
        uint32_t event;
        PUMPEVENTPROC handler;
    } rows[] = {
        {BE_DEFAULTNEW, OnDefaultNew},         {BE_ADDNAMEDSECTION, OnCreateSection},
        {BE_ADDSECTION, OnAddSection},         {BE_REMOVESECTIONS, OnRemoveSections},
        {BE_SECTIONFREED, OnSectionFreed},     {BE_GETPAGECOUNT, OnPageCount},
        {BE_OPENSECTION, OnOpenSection},       {BE_CUTOUTQUERY, OnCutoutQuery},
        {BE_CUTOUTCHOSEN, OnCutoutChosen},     {BE_SHOWINSERTDIALOG, OnShowInsertDialog},
        {BE_RECORDADD, OnRecordAdd},           {BE_BEGINRECORDEDIT, OnBeginRecordEdit},
        {BE_RECORDDELETE, OnRecordDelete},     {BE_SHOWENTRY, OnShowEntry},
        {BE_GETOBJECTDESCRIPTION, OnDescribe}, {BE_GETSECTIONSTRING, OnSectionString},
        {BE_FINDQUERY, OnFindQuery},           {BE_TURNTODATE, OnTurnToDate},
        {BE_REMINDERQUERY, OnReminderQuery},   {BE_COPYKEYFIELD, OnCopyKeyField},
        {BE_COPYSELECT, OnCopySelect},
    };
    // The find's search of alarm messages (5469) is the alarm code's: it
    // walks every alarm once and reports the entry it belongs to, a dated
    // entry included; a second walk here would report each of them twice.
    // Until the book lets the library go (event 5329).
    for (const auto &row : rows)
        if (!PumpAddTransientEventEvent(window, row.event, PUMP_POS_END, &context, row.handler, nullptr, BE_PURGEDLL))
            return 0;
    // A type whose entries show through answers for its sections; a dated
    // type lists those sections as its own sources.
    if (type->showsOnDay && !PumpAddTransientEventEvent(window, kEventShowThroughEach, PUMP_POS_END, &context,
                                                        OnShowThroughSource, nullptr, BE_PURGEDLL))
        return 0;
    if (dated && !PumpAddTransientEventEvent(window, BE_COSTCODEQUERY, PUMP_POS_END, &context, OnFillShowThroughSources,
                                             nullptr, BE_PURGEDLL))
        return 0;
    if (!AlsShowThroughStart(window, &context, dated != nullptr))
        return 0;
    // Ahead of the shell's rebuild of the pages.
    if (!PumpAddTransientEventEvent(window, BE_CONTENTSCHANGED, PUMP_POS_FRONT, &context, OnContentsChanged, nullptr,
                                    BE_PURGEDLL))
        return 0;
    return StartRichTextName(window, type) && AlsExchangeStart(window, &context) && AlsPrintStart(window, &context) &&
                   AlsGotoStart(window, &context) &&
                   (type->number != DBID_ADDRESSBOOK || AlsDialStart(window, &context))
               ? 1
               : 0;
}

const std::vector<MEMREC *> *AlsSectionEntries(PSECTIONINST section) {
    const AlsListType *type = AlsTypeOfSection(section);
    auto *list = type ? static_cast<ListSection *>(section->typeData) : nullptr;
    return list && Loaded(section, list) ? &list->entries : nullptr;
}

bool AlsIsDatedSection(PSECTIONINST section) {
    const AlsListType *type = AlsTypeOfSection(section);
    return type && static_cast<ListSection *>(section->typeData)->dated;
}

void AlsDayLines(HWND window, PSECTIONINST section, const DATETIME &day, std::vector<std::string> *lines) {
    const AlsListType *type = AlsTypeOfSection(section);
    auto *list = type ? static_cast<ListSection *>(section->typeData) : nullptr;
    char heading[kNameSize] = "";
    if (PlFormatDate(&day, heading, nullptr, PL_FORMAT_LONG_DATE, sizeof heading))
        lines->push_back(heading);
    if (!list || !list->dated || !Loaded(section, list))
        return;
    for (MEMREC *entry : list->entries) {
        DATETIME when{};
        if ((!EntryDay(list, entry, &when) || PlCompareDays(&when, &day) != 0) &&
            !RepeatsOnDays(entry, AlsDayNumber(day), 1))
            continue;
        char text[kNameSize * 2] = "";
        type->describe(entry, text, sizeof text);
        lines->push_back(text);
    }
    if (!AlsShownThroughLines(window, section, day, lines))
        PlClearError(); // the day prints its own entries all the same
}

bool AlsEntryDays(PSECTIONINST section, DATETIME *first, DATETIME *last) {
    const AlsListType *type = AlsTypeOfSection(section);
    auto *list = type ? static_cast<ListSection *>(section->typeData) : nullptr;
    if (!list || !list->dated || !Loaded(section, list))
        return false;
    bool any = false;
    for (MEMREC *entry : list->entries) {
        DATETIME when{};
        if (!EntryDay(list, entry, &when))
            continue;
        if (!any || PlCompareDays(&when, first) < 0)
            *first = when;
        if (!any || PlCompareDays(&when, last) > 0)
            *last = when;
        any = true;
    }
    return any;
}

bool AlsListChanged(HWND window, PSECTIONINST section) {
    if (!AlsTypeOfSection(section))
        return true;
    auto *list = static_cast<ListSection *>(section->typeData);
    return Load(section, list) && BookReconstructPages(window, section, -1);
}

// Days from the civil date (the proleptic Gregorian calendar), counted from
// 1 January of year 1.
int64_t AlsDayNumber(const DATETIME &date) {
    int64_t y = date.year, m = date.month, d = date.day;
    y -= m <= 2 ? 1 : 0;
    int64_t era = y / 400;
    int64_t yearOfEra = y - era * 400;
    int64_t dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 306: from 1 March of year 0 to 1 January of year 1.
    return era * 146097 + dayOfEra - 306;
}

DATETIME AlsDayOfNumber(int64_t number) {
    int64_t z = number + 306;
    int64_t era = z / 146097;
    int64_t dayOfEra = z - era * 146097;
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t mp = (5 * dayOfYear + 2) / 153;
    int64_t m = mp + (mp < 10 ? 3 : -9);
    DATETIME d{};
    d.year = static_cast<uint16_t>(yearOfEra + era * 400 + (m <= 2 ? 1 : 0));
    d.month = static_cast<uint8_t>(m);
    d.day = static_cast<uint8_t>(dayOfYear - (153 * mp + 2) / 5 + 1);
    return d;
}

int32_t AlsPageOfDay(PSECTIONINST section, const DATETIME &day) {
    const AlsListType *type = AlsTypeOfSection(section);
    auto *list = type ? static_cast<ListSection *>(section->typeData) : nullptr;
    if (!list || !list->dated || !Loaded(section, list))
        return -1;
    return DatedPageOf(section, list, day);
}

bool AlsDayOfPage(PSECTIONINST section, int32_t page, DATETIME *day) {
    const AlsListType *type = AlsTypeOfSection(section);
    auto *list = type ? static_cast<ListSection *>(section->typeData) : nullptr;
    if (!list || !list->dated || !Loaded(section, list) || page < 0)
        return false;
    *day = AlsDayOfNumber(FirstDay(section, list) + static_cast<int64_t>(page) * Span(section, list));
    return true;
}
