// File Open: the record store's open of the named book, every way it can
// fail worded as its own message (a missing book may be created there, the
// others fall back to an untitled book), the read-only notice, and the
// hand-over to the binding of the open book.
//
// A failed open never harms the book that was asked for: "no book there"
// (102) is the only failure that offers to create one, and a book refused
// by the check after the open is left exactly as it is.
#include <cstring>

#include "alm32b/commands.h"
#include "alm32b/globals.h"
#include "alm32b/shell.h"
#include "book/shell/file_private.h"
#include "book/shell/shell_private.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr UINT kMsgOpenFailed = 13002, kMsgUnreported = 13061;
constexpr UINT kMsgNoFile = 8000, kMsgNotABook = 8003, kMsgReadOnlyAccess = 8006;
constexpr UINT kMsgReadOnly = 8007, kMsgInUse = 8008, kMsgCannotConvert = 8010, kMsgNoAccess = 11047;
constexpr UINT kMsgCreate = 11307, kMsgRefused = 52003, kMsgUpgrade = 29902, kMsgNotUpgraded = 30026;

const uint32_t kAccepted[] = {RS_VERSION_620, RS_VERSION_622, RS_VERSION_630, RS_VERSION_CURRENT, 0};

// What the open failure table decided.
enum class Outcome { Fail, FallBack, Created, Converted };

// An untitled book in place of the one that did not open; an untitled
// book that itself failed to open has nothing to fall back to.
int32_t FallBack(PEVENTPARMBLOCK block, PSTATICEVENTDATA data, VIRTUALFILE *file) {
    if (g.StorageKind == BOOK_STORAGE_GROUPWARE)
        return PUMP_HANDLED;
    if (data->word4)
        return 0;
    EVENTPARMBLOCK copy = *block;
    copy.wParam = BOOK_CMD_FILENEW;
    copy.lParam = reinterpret_cast<LPARAM>(file);
    STATICEVENTDATA fresh{};
    return Book_OnFileNew(&copy, &fresh) ? PUMP_HANDLED : 0;
}

Outcome CreateHere(PEVENTPARMBLOCK block, VIRTUALFILE *file, const char *path) {
    if (!IsAdministratorMigration() &&
        ShellMessage(block->hwnd, kMsgCreate, MB_YESNO | MB_ICONEXCLAMATION, path) != IDYES)
        return Outcome::FallBack;
    EVENTPARMBLOCK copy = *block;
    copy.wParam = 0;
    copy.lParam = reinterpret_cast<LPARAM>(file);
    STATICEVENTDATA fresh{};
    return Book_OnFileNew(&copy, &fresh) ? Outcome::Created : Outcome::Fail;
}

// An older-generation book: the conversion's front end decides. After a
// conversion the file names the new book, which is opened in its turn.
Outcome ConvertOlder(PEVENTPARMBLOCK block, VIRTUALFILE *file, DIRCACHE *cache, const char *path) {
    HWND window = block->hwnd;
    PBOOKINST inst = BookGetInstance(window);
    switch (Book_ConvertFile(window, inst ? inst->pSession : nullptr, cache, block, file, RS_VERSION_CURRENT, path,
                             FALSE, FALSE)) {
    case 0:
        return Outcome::Fail;
    case 1:
        return Outcome::Converted;
    case 3:
        return Outcome::Created;
    default:
        return Outcome::FallBack;
    }
}

