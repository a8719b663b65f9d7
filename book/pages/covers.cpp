// The front and back covers as section types: their descriptors, taking
// their sections (kept in the book instance's cover words) and letting them
// go when the sections are removed. Pages, pictures and the records of a new
// book come with the page view.
#include "alm32b/globals.h"
#include "book/pages/pages_private.h"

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

template <bool Front> bool Register(HWND window, const STATICEVENTDATA *context) {
    // The records of a new book (5331) come with the page view.
    return PumpAddEventEvent(window, BE_ADDSECTION, PUMP_POS_END, context, OnAddSection<Front>, nullptr) &&
           PumpAddEventEvent(window, BE_ADDSECTION, PUMP_POS_END, context, Book_OnAddSection, nullptr);
}

} // namespace

int32_t FrontCoverStart(HWND window) { return PagesStartType(window, Fill<true>, Register<true>); }
int32_t BackCoverStart(HWND window) { return PagesStartType(window, Fill<false>, Register<false>); }
