// Extension libraries: each subkey of "Software\Zorva\Almerind\Extension"
// (local machine) names a library that gets a command in the File menu's
// Extensions submenu (1301 + n), perhaps a Help-menu entry (9101 + n) and
// hears when a book file opens and is about to close. The extension API
// library "almapi32.dll" hands out their handles. Everything read from the
// registry is checked: texts only as REG_SZ, the icon number only as
// REG_DWORD, 2048 bytes at most, a library only by an absolute path to a
// regular file.
#include <cstring>
#include <string>

#include "alm32b/book.h"
#include "alm32b/events.h"
#include "alm32b/extend.h"
#include "alm32b/file.h"
#include "alm32b/glyphbar.h"
#include "alm32b/globals.h"
#include "book/shell/shell_private.h"
#include "platform/kernel/file.h"
#include "platform/kernel/module.h"
#include "platform/kernel/registry.h"
#include "platform/res/resource.h"
#include "platform/user/menu.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace extend {

constexpr char kKey[] = "Software\\Zorva\\Almerind\\Extension";
constexpr char kApiLibrary[] = "almapi32.dll";
constexpr UINT kExtensionsItem = 1300, kFirstCommand = 1301, kFirstHelp = 9101;
constexpr uint32_t kValueSize = 2048;
constexpr uint32_t kErrMenu = 5, kErrMemory = 3;
constexpr int32_t kDefaultIcon = 1000, kShadedIconSet = 3;
constexpr UINT kStrMenu = 1001, kStrDescription = 1002, kStrFallbackMenu = 57344;
constexpr UINT kHelpPosition = 1, kHelpTopics = 9001;
constexpr DWORD kRegSz = 1, kRegDword = 4;
enum : UINT { kMsgIconNumber = 4161, kMsgIconText = 4134, kMsgIconPlace = 4127 };

typedef uint32_t (*ApiInitFn)(HWND, uint32_t, void *, uintptr_t);
typedef int32_t (*ApiTermFn)(uint32_t);
typedef uint32_t (*ApiFileOpenedFn)(uint32_t, void *);
typedef int32_t (*ApiFileClosingFn)(uint32_t);
typedef uintptr_t (*ExtInitFn)(HWND, uint32_t);
typedef void (*ExtTermFn)(HWND, uintptr_t);
typedef void (*ExtFileOpenedFn)(HWND, uintptr_t, uint32_t);
typedef int32_t (*ExtFileClosingFn)(HWND, uintptr_t);
typedef void (*ExtCommandFn)(HWND, uintptr_t);

struct Api {
    HMODULE module;
    ApiInitFn init = nullptr;
    ApiTermFn term = nullptr;
    ApiFileOpenedFn fileOpened = nullptr;
    ApiFileClosingFn fileClosing = nullptr;
} g_api;

// One extension, from its registration until the window's engine goes.
struct ExtendData {
    PBOOKINST inst = nullptr;
    HKEY key;
    std::string path;
    HMODULE library;
    std::string menu, description, helpMenu, helpPath, helpBubble;
    int32_t icon = 0; // 0 once the tool bar has it
    uint32_t apiInstance = 0, fileHandle = 0;
    uintptr_t extension = 0;
    ExtInitFn init = nullptr;
    ExtTermFn term = nullptr;
    ExtFileOpenedFn fileOpened = nullptr;
    ExtFileClosingFn fileClosing = nullptr;
    ExtCommandFn command = nullptr;
    UINT menuCommand = 0;
};

// A text value: only REG_SZ, at most 2048 bytes, cut at its first zero.
bool ReadText(HKEY key, const char *name, std::string *out) {
    char buffer[kValueSize] = "";
    DWORD type = 0, size = sizeof buffer;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size) != ERROR_SUCCESS ||
        type != kRegSz || size > sizeof buffer)
        return false;
    out->assign(buffer, strnlen(buffer, size));
    return true;
}

bool ReadDword(HKEY key, const char *name, int32_t *out) {
    DWORD value = 0, type = 0, size = sizeof value;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) != ERROR_SUCCESS ||
        type != kRegDword || size != sizeof value)
        return false;
    *out = int32_t(value);
    return true;
}

std::string LibraryString(HMODULE library, UINT id) {
    char text[256] = "";
    return LoadStringA(HINSTANCE::FromValue(library.Value()), id, text, sizeof text) > 0 ? text : "";
}

