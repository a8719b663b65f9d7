// The upgrade of an older-line book, which the record store runs and calls
// back into the book for, and the import into the groupware database with
// its callback (there is no groupware database and no converter library
// here: the import reports that the converter could not be started).
//
// The upgraded book takes the place of the original only once it is
// complete: the original is moved aside, the new book moved in, and the
// original dropped; a failed move puts the original back.
#include <cstring>
#include <list>
#include <string>

#include "alm32b/globals.h"
#include "alm32b/pump.h"
#include "alm32b/shell.h"
#include "book/convert/convert_private.h"
#include "platform/base/lstr.h"
#include "platform/kernel/module.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32_picture.h"

namespace convert {
namespace {

constexpr UINT kUpMsgReplace = 29903, kUpMsgConverted = 30022, kMsgNotUpgraded = 30012, kStrUpgradeProgress = 30023,
               kStrSection = 30015, kMsgImported = 30025, kMsgConverterText = 53506, kStrNoConverter = 53505,
               kMsgImportFailed = 53507;
constexpr char kUpCurrent[] = "AL4", kAside[] = "AL!";
constexpr char kConverterLibrary[] = "AL2FILE.DLL";
constexpr uint32_t kAnniversary = 0x600, kTodo = 0x300;
constexpr uint32_t kAnnDate = 6, kAnnPattern = 15, kAnnYearly = 16, kAnnSign = 17, kTodoPriority = 15;

struct Upgrade {
    HWND window{};
    SESSION *session = nullptr;
    DIRCACHE *cache = nullptr;
    int32_t sections = 0;
    HPLPROGRESS progress = 0;
    std::string source;
    std::string made; // the new book the store wrote (request 10)
};
std::list<Upgrade> &Upgrades() {
    static std::list<Upgrade> list;
    return list;
}
Upgrade *FindUpgrade(HWND progress) {
    HWND book = GetParent(progress);
    for (Upgrade &u : Upgrades())
        if (u.window == progress || u.window == book)
            return &u;
    return nullptr;
}

std::string UpAppTitle() {
    char title[RS_PATH_SIZE] = "";
    PlGetAppTitle(title, sizeof title);
    return title;
}

bool PumpUpgrade(HPLPROGRESS progress, MEMFILE *file) {
    MSG m;
    while (PeekMessageA(&m, HWND{}, 0, 0, PM_REMOVE)) {
        if (m.message == kLowMemory && file && !RsFlushFile(file))
            return false;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    if (progress && PlIsProgressCancelled(progress))
        return PlReportError(kErrCancel) != 0;
    return true;
}

// Request 12: a record fixed by its section's type.
bool FixRecord(MEMREC *record) {
    uint32_t type = RsGetRecordSectionType(record);
    if (type == kAnniversary) {
        const void *value = RsGetField(record, kAnnDate);
        DATETIME date{};
        if (!value || RsGetFieldSize(record, kAnnDate) != static_cast<int32_t>(sizeof date))
            return true;
        std::memcpy(&date, value, sizeof date);
        const uint32_t pattern = static_cast<uint32_t>(date.month & 0xF) << 28 | static_cast<uint32_t>(date.day) << 20 |
                                 (date.year & 0xFFFFFu);
        const uint16_t yearly = 1, sign = static_cast<uint16_t>(PlGetZodiacSign(&date));
        return RsSetField(record, kAnnPattern, &pattern, 1) && RsSetField(record, kAnnYearly, &yearly, 1) &&
               RsSetField(record, kAnnSign, &sign, 1);
    }
    if (type == kTodo) {
        const void *value = RsGetField(record, kTodoPriority);
        uint32_t priority = 0;
        if (value && RsGetFieldSize(record, kTodoPriority) == static_cast<int32_t>(sizeof priority)) {
            std::memcpy(&priority, value, sizeof priority);
            if (priority >> 16) {
                priority &= 0xFFFF;
                return RsSetField(record, kTodoPriority, &priority, 1) != 0;
            }
        }
    }
    return true;
}

// Puts the new book at the caller's file: the original aside first, back
// again when the move fails.
bool Install(const std::string &made, const VIRTUALFILE *file) {
    VIRTUALFILE from{}, aside{};
    char text[RS_PATH_SIZE];
    bool ok = RsSetFileNameText(&from, nullptr, made.c_str()) && RsGetFileNameText(file, text, sizeof text) >= 0 &&
              RsSetFileNameText(&aside, nullptr, text) && RsSetNamePart(&aside, RS_PART_EXTENSION, kAside) &&
              (!RsPlatformFileExists(&aside) || RsDeletePlatformFile(&aside)) && RsMovePlatformFile(file, &aside);
    if (ok) {
        ok = RsMovePlatformFile(&from, file) != 0;
        if (ok)
            RsDeletePlatformFile(&aside);
        else
            RsMovePlatformFile(&aside, file);
    }
    RsReleaseFileName(&from);
    RsReleaseFileName(&aside);
    return ok;
}

HMODULE &ConverterModule() {
    static HMODULE module{};
    return module;
}

// The import's path between requests 19 and 20.
std::string &ImportPath() {
    static std::string path;
    return path;
}

constexpr uint32_t kHelpImport = 21, kHelpNoAddress = 480;
constexpr UINT kEnterIdle = 289;

// "IMPORT_NOADDRESS_SECTION": the imported book has no address section to
// map; 1 imports the rest, 2 does not.
INT_PTR CALLBACK NoAddressDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetFocus(GetDlgItem(dialog, IDOK));
        return FALSE;
    }
    if (g.helpMessage && message == g.helpMessage) {
        if (auto *request = reinterpret_cast<BookHelpRequest *>(lParam)) {
            request->module = g.hResources;
            request->number = kHelpImport;
        }
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, static_cast<LONG_PTR>(kHelpNoAddress));
        return TRUE;
    }
    if (message == kEnterIdle) {
        SendMessageA(GetParent(dialog), message, wParam, lParam);
        return TRUE;
    }
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// Progress indicators of the import, by the window word the converter
// keeps (the indicator's number).
HPLPROGRESS ProgressOf(const void *word) { return word ? *static_cast<const HPLPROGRESS *>(word) : 0; }

} // namespace
} // namespace convert

