// The recent-file list: the settings values "File1" (newest) to "File5",
// the items 1101 to 1105 at the foot of the File menu, and choosing an
// entry (Shift removes it instead of opening it). Values come from the
// settings and are read into bounded buffers: a value that does not fit
// ends the list, and a text becomes a book's name only through the record
// store's descriptor parser.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "alm32b/commands.h"
#include "alm32b/events.h"
#include "alm32b/globals.h"
#include "alm32b/shell.h"
#include "book/shell/file_private.h"
#include "book/shell/shell_private.h"
#include "platform/user/commdlg.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/messages.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kErrMenu = 5;
constexpr uint32_t kCommandBase = BOOK_CMD_RECENT_FIRST - 1;
constexpr uint32_t kItemSize = kFileNameSize + 16;

void ValueName(uint32_t position, char *name, size_t size) { std::snprintf(name, size, "File%u", position); }

// The text at a position; "" when there is none or it does not fit.
void ReadEntry(uint32_t position, char *text) {
    char name[16];
    ValueName(position, name, sizeof name);
    if (BookGetProfileString(g.pszSettingsKey, name, "", text, kFileNameSize, PL_STORE_USER) < 0) {
        PlClearError();
        text[0] = '\0';
    }
}

void WriteEntry(HWND window, uint32_t position, const char *text) {
    char name[16];
    ValueName(position, name, sizeof name);
    BookWriteProfileString(window, g.pszSettingsKey, name, text && *text ? text : nullptr, PL_STORE_USER);
}

void DisplayText(const char *text, char *shown) {
    char cached[kFileNameSize] = "";
    if (BookGetProfileString(g.pszSettingsKey, text, "", cached, sizeof cached, PL_STORE_USER) < 0)
        PlClearError();
    VIRTUALFILE probe{};
    bool parses = RsSetFileNameText(&probe, nullptr, text) != 0;
    RsReleaseFileName(&probe);
    PlClearError();
    if ((cached[0] || !parses) && GetFileTitleA(text, shown, static_cast<WORD>(kFileNameSize)) == 0)
        return;
    std::snprintf(shown, kFileNameSize, "%s", text);
}

BOOL CALLBACK FreeEntry(HWND, PSTATICEVENTDATA data) {
    std::free(reinterpret_cast<char *>(data->word1));
    data->word1 = 0;
    return TRUE;
}

int32_t CALLBACK OnPurge(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HMENU menu = HMENU::FromValue(static_cast<uint32_t>(block->wParam));
    auto command = static_cast<UINT>(data->word4);
    DeleteMenu(menu, command, MF_BYCOMMAND);
    if (command == BOOK_CMD_RECENT_FIRST) {
        int count = GetMenuItemCount(menu);
        if (count > 0 && GetMenuItemID(menu, count - 1) == 0)
            DeleteMenu(menu, static_cast<UINT>(count - 1), MF_BYPOSITION);
    }
    const char *name = reinterpret_cast<const char *>(block->lParam);
    const char *text = reinterpret_cast<const char *>(data->word1);
    if (name && text && std::strcmp(text, name) == 0)
        block->result = static_cast<LRESULT>(command);
    else if (block->result == 0)
        block->result = -1;
    return PUMP_CONTINUE;
}

bool AddEntry(HWND window, PBOOKINST inst, HMENU menu, uint32_t position, const char *text) {
    size_t length = std::strlen(text) + 1;
    char *copy = static_cast<char *>(std::malloc(length));
    if (!copy)
        return PlReportError(PL_ERROR_NO_MEMORY, static_cast<uint32_t>(length)) != 0;
    std::memcpy(copy, text, length);
    char shown[kFileNameSize], item[kItemSize];
    DisplayText(text, shown);
    UINT command = kCommandBase + position;
    if (PlFormatText(item, sizeof item, "&%u %s", position, shown) < 0 ||
        !AppendMenuA(menu, MF_STRING, command, item)) {
        std::free(copy);
        return PlReportError(kErrMenu, "recent files") != 0;
    }
    STATICEVENTDATA entry{};
    entry.word1 = reinterpret_cast<uintptr_t>(copy);
    entry.word3 = reinterpret_cast<uintptr_t>(ShellRequestedFile(inst));
    entry.word4 = command;
    if (!PumpAddTransientEventEvent(window, BE_PURGEFILECACHEMENU, PUMP_POS_FRONT, &entry, OnPurge, FreeEntry,
                                    BE_PURGEFILECACHEMENU)) {
        std::free(copy);
        return false;
    }
    STATICEVENTDATA open = entry;
    open.word4 = 0;
    return PumpAddEventTransientCommandEvent(window, command, PUMP_POS_FRONT, &open, Book_OnFileOpen, nullptr,
                                             BE_PURGEFILECACHEMENU) &&
           PumpAddEventTransientCommandEvent(window, command, PUMP_POS_FRONT, &entry, Book_OnFileOpenCacheMenu, nullptr,
                                             BE_PURGEFILECACHEMENU);
}

