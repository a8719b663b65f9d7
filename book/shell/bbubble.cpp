// Bubble help: while it is on (the checked command 9002, kept in the setting
// "BubbleHelp"), resting the pointer a second over an object of the book
// window shows the object's help text, and resting it more than a second on
// a highlighted menu item shows the item's description, through the
// bubble-help library ZVBUBR12 (loaded at run time). The library only
// shows and hides one bubble; when and what is decided here.
#include <cstring>
#include <cstdlib>

#include "alm32b/book.h"
#include "alm32b/commands.h"
#include "alm32b/events.h"
#include "alm32b/foundation.h"
#include "alm32b/general.h"
#include "alm32b/globals.h"
#include "alm32b/pageview.h"
#include "alm32b/turn.h"
#include "book/shell/shell_private.h"
#include "platform/base/lstr.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/kernel/time.h"
#include "platform/res/resource.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace bubble {

constexpr char kLibrary[] = "ZVBUBR12.DLL";
constexpr char kPathKey[] = "Software\\Zorva\\Icon Palette";
constexpr char kPathValue[] = "Program Path";
constexpr char kPathIni[] = "Zorva.ini";
constexpr char kSetting[] = "BubbleHelp";
constexpr uint32_t kSettingStore = 1;
constexpr UINT kTimerMenu = 201, kTimerHover = 202, kPoll = 100;
constexpr uint32_t kRest = 1000;
constexpr int32_t kMenuSlack = 2;
constexpr uint32_t kFontStock = 59;
constexpr int32_t kBubbleMode = 3;
constexpr uint32_t kStringScratch = 512;
constexpr UINT kItemNone = 0, kItemClosed = 0xFFFF;
constexpr UINT kMenuHelpFile = 31;

typedef int32_t (*RegisterFn)(HWND);
typedef int32_t (*SetFontFn)(HWND, HFONT);
typedef int32_t (*HelpFn)(HWND, const char *, int32_t, int32_t, int32_t, int32_t, int32_t);
typedef int32_t (*EndFn)(HWND);

// The library, loaded by Book_BubbleInit.
HMODULE g_library;

struct MenuBubble {
    uint32_t time;
    int32_t shown;
    uint32_t item;
    int32_t x, y;
    int32_t timerOn;
};

struct Hover {
    uint32_t time;
    int32_t shown;
    int32_t x, y;
};

template <typename F> F Entry(HMODULE library, const char *name) {
    auto entry = reinterpret_cast<F>(library ? GetProcAddress(library, name) : nullptr);
    if (!entry)
        PlReportError(PL_ERROR_PLATFORM, name);
    return entry;
}

HMODULE LibraryOf(PSTATICEVENTDATA data) {
    return data && data->word2 ? HMODULE::FromValue(static_cast<uint32_t>(data->word2)) : g_library;
}

bool End(HWND window, HMODULE library) {
    EndFn end = Entry<EndFn>(library, "BubbleEnd");
    if (!end)
        return false;
    end(window);
    return true;
}

POINT Cursor() {
    POINT p{};
    GetCursorPos(&p);
    return p;
}

// A heap copy of a resource string the caller frees; null with error 41
// (missing) or 3 pending.
LPSTR CopyString(HINSTANCE module, UINT id) {
    char scratch[kStringScratch];
    int length = LoadStringA(module, id, scratch, sizeof scratch);
    if (length <= 0) {
        PlReportError(PL_ERROR_NO_STRING, static_cast<uint32_t>(id));
        return nullptr;
    }
    auto *copy = static_cast<LPSTR>(LocalLock(LocalAlloc(LMEM_FIXED, static_cast<SIZE_T>(length) + 1)));
    if (!copy) {
        PlReportError(PL_ERROR_NO_MEMORY, static_cast<uint32_t>(length + 1));
        return nullptr;
    }
    std::memcpy(copy, scratch, static_cast<size_t>(length) + 1);
    return copy;
}

void Free(LPSTR text) {
    if (text)
        LocalFree(LocalHandle(text));
}