// The failure table: the pending error of an open that gave no book.
Outcome OpenFailed(PEVENTPARMBLOCK block, VIRTUALFILE *file, DIRCACHE *cache) {
    HWND window = block->hwnd;
    char path[kFileNameSize] = "";
    ShellFileText(file, path);
    uint32_t code = PlGetPendingError();
    PLERRORRECORD record{};
    PlGetErrorRecord(&record);
    if (IsAdministratorMigration() && code != RS_ERROR_MISSING) {
        PlClearError();
        return Outcome::Fail;
    }
    switch (code) {
    case RS_ERROR_NO_FILE:
        PlClearError();
        ShellMessage(window, kMsgNoFile, MB_ICONEXCLAMATION, path);
        return Outcome::FallBack;
    case RS_ERROR_MISSING:
        PlClearError();
        return CreateHere(block, file, path);
    case RS_ERROR_PASSWORD:
    case BOOK_ERROR_REFUSED:
        PlClearError();
        ShellMessage(window, kMsgRefused, MB_ICONINFORMATION, path);
        return Outcome::FallBack;
    case RS_ERROR_BAD_VALUE:
        // Books here are platform files: no conversion is offered.
        PlClearError();
        ShellMessage(window, kMsgCannotConvert, MB_ICONEXCLAMATION, path);
        return Outcome::FallBack;
    case RS_ERROR_NOT_A_BOOK:
        // Every version of the book line is opened as it is; an older
        // generation's book is offered its conversion, anything else is not
        // a book.
        PlClearError();
        if (RsIsConvertibleFile(file, RS_VERSION_CURRENT))
            return ConvertOlder(block, file, cache, path);
        PlClearError();
        ShellMessage(window, kMsgNotABook, MB_ICONSTOP, path);
        return Outcome::FallBack;
    case RS_ERROR_READ_ONLY:
        PlClearError();
        ShellMessage(window, kMsgReadOnlyAccess, MB_ICONSTOP, path);
        return Outcome::FallBack;
    case RS_ERROR_WRITE:
        PlClearError();
        ShellMessage(window, g.StorageKind == BOOK_STORAGE_GROUPWARE ? kMsgReadOnlyAccess : kMsgInUse, MB_ICONSTOP,
                     path);
        return Outcome::FallBack;
    case RS_ERROR_NO_ACCESS:
        PlClearError();
        ShellMessage(window, kMsgNoAccess, MB_ICONSTOP, path);
        return Outcome::FallBack;
    case RS_ERROR_IN_USE:
        if (record.native != RS_SUBCODE_SHARING)
            return Outcome::Fail;
        PlClearError();
        ShellMessage(window, kMsgInUse, MB_ICONSTOP, path);
        return Outcome::FallBack;
    default:
        if (!PlIsErrorPending())
            PlReportError(PL_ERROR_INTERNAL, 0u);
        PlReportErrorWithContext(g.hResources, kMsgUnreported);
        PlShowPendingError(window);
        return Outcome::FallBack;
    }
}

// Opens the book into the instance; the post-open check's refusal closes
// it again and records a refusal of its own.
bool OpenBook(HWND window, PBOOKINST inst, DIRCACHE *cache, VIRTUALFILE *file, const char *password) {
    QuietErrors quiet({RS_ERROR_NO_FILE, RS_ERROR_MISSING, RS_ERROR_PASSWORD, RS_ERROR_BAD_VALUE, RS_ERROR_NOT_A_BOOK,
                       RS_ERROR_READ_ONLY, RS_ERROR_IN_USE});
    inst->hFile = RsOpenFile(window, file, kAccepted, inst->pSession, cache, RS_OPEN_MODE, RS_OPEN_SHARE, password);
    if (!inst->hFile)
        return false;
    int32_t refusal = 0;
    bool checked = RsCheckOpenFile(inst->hFile, &refusal) != 0;
    if (checked && refusal == 0)
        return true;
    RsAbandonFile(inst->hFile);
    inst->hFile = nullptr;
    if (checked) {
        PlClearError();
        PlReportError(BOOK_ERROR_REFUSED, static_cast<uint32_t>(refusal));
    }
    return false;
}

// A book of the older product line, open in the instance: offered its
// upgrade; after the upgrade the upgraded book is opened in its place.
Outcome UpgradeOlderLine(PEVENTPARMBLOCK block, PSTATICEVENTDATA, DIRCACHE *cache, VIRTUALFILE *file,
                         const char *password) {
    HWND window = block->hwnd;
    PBOOKINST inst = BookGetInstance(window);
    uint32_t line = RsGetFileVersion(inst->hFile) & ~0xFu;
    if (g.StorageKind != BOOK_STORAGE_FILES || (line != RS_VERSION_620 && line != RS_VERSION_630))
        return Outcome::Converted;
    char path[kFileNameSize] = "";
    ShellFileText(file, path);
    bool yes = ShellMessage(window, kMsgUpgrade, MB_YESNO | MB_ICONQUESTION, path) == IDYES;
    RsAbandonFile(inst->hFile);
    inst->hFile = nullptr;
    if (!yes)
        return Outcome::FallBack;
    if (!Book_UpgradePyrrowToVulcora(window, inst->pSession, cache, file, reinterpret_cast<uintptr_t>(password))) {
        PlShowPendingError(window);
        ShellMessage(window, kMsgNotUpgraded, MB_ICONINFORMATION, path);
        return Outcome::FallBack;
    }
    return OpenBook(window, inst, cache, file, password) ? Outcome::Converted : Outcome::Fail;
}

