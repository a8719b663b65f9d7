// The front and back covers as section types: their descriptors, their
// records in a new book, taking their sections (kept in the book instance's
// cover words) and letting them go when the sections are removed, and their
// pages: the pictures, the front cover's personal details and the back
// cover's closing text.
#include "alm32b/covers.h"
#include "alm32b/globals.h"
#include "alm32b/pageview.h"
#include "alm32b/tables.h"
#include "book/pages/pages_private.h"
#include "book/tables/tables_private.h"

namespace {

constexpr uint32_t kFrontIcon = 118, kBackIcon = 119;
constexpr int32_t kPages = 2;
constexpr uint32_t kFlagsDetails = 0x2000000;

template <bool Front> int32_t CALLBACK OnRemoveSection(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (PBOOKINST inst = BookGetInstance(block->hwnd))
        (Front ? inst->frontCover : inst->backCover) = nullptr;
    return PUMP_CONTINUE;
}

// The content of a cover page: the picture container, on the front
// cover's right page with the default picture and the personal-details box,
// on the back cover's left page with the closing text.
bool AddDetailsBox(HWND window, PSECTIONINST s) {
    if (PagesPictureFlags(s->record, COVER_FIELD_RIGHTFLAGS) & COVER_NODETAILS)
        return true;
    POBJECTTREE page = PumpGetObjectFromID(window, BOOK_OBJ_RIGHTPAGE);
    POBJECTTREE client = PumpGetObjectFromID(window, BOOK_OBJ_RIGHTCLIENT);
    if (!page || !client)
        return true;
    const RECT c = PumpObjectAttributes(client)->rect;
    OBJECTDATA box{};
    box.dwClass = BOOK_CLASS_DETAILS;
    box.id = BOOK_OBJ_DETAILS;
    box.flags = kFlagsDetails;
    box.record = reinterpret_cast<uintptr_t>(s->record);
    box.owner17 = reinterpret_cast<uintptr_t>(s);
    box.rect = RECT{c.left + 10, c.top + (c.bottom - c.top) / 2 + 20, c.right - 10, c.bottom - 30};
    return PumpAppendChildObject(window, page, &box, FrontCover_PersonalDetailsPaint, nullptr) != nullptr;
}

template <bool Front> bool Content(HWND window, PSECTIONINST s, bool right) {
    if (Front)
        return right ? Cover_AddObjects(window, s, 1, 1, COVER_SHOWS_DEFAULT) && AddDetailsBox(window, s)
                     : Cover_AddObjects(window, s, 0, 1, COVER_SHOWS_NOTHING);
    return Cover_AddObjects(window, s, right ? 1 : 0, 0, right ? COVER_SHOWS_NOTHING : COVER_SHOWS_CLOSINGTEXT);
}

template <bool Front> int32_t CALLBACK OnOpenLeftPage(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    return PagesOpenPicturePage(block, data, false, Content<Front>);
}
template <bool Front> int32_t CALLBACK OnOpenRightPage(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    return PagesOpenPicturePage(block, data, true, Content<Front>);
}
// No header or footer on a cover page; the front cover ends the chain.
template <bool Front> int32_t CALLBACK OnHeaderFooter(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    return PagesHeaderFooter(block, data, Front);
}

template <bool Front> int32_t CALLBACK OnOpenSection(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    return PagesOpenSection(block, data, {OnOpenLeftPage<Front>, OnOpenRightPage<Front>, OnHeaderFooter<Front>});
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
           PumpAddEventEvent(window, BE_ADDSECTION, PUMP_POS_END, context, Book_OnAddSection, nullptr) &&
           (!Front || (PumpAddObjectClassEvent(window, BOOK_CLASS_DETAILS, PUMP_POS_END, PE_OBJECTCREATED,
                                               FrontCover_OnPersonalDetailsCreate) &&
                       PumpAddObjectClassEvent(window, BOOK_CLASS_DETAILS, PUMP_POS_END, PE_OBJECTPURGE,
                                               FrontCover_OnPersonalDetailsPurge)));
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
