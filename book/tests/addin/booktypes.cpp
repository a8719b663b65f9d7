// A section library for the book's tests: its start entry sets up a type of
// number 0x1100 (one no type of the section-types library uses: sections of
// a number two types claim go to the type registered first) and answers for the sections of that type the questions a page
// turn and the cut-outs ask: the page count, the header and the cut-out
// query. A section's name (field 2 of its record) says what it answers:
// "<kind> <pages>", the kind one of None, Years, Months, Letters, Custom,
// LettersAlt, Quarters, MonthsSideways (or any other word: none), the page
// count 2 when missing. The date kinds asked around today are built around
// 15 March 1997 instead (around any other date as asked), within 1 January
// 1900 to 31 December 2099; the custom tabs are "Red", "Green" (fixed) and
// "Blue" with the keys "R", "G", "B". It also creates sections of its type
// when the book adds one (event 5343).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "alm32b/cutout.h"
#include "alm32b/entries.h"
#include "alm32b/events.h"
#include "alm32b/section.h"
#include "alm32b/tables.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr uint32_t kTestType = 0x1100;
constexpr uint32_t kTestBitmap = 121;
constexpr int32_t kDefaultPages = 2;

struct Config {
    uint8_t kind = CS_NONE;
    int32_t pages = kDefaultPages;
};

bool Mine(PSTATICEVENTDATA data, PSECTIONINST s) { return s && s->type == reinterpret_cast<PSECTIONTYPE>(data->word5); }

Config Read(PSECTIONINST s) {
    static const char *const kKinds[] = {"None",   "Years",      "Months",   "Letters",
                                         "Custom", "LettersAlt", "Quarters", "MonthsSideways"};
    Config c;
    const char *field = s->record ? static_cast<const char *>(RsGetField(s->record, BOOK_SECTION_FIELD_NAME)) : nullptr;
    int32_t size = field ? RsGetFieldSize(s->record, BOOK_SECTION_FIELD_NAME) : 0;
    char name[64] = "";
    if (field && size > 0)
        std::memcpy(name, field,
                    static_cast<size_t>(size) < sizeof name - 1 ? static_cast<size_t>(size) : sizeof name - 1);
    char word[32] = "";
    int pages = kDefaultPages;
    int n = std::sscanf(name, "%31s %d", word, &pages);
    for (uint8_t k = 0; k < sizeof kKinds / sizeof kKinds[0]; ++k)
        if (n >= 1 && std::strcmp(word, kKinds[k]) == 0)
            c.kind = k;
    if (n == 2 && pages >= 0)
        c.pages = pages;
    return c;
}

int32_t CALLBACK OnPageCount(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *s = reinterpret_cast<PSECTIONINST>(block->lParam);
    if (Mine(data, s))
        s->pageCount = Read(s).pages;
    return PUMP_CONTINUE;
}

int32_t CALLBACK OnHeader(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *request = reinterpret_cast<PPAGEREQUEST>(block->lParam);
    if (request && Mine(data, request->section))
        block->result = 0; // a header is wanted
    return PUMP_CONTINUE;
}

int32_t CALLBACK OnEntryPurge(PEVENTPARMBLOCK, POBJECTTREE, POBJECTDATA data) {
    PCUTOUTENTRY e = data ? CutoutEntry(data) : nullptr;
    if (e) {
        std::free(e->label);
        std::free(e->key);
        std::free(e);
        data->owner11 = 0;
    }
    return PUMP_CONTINUE;
}

bool AddCustom(PCUTOUTREQUEST request, const char *label, const char *key, bool fixed, COLORREF colour) {
    auto *e = static_cast<PCUTOUTENTRY>(std::calloc(1, sizeof(CUTOUTENTRY)));
    if (!e)
        return false;
    e->label = static_cast<LPSTR>(std::calloc(1, std::strlen(label) + 1));
    e->key = std::calloc(1, std::strlen(key) + 1);
    if (!e->label || !e->key) {
        std::free(e->label);
        std::free(e->key);
        std::free(e);
        return false;
    }
    std::strcpy(e->label, label);
    std::strcpy(static_cast<char *>(e->key), key);
    e->font = CUTOUT_FONT;
    e->fixed = fixed ? 1 : 0;
    e->textColor = colour;
    e->purge = OnEntryPurge;
    PCUTOUTENTRY last = request->entries;
    while (last && last->next)
        last = last->next;
    e->previous = last;
    (last ? last->next : request->entries) = e;
    return true;
}

