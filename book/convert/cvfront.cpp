// The conversion's front end: File Open hands over a file it cannot open as
// a current book; the user is asked, may choose the older book or start a
// new one, the target name is made sure of, the conversion runs, the result
// is told and the converted book may become the one opened at start-up.
// Also the three small dialogs and the migration messages.
#include <cstring>
#include <string>

#include "alm32b/globals.h"
#include "alm32b/pump.h"
#include "book/common/common.h"
#include "book/convert/convert_private.h"
#include "platform/base/lstr.h"
#include "platform/user/commdlg.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "vyiso32/vyiso32_picture.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

namespace convert {
namespace {

constexpr UINT kStrCaption = 29900, kStrFilter = 2, kStrChoice = 8013;
constexpr UINT kMsgNotABook = 8003, kMsgNoRight = 8006, kMsgOlderLine = 8009, kMsgConvert = 29902, kMsgReplace = 29903,
               kMsgStartup = 29905, kMsgUnknown = 29907, kMsgConverted = 30022;
constexpr int kChoose = 104, kNewBook = 107, kChoiceText = 101;
constexpr char kCurrent[] = "AL4", kOlder[] = "ALM";
constexpr uint32_t kLinePrefix = 0x660996; // the upper 24 bits of the book line's versions
constexpr uint32_t kHelpFile = 31, kHelpConvert = 1260;
constexpr DWORD kOpenFlags = 0x4804;
constexpr WORD kHelpCommand = 99;

std::string AppTitle() {
    char title[RS_PATH_SIZE] = "";
    PlGetAppTitle(title, sizeof title);
    return title;
}

int32_t Ask(HWND owner, const std::string &caption, UINT id, UINT style, const char *arg) {
    return PlMessageBox(owner, g.hResources, caption.c_str(), id, style, arg);
}

// A copy of file with another extension.
bool WithExtension(const VIRTUALFILE *file, const char *extension, VIRTUALFILE *copy) {
    char text[RS_PATH_SIZE];
    *copy = VIRTUALFILE{};
    return RsGetFileNameText(file, text, sizeof text) >= 0 && RsSetFileNameText(copy, nullptr, text) &&
           RsSetNamePart(copy, RS_PART_EXTENSION, extension);
}

std::string Display(const VIRTUALFILE *file) {
    char name[RS_PATH_SIZE] = "";
    if (!RsGetFileFullName(file, 1, name))
        PlClearError();
    return name;
}

bool SameText(const char *a, const char *b) { return a && b && lstrcmpiA(a, b) == 0; }

// The answer to the book's help query: the language module and the help
// file, and the dialog's topic as the result.
bool HelpAnswer(UINT message, LPARAM lParam, HWND dialog, uint32_t file, uint32_t topic) {
    if (!g.helpMessage || message != g.helpMessage)
        return false;
    if (auto *request = reinterpret_cast<BookHelpRequest *>(lParam)) {
        request->module = g.hResources;
        request->number = file;
    }
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, static_cast<LONG_PTR>(topic));
    return true;
}

INT_PTR CALLBACK ConvUtilsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        return TRUE;
    if (HelpAnswer(message, lParam, dialog, kHelpFile, kHelpConvert))
        return TRUE;
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kHelpCommand)
        return PlShowDialogHelp(dialog);
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK ConvChoiceDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        std::string format;
        char text[RS_PATH_SIZE + 256];
        if (!LoadText(kStrChoice, &format) ||
            PlFormatText(text, sizeof text, format.c_str(), reinterpret_cast<const char *>(lParam)) < 0) {
            EndDialog(dialog, -1);
            return TRUE;
        }
        SetDlgItemTextA(dialog, kChoiceText, text);
        return TRUE;
    }
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kHelpCommand)
        return PlShowDialogHelp(dialog);
    if (message == WM_COMMAND &&
        (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == kChoose || LOWORD(wParam) == kNewBook)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// A chosen current-format file of the older line copied over the target.
bool Convert_CopyOlderBook(HWND window, SESSION *session, DIRCACHE *cache, const VIRTUALFILE *chosen,
                           const VIRTUALFILE *target) {
    QuietErrors quiet({RS_ERROR_NOT_A_BOOK});
    const uint32_t older[] = {RS_VERSION_620, RS_VERSION_622, RS_VERSION_630, 0};
    MEMFILE *probe = RsOpenFile(window, chosen, older, session, cache, RS_OPEN_MODE, RS_OPEN_SHARE, nullptr);
    if (!probe)
        return false;
    RsAbandonFile(probe); // (the probe changes nothing of the chosen book)
    // The copy is made beside the target and takes its place only when
    // complete; a book at the target is moved aside until then.
    VIRTUALFILE work{}, aside{};
    bool ok = WithExtension(target, "AL~", &work) && (!RsPlatformFileExists(&work) || RsDeletePlatformFile(&work)) &&
              RsCopyPlatformFile(chosen, &work);
    bool moved = false;
    if (ok && RsPlatformFileExists(target))
        ok = moved = WithExtension(target, "AL!", &aside) &&
                     (!RsPlatformFileExists(&aside) || RsDeletePlatformFile(&aside)) &&
                     RsMovePlatformFile(target, &aside);
    ok = ok && RsMovePlatformFile(&work, target);
    if (moved)
        ok ? RsDeletePlatformFile(&aside) : RsMovePlatformFile(&aside, target);
    if (!ok && RsPlatformFileExists(&work))
        RsDeletePlatformFile(&work);
    RsReleaseFileName(&work);
    RsReleaseFileName(&aside);
    return ok;
}

// Runs the conversion and tells its outcome; 1 done, 4 failed and shown,
// 0 failed before anything was shown.
int32_t ConvertNow(HWND window, SESSION *session, DIRCACHE *cache, HWND owner, const VIRTUALFILE *target,
                   const VIRTUALFILE *source, BOOL named, VIRTUALFILE *callers) {
    UpdateWindow(window);
    BOOL done;
    {
        QuietErrors quiet({RS_ERROR_NOT_A_BOOK, kErrCancel, RS_ERROR_READ_ONLY, 88, kErrMemory, 2});
        done = AlmerindFileConversion(window, session, cache, target, source, named);
    }
    if (!done) {
        char path[RS_PATH_SIZE] = "";
        RsGetFileNameText(source, path, sizeof path);
        if (PlGetPendingError() == RS_ERROR_READ_ONLY) {
            PlClearError();
            Ask(owner, AppTitle(), kMsgNoRight, MB_ICONSTOP, path);
        } else {
            PlShowPendingError(owner);
        }
        return 4;
    }
    char path[RS_PATH_SIZE] = "";
    if (RsGetFileNameText(target, path, sizeof path) < 0)
        return 0;
    Ask(window, AppTitle(), kMsgConverted, MB_ICONINFORMATION, path);
    if (!PromptForInitialStartupFile(window, cache, target))
        return 0;
    if (!named && callers) {
        char text[RS_PATH_SIZE];
        if (RsGetFileNameText(target, text, sizeof text) < 0 || !RsSetFileNameText(callers, nullptr, text))
            return 0;
    }
    return 1;
}

} // namespace
} // namespace convert