using namespace convert;

int32_t CALLBACK Vulcora_UpgradeCallback(HWND progress, uint32_t request, int32_t value, int32_t count, void *pointer) {
    Upgrade *u = FindUpgrade(progress);
    switch (request & 0xFF) {
    case RS_UPGRADE_PROGRESS:
        if (u && u->progress)
            PlSetProgress(u->progress, count);
        return PumpUpgrade(u ? u->progress : 0, static_cast<MEMFILE *>(pointer)) ? 1 : 0;
    case 1:
    case 2:
    case 3:
        return 1;
    case 4: {
        char name[RS_PATH_SIZE] = "";
        if (pointer)
            RsGetFileFullName(static_cast<const VIRTUALFILE *>(pointer), 1, name);
        PlMessageBox(progress, g.hResources, UpAppTitle().c_str(), kMsgNotUpgraded, MB_ICONINFORMATION, name);
        return 1;
    }
    case 5:
        if (pointer)
            *static_cast<uint32_t *>(pointer) = 0;
        return 1;
    case RS_UPGRADE_BEGIN: {
        int32_t n = RsGetSectionCount(static_cast<MEMFILE *>(pointer));
        if (n < 0)
            return 0;
        if (u) {
            u->sections = n;
            std::string format;
            char title[RS_PATH_SIZE + 256];
            if (u->progress && LoadText(kStrSection, &format) &&
                PlFormatText(title, sizeof title, format.c_str(), u->source.c_str()) >= 0)
                PlSetProgress(u->progress, 0);
            PlClearError();
        }
        return 1;
    }
    case RS_UPGRADE_SECTION: {
        using SectionProc = BOOL (*)(HWND, void *, int32_t, int32_t);
        HMODULE library = GetModuleHandleA("ALM32S.DLL");
        auto convert =
            library ? reinterpret_cast<SectionProc>(GetProcAddress(library, "AlsConvertImportSection")) : nullptr;
        if (convert && !convert(progress, pointer, count, value) && PlGetPendingError() == PL_ERROR_BAD_DATE)
            return 0;
        if (value > 0 && u && u->progress)
            PlSetProgress(u->progress, 90 * ((count * 100) / value) / 100);
        return 1;
    }
    case RS_UPGRADE_FORMAT:
        if (pointer)
            *static_cast<uint32_t *>(pointer) = RS_VERSION_CURRENT;
        return 1;
    case RS_UPGRADE_NEWFILE: {
        char text[RS_PATH_SIZE];
        if (!u || !pointer || RsGetFileNameText(static_cast<const VIRTUALFILE *>(pointer), text, sizeof text) < 0)
            return 0;
        u->made = text;
        return 1;
    }
    case 11:
        return 1;
    case RS_UPGRADE_RECORD:
        return pointer && FixRecord(static_cast<MEMREC *>(pointer)) ? 1 : 0;
    default:
        return 0;
    }
}