// The longest text a request may ask event 5496 to build.
constexpr uint32_t kMaxBuilt = 4096;

// The text an object's help request names: its string, or the text event
// 5496 builds (performed on node when given, else raised at the point).
// *none when the request names no text; null otherwise on failure.
LPSTR RequestText(HWND window, const HELPREQUEST &request, POBJECTTREE node, POINT at, bool *none) {
    *none = false;
    if (request.module && request.string)
        return CopyString(request.module, request.string);
    if (!request.length) {
        *none = true;
        return nullptr;
    }
    uint32_t length = request.length < kMaxBuilt ? request.length : kMaxBuilt;
    auto *text = static_cast<LPSTR>(LocalLock(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, length)));
    if (!text) {
        PlReportError(PL_ERROR_NO_MEMORY, length);
        return nullptr;
    }
    EVENTPARMBLOCK block{};
    int32_t r = node ? PumpPerformObjectEvent(window, BE_GETBUBBLEHELPTEXT, length - 1, reinterpret_cast<LPARAM>(text),
                                              node, &block)
                     : PumpRaiseObjectEvent(window, BE_GETBUBBLEHELPTEXT, length - 1, reinterpret_cast<LPARAM>(text),
                                            &at, &block);
    text[length - 1] = '\0'; // whatever the answerer wrote, the text ends inside the buffer
    if (r == PUMP_FAILED) {
        Free(text);
        return nullptr;
    }
    return text;
}

bool Show(HWND window, HMODULE library, const char *text, POINT at) {
    HelpFn help = Entry<HelpFn>(library, "BubbleHelp");
    return help && help(window, text, 0, at.x, at.y, kBubbleMode, 0) == 1;
}

// The object under the point that answers event 5495 with a bubble.
POBJECTTREE FindHelpObject(HWND window, HELPREQUEST *request, POINT at) {
    *request = HELPREQUEST{};
    EVENTPARMBLOCK block{};
    if (PumpRaiseObjectEvent(window, BE_HELP, 0, reinterpret_cast<LPARAM>(request), &at, &block) == PUMP_FAILED)
        return nullptr;
    return block.result && request->show ? reinterpret_cast<POBJECTTREE>(block.result) : nullptr;
}

bool ShowObjectHelp(HWND window, const HELPREQUEST &request, POINT at, HMODULE library) {
    if (!request.show)
        return true;
    bool none = false;
    LPSTR text = RequestText(window, request, nullptr, at, &none);
    if (none)
        return true;
    if (!text)
        return false;
    bool shown = Show(window, library, text, at);
    Free(text);
    return shown;
}

// ---- Menu items --------------------------------------------------------------------------

struct Range {
    uint32_t first, last, string;
};
const Range kRanges[] = {
    {5100, 6000, 15393}, {1100, 1105, 15344}, {4100, 5000, 15387}, {3100, 4000, 15372}, {3054, 3099, 15464},
};

struct Pair {
    uint32_t item, string;
};
const Pair kItems[] = {
    {61440, 15320}, {61456, 15321}, {61472, 15322}, {61488, 15323}, {61536, 15324}, {61728, 15325}, {61744, 15326},
    {1001, 15330},  {1002, 15331},  {1003, 15332},  {1004, 15333},  {1005, 15334},  {1010, 15335},  {1007, 15336},
    {1008, 15337},  {1009, 15338},  {1020, 15339},  {1230, 15367},  {1016, 15340},  {1018, 15341},  {1011, 15342},
    {1019, 15343},  {1015, 15345},  {1014, 15346},  {1012, 15347},  {1013, 15348},  {1021, 15363},  {6003, 15349},
    {6002, 15362},  {6001, 15400},  {6004, 15402},  {2001, 15350},  {2002, 15351},  {2003, 15352},  {2004, 15353},
    {2005, 15354},  {2006, 15355},  {2007, 15356},  {2013, 15357},  {2009, 15358},  {2015, 15359},  {2014, 15360},
    {2011, 15440},  {2017, 15441},  {2012, 15361},  {2020, 15386},  {2021, 15386},  {2022, 15386},  {3005, 15370},
    {3002, 15371},  {3004, 15373},  {3001, 15374},  {3009, 15375},  {3010, 15376},  {3011, 15377},  {4001, 15380},
    {4007, 15381},  {4008, 15382},  {4009, 15388},  {4004, 15383},  {4005, 15384},  {4006, 15385},  {4003, 15442},
    {5001, 15390},  {5002, 15391},  {5003, 15392},  {9001, 15430},  {9002, 15432},  {9003, 15431},  {9004, 15433},
    {9005, 15465},  {9006, 15466},  {9007, 15467},  {8000, 15456},  {8001, 15458},  {8002, 15459},  {8003, 15460},
    {8004, 15461},  {8005, 15463},  {8006, 15457},  {8007, 15451},  {8008, 15452},  {8009, 15453},  {8010, 15454},
    {8011, 15455},  {8012, 15462},
};