int32_t CALLBACK OnCutoutQuery(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *request = reinterpret_cast<PCUTOUTREQUEST>(block->lParam);
    if (!request || !Mine(data, request->section))
        return PUMP_CONTINUE;
    request->kind = Read(request->section).kind;
    DATETIME today{};
    PlGetNow(&today);
    if (PlCompareDays(&request->focus, &today) == 0)
        request->focus = DATETIME{1997, 3, 15, 0, 0, 0, 0};
    request->first = DATETIME{1900, 1, 1, 0, 0, 0, 0};
    request->last = DATETIME{2099, 12, 31, 0, 0, 0, 0};
    if (request->kind == CS_CUSTOM &&
        !(AddCustom(request, "Red", "R", false, RGB(192, 0, 0)) && AddCustom(request, "Green", "G", true, 0) &&
          AddCustom(request, "Blue", "B", false, RGB(0, 0, 192))))
        return PUMP_FAILED;
    return PUMP_CONTINUE;
}

// Event 5343 for a section of this type: the divider's record, the
// section's record (its name the table's) and its table.
bool WriteSection(MEMTABLE *sections, uint32_t type, LPCSTR name, int32_t sequence) {
    MEMREC *record = RsNewRecord(sections);
    if (!record || record == RS_FAILED_RECORD)
        return false;
    const COLORREF colour = 0xF0F0F0;
    const uint32_t flags = 0;
    bool ok = RsSetField(record, BOOK_SECTION_FIELD_TYPE, &type, sizeof type) &&
              RsSetField(record, BOOK_SECTION_FIELD_SEQUENCE, &sequence, sizeof sequence) &&
              RsSetField(record, BOOK_SECTION_FIELD_NAME, name, -1) &&
              RsSetField(record, BOOK_SECTION_FIELD_COLOR, &colour, 1) &&
              RsSetField(record, BOOK_SECTION_FIELD_HEURISTICS, &flags, sizeof flags) && RsWriteRecord(record);
    RsReleaseRecord(record, 0);
    return ok;
}

int32_t CALLBACK OnCreateSection(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *request = reinterpret_cast<PSECTIONCREATEREQUEST>(block->lParam);
    if (!request || request->sectionType != kTestType)
        return PUMP_CONTINUE;
    return WriteSection(request->sections, DBID_DIVIDER, request->name, request->sequence) &&
                   WriteSection(request->sections, kTestType, request->tableName, request->sequence) &&
                   RsCreateTable(request->file, request->tableName, kTestType)
               ? PUMP_HANDLED
               : PUMP_FAILED;
}

} // namespace

extern "C" KST_EXPORT int32_t CALLBACK SectionStart(HWND window, PSECTIONTYPE type) {
    type->dwSectionType = kTestType;
    type->newEntryBitmap = kTestBitmap;
    STATICEVENTDATA context{};
    context.word5 = reinterpret_cast<uintptr_t>(type);
    // Until the book lets the library go (event 5329).
    const struct {
        uint32_t event;
        PUMPEVENTPROC handler;
    } rows[] = {{BE_GETPAGECOUNT, OnPageCount},
                {BE_LEFTHEADER, OnHeader},
                {BE_RIGHTHEADER, OnHeader},
                {BE_CUTOUTQUERY, OnCutoutQuery},
                {BE_ADDNAMEDSECTION, OnCreateSection}};
    for (const auto &row : rows)
        if (!PumpAddTransientEventEvent(window, row.event, PUMP_POS_END, &context, row.handler, nullptr, BE_PURGEDLL))
            return 0;
    return 1;
}
