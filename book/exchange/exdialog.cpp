// The file dialogs of import and export: the platform's open-file dialog in
// the explorer style with the book's part below it (template 100: the
// section, the mapping name and the Mapping and Options buttons), and the
// export options dialog "EXPOPTS". A dialog fills the window's state with
// everything the work handler needs: file, type, table name, section,
// mapping and options.
//
// The platform's controls of the file dialog take the standard ids: the
// file name edt1, the type list cmb1, the current directory stc1.
#include <cstring>
#include <string>
#include <vector>

#include "alm32b/commands.h"
#include "alm32b/events.h"
#include "alm32b/sectlist.h"
#include "alm32b/shell.h"
#include "alm32b/tables.h"
#include "book/exchange/exchange_private.h"
#include "platform/base/lstr.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

using namespace exchange;

namespace {

constexpr UINT kStrImportTitle = 1240, kStrExportTitle = 1241;
constexpr UINT kStrExportSection = 1303, kStrImportSection = 1304;
constexpr UINT kStrOverwrite = 29903;
constexpr UINT kStrBreakFirst = 1308; // 1308 to 1312: the replacements 1 to 5
constexpr int32_t kBreakChoices = 5;
constexpr UINT kTemplate = 100;
constexpr char kOptionsTemplate[] = "EXPOPTS";
constexpr int kItemMapping = 103, kItemSectionLabel = 1537, kItemSections = 1539;
constexpr int kItemMappingButton = 1541, kItemOptions = 1542, kItemHelp = 99;
constexpr int kOptReplace = 101, kOptRemove = 102, kOptBreaks = 103, kOptFirstLine = 104;
constexpr DWORD kImportFlags =
    OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_HIDEREADONLY;
constexpr DWORD kExportFlags =
    OFN_EXPLORER | OFN_NOREADONLYRETURN | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_HIDEREADONLY;
constexpr UINT kHelpImport = 850, kHelpExport = 840;
constexpr uintptr_t kHelpFile = 21; // the help file's string id
constexpr uintptr_t kNoHelpTopic = static_cast<uintptr_t>(-1);
constexpr UINT kOverwriteStyle = MB_YESNO | MB_ICONEXCLAMATION;
constexpr uint32_t kErrNoSection = PL_ERROR_PLATFORM;

// What the help query (WM_ALM_HELP) is answered in.
struct HelpAnswer {
    HINSTANCE module;
    uint32_t helpFile;
};

// The book's part of each running file dialog.
struct Running {
    HWND dialog;
    PIMPORTDIALOG state;
};
std::vector<Running> &RunningDialogs() {
    static std::vector<Running> running;
    return running;
}
PIMPORTDIALOG StateOf(HWND dialog) {
    for (const Running &r : RunningDialogs())
        if (r.dialog == dialog)
            return r.state;
    return nullptr;
}
void Forget(HWND dialog) {
    auto &running = RunningDialogs();
    for (auto it = running.begin(); it != running.end(); ++it)
        if (it->dialog == dialog) {
            running.erase(it);
            return;
        }
}

// The help query on the book window while a file dialog runs.
int32_t CALLBACK HelpHandler(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    if (block->result || !block->lParam)
        return PUMP_CONTINUE;
    auto *answer = reinterpret_cast<HelpAnswer *>(block->lParam);
    answer->module = g.hResources;
    answer->helpFile = static_cast<uint32_t>(data->word4);
    block->result = static_cast<LRESULT>(static_cast<int32_t>(data->word5));
    return PUMP_CONTINUE;
}

// What both dialogs set before they run.
void Prepare(PIMPORTDIALOG state, int32_t direction, EXCHANGECOMMANDPROC proc) {
    state->path[0] = state->tableName[0] = '\0';
    state->direction = direction;
    state->commandProc = proc;
    state->replaceTarget = 0;
    if (state->currentMapping && state->currentMapping->direction != direction)
        FreeMapping(&state->currentMapping);
}

UINT_PTR Import_OnCommand(HWND dialog, int id);
UINT_PTR Export_OnCommand(HWND dialog, int id);

void PrepareImport(PIMPORTDIALOG state) {
    state->firstImportOption = 0;
    state->firstLineNamesImport = 1;
    state->characterSetIndex = 0;
    state->characterSet = 0;
    state->exportOptions.removeAfterExport = 0;
    state->exportOptions.replaceLineBreaks = 0;
    Prepare(state, EXCHANGE_DIRECTION_IMPORT, Import_OnCommand);
}

void PrepareExport(PIMPORTDIALOG state) {
    state->firstImportOption = state->firstLineNamesImport = 0;
    state->characterSetIndex = 0;
    state->characterSet = 0;
    std::memset(state->converters, 0, sizeof state->converters);
    state->exportOptions = EXPORTOPTIONS{};
    state->exportOptions.firstLineNames = 1;
    Prepare(state, EXCHANGE_DIRECTION_EXPORT, Export_OnCommand);
}

// "name\0pattern\0...\0" and the 1-based position of the last default type.
std::string Filter(PFILETYPE types, DWORD *index) {
    std::string filter;
    DWORD position = 0;
    *index = 0;
    for (PFILETYPE t = types; t; t = t->next) {
        ++position;
        filter += std::string(t->name) + '\0' + t->pattern + '\0';
        if (t->isDefault)
            *index = position;
    }
    return filter + '\0';
}

std::string Upper(const char *text) {
    std::string s = text;
    if (!s.empty())
        CharUpperBuffA(s.data(), static_cast<DWORD>(s.size()));
    return s;
}

// The chosen import file's type: the chosen one when its pattern holds the
// file's extension, else the first type whose pattern does.
void TypeByExtension(PIMPORTDIALOG state, const OPENFILENAMEA &request) {
    const char *extension =
        request.nFileExtension < std::strlen(state->path) ? state->path + request.nFileExtension : "";
    const std::string wanted = Upper(extension);
    auto holds = [&wanted](PFILETYPE t) { return Upper(t->pattern).find(wanted) != std::string::npos; };
    if (state->fileType && holds(state->fileType))
        return;
    for (PFILETYPE t = state->fileTypes; t; t = t->next)
        if (holds(t)) {
            state->fileType = t;
            return;
        }
}

// Writes the state's mapping record id into the section's record (field 19
// for import, 20 for export) in files that keep it.
bool RememberMapping(HWND window, PIMPORTDIALOG state) {
    PBOOKINST inst = BookGetInstance(window);
    MEMTABLE *sections = inst ? inst->hSectionsTable : nullptr;
    const uint32_t field =
        state->direction == EXCHANGE_DIRECTION_IMPORT ? BOOK_SECTION_FIELD_IMPORTID : BOOK_SECTION_FIELD_EXPORTID;
    if (!sections || !state->section || !state->section->record || state->fileVersion < EXCHANGE_VERSION_MAPPINGS ||
        RsGetFieldType(sections, field) < 0)
        return true;
    if (!RsBeginTableUpdate(sections, 1))
        return false;
    MEMREC *record = state->section->record;
    if (RsLockRecord(record) != 1) {
        RsEndTableUpdate(sections, TRUE);
        return true;
    }
    bool ok = RsSetField(record, field, state->mappingRecordId, sizeof state->mappingRecordId) && RsWriteRecord(record);
    if (!ok)
        RsUnlockRecord(record);
    return RsEndTableUpdate(sections, ok) && ok;
}

// Replaces the extension of the name at the end of text (size bytes) by
// extension; false when it does not fit.
bool SetExtension(char *text, size_t size, const char *extension) {
    char *name = text;
    for (char *c = text; *c; ++c)
        if (*c == '/' || *c == '\\')
            name = c + 1;
    if (char *dot = std::strrchr(name, '.'))
        *dot = '\0';
    if (std::strlen(text) + 1 + std::strlen(extension) + 1 > size)
        return PlReportError(PL_ERROR_TOO_LONG, static_cast<uint32_t>(size)) != 0;
    std::strcat(text, ".");
    std::strcat(text, extension);
    return true;
}

void StripExtension(char *name) {
    if (char *dot = std::strrchr(name, '.'))
        *dot = '\0';
}

// After an export dialog was confirmed: the file's extension by its type
// and the question whether an existing file may be replaced. Nothing is
// deleted here: the file is replaced only once the new one is complete.
int32_t ConfirmExport(HWND window, PIMPORTDIALOG state) {
    const bool dbase = state->fileType->kind == EXCHANGE_KIND_DBASE || state->fileType->kind == EXCHANGE_KIND_FOXPRO;
    const char *extension = dbase ? "dbf" : "txt";
    if ((dbase && !SetExtension(state->tableName, sizeof state->tableName, extension)) ||
        !SetExtension(state->path, sizeof state->path, extension))
        return PUMP_FAILED;
    if (FileExists(state->path)) {
        int32_t answer = PlMessageBox(window, g.hResources, g.pszAppName, kStrOverwrite, kOverwriteStyle, state->path);
        if (answer == 0)
            return PUMP_FAILED;
        if (answer != IDYES)
            return PUMP_HANDLED;
        state->replaceTarget = 1;
        UpdateWindow(window);
    }
    if (!RememberMapping(window, state))
        return PUMP_FAILED;
    if (EXCHANGE_IS_TEXT_KIND(state->fileType->kind))
        StripExtension(state->tableName);
    return PumpRaiseObjectEvent(window, BE_CANCELMODE, BE_CANCELMODE_ALL, 0, nullptr, nullptr);
}

int32_t RunFileDialog(HWND window, PSTATICEVENTDATA context, PIMPORTDIALOG state, bool import) {
    std::string title;
    char folder[RS_PATH_SIZE] = "";
    if (!LoadText(import ? kStrImportTitle : kStrExportTitle, &title))
        return PUMP_FAILED;
    CloseFileTypeList(&state->fileTypes);
    state->fileType = nullptr;
    state->fileTypes = LoadFileTypeList(kAllocContext, import);
    if (!state->fileTypes || !UserSetup_GetAlmFilesPath(window, folder))
        return PUMP_FAILED;
    DWORD filterIndex = 0;
    const std::string filter = Filter(state->fileTypes, &filterIndex);
    OPENFILENAMEA request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = window;
    request.hInstance = g.hResources;
    request.lpstrFilter = filter.c_str();
    request.nFilterIndex = filterIndex;
    request.lpstrFile = state->path;
    request.nMaxFile = sizeof state->path;
    request.lpstrFileTitle = state->tableName;
    request.nMaxFileTitle = sizeof state->tableName;
    request.lpstrInitialDir = folder;
    request.lpstrTitle = title.c_str();
    request.Flags = import ? kImportFlags : kExportFlags;
    request.lCustData = reinterpret_cast<LPARAM>(context);
    request.lpfnHook = CommonImpExpHookProc;
    request.lpTemplateName = MAKEINTRESOURCEA(kTemplate);
    STATICEVENTDATA help{};
    help.word4 = kHelpFile;
    help.word5 = kNoHelpTopic;
    PPUMPHANDLER helpHandler = PumpAddEventEvent(window, g.helpMessage, PUMP_POS_FRONT, &help, HelpHandler, nullptr);
    if (!helpHandler)
        return PUMP_FAILED;
    state->fileRequest = &request;
    const BOOL chosen = GetOpenFileNameA(&request);
    state->fileRequest = nullptr;
    UpdateWindow(window);
    int32_t result;
    if (chosen) {
        if (import) {
            TypeByExtension(state, request);
            result = RememberMapping(window, state) ? PUMP_CONTINUE : PUMP_FAILED;
        } else {
            result = ConfirmExport(window, state);
        }
    } else if (DWORD code = CommDlgExtendedError()) {
        result = PlReportError(kErrDialog, static_cast<uint32_t>(code));
    } else {
        result = PUMP_HANDLED;
    }
    FreeMapping(&state->previousMapping);
    PumpRemoveEventEvent(window, g.helpMessage, helpHandler);
    // No work handler follows (a refused overwrite, a dialog kept open by the
    // command procedure and then cancelled): the mail goes on at once.
    if (result != PUMP_CONTINUE)
        ReopenMail(state);
    if (result == PUMP_FAILED) {
        CloseFileTypeList(&state->fileTypes);
        state->fileType = nullptr;
    }
    return result;
}

// ---- The book's part of the dialog ---------------------------------------------------

// The section chosen in the section box: a divider stands for the section
// it divides. Error 1 without a selection, 5 without a section behind it.
bool ReadSection(HWND dialog, PIMPORTDIALOG state) {
    LRESULT item = SendDlgItemMessageA(dialog, kItemSections, CB_GETCURSEL, 0, 0);
    if (item < 0)
        return PlReportError(PL_ERROR_INTERNAL) != 0;
    auto s = reinterpret_cast<PSECTIONINST>(
        SendDlgItemMessageA(dialog, kItemSections, CB_GETITEMDATA, static_cast<WPARAM>(item), 0));
    if (s && s->check == BOOK_SECTION_CHECK && s->fDivider)
        s = s->typeData ? static_cast<PDIVIDERDATA>(s->typeData)->divided : nullptr;
    if (!s || s->check != BOOK_SECTION_CHECK)
        return PlReportError(kErrNoSection) != 0;
    state->section = s;
    return true;
}

// The file type whose name the type list shows.
bool ReadFileType(HWND dialog, PIMPORTDIALOG state) {
    HWND types = GetDlgItem(GetParent(dialog), cmb1);
    LRESULT item = SendMessageA(types, CB_GETCURSEL, 0, 0);
    char name[EXCHANGE_NAME_SIZE] = "";
    if (item < 0 ||
        SendMessageA(types, CB_GETLBTEXTLEN, static_cast<WPARAM>(item), 0) >= static_cast<LRESULT>(sizeof name) ||
        SendMessageA(types, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(name)) < 0)
        return PlReportError(PL_ERROR_INTERNAL) != 0;
    for (PFILETYPE t = state->fileTypes; t; t = t->next)
        if (std::strcmp(t->name, name) == 0) {
            state->fileType = t;
            return true;
        }
    return PlReportError(PL_ERROR_INTERNAL) != 0;
}

bool ReadSectionAndType(HWND dialog, PIMPORTDIALOG state) {
    return ReadSection(dialog, state) && ReadFileType(dialog, state);
}

// The names of the section type's saved mappings of this direction; none
// are kept yet, so the box offers the automatic pairing alone.
void FillMappingNames(HWND dialog) {
    SendDlgItemMessageA(dialog, kItemMapping, CB_RESETCONTENT, 0, 0);
    SendDlgItemMessageA(dialog, kItemMapping, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(g.pszOdbcText ? g.pszOdbcText : ""));
    SendDlgItemMessageA(dialog, kItemMapping, CB_SETCURSEL, 0, 0);
}

// An export from a linked-text section offers no DOS-text type. That type
// is the export list's last, so that leaving it out keeps the other
// entries where the platform's dialog has them.
void AdjustExportTypes(HWND dialog, PIMPORTDIALOG state) {
    HWND types = GetDlgItem(GetParent(dialog), cmb1);
    const bool offer = !state->section || state->section->dwSectionType != DBID_LINKEDTEXT;
    LRESULT wanted = 0;
    for (PFILETYPE t = state->fileTypes; t; t = t->next)
        wanted += offer || t->kind != EXCHANGE_KIND_TEXT_OEM;
    if (SendMessageA(types, CB_GETCOUNT, 0, 0) == wanted)
        return;
    char selected[EXCHANGE_NAME_SIZE] = "";
    LRESULT item = SendMessageA(types, CB_GETCURSEL, 0, 0);
    if (item >= 0 &&
        SendMessageA(types, CB_GETLBTEXTLEN, static_cast<WPARAM>(item), 0) < static_cast<LRESULT>(sizeof selected))
        SendMessageA(types, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(selected));
    SendMessageA(types, CB_RESETCONTENT, 0, 0);
    LRESULT reselect = 0;
    for (PFILETYPE t = state->fileTypes; t; t = t->next) {
        if (!offer && t->kind == EXCHANGE_KIND_TEXT_OEM)
            continue;
        LRESULT at = SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t->name));
        if (at < 0)
            continue;
        SendMessageA(types, CB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(t->pattern));
        if (std::strcmp(t->name, selected) == 0)
            reselect = at;
    }
    SendMessageA(types, CB_SETCURSEL, static_cast<WPARAM>(reselect), 0);
    ReadFileType(dialog, state);
}