using namespace convert;

int32_t ShowConvChoiceDialogBox(HWND window, LPCSTR name) {
    return static_cast<int32_t>(
        DialogBoxParamA(g.hResources, "CONVCHOICE", window, ConvChoiceDlgProc, reinterpret_cast<LPARAM>(name)));
}

BOOL PromptForInitialStartupFile(HWND window, DIRCACHE *, const VIRTUALFILE *file) {
    char path[RS_PATH_SIZE] = "";
    if (RsGetFileNameText(file, path, sizeof path) < 0)
        return FALSE;
    if (Ask(window, AppTitle(), kMsgStartup, MB_YESNO | MB_ICONQUESTION, path) != IDYES)
        return TRUE;
    int32_t database = 0;
    RsIsDatabaseFile(file, &database);
    std::string name = database ? std::string(path) : Display(file);
    if (name.empty())
        name = path;
    BookWriteProfileString(window, BookUserSetupKey(), "OpenFile", name.c_str(), PL_STORE_USER);
    BookWriteProfileInt(window, BookUserSetupKey(), "Start With New Almerind", 0, PL_STORE_USER);
    return TRUE;
}

int32_t Book_ConvertFile(HWND window, SESSION *session, DIRCACHE *cache, PEVENTPARMBLOCK block, VIRTUALFILE *file,
                         uint32_t status, LPCSTR, BOOL named, BOOL nameCheck) {
    std::string caption;
    if (!LoadText(kStrCaption, &caption))
        return 0;
    HWND owner = block && block->hwnd ? block->hwnd : window;
    if (DialogBoxParamA(g.hResources, "CONVUTILS", window, ConvUtilsDlgProc, 0) == IDCANCEL)
        return 4;
    UpdateWindow(window);
    if (!named) {
        char path[RS_PATH_SIZE] = "";
        if (RsGetFileNameText(file, path, sizeof path) < 0)
            return 0;
        if (!RsIsConvertibleFile(file, status)) {
            PlClearError();
            Ask(window, caption, (status >> 8) == kLinePrefix ? kMsgOlderLine : kMsgNotABook, MB_ICONSTOP, path);
            return 4;
        }
        if (Ask(window, caption, kMsgConvert, MB_YESNO | MB_ICONQUESTION, path) != IDYES)
            return 4;
        UpdateWindow(window);
        VIRTUALFILE target{};
        int32_t result = 0;
        if (WithExtension(file, kCurrent, &target)) {
            result = 4;
            std::string shown = Display(&target);
            if (!RsPlatformFileExists(&target) ||
                Ask(window, AppTitle(), kMsgReplace, MB_YESNO | MB_ICONEXCLAMATION, shown.c_str()) == IDYES) {
                UpdateWindow(window);
                result = ConvertNow(window, session, cache, owner, &target, file, FALSE, file);
            }
        }
        RsReleaseFileName(&target);
        return result;
    }
    (void)nameCheck; // (the name check is the store's; platform names need none)
    VIRTUALFILE older{};
    int32_t result = 0;
    if (!WithExtension(file, kOlder, &older)) {
        RsReleaseFileName(&older);
        return 0;
    }
    OLDFILE *probe = nullptr;
    uint32_t modeWord = 1;
    bool opens;
    {
        QuietErrors quiet({RS_ERROR_NO_FILE, RS_ERROR_NOT_A_BOOK});
        opens = RsOpenOldFile(window, session, cache, &older, 0, &modeWord, &probe, RS_OLD_MAGIC) != 0;
    }
    if (opens) {
        RsCloseOldFile(probe);
        std::string shown = Display(&older);
        result = Ask(window, caption, kMsgConvert, MB_YESNO | MB_ICONQUESTION, shown.c_str()) == IDYES
                     ? ConvertNow(window, session, cache, owner, file, &older, named, nullptr)
                     : 4;
        RsReleaseFileName(&older);
        return result;
    }
    PlClearError();
    RsReleaseFileName(&older);
    for (;;) {
        std::string shown = Display(file);
        int32_t choice = ShowConvChoiceDialogBox(window, shown.c_str());
        UpdateWindow(window);
        if (choice == -1)
            return 0;
        if (choice == IDCANCEL)
            return 4;
        if (choice == kNewBook) {
            EVENTPARMBLOCK copy = block ? *block : EVENTPARMBLOCK{};
            copy.hwnd = window;
            copy.wParam = BOOK_CMD_FILENEW;
            copy.lParam = reinterpret_cast<LPARAM>(file);
            STATICEVENTDATA fresh{};
            return Book_OnFileNew(&copy, &fresh) ? 3 : 0;
        }
        std::string filter;
        if (!LoadText(kStrFilter, &filter) || filter.empty())
            return 0;
        const char last = filter.back();
        for (char &c : filter)
            if (c == last)
                c = 0;
        char chosen[RS_PATH_SIZE] = "", title[RS_PATH_SIZE] = "";
        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = window;
        ofn.lpstrFilter = filter.c_str();
        ofn.nFilterIndex = 2;
        ofn.lpstrFile = chosen;
        ofn.nMaxFile = sizeof chosen;
        ofn.lpstrFileTitle = title;
        ofn.nMaxFileTitle = sizeof title;
        ofn.Flags = kOpenFlags;
        ofn.lpstrDefExt = kOlder;
        if (!GetOpenFileNameA(&ofn)) {
            DWORD error = CommDlgExtendedError();
            if (error)
                return PlReportError(kErrDialog, "GetOpenFileName", static_cast<uint32_t>(error)), 0;
            continue; // cancelled: back to the choice
        }
        VIRTUALFILE picked{};
        if (!RsSetFileNameText(&picked, cache, chosen)) {
            RsReleaseFileName(&picked);
            return 0;
        }
        LPCSTR extension = RsGetNamePart(&picked, RS_PART_EXTENSION);
        if (SameText(extension, kOlder)) {
            result = Ask(window, caption, kMsgConvert, MB_YESNO | MB_ICONQUESTION, chosen) == IDYES
                         ? ConvertNow(window, session, cache, owner, file, &picked, named, nullptr)
                         : 4;
        } else if (SameText(extension, kCurrent)) {
            result = Convert_CopyOlderBook(window, session, cache, &picked, file) ? 1 : 0;
        } else {
            Ask(window, AppTitle(), kMsgUnknown, MB_ICONSTOP, chosen);
            result = 4;
        }
        RsReleaseFileName(&picked);
        return result;
    }
}

