// Dividers as a section type: the descriptor, taking divider sections (two
// pages, the divider flag), their data (events 5454 and 5455), the menu
// registrations' end, and their picture pages (no header or footer). The
// menus are in dividermenu.cpp, the tabs in the page view.
#include <cstdlib>
#include <cstring>

#include "alm32b/covers.h"
#include "alm32b/foundation.h"
#include "alm32b/globals.h"
#include "alm32b/pageview.h"
#include "alm32b/tables.h"
#include "book/pages/pages_private.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr int32_t kPages = 2;
constexpr uint32_t kHeuristicsNoMenus = 4;
constexpr uint32_t kContextAdd = 2, kContextOpen = 7; // the error context's kinds

bool IsDivider(PSECTIONINST s) { return s && s->dwSectionType == DBID_DIVIDER; }

bool Content(HWND window, PSECTIONINST s, bool right) {
    return Cover_AddObjects(window, s, right ? 1 : 0, 0, COVER_SHOWS_NOTHING);
}
int32_t CALLBACK OnOpenLeftPage(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    return PagesOpenPicturePage(block, data, false, Content);
}
int32_t CALLBACK OnOpenRightPage(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    return PagesOpenPicturePage(block, data, true, Content);
}
int32_t CALLBACK OnHeaderFooter(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    return PagesHeaderFooter(block, data, false);
}

int32_t CALLBACK OnOpenSection(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    PSECTIONINST s = reinterpret_cast<PSECTIONINST>(data->word5);
    if (static_cast<uintptr_t>(block->lParam) != data->word5)
        return PUMP_CONTINUE;
    PagesErrorContext(s, kContextOpen);
    return PagesOpenSection(block, data, {OnOpenLeftPage, OnOpenRightPage, OnHeaderFooter});
}

int32_t CALLBACK OnAddSection(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *s = reinterpret_cast<PSECTIONINST>(block->lParam);
    if (!IsDivider(s))
        return PUMP_CONTINUE;
    HWND window = block->hwnd;
    PagesErrorContext(s, kContextAdd);
    if (!PumpPrepareForStateChange(window))
        return PUMP_FAILED;
    s->pageCount = kPages;
    s->fDivider = 1;
    // The heuristics word: flag 4 keeps the divider out of menus and pages.
    uint32_t heuristics = 0;
    const void *field = s->record ? RsGetField(s->record, BOOK_SECTION_FIELD_HEURISTICS) : nullptr;
    bool ok =
        field && RsGetFieldSize(s->record, BOOK_SECTION_FIELD_HEURISTICS) >= static_cast<int32_t>(sizeof heuristics);
    if (ok) {
        std::memcpy(&heuristics, field, sizeof heuristics);
        if (!(heuristics & kHeuristicsNoMenus)) {
            STATICEVENTDATA context{};
            context.word5 = reinterpret_cast<uintptr_t>(s);
            ok = PumpAddTransientEventEvent(window, BE_SECTIONSBUILT, PUMP_POS_END, &context, Divider_OnConstructMenus,
                                            nullptr, BE_REMOVESECTIONS) &&
                 PumpAddTransientEventEvent(window, BE_OPENSECTION, PUMP_POS_END, &context, OnOpenSection, nullptr,
                                            BE_REMOVESECTIONS);
        }
    }
    PumpFinishedStateChange(window, ok);
    return ok ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t CALLBACK OnAllocateSectionData(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *s = reinterpret_cast<PSECTIONINST>(block->lParam);
    if (!IsDivider(s))
        return PUMP_CONTINUE;
    s->typeData = std::calloc(1, sizeof(DIVIDERDATA));
    if (!s->typeData)
        return PlReportError(PL_ERROR_NO_MEMORY, static_cast<uint32_t>(sizeof(DIVIDERDATA)));
    return PUMP_HANDLED;
}

int32_t CALLBACK OnFreeSectionData(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *s = reinterpret_cast<PSECTIONINST>(block->lParam);
    if (!IsDivider(s))
        return PUMP_CONTINUE;
    if (!s->typeData)
        PlReportError(PL_ERROR_FREE, "divider data");
    // The tabs name the divider: they go before its data.
    Tab_RemoveTabs(block->hwnd, s);
    std::free(s->typeData);
    s->typeData = nullptr;
    return PUMP_HANDLED;
}

bool Fill(HWND, PSECTIONTYPE type) {
    type->dwSectionType = DBID_DIVIDER;
    return true;
}

bool Register(HWND window, const STATICEVENTDATA *context) {
    // Raising 5334 (sections removed) or 5385 (menus built) first raises 5386,
    // which ends the dividers' menu registrations.
    STATICEVENTDATA translate = *context;
    translate.word3 = BE_ENDDIVIDERMENUS;
    return PumpAddEventEvent(window, BE_ADDSECTION, PUMP_POS_END, context, OnAddSection, nullptr) &&
           PumpAddEventEvent(window, BE_ADDSECTION, PUMP_POS_END, context, Book_OnAddSection, nullptr) &&
           PumpAddEventEvent(window, BE_SECTIONCREATED, PUMP_POS_END, context, OnAllocateSectionData, nullptr) &&
           PumpAddEventEvent(window, BE_SECTIONFREED, PUMP_POS_END, context, OnFreeSectionData, nullptr) &&
           PumpAddEventEvent(window, BE_REMOVESECTIONS, PUMP_POS_FRONT, &translate, PumpFMTranslateEvent, nullptr) &&
           PumpAddEventEvent(window, BE_SECTIONSBUILT, PUMP_POS_FRONT, &translate, PumpFMTranslateEvent, nullptr);
}

} // namespace

int32_t DividerStart(HWND window) { return PagesStartType(window, Fill, Register); }