bool InitBookPart(HWND dialog, PIMPORTDIALOG state) {
    SECTIONLISTREQUEST request{};
    request.control = GetDlgItem(dialog, kItemSections);
    request.selectCurrent = 1;
    if (!PumpRaiseObjectEvent(state->eventWindow, BE_FILLSECTIONCOMBOBOX, 0, reinterpret_cast<LPARAM>(&request),
                              nullptr, nullptr))
        return false;
    // Mappings are edited in a dialog of their own, which this book does
    // not offer yet: columns and fields are paired in order.
    EnableWindow(GetDlgItem(dialog, kItemMappingButton), FALSE);
    const bool import = state->direction == EXCHANGE_DIRECTION_IMPORT;
    if (!ReadSection(dialog, state))
        return false;
    FillMappingNames(dialog);
    std::string label, ok;
    if (!LoadText(import ? kStrImportSection : kStrExportSection, &label) ||
        !LoadText(import ? kStrImportTitle : kStrExportTitle, &ok))
        return false;
    SetDlgItemTextA(dialog, kItemSectionLabel, label.c_str());
    SetDlgItemTextA(GetParent(dialog), IDOK, ok.c_str());
    if (!import)
        AdjustExportTypes(dialog, state);
    return true;
}

UINT_PTR OnCommand(HWND dialog, PIMPORTDIALOG state, int id, int code) {
    switch (id) {
    case kItemMapping:
        if (code == CBN_SELCHANGE && SendDlgItemMessageA(dialog, kItemMapping, CB_GETCURSEL, 0, 0) <= 0)
            FreeMapping(&state->currentMapping);
        return 0;
    case kItemSections:
        if (code == CBN_SELCHANGE) {
            PSECTIONINST before = state->section;
            if (ReadSection(dialog, state)) {
                FillMappingNames(dialog);
                if (state->direction == EXCHANGE_DIRECTION_EXPORT && state->section != before)
                    AdjustExportTypes(dialog, state);
            } else {
                PlShowDialogError(dialog, TRUE);
            }
        }
        return 0;
    default:
        return state->commandProc ? state->commandProc(dialog, id) : 0;
    }
}

