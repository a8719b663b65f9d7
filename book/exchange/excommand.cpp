// The import and export commands: the state of each book window's import
// and export, the commands registered while a book file is open, the work
// handlers that bracket an import or export with the section type's events,
// and the one message box of a held ODBC error.
#include <cstdio>
#include <cstring>

#include "alm32b/commands.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/shell.h"
#include "book/exchange/exchange_private.h"
#include "platform/kernel/memory.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "vyiso32/vyiso32.h"

using namespace exchange;

namespace {

constexpr UINT kStrImportCaption = 11400, kStrExportCaption = 11401;
constexpr UINT kStrNoColumns = 11402, kStrOdbcError = 11403, kStrEntriesKept = 11404;
constexpr UINT kStrTableProblem = 10108, kStrKind4 = 10106, kStrKind8 = 10107;
constexpr uint32_t kReportKind4 = 4, kReportKind8 = 8;
constexpr int32_t kErrorHeld = 2; // the report mode that holds an error
constexpr size_t kMessageSize = 1024;
constexpr uint16_t kRebuildFlags = 1;

// The record-store versions in the order the book line made them.
const uint32_t kVersions[] = {RS_VERSION_620, RS_VERSION_622, RS_VERSION_630, RS_VERSION_CURRENT};

void DropCurrentMapping(PIMPORTDIALOG state) { FreeMapping(&state->currentMapping); }

void FreeState(PIMPORTDIALOG state) {
    FreeMapping(&state->previousMapping);
    FreeMapping(&state->currentMapping);
    CloseFileTypeList(&state->fileTypes);
    if (ListUnlink(reinterpret_cast<Link **>(&M().dialogs), AsLink(state)))
        LocalRelease(state);
}

bool AddCommand(HWND window, uint32_t command, PSTATICEVENTDATA context, PUMPEVENTPROC handler) {
    return PumpAddEventTransientCommandEvent(window, command, PUMP_POS_END, context, handler, nullptr, BE_FILECLOSED) !=
           FALSE;
}

// Tells how many moved entries stayed in the book because a value of
// theirs did not fit its column.
void TellEntriesKept(HWND window, uint32_t kept) {
    std::string caption;
    if (!LoadText(kStrExportCaption, &caption))
        return;
    char count[16];
    std::snprintf(count, sizeof count, "%u", kept);
    PlMessageBox(window, g.hResources, caption.c_str(), kStrEntriesKept, MB_OK | MB_ICONINFORMATION, count);
}

// The section type's say before the work (event 5504 or 5498): it sets the
// flags of the section's import or export, or refuses.
bool SectionTypeTakesPart(HWND window, PIMPORTDIALOG state, uint32_t event, IMPORTEXPORTFLAGS *flags) {
    PlStepWait(0);
    flags->flags = 0;
    flags->section = state->section;
    if (!PumpRaiseObjectEvent(window, event, 0, reinterpret_cast<LPARAM>(flags), nullptr, nullptr))
        return false;
    PlStepWait(0);
    return true;
}

} // namespace

void exchange::ReopenMail(PIMPORTDIALOG state) {
    if (!state->mailStopped)
        return;
    state->mailStopped = 0;
    SendMailStart(state->window);
}

uint8_t ExchangeFormatVersion(uint32_t storeVersion) {
    for (size_t i = 0; i < sizeof kVersions / sizeof kVersions[0]; ++i)
        if (kVersions[i] == storeVersion)
            return static_cast<uint8_t>(i + 1);
    return 0;
}

PIMPORTDIALOG Book_GetImportDialog(HWND window) {
    if (!window)
        return nullptr;
    for (PIMPORTDIALOG state = M().dialogs; state; state = state->next)
        if (state->window == window)
            return state;
    return nullptr;
}

int32_t Book_EnableImportExportMenuItems(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block ? block->hwnd : HWND();
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !inst->hFile)
        return PlReportError(kExchangeErrFailed, "Book_EnableImportExportMenuItems");
    // A state left from a book that did not close cleanly goes first.
    if (PIMPORTDIALOG old = Book_GetImportDialog(window))
        FreeState(old);
    if (!PumpPrepareForStateChange(window))
        return 0;
    auto *state = static_cast<PIMPORTDIALOG>(LocalZero(sizeof(IMPORTDIALOG)));
    bool ok = state && ListInsertAfter(reinterpret_cast<Link **>(&M().dialogs), nullptr, AsLink(state));
    if (!ok && state) {
        LocalRelease(state);
        state = nullptr;
    }
    if (ok) {
        state->window = state->eventWindow = window;
        state->fileVersion = ExchangeFormatVersion(RsGetFileVersion(inst->hFile));
        STATICEVENTDATA context{};
        context.word3 = reinterpret_cast<uintptr_t>(inst);
        // Older files are exported but never imported into.
        ok = (state->fileVersion < EXCHANGE_VERSION_MAPPINGS ||
              (AddCommand(window, BOOK_CMD_FILEIMPORT, &context, Book_ShowImportDialog) &&
               AddCommand(window, BOOK_CMD_FILEIMPORT, &context, Book_OnFileImport))) &&
             AddCommand(window, BOOK_CMD_FILEEXPORT, &context, Book_ShowExportDialog) &&
             AddCommand(window, BOOK_CMD_FILEEXPORT, &context, Book_OnFileExport);
    }
    PumpFinishedStateChange(window, ok);
    if (!ok && state)
        FreeState(state);
    return ok ? 1 : 0;
}