// The record items' help ids remapped by the current section's name
// (strings 70-76): 0 keeps the id.
constexpr UINT kSectionNames[] = {70, 71, 72, 73, 74, 75, 76};
const uint32_t kRemap[5][7] = {
    {15468, 15469, 15474, 15470, 15473, 15471, 15472}, {15475, 15476, 0, 15477, 15480, 15478, 15479},
    {15481, 15482, 0, 15483, 15485, 15484, 0},         {15486, 15487, 15492, 15488, 15491, 15489, 15490},
    {15493, 15494, 0, 15495, 15497, 15496, 0},
};
constexpr uint32_t kRecordHelpFirst = 15410, kRecordHelpLast = 15414;

uint32_t Remap(HWND window, uint32_t id) {
    if (id < kRecordHelpFirst || id > kRecordHelpLast)
        return id;
    LPSTR name = BookGetSectionString(window, Book_GetCurrentSection(window), 4);
    if (!name)
        return id;
    int match = -1;
    // Compared in the order 70, 71, 73, 75, 76, 72, 74; the last equal wins.
    for (UINT s : {70u, 71u, 73u, 75u, 76u, 72u, 74u}) {
        char text[kStringScratch] = "";
        if (LoadStringA(g.hResources, s, text, sizeof text) > 0 && lstrcmpA(name, text) == 0)
            match = static_cast<int>(s - kSectionNames[0]);
    }
    LocalFree(LocalHandle(name));
    if (match < 0)
        return id;
    uint32_t mapped = kRemap[id - kRecordHelpFirst][match];
    return mapped ? mapped : id;
}

bool ShowMenuItemHelp(HWND window, UINT item, HMODULE library) {
    uint32_t string = 0;
    LPSTR text = nullptr;
    bool own = true; // text is a copy this function frees
    for (const Range &r : kRanges)
        if (!string && item >= r.first && item <= r.last)
            string = r.string;
    if (!string && item >= 3050 && item <= 3053) {
        POBJECTTREE node = PumpGetObjectFromID(window, item);
        if (!node)
            return false;
        HELPREQUEST request{};
        EVENTPARMBLOCK block{};
        if (PumpPerformObjectEvent(window, BE_HELP, 0, reinterpret_cast<LPARAM>(&request), node, &block) == PUMP_FAILED)
            return false;
        if (!block.result)
            return true;
        bool none = false;
        POINT at = Cursor();
        ScreenToClient(window, &at);
        text = RequestText(window, request, node, at, &none);
        if (none)
            return true;
        if (!text)
            return false;
    }
    for (const Pair &p : kItems)
        if (!string && !text && p.item == item)
            string = p.string;
    if (!string && !text) {
        EVENTPARMBLOCK block{};
        if (PumpRaiseObjectEvent(window, BE_MENUHELP, item, 0, nullptr, &block) == PUMP_FAILED)
            return false;
        if ((item >= 1300 && item <= 1399) || (item >= 9100 && item <= 9199)) {
            text = reinterpret_cast<LPSTR>(block.result);
            own = false;
        } else {
            string = Remap(window, static_cast<uint32_t>(block.result));
        }
    }
    if (!text && !string)
        return true;
    if (!text && !(text = CopyString(g.hResources, string)))
        return false;
    POINT at = Cursor();
    ScreenToClient(window, &at);
    bool shown = Show(window, library, text, at);
    if (own)
        Free(text);
    return shown ? true : PlReportError(PL_ERROR_INTERNAL, "") != 0 && false;
}