// A library path must name a regular file by an absolute path.
bool AcceptablePath(const std::string &path) {
    const bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\' ||
                                            (path.size() > 2 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')));
    if (!absolute)
        return false;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void Destroy(HWND window, ExtendData *d) {
    if (d->term && d->extension)
        d->term(window, d->extension);
    if (d->key)
        RegCloseKey(d->key);
    if (d->library)
        FreeLibrary(d->library);
    if (d->apiInstance && g_api.term)
        g_api.term(d->apiInstance);
    delete d;
}

BOOL CALLBACK OnDestroy(HWND window, PSTATICEVENTDATA data) {
    if (auto *d = reinterpret_cast<ExtendData *>(data->word2)) {
        data->word2 = 0;
        Destroy(window, d);
    }
    return TRUE;
}

int32_t CALLBACK OnCommand(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *d = reinterpret_cast<ExtendData *>(data->word2);
    if (!d || !d->command)
        return PUMP_CONTINUE;
    d->command(block->hwnd, d->extension);
    PBOOKINST inst = BookGetInstance(block->hwnd);
    for (PSECTIONINST s : {inst ? inst->pLeftSection : nullptr, inst ? inst->pRightSection : nullptr})
        if (s && !Book_AddSectionToDeferredRebuildList(block->hwnd, s))
            return PUMP_FAILED;
    PostMessageA(block->hwnd, BE_REBUILDSECTIONS, 0, 0);
    return PUMP_CONTINUE;
}

int32_t CALLBACK OnCheckSave(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *d = reinterpret_cast<ExtendData *>(data->word2);
    if (!d)
        return PUMP_CONTINUE;
    if (d->fileClosing && d->fileClosing(block->hwnd, d->extension) == 0)
        return PUMP_HANDLED;
    if (d->fileHandle && g_api.fileClosing)
        g_api.fileClosing(d->fileHandle);
    d->fileHandle = 0;
    return PUMP_CONTINUE;
}

int32_t CALLBACK OnMenuBubbleText(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *d = reinterpret_cast<ExtendData *>(data->word2);
    if (d && block->wParam == d->menuCommand && !d->description.empty())
        block->result = reinterpret_cast<LRESULT>(d->description.c_str());
    return PUMP_CONTINUE;
}

int32_t CALLBACK OnFileOpen(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    auto *d = reinterpret_cast<ExtendData *>(data->word2);
    if (!d)
        return PUMP_CONTINUE;
    STATICEVENTDATA ctx{};
    ctx.word2 = data->word2;
    ctx.word3 = data->word3;
    if (d->command && !PumpAddEventTransientCommandEvent(window, d->menuCommand, PUMP_POS_END, &ctx, OnCommand, nullptr,
                                                         BE_FILECLOSED))
        return PUMP_FAILED;
    if (!PumpAddTransientEventEvent(window, BE_MENUHELP, PUMP_POS_END, &ctx, OnMenuBubbleText, nullptr, BE_FILECLOSED))
        return PUMP_FAILED;
    PBOOKINST inst = BookGetInstance(window);
    if (d->icon && inst && inst->hwndGlyphManager) {
        if (SendMessageA(inst->hwndGlyphManager, kMsgIconNumber, WPARAM(d->icon), 0)) {
            if (!d->description.empty())
                SendMessageA(inst->hwndGlyphManager, kMsgIconText, 0, LPARAM(d->description.c_str()));
            SendMessageA(inst->hwndGlyphManager, kMsgIconPlace, WPARAM(inst->nGlyphBar), -1);
        }
    }
    d->icon = 0;
    d->fileHandle = inst && g_api.fileOpened ? g_api.fileOpened(d->apiInstance, inst->hFile) : 0;
    if (d->fileHandle) {
        if (d->fileOpened)
            d->fileOpened(window, d->extension, d->fileHandle);
        if (!PumpAddTransientEventEvent(window, BE_CHECKSAVE, PUMP_POS_END, &ctx, OnCheckSave, nullptr, BE_FILECLOSED))
            return PUMP_FAILED;
    }
    return PUMP_CONTINUE;
}

bool AddToHelpMenu(HWND window, UINT help, const ExtendData *d) {
    if (d->helpPath.empty() || d->helpMenu.empty() || d->helpBubble.empty())
        return true;
    // The Help menu: the last of the bar, unless the open sections put
    // menus of their own after it.
    HMENU bar = GetMenu(window);
    const int count = bar ? GetMenuItemCount(bar) : 0;
    HMENU helpMenu = count > 0 ? GetSubMenu(bar, count - 1) : HMENU();
    for (int i = 0; i < count; ++i)
        if (HMENU m = GetSubMenu(bar, i); m && GetMenuState(m, kHelpTopics, MF_BYCOMMAND) != UINT(-1))
            helpMenu = m;
    return helpMenu && InsertMenuA(helpMenu, kHelpPosition, MF_BYPOSITION | MF_STRING, help, d->helpMenu.c_str());
}

// 1 added or skipped, 0 failure (everything made for it undone).
int32_t AddExtension(HWND window, PBOOKINST inst, HMENU submenu, HKEY key, UINT command, UINT help, const char *name) {
    auto *d = new (std::nothrow) ExtendData;
    if (!d) {
        RegCloseKey(key);
        return PlReportError(kErrMemory, uint32_t(sizeof(ExtendData)));
    }
    d->key = key;
    d->menuCommand = command;
    if (!ReadText(key, "Path", &d->path) || !AcceptablePath(d->path) || !(d->library = LoadLibraryA(d->path.c_str()))) {
        Destroy(window, d);
        return 1;
    }
    d->apiInstance = g_api.init(window, 0, inst->pSession, inst->hSessionOpen);
    if (!d->apiInstance) {
        Destroy(window, d);
        return 0;
    }
    d->init = reinterpret_cast<ExtInitFn>(GetProcAddress(d->library, "AlmExtInit"));
    if (d->init && (d->extension = d->init(window, d->apiInstance)) != 0) {
        d->term = reinterpret_cast<ExtTermFn>(GetProcAddress(d->library, "AlmExtTerm"));
        d->fileOpened = reinterpret_cast<ExtFileOpenedFn>(GetProcAddress(d->library, "AlmExtFileOpened"));
        d->fileClosing = reinterpret_cast<ExtFileClosingFn>(GetProcAddress(d->library, "AlmExtFileClosing"));
        std::string entry = "AlmExtCommand";
        ReadText(key, "Command", &entry);
        d->command = reinterpret_cast<ExtCommandFn>(GetProcAddress(d->library, entry.c_str()));
    }
    if (!ReadDword(key, "GlyphbarBase", &d->icon))
        d->icon = kDefaultIcon;
    if (inst->glyphSize == kShadedIconSet)
        ++d->icon;
    if (!ReadText(key, "Menu", &d->menu) || d->menu.empty()) {
        d->menu = LibraryString(d->library, kStrMenu);
        if (d->menu.empty())
            d->menu = LibraryString(d->library, kStrFallbackMenu);
        if (d->menu.empty())
            d->menu = name;
        d->menu += "...";
    }
    if (!AppendMenuA(submenu, MF_STRING | MF_GRAYED, command, d->menu.c_str())) {
        Destroy(window, d);
        return PlReportError(kErrMenu, "AppendMenuA");
    }
    if (!ReadText(key, "Description", &d->description))
        d->description = LibraryString(d->library, kStrDescription);
    ReadText(key, "HelpPath", &d->helpPath);
    ReadText(key, "HelpMenu", &d->helpMenu);
    if (!ReadText(key, "HelpBubble", &d->helpBubble))
        d->helpBubble = d->description;
    AddToHelpMenu(window, help, d);
    d->inst = inst;
    STATICEVENTDATA ctx{};
    ctx.word2 = reinterpret_cast<uintptr_t>(d);
    ctx.word3 = command;
    if (!PumpAddEventEvent(window, BE_FILEOPENED, PUMP_POS_END, &ctx, OnFileOpen, OnDestroy)) {
        Destroy(window, d);
        return 0;
    }
    return 1;
}

bool LoadApi() {
    if (g_api.module)
        return true;
    HMODULE module = LoadLibraryA(kApiLibrary);
    if (!module)
        return false;
    g_api.init = reinterpret_cast<ApiInitFn>(GetProcAddress(module, "AlmAPIInitFromHost"));
    g_api.term = reinterpret_cast<ApiTermFn>(GetProcAddress(module, "AlmAPITermFromHost"));
    g_api.fileOpened = reinterpret_cast<ApiFileOpenedFn>(GetProcAddress(module, "AlmAPIFileOpenedByHost"));
    g_api.fileClosing = reinterpret_cast<ApiFileClosingFn>(GetProcAddress(module, "AlmAPIFileClosingByHost"));
    if (!g_api.init || !g_api.term || !g_api.fileOpened || !g_api.fileClosing) {
        FreeLibrary(module);
        g_api = Api{};
        return false;
    }
    g_api.module = module;
    return true;
}

} // namespace extend

using namespace extend;

BOOL Extend_Init(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    HMENU bar = GetMenu(window);
    HMENU file = bar ? GetSubMenu(bar, 0) : HMENU();
    if (!inst || !file)
        return PlReportError(kErrMenu, "File menu") != 0;
    HKEY key;
    HMENU submenu;
    bool ok = true;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        if (LoadApi()) {
            for (DWORD n = 0; ok; ++n) {
                char name[kValueSize] = "";
                if (RegEnumKeyA(key, n, name, sizeof name) != ERROR_SUCCESS)
                    break;
                if (!submenu && !(submenu = CreatePopupMenu())) {
                    ok = PlReportError(kErrMenu, "CreatePopupMenu") != 0;
                    break;
                }
                HKEY sub;
                if (RegOpenKeyExA(key, name, 0, KEY_READ, &sub) != ERROR_SUCCESS)
                    continue;
                ok = AddExtension(window, inst, submenu, sub, kFirstCommand + n, kFirstHelp + n, name) != 0;
            }
            if (ok && submenu) {
                std::string text;
                if (!ReadText(key, "Menu", &text)) {
                    char current[256] = "";
                    GetMenuStringA(file, kExtensionsItem, current, sizeof current, MF_BYCOMMAND);
                    text = current;
                }
                ModifyMenuA(file, kExtensionsItem, MF_BYCOMMAND | MF_POPUP, UINT_PTR(submenu.Value()), text.c_str());
                DrawMenuBar(window);
            }
        }
        RegCloseKey(key);
    }
    if (!submenu)
        RemoveMenu(file, kExtensionsItem, MF_BYCOMMAND);
    else if (!ok && !GetMenuItemCount(submenu))
        DestroyMenu(submenu);
    return ok ? TRUE : FALSE;
}