// ---- Migration messages ---------------------------------------------------------------

int32_t CALLBACK Migration_OnInitialize(PEVENTPARMBLOCK, PSTATICEVENTDATA) {
    PlMigrationInit();
    return PUMP_CONTINUE;
}
int32_t CALLBACK Migration_OnShutdown(PEVENTPARMBLOCK, PSTATICEVENTDATA) { return PUMP_CONTINUE; }
int32_t CALLBACK Migration_OnMigrateFile(PEVENTPARMBLOCK, PSTATICEVENTDATA) { return 0; }

BOOL Migration_InstallHandlers(HWND window) {
    const char *names[3] = {"WM_MIGRATION_INITIALIZE", "WM_MIGRATION_SHUTDOWN", "WM_MIGRATION_MIGRATEFILE"};
    PUMPEVENTPROC handlers[3] = {Migration_OnInitialize, Migration_OnShutdown, Migration_OnMigrateFile};
    UINT messages[3];
    for (int k = 0; k < 3; ++k)
        if (!(messages[k] = RegisterWindowMessageA(names[k])))
            return PlReportError(PL_ERROR_PLATFORM);
    for (int k = 0; k < 3; ++k)
        if (!PumpAddEventEvent(window, messages[k], 1, nullptr, handlers[k], nullptr))
            return FALSE;
    return TRUE;
}

BOOL Migration_UninstallHandlers(HWND) { return TRUE; }