// OK of the platform's dialog: section and type are read, then the
// direction's command procedure has its say; non-zero keeps the dialog.
// The team-mail session is closed before any import or export can run.
UINT_PTR OnFileOk(HWND dialog, PIMPORTDIALOG state) {
    if (!ReadSectionAndType(dialog, state)) {
        PlShowDialogError(dialog, TRUE);
        return 1;
    }
    SendMailStop(state->window);
    state->mailStopped = 1;
    return state->commandProc ? state->commandProc(dialog, IDOK) : 0;
}

// ---- The export options ------------------------------------------------------------------

INT_PTR CALLBACK ExportOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

void ExportOptions_OnInitDialog(HWND dialog, PIMPORTDIALOG state) {
    const EXPORTOPTIONS &o = state->exportOptions;
    CheckDlgButton(dialog, kOptRemove, o.removeAfterExport ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kOptReplace, o.replaceLineBreaks ? BST_CHECKED : BST_UNCHECKED);
    LRESULT chosen = 0;
    for (int32_t i = 0; i < kBreakChoices; ++i) {
        std::string text;
        if (!LoadText(kStrBreakFirst + static_cast<UINT>(i), &text))
            break;
        LRESULT at = SendDlgItemMessageA(dialog, kOptBreaks, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (at < 0)
            break;
        SendDlgItemMessageA(dialog, kOptBreaks, CB_SETITEMDATA, static_cast<WPARAM>(at), i + 1);
    }
    const LRESULT count = SendDlgItemMessageA(dialog, kOptBreaks, CB_GETCOUNT, 0, 0);
    for (LRESULT at = 0; at < count; ++at)
        if (SendDlgItemMessageA(dialog, kOptBreaks, CB_GETITEMDATA, static_cast<WPARAM>(at), 0) ==
            o.lineBreakReplacement)
            chosen = at;
    SendDlgItemMessageA(dialog, kOptBreaks, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
    const bool text = state->fileType && EXCHANGE_IS_TEXT_KIND(state->fileType->kind);
    EnableWindow(GetDlgItem(dialog, kOptFirstLine), text);
    if (text)
        CheckDlgButton(dialog, kOptFirstLine, o.firstLineNames ? BST_CHECKED : BST_UNCHECKED);
}

void ExportOptions_OnCommand(HWND dialog, PIMPORTDIALOG state, int id) {
    if (id == IDOK) {
        EXPORTOPTIONS &o = state->exportOptions;
        o.removeAfterExport = IsDlgButtonChecked(dialog, kOptRemove) == BST_CHECKED;
        o.replaceLineBreaks = IsDlgButtonChecked(dialog, kOptReplace) == BST_CHECKED;
        LRESULT at = SendDlgItemMessageA(dialog, kOptBreaks, CB_GETCURSEL, 0, 0);
        LRESULT choice =
            at < 0 ? 0 : SendDlgItemMessageA(dialog, kOptBreaks, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
        if (choice >= EXCHANGE_BREAK_CR && choice <= EXCHANGE_BREAK_TAB)
            o.lineBreakReplacement = static_cast<int32_t>(choice);
        o.firstLineNames = IsDlgButtonChecked(dialog, kOptFirstLine) == BST_CHECKED;
        EndDialog(dialog, IDOK);
    } else if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
    }
}

// The book's dialog frame: the help button and query, the close box as
// Cancel, the parent repainted after OK and Cancel, a pending error shown.
INT_PTR CALLBACK ExportOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        RunningDialogs().push_back(Running{dialog, reinterpret_cast<PIMPORTDIALOG>(lParam)});
    PIMPORTDIALOG state = StateOf(dialog);
    HWND parent = GetParent(dialog);
    if (!state)
        return FALSE;
    INT_PTR result = FALSE;
    if (message == WM_COMMAND && LOWORD(wParam) == kItemHelp) {
        PlShowDialogHelp(dialog);
        return FALSE;
    }
    if (message == g.helpMessage) {
        if (auto *answer = reinterpret_cast<HelpAnswer *>(lParam)) {
            answer->module = g.hResources;
            answer->helpFile = kHelpFile;
        }
        return static_cast<INT_PTR>(kHelpExport);
    } else if (message == WM_INITDIALOG) {
        ExportOptions_OnInitDialog(dialog, state);
        result = TRUE;
    } else if (message == WM_DESTROY) {
        Forget(dialog);
        return FALSE;
    } else if (message == WM_COMMAND || message == PUMP_MSG_COMMAND2) {
        ExportOptions_OnCommand(dialog, state, LOWORD(wParam));
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            if (parent)
                UpdateWindow(parent);
        }
    } else if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
    if (PlIsErrorPending())
        PlShowDialogError(IsWindow(dialog) ? dialog : parent, IsWindow(dialog));
    return result;
}

