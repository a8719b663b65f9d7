// File New: a new book in an untitled temporary file or at a place the
// caller names, copied from the template book or made empty with its
// sections table and the system tables (event 5331), then opened through
// the file-open road. A new book never replaces an existing file: the
// record store refuses to create a book over one, and the only file File
// New removes is the empty temporary file it made itself. The sections
// table and the system tables are the tables module's.
#include <cstring>

#include "alm32b/commands.h"
#include "alm32b/globals.h"
#include "alm32b/shell.h"
#include "book/shell/file_private.h"
#include "book/shell/shell_private.h"
#include "platform/kernel/file.h"
#include "platform/kernel/module.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr UINT kMsgNewFailed = 13001;
constexpr uint32_t kUserNameSize = 80;
constexpr uint32_t kFileOptionUntitled = 1;
constexpr uint32_t kTemplateMode = 0x40;
constexpr char kTemplateValue[] = "DefaultNewFile";

bool IsUntitledCommand(WPARAM command) { return command == BOOK_CMD_FILENEW || command == BOOK_CMD_FILENEW2; }

// What one File New made, undone in reverse by its clean-up.
struct NewBook {
    HWND window{};
    PBOOKINST inst{};
    DIRCACHE *cache{};
    VIRTUALFILE file{};
    char path[kFileNameSize] = "";
    bool madeTemporary = false; // the empty temporary file is ours
    bool created = false;       // the book file was created here
    MEMFILE *book{};
    bool batch = false;
    MEMTABLE *sections{};

    ~NewBook() {
        if (sections && sections != RS_FAILED_TABLE)
            RsCloseTable(sections, 0);
        if (batch)
            RsEndFileUpdate(book, FALSE);
        if (book)
            RsAbandonFile(book);
        if (cache)
            RsReleaseSessionObject(cache);
        RsReleaseFileName(&file);
    }
    // A failure removes the book it created (or the temporary file it made).
    void Undo() {
        if (sections && sections != RS_FAILED_TABLE)
            RsCloseTable(sections, 0);
        sections = nullptr;
        if (batch)
            RsEndFileUpdate(book, FALSE);
        batch = false;
        if (book)
            RsAbandonFile(book);
        book = nullptr;
        if (created || madeTemporary) {
            QuietErrors quiet({RS_ERROR_MISSING});
            RsDeletePlatformFile(&file);
            PlClearError();
        }
    }
};

bool ChoosePlace(NewBook &n, PEVENTPARMBLOCK block) {
    if (IsUntitledCommand(block->wParam)) {
        char folder[kFileNameSize] = "";
        DWORD length = GetTempPathA(sizeof folder, folder);
        if (length == 0 || length >= sizeof folder)
            return PlReportError(PL_ERROR_PLATFORM, "GetTempPathA") != 0;
        if (!GetTempFileNameA(folder, "AL", 0, n.path))
            return PlReportError(PL_ERROR_PLATFORM, "GetTempFileNameA") != 0;
        n.madeTemporary = true;
        return RsSetFileNameText(&n.file, nullptr, n.path) != 0;
    }
    auto *place = reinterpret_cast<const VIRTUALFILE *>(block->lParam);
    if (!place)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "VIRTUALFILE") != 0;
    return ShellCopyFileName(&n.file, place) && RsGetFileNameText(&n.file, n.path, sizeof n.path) > 0;
}

// Steps 7 to 11: an empty book with its sections table and system tables.
bool MakeEmptyBook(NewBook &n, WPARAM command, char *userName) {
    static const uint32_t kAccepted[] = {RS_VERSION_620, RS_VERSION_622, RS_VERSION_630, RS_VERSION_CURRENT, 0};
    // The empty temporary file is taken over by the new book.
    if (!RsCreateFile(&n.file, RS_VERSION_CURRENT, n.inst->pSession, n.cache))
        return false;
    n.created = true;
    n.book = RsOpenFile(n.window, &n.file, kAccepted, n.inst->pSession, n.cache, RS_OPEN_MODE, RS_OPEN_SHARE, nullptr);
    if (!n.book)
        return false;
    if (!RsBeginFileUpdate(n.book, 0))
        return false;
    n.batch = true;
    if (!ShellAreaDefaultNew(n.window, n.book))
        return false;
    n.sections = Book_CreateSectionTable(n.book);
    if (!n.sections)
        return false;
    DEFAULTNEWINFO info{};
    info.file = n.book;
    info.sections = n.sections;
    info.sequence = 1;
    info.userName = userName;
    info.vf = &n.file;
    info.path = n.path;
    info.cache = n.cache;
    bool ok = IsAdministratorMigration()
                  ? CallAllOnDefaultNewExceptSections(nullptr, &info) != 0
                  : PumpRaiseObjectEvent(n.window, BE_DEFAULTNEW, 0, reinterpret_cast<LPARAM>(&info), nullptr,
                                         nullptr) != PUMP_FAILED;
    if (!ok)
        return false;
    RsCloseTable(n.sections, 0);
    n.sections = nullptr;
    n.batch = false;
    if (!RsEndFileUpdate(n.book, TRUE))
        return false;
    if (IsUntitledCommand(command) && !RsSetFileOption(n.book, kFileOptionUntitled))
        return false;
    if (!RsFlushFile(n.book))
        return false;
    MEMFILE *book = n.book;
    n.book = nullptr;
    return RsCloseFile(book) != 0;
}

