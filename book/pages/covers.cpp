// The front and back covers as section types: their descriptors, their
// records in a new book, taking their sections (kept in the book instance's
// cover words) and letting them go when the sections are removed. Pages and
// pictures come with the page view.
#include "alm32b/globals.h"
#include "alm32b/tables.h"
#include "book/pages/pages_private.h"
#include "book/tables/tables_private.h"

namespace {

constexpr uint32_t kFrontIcon = 118, kBackIcon = 119;
constexpr int32_t kPages = 2;

template <bool Front> int32_t CALLBACK OnRemoveSection(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (PBOOKINST inst = BookGetInstance(block->hwnd))
        (Front ? inst->frontCover : inst->backCover) = nullptr;
    return PUMP_CONTINUE;
}

template <bool Front> int32_t CALLBACK OnOpenSection(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    if (static_cast<uintptr_t>(block->lParam) != data->word5)
        return PUMP_CONTINUE;
    return PumpAddTransientEventEvent(block->hwnd, BE_CLOSESECTIONS, PUMP_POS_END, data, PagesGoOn, nullptr,
                                      BE_CLOSESECTIONS)
               ? PUMP_CONTINUE
               : PUMP_FAILED;
}

template <bool Front> int32_t CALLBACK OnAddSection(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *s = reinterpret_cast<PSECTIONINST>(block->lParam);
    if (!s || s->dwSectionType != (Front ? DBID_FRONTCOVER : DBID_BACKCOVER))
        return PUMP_CONTINUE;
    HWND window = block->hwnd;
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !PumpPrepareForStateChange(window))
        return PUMP_FAILED;
    (Front ? inst->frontCover : inst->backCover) = s;
    s->pageCount = kPages;
    STATICEVENTDATA context{};
    context.word5 = reinterpret_cast<uintptr_t>(s);
    bool ok = PumpAddTransientEventEvent(window, BE_OPENSECTION, PUMP_POS_END, &context, OnOpenSection<Front>, nullptr,
                                         BE_REMOVESECTIONS) &&
              PumpAddTransientEventEvent(window, BE_REMOVESECTIONS, PUMP_POS_END, &context, OnRemoveSection<Front>,
                                         nullptr, BE_REMOVESECTIONS);
    if (!ok)
        (Front ? inst->frontCover : inst->backCover) = nullptr;
    PumpFinishedStateChange(window, ok);
    return ok ? PUMP_CONTINUE : PUMP_FAILED;
}

template <bool Front> bool Fill(HWND, PSECTIONTYPE type) {
    type->dwSectionType = Front ? DBID_FRONTCOVER : DBID_BACKCOVER;
    type->newEntryBitmap = Front ? kFrontIcon : kBackIcon;
    return true;
}

// A cover's record in the sections table; the front cover also gets its
// table. The counter moves on by 2 for each cover.
template <bool Front> int32_t CreateCover(MEMFILE *file, MEMTABLE *sections, int32_t *counter, MEMREC **recordOut) {
    static constexpr char kName[] = "__FRONTCOVER__", kBackName[] = "__BACKCOVER__";
    const uint32_t color = BOOK_COVER_COLOR, type = Front ? DBID_FRONTCOVER : DBID_BACKCOVER;
    const int32_t sequence = Front ? 0 : BOOK_BACK_COVER_SEQUENCE;
    if (!sections || !counter)
        return 0;
    MEMREC *r = RsNewRecord(sections);
    if (!r)
        return 0;
    bool ok = RsSetField(r, BOOK_SECTION_FIELD_NAME, Front ? kName : kBackName, -1) &&
              RsSetField(r, BOOK_SECTION_FIELD_COLOR, &color, 1) && RsSetField(r, BOOK_SECTION_FIELD_TYPE, &type, 1) &&
              RsSetField(r, BOOK_SECTION_FIELD_SEQUENCE, &sequence, 1) && RsWriteRecord(r);
    if (ok) {
        *counter += 2;
        ok = !Front || RsCreateTable(file, kName, DBID_FRONTCOVER);
    }
    if (ok && recordOut)
        *recordOut = r;
    else
        RsReleaseRecord(r, 0);
    return ok ? 1 : 0;
}

template <bool Front> int32_t CALLBACK OnDefaultNew(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    return TablesInNewFileBatch(block, [](PDEFAULTNEWINFO info) {
        return CreateCover<Front>(info->file, info->sections, &info->sequence, nullptr);
    });
}

template <bool Front> bool Register(HWND window, const STATICEVENTDATA *context) {
    return PumpAddEventEvent(window, BE_DEFAULTNEW, PUMP_POS_END, nullptr,
                             Front ? FrontCover_OnDefaultNew : BackCover_OnDefaultNew, nullptr) &&
           PumpAddEventEvent(window, BE_ADDSECTION, PUMP_POS_END, context, OnAddSection<Front>, nullptr) &&
           PumpAddEventEvent(window, BE_ADDSECTION, PUMP_POS_END, context, Book_OnAddSection, nullptr);
}

} // namespace

int32_t FrontCover_CreateTable(MEMFILE *file, MEMTABLE *sections, int32_t *counter, MEMREC **record) {
    return CreateCover<true>(file, sections, counter, record);
}
int32_t BackCover_CreateTable(MEMFILE *file, MEMTABLE *sections, int32_t *counter) {
    return CreateCover<false>(file, sections, counter, nullptr);
}
int32_t CALLBACK FrontCover_OnDefaultNew(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    return OnDefaultNew<true>(block, data);
}
int32_t CALLBACK BackCover_OnDefaultNew(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    return OnDefaultNew<false>(block, data);
}

int32_t FrontCoverStart(HWND window) { return PagesStartType(window, Fill<true>, Register<true>); }
int32_t BackCoverStart(HWND window) { return PagesStartType(window, Fill<false>, Register<false>); }
