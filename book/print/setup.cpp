// The printer set-up dialog over the book's printer selection: the
// system's print set-up dialog started from the selection's device mode
// and names, its help answered by the book window for as long as it runs.
#include "alm32b/globals.h"
#include "book/print/print_private.h"
#include "platform/kernel/memory.h"
#include "platform/user/commdlg.h"

namespace {

constexpr UINT kSetupTemplate = 1549;
constexpr DWORD kSetupFlags = PD_PRINTSETUP | PD_SHOWHELP | PD_ENABLEPRINTTEMPLATE;

// The help query while the dialog runs: context word 4 the help file's
// string, word 5 the dialog's help context.
int32_t CALLBACK SetupHelp(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *request = reinterpret_cast<BookHelpRequest *>(block->lParam);
    if (block->result || !request)
        return PUMP_CONTINUE;
    request->module = g.hResources;
    request->number = static_cast<uint32_t>(data->word4);
    request->flag = 0;
    block->result = static_cast<LRESULT>(data->word5);
    return PUMP_CONTINUE;
}

} // namespace

void PrintFreeSelection(PPRINTERDATA printer) {
    for (HGLOBAL *handle : {&printer->hDevNames, &printer->hDevMode}) {
        if (*handle && GlobalFree(*handle))
            PlReportError(kErrFree);
        *handle = HGLOBAL();
    }
}

int32_t PrinterSetup(HWND owner, PPRINTERDATA printer) {
    if (!printer)
        return PlReportError(kErrFailed);
    PRINTDLGA pd{};
    pd.lStructSize = PRINTDLG_SIZE_32;
    pd.hwndOwner = owner;
    pd.hDevMode = printer->hDevMode;
    pd.hDevNames = printer->hDevNames;
    pd.Flags = kSetupFlags;
    pd.hInstance = g.hResources;
    pd.lpPrintTemplateName = MAKEINTRESOURCEA(kSetupTemplate);
    HWND book = BookGetBookWindow(owner);
    STATICEVENTDATA help{};
    help.word4 = kHelpFileString;
    help.word5 = kHelpPrinterSetup;
    PPUMPHANDLER registration =
        book ? PumpAddEventEvent(book, g.helpMessage, PUMP_POS_FRONT, &help, SetupHelp, nullptr) : nullptr;
    if (!registration)
        return 0;
    int32_t result = 0;
    for (;;) {
        if (PrintDlgA(&pd)) {
            if (pd.hDevNames)
                printer->hDevNames = pd.hDevNames;
            if (pd.hDevMode)
                printer->hDevMode = pd.hDevMode;
            result = 1;
            break;
        }
        DWORD error = CommDlgExtendedError();
        // A printer that is gone is forgotten, and the dialog starts again
        // from the default printer (once: the default one may be gone too).
        if (error == PDERR_PRINTERNOTFOUND && (printer->hDevNames || printer->hDevMode)) {
            PrintFreeSelection(printer);
            pd.hDevNames = pd.hDevMode = HGLOBAL();
            continue;
        }
        if (error)
            PlReportError(kErrSetupDialog, static_cast<uint32_t>(error));
        break;
    }
    PumpRemoveEventEvent(book, g.helpMessage, registration);
    return result;
}