bool Update(HWND window, PBOOKINST inst, LPCSTR name) {
    HMENU menu = GetSubMenu(GetMenu(window), 0);
    if (!menu)
        return PlReportError(kErrMenu, "File menu") != 0;
    EVENTPARMBLOCK block{};
    if (!PumpRaiseObjectEvent(window, BE_PURGEFILECACHEMENU, static_cast<WPARAM>(menu.Value()),
                              reinterpret_cast<LPARAM>(name), nullptr, &block))
        return false;
    char first[kFileNameSize];
    ReadEntry(1, first);
    if (name && std::strcmp(name, first) != 0) {
        // The registry values are written before the items are built.
        uint32_t from = block.result > 0 ? static_cast<uint32_t>(block.result) - kCommandBase : BOOK_RECENT_COUNT;
        for (uint32_t i = from; i >= 2; --i) {
            char previous[kFileNameSize];
            ReadEntry(i - 1, previous);
            if (previous[0])
                WriteEntry(window, i, previous);
        }
        WriteEntry(window, 1, name);
    }
    for (uint32_t i = 1; i <= BOOK_RECENT_COUNT; ++i) {
        char text[kFileNameSize];
        ReadEntry(i, text);
        if (!text[0])
            break;
        if (i == 1 && !AppendMenuA(menu, MF_SEPARATOR, 0, nullptr))
            return PlReportError(kErrMenu, "recent files") != 0;
        if (!AddEntry(window, inst, menu, i, text))
            return false;
    }
    return true;
}

} // namespace

int32_t Book_UpdateFileOpenCacheMenu(HWND window, PBOOKINST inst, LPCSTR name) {
    if (!Update(window, inst, name))
        PlShowPendingError(window);
    return 1;
}

int32_t CALLBACK Book_OnFileOpenCacheMenu(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    PBOOKINST inst = BookGetInstance(window);
    auto position = static_cast<uint32_t>(data->word4 - kCommandBase);
    if (!inst || position < 1 || position > BOOK_RECENT_COUNT)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "recent file");
    if (GetKeyState(VK_SHIFT) < 0) {
        // Shift: the entry leaves the list and nothing is opened.
        for (uint32_t i = position; i <= BOOK_RECENT_COUNT; ++i) {
            char next[kFileNameSize] = "";
            if (i < BOOK_RECENT_COUNT)
                ReadEntry(i + 1, next);
            WriteEntry(window, i, next);
            if (!next[0])
                break;
        }
        Book_UpdateFileOpenCacheMenu(window, inst, nullptr);
        return PUMP_HANDLED;
    }
    for (uint32_t event : {BE_CANCELMODE, BE_CHECKSAVE}) {
        int32_t r =
            PumpRaiseObjectEvent(window, event, event == BE_CANCELMODE ? BE_CANCELMODE_ALL : 0, 0, nullptr, nullptr);
        if (r != PUMP_CONTINUE)
            return r;
    }
    DIRCACHE *cache = RsNewSessionObject(inst->pSession);
    if (!cache)
        return 0;
    const char *text = reinterpret_cast<const char *>(data->word1);
    int32_t result;
    {
        QuietErrors quiet({68, 90});
        result = Book_CachedPlatformFileToVirtualFile(window, cache, text, ShellFileWord(data->word3), nullptr)
                     ? PUMP_CONTINUE
                     : 0;
    }
    RsReleaseSessionObject(cache);
    return result;
}

BOOL Book_CachedPlatformFileToVirtualFile(HWND, DIRCACHE *cache, LPCSTR name, VIRTUALFILE *file, int32_t *cachedOut) {
    if (!name || !file)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "VIRTUALFILE");
    auto *cached = static_cast<char *>(std::calloc(kFileNameSize, 1));
    if (!cached)
        return PlReportError(PL_ERROR_NO_MEMORY, kFileNameSize);
    if (BookGetProfileString(g.pszSettingsKey, name, "", cached, kFileNameSize, PL_STORE_USER) < 0) {
        PlClearError();
        cached[0] = '\0';
    }
    BOOL ok;
    if (cached[0]) {
        ok = RsSetFileNameText(file, nullptr, cached) && RsSetNamePart(file, RS_PART_DISPLAY, name);
        if (ok && cachedOut)
            *cachedOut = 1;
    } else {
        // (Groupware database paths are not kept: books are platform files.)
        ok = RsSetFileNameText(file, cache, name);
        if (ok && cachedOut)
            *cachedOut = 0;
    }
    std::free(cached);
    return ok;
}

BOOL Book_CachedVirtualFileCompare(DIRCACHE *cache, const VIRTUALFILE *a, const VIRTUALFILE *b, int32_t *result) {
    LPCSTR serverA = RsGetNamePart(a, RS_PART_SERVER), serverB = RsGetNamePart(b, RS_PART_SERVER);
    if (serverA == RS_PART_ERROR || serverB == RS_PART_ERROR)
        return FALSE;
    return RsCompareFiles(a, serverA || serverB ? cache : nullptr, b, result);
}