INT_PTR RunExportOptions(HWND dialog, PIMPORTDIALOG state) {
    INT_PTR r =
        DialogBoxParamA(g.hResources, kOptionsTemplate, dialog, ExportOptionsDlgProc, reinterpret_cast<LPARAM>(state));
    return r == IDOK ? 1 : 2;
}

UINT_PTR Import_OnCommand(HWND dialog, int id) {
    PIMPORTDIALOG state = StateOf(dialog);
    if (id == kItemHelp) {
        PlShowDialogHelp(dialog);
        return 1;
    }
    // The options: the character set, and the first line's names for the
    // file type chosen now.
    if (id == kItemOptions && state) {
        if (ReadSectionAndType(dialog, state))
            ShowImportOptions(dialog, 0);
        else
            PlShowDialogError(dialog, TRUE);
        return 1;
    }
    return 0;
}

UINT_PTR Export_OnCommand(HWND dialog, int id) {
    PIMPORTDIALOG state = StateOf(dialog);
    if (id == kItemHelp) {
        PlShowDialogHelp(dialog);
        return 1;
    }
    if (id == kItemOptions && state) {
        if (ReadSectionAndType(dialog, state))
            RunExportOptions(dialog, state);
        else
            PlShowDialogError(dialog, TRUE);
        return 1;
    }
    return 0;
}

} // namespace