int32_t Open(PEVENTPARMBLOCK block, PSTATICEVENTDATA data, DIRCACHE **cache) {
    HWND window = block->hwnd;
    PBOOKINST inst = BookGetInstance(window);
    VIRTUALFILE *file = ShellFileWord(data->word3);
    if (!inst || !file)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "Book_OnFileOpen");
    int32_t closed = PumpRaiseObjectEvent(window, BE_FILECLOSE, 0, 0, nullptr, nullptr);
    if (closed != PUMP_CONTINUE)
        return closed;
    if (!RsMakeSureSession(window, &inst->pSession) || !(*cache = RsNewSessionObject(inst->pSession)))
        return 0;
    // The password goes with every open call; one that does not fit is
    // refused, never cut.
    char password[RS_PASSWORD_SIZE + 1] = "";
    if (const char *given = reinterpret_cast<const char *>(data->word5)) {
        if (std::strlen(given) > RS_PASSWORD_SIZE)
            return PlReportError(PL_ERROR_TOO_LONG, static_cast<uint32_t>(RS_PASSWORD_SIZE));
        std::strcpy(password, given);
    }
    // A converted or upgraded book is opened in its turn (once).
    for (int round = 0; !OpenBook(window, inst, *cache, file, password); ++round) {
        if (data->word4 || round > 0)
            return 0; // a new untitled book that does not open: nothing to fall back to
        switch (OpenFailed(block, file, *cache)) {
        case Outcome::Fail:
            return 0;
        case Outcome::Created:
            return PUMP_HANDLED;
        case Outcome::FallBack:
            return FallBack(block, data, file);
        case Outcome::Converted:
            break;
        }
    }
    switch (UpgradeOlderLine(block, data, *cache, file, password)) {
    case Outcome::Fail:
        return 0;
    case Outcome::FallBack:
        return FallBack(block, data, file);
    default:
        break;
    }
    char path[kFileNameSize] = "";
    ShellFileText(file, path);
    uint32_t level = RsGetFileLevel(inst->hFile);
    if (level == 0)
        return PlIsErrorPending() ? 0 : PlReportError(RS_ERROR_NO_ACCESS);
    if (level < 3)
        ShellMessage(window, kMsgReadOnly, MB_ICONEXCLAMATION, path);
    if (!RsSetSessionFile(inst->pSession, inst->hFile))
        return 0;
    if (!Book_Open(block, data))
        return 0;
    if (!ShellIsTemporaryName(path))
        ShellSlot("WPCWorkerNotifyOpen");
    return PUMP_CONTINUE;
}

} // namespace

int32_t CALLBACK Book_OnFileOpen(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    PBOOKINST inst = BookGetInstance(block->hwnd);
    STATICEVENTDATA none{};
    if (!data)
        data = &none;
    PlBeginWait();
    DIRCACHE *cache = nullptr;
    MEMFILE *before = inst ? inst->hFile : nullptr;
    int32_t result = Open(block, data, &cache);
    // A book this call opened but did not bind is closed again.
    if (result != PUMP_CONTINUE && inst && inst->hFile && inst->hFile != before && !inst->hSectionsTable) {
        RsSetSessionFile(inst->pSession, nullptr);
        RsAbandonFile(inst->hFile);
        inst->hFile = nullptr;
    }
    if (cache)
        RsReleaseSessionObject(cache);
    PlEndWait();
    if (result == 0)
        ShellFrameFailure(kMsgOpenFailed);
    return result;
}