int32_t Book_DisableImportExportMenuItems(HWND window) {
    if (PIMPORTDIALOG state = Book_GetImportDialog(window))
        FreeState(state);
    return 1;
}

int32_t CALLBACK Book_OnFileImport(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    PIMPORTDIALOG state = Book_GetImportDialog(window);
    if (!state)
        return PlReportError(kExchangeErrFailed, "import");
    PlBeginWait();
    PBOOKINST inst = BookGetInstance(window);
    if (!PumpRaiseObjectEvent(window, BE_FLUSHUNDO, 0, 0, nullptr, nullptr)) {
        PlEndWait();
        ReopenMail(state);
        return PUMP_FAILED;
    }
    const int32_t oldMode = PlSetReportMode(kErrOdbc, kErrorHeld);
    IMPORTEXPORTFLAGS flags{};
    int32_t result = PUMP_FAILED;
    if (SectionTypeTakesPart(window, state, BE_IMPORTBEGIN, &flags)) {
        if (ODBC_Import(window, &flags, inst, state)) {
            DropCurrentMapping(state);
            PSECTIONINST s = state->section;
            // A linked-text section shows the entries of the section its
            // first word names: both are rebuilt.
            bool queued = Book_AddSectionToDeferredRebuildListEx(window, s, kRebuildFlags) &&
                          (s->dwSectionType != DBID_LINKEDTEXT || !s->previous ||
                           Book_AddSectionToDeferredRebuildListEx(window, s->previous, kRebuildFlags));
            result = queued ? PUMP_CONTINUE : PUMP_FAILED;
        } else if (PlGetPendingError() == kErrOdbc) {
            ImportExportHandleError(window, kStrImportCaption);
        }
        PumpRaiseObjectEvent(window, BE_IMPORTEND, 0, reinterpret_cast<LPARAM>(state->section), nullptr, nullptr);
    }
    PlSetReportMode(kErrOdbc, oldMode);
    PlEndWait();
    ReopenMail(state);
    return result;
}

int32_t CALLBACK Book_OnFileExport(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    PIMPORTDIALOG state = Book_GetImportDialog(window);
    if (!state)
        return PlReportError(kExchangeErrFailed, "export");
    PlBeginWait();
    PBOOKINST inst = BookGetInstance(window);
    const int32_t oldMode = PlSetReportMode(kErrOdbc, kErrorHeld);
    IMPORTEXPORTFLAGS flags{};
    int32_t result = PUMP_FAILED;
    if (SectionTypeTakesPart(window, state, BE_EXPORTBEGIN, &flags)) {
        state->entriesKept = 0;
        if (ODBC_Export(window, &flags, inst, state)) {
            DropCurrentMapping(state);
            result = PUMP_CONTINUE;
            if (state->entriesKept)
                TellEntriesKept(window, state->entriesKept);
        } else if (PlGetPendingError() == kErrOdbc) {
            ImportExportHandleError(window, kStrExportCaption);
            DropCurrentMapping(state);
            result = PUMP_CONTINUE;
        }
        PumpRaiseObjectEvent(window, BE_EXPORTEND, 0, reinterpret_cast<LPARAM>(state->section), nullptr, nullptr);
    }
    PlSetReportMode(kErrOdbc, oldMode);
    PlEndWait();
    ReopenMail(state);
    return result;
}

int32_t ODBC_Import(HWND window, PIMPORTEXPORTFLAGS flags, PBOOKINST, PIMPORTDIALOG dialog) {
    int32_t result = 0;
    if (!dialog->characterSet || CreateConverters(dialog))
        result = ImportIntoSection(window, flags, dialog);
    ReleaseConverters(dialog);
    return result;
}

int32_t ODBC_Export(HWND window, PIMPORTEXPORTFLAGS flags, PBOOKINST, PIMPORTDIALOG dialog) {
    if (!CreateDataSource(dialog))
        return 0;
    flags->section = dialog->section;
    int32_t result = ExportSection(window, flags, dialog);
    DeleteDataSource(dialog);
    return result;
}

int32_t ImportExportHandleError(HWND window, UINT caption) {
    std::string title;
    if (!LoadText(caption, &title))
        return 0;
    PLERRORRECORD record{};
    const bool pending = PlGetErrorRecord(&record) != FALSE;
    const HeldReport held = M().report;
    PlClearError();
    M().report = HeldReport{};
    if (!pending || record.code != kErrOdbc || !held.held)
        return 0;
    UINT id = 0, style = MB_OK;
    switch (held.kind) {
    case kReportOdbc:
        id = kStrOdbcError;
        break;
    case kReportTable:
        id = held.subCode == kSubNoColumns ? kStrNoColumns : kStrTableProblem;
        break;
    case kReportKind4:
        id = kStrKind4;
        break;
    case kReportKind8:
        id = kStrKind8;
        style = MB_OK | MB_ICONINFORMATION;
        break;
    default:
        return 0;
    }
    std::string format;
    if (!LoadText(id, &format))
        return 0;
    char text[kMessageSize] = "";
    if (held.kind == kReportOdbc)
        PlFormatText(text, sizeof text, format.c_str(), held.native, held.state, held.text);
    else
        PlFormatText(text, sizeof text, format.c_str(), held.text);
    MessageBoxA(window, text, title.c_str(), style);
    return 0;
}
