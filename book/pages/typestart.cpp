// The start of a built-in section type: the descriptor and the registrations
// every built-in type makes around its own.
#include <cstdlib>

#include "alm32b/globals.h"
#include "book/pages/pages_private.h"
#include "book/pageview/pageview_private.h"
#include "vyiso32/vyiso32.h"

namespace {}

void PagesErrorContext(PSECTIONINST s, uint32_t kind) {
    char name[256];
    if (!pageview::ReadSectionName(s, name, sizeof name))
        name[0] = '\0';
    PLERRORCONTEXT context{0, kind, name};
    PlSetErrorContext(&context);
}

int32_t CALLBACK PagesGoOn(PEVENTPARMBLOCK, PSTATICEVENTDATA) { return PUMP_CONTINUE; }

PagesHooks &PagesHookTable() {
    static PagesHooks hooks;
    return hooks;
}

int32_t PagesStartType(HWND window, PAGESFILLPROC fill, PAGESREGISTERPROC registerHandlers) {
    auto *type = static_cast<PSECTIONTYPE>(std::calloc(1, sizeof(SECTIONTYPE)));
    if (!type)
        return PlReportError(PL_ERROR_NO_MEMORY, static_cast<uint32_t>(sizeof(SECTIONTYPE)));
    if (!PumpPrepareForStateChange(window)) {
        std::free(type);
        return 0;
    }
    type->magic = BOOK_SECTION_TYPE_MAGIC;
    type->hResources = g.hResources;
    STATICEVENTDATA context{};
    context.word5 = reinterpret_cast<uintptr_t>(type);
    bool ok = fill(window, type) && registerHandlers(window, &context) &&
              PumpAddEventEvent(window, BE_PURGEDLL, PUMP_POS_FRONT, &context, Book_OnPurgeDLL, nullptr) &&
              BookAppendSectionType(window, type);
    PumpFinishedStateChange(window, ok);
    if (!ok) {
        // Appending is the last step: a failed start never joined the list.
        std::free(type);
        return 0;
    }
    return 1;
}