BOOL Book_UpgradePyrrowToVulcora(HWND window, SESSION *session, DIRCACHE *cache, VIRTUALFILE *file,
                                 uintptr_t argument) {
    VIRTUALFILE target{};
    char text[RS_PATH_SIZE] = "", path[RS_PATH_SIZE] = "";
    if (RsGetFileNameText(file, text, sizeof text) < 0 || !RsSetFileNameText(&target, nullptr, text) ||
        !RsSetNamePart(&target, RS_PART_EXTENSION, kUpCurrent) || RsGetFileNameText(&target, path, sizeof path) < 0) {
        RsReleaseFileName(&target);
        return FALSE;
    }
    // A book already at the new name is replaced only when the user says so.
    int32_t differs = 1;
    bool same = RsCompareFiles(file, cache, &target, &differs) && differs == 0;
    PlClearError();
    if (!same && RsPlatformFileExists(&target)) {
        char shown[RS_PATH_SIZE] = "";
        RsGetFileFullName(&target, 1, shown);
        if (PlMessageBox(window, g.hResources, UpAppTitle().c_str(), kUpMsgReplace, MB_YESNO | MB_ICONEXCLAMATION,
                         shown) != IDYES) {
            RsReleaseFileName(&target);
            return FALSE;
        }
    }
    std::string format;
    char title[RS_PATH_SIZE + 256] = "";
    if (LoadText(kStrUpgradeProgress, &format) && PlFormatText(title, sizeof title, format.c_str(), path) < 0)
        PlClearError();
    Upgrades().push_back(Upgrade{window, session, cache, 0, 0, text, {}});
    Upgrade &u = Upgrades().back();
    u.progress = PlOpenProgress(window, title, 0, 100, TRUE);
    bool ok = RsUpgradeFile(window, 0, file, &target, session, cache, Vulcora_UpgradeCallback, 0, 1, argument);
    ok = ok && !u.made.empty() && Install(u.made, file);
    if (ok) {
        PlMessageBox(window, g.hResources, UpAppTitle().c_str(), kUpMsgConverted, MB_ICONINFORMATION, path);
        if (u.progress)
            PlSetProgress(u.progress, 100);
        ok = PromptForInitialStartupFile(window, cache, file);
    } else if (!u.made.empty()) {
        VIRTUALFILE made{};
        if (RsSetFileNameText(&made, nullptr, u.made.c_str()) && RsPlatformFileExists(&made))
            RsDeletePlatformFile(&made);
        RsReleaseFileName(&made);
    }
    if (u.progress)
        PlCloseProgress(u.progress);
    for (auto it = Upgrades().begin(); it != Upgrades().end(); ++it)
        if (&*it == &u) {
            Upgrades().erase(it);
            break;
        }
    RsReleaseFileName(&target);
    return ok ? TRUE : FALSE;
}