int32_t FileNew(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    NewBook n;
    n.window = block->hwnd;
    n.inst = BookGetInstance(n.window);
    if (!n.inst)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "book window");
    EVENTPARMBLOCK local{};
    int32_t closed = PumpRaiseObjectEvent(n.window, BE_FILECLOSE, 0, 0, nullptr, &local);
    if (closed != PUMP_CONTINUE)
        return closed;
    if (!RsMakeSureSession(n.window, &n.inst->pSession))
        return 0;
    n.cache = RsNewSessionObject(n.inst->pSession);
    if (!n.cache)
        return 0;
    PlStepWait(0);
    char userName[kUserNameSize] = "";
    if (RsGetUserName(n.cache, userName, sizeof userName) < 0)
        return 0;
    if (!ChoosePlace(n, block))
        return 0;
    int32_t copied = Book_CopyDefaultNewFile(n.window, &n.file);
    if (copied == 0) {
        n.Undo();
        return 0;
    }
    PlStepWait(0);
    if (copied == 2 && !MakeEmptyBook(n, block->wParam, userName)) {
        n.Undo();
        return 0;
    }
    n.created = true;
    // The open road takes the new book from the static data.
    STATICEVENTDATA saved = *data;
    data->word3 = reinterpret_cast<uintptr_t>(&n.file);
    data->word4 = IsUntitledCommand(block->wParam) ? 1 : 0;
    data->word5 = 0;
    int32_t opened = Book_OnFileOpen(block, data);
    *data = saved;
    if (opened != PUMP_CONTINUE) {
        // The new book did not open (the window may hold an untitled book
        // made in its place): what this call made goes.
        n.Undo();
        return opened == PUMP_HANDLED ? PUMP_HANDLED : 0;
    }
    if (!ShowThru_CreateDefault(n.window))
        return 0;
    return n.inst->hFile && RsFlushFile(n.inst->hFile) ? PUMP_CONTINUE : 0;
}

} // namespace

int32_t CALLBACK Book_OnFileNew(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    STATICEVENTDATA none{};
    PlBeginWait();
    int32_t result = FileNew(block, data ? data : &none);
    PlEndWait();
    if (result == 0)
        ShellFrameFailure(kMsgNewFailed);
    return result;
}

BOOL CallAllOnDefaultNewExceptSections(void *, PDEFAULTNEWINFO info) {
    if (!info || !RsBeginFileUpdate(info->file, 0))
        return FALSE;
    BOOL ok = ShellCreateSystemTables(info);
    RsEndFileUpdate(info->file, ok);
    return ok;
}

int32_t Book_CopyDefaultNewFile(HWND window, VIRTUALFILE *target) {
    static const uint32_t kAccepted[] = {RS_VERSION_CURRENT, 0};
    char module[kFileNameSize] = "";
    if (!GetModuleFileNameA(g.hInstance, module, sizeof module))
        return PlReportError(PL_ERROR_PLATFORM, "GetModuleFileNameA");
    VIRTUALFILE place{};
    char fallback[kFileNameSize] = "";
    bool ok = RsSetFileNameText(&place, nullptr, module) && RsSetNamePart(&place, RS_PART_NAME, "DEFAULT") &&
              RsSetNamePart(&place, RS_PART_EXTENSION, "AL4") && ShellFileText(&place, fallback);
    RsReleaseFileName(&place);
    if (!ok)
        return 0;
    char name[kFileNameSize] = "";
    if (BookGetProfileString(g.pszSettingsKey, kTemplateValue, fallback, name, sizeof name, PL_STORE_USER) < 0)
        return 0;
    VIRTUALFILE templateFile{};
    if (!name[0] || !RsSetFileNameText(&templateFile, nullptr, name)) {
        PlClearError();
        return 2;
    }
    int32_t result = 2;
    {
        QuietErrors quiet({RS_ERROR_NO_FILE, 90});
        MEMFILE *source =
            RsOpenFile(window, &templateFile, kAccepted, nullptr, nullptr, kTemplateMode, RS_OPEN_SHARE, nullptr);
        if (!source) {
            PlClearError();
        } else {
            // An empty temporary file made for the new book gives way to the
            // copy; a named place must be free.
            char text[kFileNameSize] = "";
            DWORD attributes = ShellFileText(target, text) ? GetFileAttributesA(text) : INVALID_FILE_ATTRIBUTES;
            HANDLE probe = attributes == INVALID_FILE_ATTRIBUTES
                               ? INVALID_HANDLE_VALUE
                               : CreateFileA(text, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, HANDLE());
            DWORD size = probe != INVALID_HANDLE_VALUE ? GetFileSize(probe, nullptr) : 1;
            if (probe != INVALID_HANDLE_VALUE)
                CloseHandle(probe);
            if (attributes != INVALID_FILE_ATTRIBUTES && size == 0 && ShellIsTemporaryName(text))
                DeleteFileA(text);
            result = RsCopyFile(source, target) ? 1 : 0;
            RsAbandonFile(source);
        }
    }
    RsReleaseFileName(&templateFile);
    return result;
}
