// The print engine on the book window: its start from the book window's
// deferred initialisation, the handlers it keeps for the window's life
// (printer set-up, the file-open hook, the static frames' element lists and
// text question) and the printer selection they share.
//
// The printer selection (PRINTERDATA, no printer chosen: the system's
// default) lives in the handler context of every registration, so that all
// print dialogs see the printer chosen with the set-up command; it is freed
// when the set-up command's registration is purged.
#include <array>

#include "alm32b/events.h"
#include "book/print/print_private.h"
#include "platform/user/messages.h"

namespace {

struct EventRow {
    uint32_t event;
    PUMPEVENTPROC handler;
};

// The window's own rows after the set-up command (1015).
const EventRow kEngineRows[] = {
    {BE_PRINTOPTIONS, ShowPOptionsDialogBox},       {BE_FILEOPENED, PE_OnFileOpened},
    {BE_PRINTERSETUP, PE_OnMenuPrinterSetup},       {BE_PRINTLOADELEMENTS, PE_OnLoadElementList},
    {BE_PRINTFLUSHELEMENTS, PE_OnFlushElementList}, {BE_PRINTTEXTENABLE, PE_OnTextEnable},
};

// The commands of an open book, until it closes (5338): the print (1018),
// quick print (1022) and layout (2012) dialogs.
constexpr std::array<EventRow, 3> kOpenBookCommands{{
    {BOOK_CMD_FILEPRINT, ShowPrintDialogBox},
    {BOOK_CMD_QUICKPRINT, ShowQuickPrintDialogBox},
    {BOOK_CMD_LAYOUT, ShowLayoutDialogBox},
}};

PPRINTERDATA Selection(PSTATICEVENTDATA data) { return data ? reinterpret_cast<PPRINTERDATA>(data->word3) : nullptr; }

PELEMENTLIST ElementList(PEVENTPARMBLOCK block) { return reinterpret_cast<PELEMENTLIST>(block->lParam); }

// The element-list events of the static frames: 6 calendars, 7 note lines.
int32_t ElementListEvent(PEVENTPARMBLOCK block, int32_t (*calendar)(PELEMENTLIST), int32_t (*noteLines)(PELEMENTLIST)) {
    PELEMENTLIST list = ElementList(block);
    if (!list || list->nStaticKind == 0)
        return PUMP_CONTINUE;
    if (list->dwObjectId == STATIC_CALENDAR)
        return calendar(list) ? PUMP_HANDLED : PUMP_FAILED;
    if (list->dwObjectId == STATIC_NOTELINES)
        return noteLines(list) ? PUMP_HANDLED : PUMP_FAILED;
    return PUMP_HANDLED;
}

} // namespace

int32_t PrintEngineStart(HWND window) {
    if (!PumpPrepareForStateChange(window))
        return 0;
    auto *printer = static_cast<PPRINTERDATA>(PrintAlloc(sizeof(PRINTERDATA)));
    if (!printer) {
        PumpFinishedStateChange(window, FALSE);
        return 0;
    }
    STATICEVENTDATA context{};
    context.word3 = reinterpret_cast<uintptr_t>(printer);
    // From the set-up command's registration on, its purge frees the block.
    bool purgeOwns = PumpAddCommandEvent(window, BOOK_CMD_PRINTERSETUP, PUMP_POS_END, &context, PE_OnMenuPrinterSetup,
                                         PE_OnPurge) != nullptr;
    bool ok = purgeOwns;
    for (const EventRow &r : kEngineRows)
        ok = ok && PumpAddEventEvent(window, r.event, PUMP_POS_END, &context, r.handler, nullptr);
    // The entries of printed pages.
    ok = ok &&
         PumpAddObjectClassEvent(window, BOOK_CLASS_PRINTCONTAINER, PUMP_POS_END, PE_OBJECTCREATED,
                                 Book_OnPrintContainerCreate) &&
         PumpAddObjectClassEvent(window, BOOK_CLASS_PRINTCONTAINER, PUMP_POS_END, PE_OBJECTPURGE,
                                 Book_OnPrintContainerDestroy);
    PumpFinishedStateChange(window, ok);
    if (!ok && !purgeOwns)
        PrintFree(printer);
    return ok ? 1 : 0;
}

int32_t CALLBACK PE_OnFileOpened(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    if (!PumpPrepareForStateChange(window))
        return PUMP_FAILED;
    bool ok = true;
    for (const EventRow &r : kOpenBookCommands)
        ok = ok &&
             PumpAddEventTransientCommandEvent(window, r.event, PUMP_POS_END, data, r.handler, nullptr, BE_FILECLOSED);
    PumpFinishedStateChange(window, ok);
    return ok ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t CALLBACK PE_OnMenuPrinterSetup(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    PPRINTERDATA printer = Selection(data);
    if (block->event != BE_PRINTERSETUP)
        return PrinterSetup(block->hwnd, printer) ? PUMP_CONTINUE : PUMP_FAILED;
    HWND page = HWND::FromValue(static_cast<uint32_t>(block->wParam));
    if (!PrinterSetup(page, printer))
        return PUMP_FAILED;
    if (auto *copy = reinterpret_cast<PPRINTERDATA>(block->lParam))
        *copy = *printer;
    return PUMP_CONTINUE;
}

BOOL CALLBACK PE_OnPurge(HWND, PSTATICEVENTDATA data) {
    PPRINTERDATA printer = Selection(data);
    if (!printer)
        return TRUE;
    PrintFreeSelection(printer);
    PrintFree(printer);
    data->word3 = 0;
    return TRUE;
}

int32_t CALLBACK PE_OnLoadElementList(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    return ElementListEvent(block, PE_LoadMonthCalendarElementList, PE_LoadVelumElementList);
}

int32_t CALLBACK PE_OnFlushElementList(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    return ElementListEvent(block, PE_FlushMonthCalendarElementList, PE_FlushVelumElementList);
}

int32_t CALLBACK PE_OnTextEnable(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *question = reinterpret_cast<PTEXTENABLE>(block->lParam);
    if (!question || question->nStaticKind == 0)
        return PUMP_CONTINUE;
    // The note-line frame's title is the one element that takes text.
    if (question->nFrameType == static_cast<int32_t>(STATIC_NOTELINES) && question->nElement == ELEMENT_NOTE_TITLE)
        question->bAnswer = 1;
    return PUMP_HANDLED;
}