int32_t CALLBACK ALToQKF_UpgradeCallback(HWND window, uint32_t request, int32_t value, uint32_t flags, void *pointer1,
                                         void *pointer2, void *pointer3) {
    switch (request & 0xFF) {
    case 13: {
        if (!ConverterModule()) {
            HMODULE module = LoadLibraryA(kConverterLibrary);
            if (!module)
                return PlReportError(PL_ERROR_PROGRAM, kConverterLibrary), 0;
            using PutControl = BOOL (*)(void *);
            using Init = BOOL (*)(void);
            auto put = reinterpret_cast<PutControl>(GetProcAddress(module, "PutTessalyControl"));
            auto init = reinterpret_cast<Init>(GetProcAddress(module, "PORTDBInit"));
            void *control = RsGetControl();
            if (!put || !init || !control || !put(control) || !init()) {
                FreeLibrary(module);
                return 0;
            }
            ConverterModule() = module;
        }
        if (pointer1)
            *static_cast<HMODULE *>(pointer1) = ConverterModule();
        return 1;
    }
    case 14:
        if (pointer1)
            *static_cast<HMODULE *>(pointer1) = ConverterModule();
        return 1;
    case 15:
        if (ConverterModule()) {
            using Exit = void (*)(void);
            if (auto exit = reinterpret_cast<Exit>(GetProcAddress(ConverterModule(), "PORTDBExit")))
                exit();
            FreeLibrary(ConverterModule());
            ConverterModule() = HMODULE{};
        }
        return 1;
    case 17:
        // The book closes its open file first.
        return !pointer1 || PumpRaiseObjectEvent(window, BE_FILECLOSE, 0, 0, nullptr, nullptr) ? 1 : 0;
    case 18: {
        // No address mapping here: the question whether to import the rest.
        INT_PTR answer = DialogBoxParamA(g.hResources, "IMPORT_NOADDRESS_SECTION", window, NoAddressDlgProc, 0);
        if (pointer3)
            *static_cast<uint32_t *>(pointer3) = answer == IDCANCEL ? 1 : 0;
        return answer == IDOK || answer == IDCANCEL ? 1 : 0;
    }
    case 19: {
        const char *path = static_cast<const char *>(pointer1);
        if (!path || std::strlen(path) > RS_PATH_SIZE)
            return PlReportError(RS_ERROR_BAD_ARGUMENT, "import"), 0;
        ImportPath() = path;
        VIRTUALFILE vf{};
        MEMFILE *opened = nullptr;
        if (RsSetFileNameText(&vf, nullptr, path)) {
            QuietErrors quiet({0x66});
            opened = RsOpenForImport(window, nullptr, &vf, RS_OPEN_MODE, RS_OPEN_SHARE);
        }
        RsReleaseFileName(&vf);
        if (!opened)
            return 0;
        if (pointer2)
            *static_cast<MEMFILE **>(pointer2) = opened;
        return 1;
    }
    case 20: {
        if (ImportPath().empty())
            return 1;
        VIRTUALFILE vf{};
        bool ok = RsSetFileNameText(&vf, nullptr, ImportPath().c_str()) && RsAdoptImportedFile(window, nullptr, &vf);
        RsReleaseFileName(&vf);
        ImportPath().clear();
        return ok ? 1 : 0;
    }
    case 32: {
        HPLPROGRESS progress = PlOpenProgress(window, static_cast<const char *>(pointer1), 0, 100, TRUE);
        if (!progress)
            return 0;
        if (pointer2)
            *static_cast<HPLPROGRESS *>(pointer2) = progress;
        return 1;
    }
    case 33: {
        HPLPROGRESS progress = ProgressOf(pointer1);
        if (progress)
            PlSetProgress(progress, value);
        return PumpUpgrade(0, nullptr) ? 1 : 0;
    }
    case 35: {
        HPLPROGRESS progress = ProgressOf(pointer1);
        if (progress) {
            if (value)
                PlSetProgress(progress, 100);
            PlCloseProgress(progress);
        }
        return 1;
    }
    case 27:
    case 30:
    case 36:
    case 37:
    case 39:
        return 1;
    case 22:
        return 1;
    case 23:
        if (pointer1)
            *static_cast<uint32_t *>(pointer1) = 6;
        if (pointer2)
            *static_cast<int16_t *>(pointer2) = -1;
        return 1;
    case 24:
        if (pointer1)
            *static_cast<uint32_t *>(pointer1) = 43;
        return 1;
    case 25: {
        uint32_t table = static_cast<uint32_t>(value);
        if (table != 0xfefffff6u && table != 0xfefffff4u && table != 0xfefffff3u)
            return 0;
        if (pointer1)
            *static_cast<uint32_t *>(pointer1) = 2;
        return 1;
    }
    case 26: {
        int32_t kind = value, mapped = value;
        uint32_t convertIt = 1;
        switch (value) {
        case 6:
            mapped = 6;
            break;
        case 8:
            mapped = 7;
            convertIt = 0;
            break;
        case 10:
        case 11:
        case 13:
        case 15:
            mapped = value == 10 ? 8 : value == 11 ? 9 : value == 13 ? 10 : 11;
            break;
        case 7:
        case 9:
        case 12:
        case 14:
        case 16:
            convertIt = 0;
            break;
        default:
            break;
        }
        (void)kind;
        if (pointer1)
            *static_cast<int32_t *>(pointer1) = mapped;
        if (pointer2)
            *static_cast<uint32_t *>(pointer2) = convertIt;
        return 1;
    }
    case 34:
        if (pointer2)
            *static_cast<uint32_t *>(pointer2) = 0;
        return 1;
    case 38: {
        if (IsAdministratorMigration())
            return 1;
        std::string title = UpAppTitle();
        if (flags & BOOK_IMPORT_REPORTED) {
            PlClearError();
            const char *text = static_cast<const char *>(pointer1);
            if (flags & BOOK_IMPORT_MESSAGE) {
                if (text && *text)
                    MessageBoxA(window, text, title.c_str(), MB_ICONEXCLAMATION);
                else
                    PlMessageBox(window, g.hResources, title.c_str(), kMsgConverterText, MB_ICONEXCLAMATION, nullptr);
            } else {
                PlMessageBox(window, g.hResources, title.c_str(), kMsgImported, MB_ICONINFORMATION, nullptr);
            }
        } else if (flags & BOOK_IMPORT_NOTHING) {
            PlClearError();
        } else if (flags & BOOK_IMPORT_NO_CONVERTER) {
            PlClearError();
            PlMessageBox(window, g.hResources, title.c_str(), kStrNoConverter, MB_ICONSTOP, kConverterLibrary);
        } else if (!PlIsErrorPending()) {
            PlMessageBox(window, g.hResources, title.c_str(), kMsgImportFailed, MB_ICONSTOP, nullptr);
        }
        PlShowPendingError(window);
        return 1;
    }
    default:
        (void)pointer3;
        return 0;
    }
}

BOOL Book_UpgradeALToQKF(HWND window, LPCSTR source, LPCSTR target, uint32_t *flags, LPSTR message) {
    uint32_t result = 0;
    bool administrator = IsAdministratorMigration() != 0;
    BOOL ok = FALSE;
    bool started = false;
    if (source) {
        HMODULE module{};
        started = ALToQKF_UpgradeCallback(window, 13, 0, 0, &module, nullptr, nullptr) != 0;
        if (!started)
            result |= BOOK_IMPORT_NO_CONVERTER;
        else {
            VIRTUALFILE vf{};
            ok = RsSetFileNameText(&vf, nullptr, source) && RsImportIntoDatabase(nullptr, &vf);
            RsReleaseFileName(&vf);
        }
    }
    (void)target;
    ALToQKF_UpgradeCallback(window, 20, 0, 0, nullptr, nullptr, nullptr);
    ALToQKF_UpgradeCallback(window, 15, 0, 0, nullptr, nullptr, nullptr);
    if (!started)
        ALToQKF_UpgradeCallback(window, 38, ok, result, message, nullptr, nullptr);
    if (flags)
        *flags = result;
    if (!administrator) {
        PlClearError();
        return TRUE;
    }
    return ok;
}