STATICEVENTDATA Data(void *record, HMODULE library) {
    STATICEVENTDATA data{};
    data.word1 = reinterpret_cast<uintptr_t>(record);
    data.word2 = library.Value();
    return data;
}

bool RegisterMenuSelectHelp(HWND window, UINT item) {
    STATICEVENTDATA data{};
    data.word4 = item;
    return PumpAddTransientEventEvent(window, g.helpMessage, PUMP_POS_FRONT, &data, Book_OnMenuSelectHelp, nullptr,
                                      BE_ENDBUBBLEMENUSELECT) != 0;
}

} // namespace bubble

using namespace bubble;

// ---- Switching and the hover ---------------------------------------------------------------

int32_t CALLBACK Book_OnBubbleButtonDown(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *hover = reinterpret_cast<Hover *>(data->word1);
    if (!End(block->hwnd, g_library))
        return PUMP_FAILED;
    if (hover) {
        hover->time = GetTickCount();
        hover->shown = 0;
    }
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_OnBubbleCancelMode(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    return Book_OnBubbleButtonDown(block, data);
}

int32_t CALLBACK Book_OnBubbleMouseMove(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *hover = reinterpret_cast<Hover *>(data->word1);
    POINT p = Cursor();
    if (hover && (p.x != hover->x || p.y != hover->y)) {
        hover->x = p.x;
        hover->y = p.y;
        if (!End(block->hwnd, g_library))
            return PUMP_FAILED;
        hover->time = GetTickCount();
        hover->shown = 0;
    }
    return PUMP_CONTINUE;
}

BOOL CALLBACK Book_OnBubbleMoveKill(HWND window, PSTATICEVENTDATA data) {
    if (auto *hover = reinterpret_cast<Hover *>(data->word1))
        LocalFree(LocalHandle(hover));
    data->word1 = 0;
    data->word2 = 0;
    KillTimer(window, kTimerHover);
    return TRUE;
}

int32_t CALLBACK Book_OnBubbleMoveTimer(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *hover = reinterpret_cast<Hover *>(data->word1);
    HWND window = block->hwnd;
    if (block->wParam != kTimerHover || !hover)
        return PUMP_CONTINUE;
    if (GetActiveWindow() != window)
        hover->time = GetTickCount();
    if (hover->shown || GetTickCount() - hover->time < kRest)
        return PUMP_CONTINUE;
    POINT p = Cursor();
    hover->x = p.x;
    hover->y = p.y;
    if (WindowFromPoint(p) != window) {
        hover->time = GetTickCount();
        return PUMP_CONTINUE;
    }
    ScreenToClient(window, &p);
    HELPREQUEST request{};
    if (!FindHelpObject(window, &request, p))
        return PUMP_CONTINUE;
    if (ShowObjectHelp(window, request, p, g_library))
        hover->shown = 1;
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_OnBubbleHelp(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    HMENU menu = GetMenu(window);
    if (!menu)
        return PlReportError(PL_ERROR_PLATFORM, "GetMenu");
    UINT state = GetMenuState(menu, BOOK_CMD_BUBBLEHELP, MF_BYCOMMAND);
    if (data)
        data->word2 = 0;
    if (state != static_cast<UINT>(-1) && (state & MF_CHECKED)) {
        CheckMenuItem(menu, BOOK_CMD_BUBBLEHELP, MF_BYCOMMAND | MF_UNCHECKED);
        if (PumpRaiseObjectEvent(window, BE_ENDBUBBLEHELP, 0, 0, nullptr, nullptr) == PUMP_FAILED)
            return PUMP_FAILED;
        // (The icon toolbar is told 0x104F once it exists.)
        BookWriteProfileInt(window, g.pszSettingsKey, kSetting, 0, kSettingStore);
        return PUMP_CONTINUE;
    }
    auto *hover = static_cast<Hover *>(LocalLock(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, sizeof(Hover))));
    if (!hover)
        return PlReportError(PL_ERROR_NO_MEMORY, static_cast<uint32_t>(sizeof(Hover)));
    hover->time = GetTickCount();
    CheckMenuItem(menu, BOOK_CMD_BUBBLEHELP, MF_BYCOMMAND | MF_CHECKED);
    PumpPrepareForStateChange(window);
    STATICEVENTDATA d{};
    d.word1 = reinterpret_cast<uintptr_t>(hover);
    bool moveRegistered = false;
    bool ok =
        PumpAddTransientEventEvent(window, WM_LBUTTONDOWN, PUMP_POS_FRONT, &d, Book_OnBubbleButtonDown, nullptr,
                                   BE_ENDBUBBLEHELP) &&
        PumpAddTransientEventEvent(window, BE_CANCELMODE, PUMP_POS_FRONT, &d, Book_OnBubbleCancelMode, nullptr,
                                   BE_ENDBUBBLEHELP) &&
        (moveRegistered = PumpAddTransientEventEvent(window, WM_MOUSEMOVE, PUMP_POS_FRONT, &d, Book_OnBubbleMouseMove,
                                                     Book_OnBubbleMoveKill, BE_ENDBUBBLEHELP) != 0) &&
        PumpAddTransientEventEvent(window, WM_ACTIVATEAPP, PUMP_POS_FRONT, &d, Book_OnBubbleCancelMode, nullptr,
                                   BE_ENDBUBBLEHELP) &&
        PumpAddTransientEventEvent(window, WM_ACTIVATE, PUMP_POS_FRONT, &d, Book_OnBubbleCancelMode, nullptr,
                                   BE_ENDBUBBLEHELP) &&
        PumpAddTransientEventEvent(window, WM_INITMENU, PUMP_POS_FRONT, &d, Book_OnBubbleCancelMode, nullptr,
                                   BE_ENDBUBBLEHELP) &&
        PlStartTimer(window, kTimerHover, kPoll) &&
        PumpAddTransientEventEvent(window, WM_TIMER, PUMP_POS_FRONT, &d, Book_OnBubbleMoveTimer, nullptr,
                                   BE_ENDBUBBLEHELP);
    PumpFinishedStateChange(window, ok);
    if (!ok) {
        if (!moveRegistered) // else its clean-up released it
            LocalFree(LocalHandle(hover));
        return PUMP_FAILED;
    }
    // (The icon toolbar is told 0x104E once it exists.)
    BookWriteProfileInt(window, g.pszSettingsKey, kSetting, 1, kSettingStore);
    return PUMP_CONTINUE;
}

// ---- Menus ---------------------------------------------------------------------------------

int32_t CALLBACK Book_OnBubbleMenuSelect(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    auto *record = reinterpret_cast<MenuBubble *>(data->word1);
    PumpRaiseObjectEvent(window, BE_ENDBUBBLEMENUSELECT, 0, 0, nullptr, nullptr);
    UINT item = LOWORD(block->wParam), flags = HIWORD(block->wParam);
    HMENU menu = GetMenu(window);
    if (!menu)
        return PlReportError(PL_ERROR_PLATFORM, "GetMenu");
    if (!(flags & MF_POPUP) && item != kItemNone && item != kItemClosed && !RegisterMenuSelectHelp(window, item))
        return PUMP_FAILED;
    if (!(GetMenuState(menu, BOOK_CMD_BUBBLEHELP, MF_BYCOMMAND) & MF_CHECKED) ||
        GetMenuState(menu, BOOK_CMD_BUBBLEHELP, MF_BYCOMMAND) == static_cast<UINT>(-1))
        return PUMP_CONTINUE;
    if (flags & MF_POPUP) {
        PumpRaiseObjectEvent(window, BE_FLUSHBUBBLEMENUHELP, 0, 0, nullptr, nullptr);
        return PUMP_CONTINUE;
    }
    if (item == kItemNone || item == kItemClosed || !record)
        return PUMP_CONTINUE;
    End(window, LibraryOf(data));
    record->time = GetTickCount();
    record->item = item;
    POINT p = Cursor();
    record->x = p.x;
    record->y = p.y;
    if (!record->timerOn) {
        record->timerOn = 1;
        STATICEVENTDATA d = Data(record, LibraryOf(data));
        if (!PlStartTimer(window, kTimerMenu, kPoll) ||
            !PumpAddTransientEventEvent(window, WM_TIMER, PUMP_POS_FRONT, &d, Book_OnBubbleTimer, nullptr,
                                        BE_FLUSHBUBBLEMENUHELP))
            return PUMP_FAILED;
    }
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_OnBubbleTimer(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *record = reinterpret_cast<MenuBubble *>(data->word1);
    HWND window = block->hwnd;
    if (block->wParam != kTimerMenu || !record)
        return PUMP_CONTINUE;
    POINT p = Cursor();
    if (std::abs(p.x - record->x) > kMenuSlack || std::abs(p.y - record->y) > kMenuSlack) {
        record->x = p.x;
        record->y = p.y;
        record->time = GetTickCount();
        return PUMP_CONTINUE;
    }
    if (record->shown || GetTickCount() - record->time <= kRest)
        return PUMP_CONTINUE;
    record->shown = 1;
    if (!ShowMenuItemHelp(window, record->item, LibraryOf(data)))
        return PUMP_FAILED;
    STATICEVENTDATA d = Data(record, LibraryOf(data));
    return PumpAddTransientEventEvent(window, WM_MENUSELECT, PUMP_POS_FRONT, &d, Book_OnBubbleSubsequentMenuSelect,
                                      nullptr, BE_FLUSHBUBBLEMENUHELP)
               ? PUMP_CONTINUE
               : PUMP_FAILED;
}

int32_t CALLBACK Book_OnBubbleSubsequentMenuSelect(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    PumpRaiseObjectEvent(window, BE_ENDBUBBLEMENUSELECT, 0, 0, nullptr, nullptr);
    UINT item = LOWORD(block->wParam), flags = HIWORD(block->wParam);
    if (!(flags & MF_POPUP) && item != kItemNone && item != kItemClosed && !RegisterMenuSelectHelp(window, item))
        return PUMP_FAILED;
    if (flags & MF_POPUP)
        PumpRaiseObjectEvent(window, BE_FLUSHBUBBLEMENUHELP, 0, 0, nullptr, nullptr);
    else
        End(window, LibraryOf(data));
    return PUMP_HANDLED;
}

int32_t CALLBACK Book_OnFlushBubbleHelpMenuHandlers(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *record = reinterpret_cast<MenuBubble *>(data->word1);
    if (record) {
        record->time = 0;
        record->shown = 0;
        record->item = 0;
        if (record->timerOn)
            KillTimer(block->hwnd, kTimerMenu);
        record->timerOn = 0;
    }
    return End(block->hwnd, LibraryOf(data)) ? PUMP_CONTINUE : PUMP_FAILED;
}

BOOL CALLBACK Book_OnBubbleMenuSelectKill(HWND, PSTATICEVENTDATA data) {
    if (auto *record = reinterpret_cast<MenuBubble *>(data->word1))
        LocalFree(LocalHandle(record));
    data->word1 = 0;
    data->word2 = 0;
    return TRUE;
}

// "WM_ALM_HELP" while a menu item is highlighted: the help context of the
// item's menu.
int32_t CALLBACK Book_OnMenuSelectHelp(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    if (block->result)
        return PUMP_CONTINUE;
    auto item = static_cast<uint16_t>(data->word4);
    if (auto *request = reinterpret_cast<BookHelpRequest *>(block->lParam))
        *request = BookHelpRequest{g.hResources, kMenuHelpFile, 0};
    LRESULT context = 0;
    if (item >= 1001 && item <= 2000)
        context = 100;
    else if (item >= 2001 && item <= 3000)
        context = 110;
    else if (item >= 3001 && item <= 4000)
        context = 120;
    else if (item >= 4001 && item <= 5000)
        context = 130;
    else if (item >= 5001 && item <= 6000)
        context = 140;
    else if (item >= 6001 && item <= 6999)
        context = 150;
    else if (item > 9000)
        context = 230;
    else if (item >= 7000) {
        PPUMPFOCUS focus = PumpGetFocusObject(block->hwnd);
        if (!focus || !focus->record) {
            block->result = 0;
            return PUMP_FAILED;
        }
        PSECTIONINST s = Book_GetSectionFromRecord(block->hwnd, focus->record);
        switch (s ? s->dwSectionType : 0) {
        case 256:
        case 258:
            context = 160;
            break;
        case 512:
            context = 190;
            break;
        case 768:
            context = 170;
            break;
        case 1024:
            context = 200;
            break;
        case 1282:
        case 1296:
            context = 210;
            break;
        case 1536:
            context = 220;
            break;
        case 1792:
            context = 180;
            break;
        default:
            context = 0;
        }
    }
    block->result = context;
    return PUMP_CONTINUE;
}

// ---- Start and end ---------------------------------------------------------------------------

BOOL Book_BubbleInit(HWND window) {
    char path[MAX_PATH] = "";
    char directory[MAX_PATH] = "";
    BookGetDirectory(directory, sizeof directory);
    PlReadSetting(kPathKey, kPathValue, directory, path, sizeof path, kPathIni, kSettingStore);
    size_t length = std::strlen(path);
    if (length && path[length - 1] != '\\' && length + 1 < sizeof path)
        path[length++] = '\\', path[length] = '\0';
    if (length + sizeof kLibrary > sizeof path)
        path[0] = '\0';
    std::strcat(path, kLibrary);
    HMODULE library = LoadLibraryA(path);
    if (!library)
        library = LoadLibraryA(kLibrary);
    if (!library)
        return PlReportError(PL_ERROR_PROGRAM, kLibrary);
    g_library = library;
    auto *record = static_cast<MenuBubble *>(LocalLock(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, sizeof(MenuBubble))));
    if (!record) {
        PlReportError(PL_ERROR_NO_MEMORY, static_cast<uint32_t>(sizeof(MenuBubble)));
        FreeLibrary(library);
        g_library = HMODULE();
        return FALSE;
    }
    STATICEVENTDATA d = Data(record, library);
    if (!PumpAddEventEvent(window, WM_MENUSELECT, PUMP_POS_FRONT, &d, Book_OnBubbleMenuSelect,
                           Book_OnBubbleMenuSelectKill)) {
        LocalFree(LocalHandle(record));
        FreeLibrary(library);
        g_library = HMODULE();
        return FALSE;
    }
    if (!PumpAddEventEvent(window, BE_FLUSHBUBBLEMENUHELP, PUMP_POS_FRONT, &d, Book_OnFlushBubbleHelpMenuHandlers,
                           nullptr))
        return FALSE;
    auto registerWindow = Entry<RegisterFn>(library, "BubbleRegister");
    auto setFont = Entry<SetFontFn>(library, "BubbleSetFont");
    if (!registerWindow || !setFont)
        return FALSE;
    if (registerWindow(window) != 1 ||
        setFont(window, HFONT::FromValue(BookGetStockObject(window, kFontStock).Value())) != 1)
        return PlReportError(PL_ERROR_INTERNAL, "");
    if (!BookGetProfileInt(g.pszSettingsKey, kSetting, 1, kSettingStore))
        return TRUE; // (the icon toolbar is told 0x104F once it exists)
    EVENTPARMBLOCK block{};
    block.hwnd = window;
    return Book_OnBubbleHelp(&block, nullptr) != PUMP_FAILED;
}

BOOL Book_BubbleUninit(HWND window) {
    if (!g_library)
        return TRUE;
    if (auto unregisterWindow = Entry<EndFn>(g_library, "BubbleUnregister"))
        unregisterWindow(window);
    BOOL freed = FreeLibrary(g_library);
    g_library = HMODULE();
    return freed;
}