int32_t CALLBACK Book_ShowImportDialog(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    PIMPORTDIALOG state = Book_GetImportDialog(window);
    if (!state)
        return PlReportError(kExchangeErrFailed, "import");
    if (!OdbcBound() && !BookBindODBC(TRUE))
        return PUMP_FAILED;
    PrepareImport(state);
    return RunFileDialog(window, data, state, true);
}

int32_t CALLBACK Book_ShowExportDialog(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    PIMPORTDIALOG state = Book_GetImportDialog(window);
    if (!state)
        return PlReportError(kExchangeErrFailed, "export");
    if (!OdbcBound() && !BookBindODBC(TRUE))
        return PUMP_FAILED;
    PrepareExport(state);
    return RunFileDialog(window, data, state, false);
}

UINT_PTR CALLBACK CommonImpExpHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto *request = reinterpret_cast<OPENFILENAMEA *>(lParam);
        PIMPORTDIALOG state = request ? Book_GetImportDialog(request->hwndOwner) : nullptr;
        if (!state || state->fileRequest != request)
            return 0;
        RunningDialogs().push_back(Running{dialog, state});
        if (!InitBookPart(dialog, state)) {
            PlShowDialogError(dialog, TRUE);
            EndDialog(GetParent(dialog), -1);
        }
        return 1;
    }
    PIMPORTDIALOG state = StateOf(dialog);
    if (!state)
        return 0;
    if (message == g.helpMessage) {
        if (auto *answer = reinterpret_cast<HelpAnswer *>(lParam)) {
            answer->module = g.hResources;
            answer->helpFile = kHelpFile;
        }
        return state->direction == EXCHANGE_DIRECTION_IMPORT ? kHelpImport : kHelpExport;
    }
    switch (message) {
    case WM_DRAWITEM:
        if (wParam == static_cast<WPARAM>(kItemSections))
            return Book_OnDrawItem(dialog, reinterpret_cast<DRAWITEMSTRUCT *>(lParam)) ? 1 : 0;
        return 0;
    case WM_MEASUREITEM:
    case PUMP_MSG_MEASUREITEM2:
        if (wParam == static_cast<WPARAM>(kItemSections))
            Book_OnMeasureItem(dialog, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        return 0;
    case WM_COMMAND:
    case PUMP_MSG_COMMAND2:
        return OnCommand(dialog, state, LOWORD(wParam), HIWORD(wParam));
    case WM_NOTIFY: {
        const auto *notice = reinterpret_cast<const NMHDR *>(lParam);
        if (notice && notice->code == CDN_FILEOK) {
            UINT_PTR keep = OnFileOk(dialog, state);
            SetWindowLongA(dialog, DWL_MSGRESULT, keep ? 1 : 0);
            return 1;
        }
        return 0;
    }
    case WM_DESTROY:
        Forget(dialog);
        return 0;
    default:
        return 0;
    }
}
