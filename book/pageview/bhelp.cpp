// Help on the book's objects (event 5495): the tool strip's buttons, the
// clock, the date and the bin answer with their string of the language
// module; the dog-ears, the binder and the rings answer that they show no
// bubble; pages, tabs, fold widgets and containers show none of their own.
// The entry menus' items name their help texts (event 5518). Pages,
// containers and the objects whose texts their section lists build their
// bubbles' texts (event 5496); common dialogs answer help requests.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "alm32b/globals.h"
#include "book/pageview/pageview_hooks.h"
#include "book/pageview/pageview_private.h"
#include "alm32b/book.h"
#include "alm32b/cutout.h"
#include "alm32b/section.h"
#include "platform/kernel/memory.h"
#include "platform/res/resource.h"
#include "platform/user/input.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

using namespace pageview;

namespace {

struct HelpRow {
    uint32_t id;
    uint32_t string;
};
const HelpRow kHelp[] = {
    {BOOK_OBJ_MAILBUTTON, 15208},    {BOOK_OBJ_PRINTBUTTON, 15210}, {BOOK_OBJ_FILEBUTTON, 15207},
    {BOOK_OBJ_NEWENTRY, 15206},      {BOOK_OBJ_DIALBUTTON, 15209},  {BOOK_OBJ_POINTERTOOL, 15201},
    {BOOK_OBJ_MAGNETTOOL, 15202},    {BOOK_OBJ_ANCHORTOOL, 15203},  {BOOK_OBJ_AXETOOL, 15204},
    {BOOK_OBJ_CLIPBOARDTOOL, 15205}, {BOOK_OBJ_CLOCK, 15211},       {BOOK_OBJ_TODAY, 15212},
    {BOOK_OBJ_BIN, 15200},
};
// Objects that show no bubble, and no later handler is asked.
const uint32_t kSilent[] = {0x80000180u,    BOOK_OBJ_LEFTDOGEAR, BOOK_OBJ_RIGHTDOGEAR, BOOK_OBJ_BINDER,
                            BOOK_OBJ_SPINE, BOOK_OBJ_RINGS,      BOOK_OBJ_RING0,       0x80000502u};
// Objects whose texts their section lists (section string 8, one item each).
constexpr uint32_t kListedFirst = 3050, kListedLast = 3053, kListedTexts = 8;

// The size of item n of a comma-separated list (with its ending zero); 0
// when the list has no such item.
uint32_t ItemSize(const char *list, uint32_t n) {
    for (const char *p = list; p;) {
        const char *comma = std::strchr(p, ',');
        if (n-- == 0)
            return static_cast<uint32_t>((comma ? comma - p : static_cast<ptrdiff_t>(std::strlen(p))) + 1);
        p = comma ? comma + 1 : nullptr;
    }
    return 0;
}

} // namespace

int32_t CALLBACK Book_OnHelp(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    if (block->result || !data)
        return PUMP_CONTINUE;
    auto *request = reinterpret_cast<PHELPREQUEST>(block->lParam);
    HELPREQUEST ignored{};
    if (!request)
        request = &ignored;
    request->show = 1;
    request->module = g.hResources;
    block->result = reinterpret_cast<LRESULT>(node);
    // The clipboard tool names what it shows once it was painted.
    if (data->id == BOOK_OBJ_CLIPBOARDTOOL && BookClipboardHelp(data)) {
        request->module = BookClipboardHelpModule(data);
        request->string = BookClipboardHelp(data);
        return PUMP_HANDLED;
    }
    for (const HelpRow &row : kHelp)
        if (row.id == data->id) {
            request->string = row.string;
            return PUMP_HANDLED;
        }
    if (data->id >= kListedFirst && data->id <= kListedLast) {
        const PageViewHooks &hooks = PageViewHookTable();
        if (LPSTR list = hooks.sectionString ? hooks.sectionString(block->hwnd, BookObjectSection(data), kListedTexts)
                                             : nullptr) {
            request->module = HMODULE();
            request->string = 0;
            request->length = ItemSize(list, data->id - kListedFirst);
            LocalFree(LocalHandle(list));
        }
        return PUMP_HANDLED;
    }
    block->result = 0;
    for (uint32_t id : kSilent)
        if (id == data->id)
            return PUMP_HANDLED;
    return PUMP_CONTINUE;
}

int32_t CALLBACK Page_OnHelp(PEVENTPARMBLOCK, POBJECTTREE, POBJECTDATA) { return PUMP_HANDLED; }
int32_t CALLBACK Tab_OnHelp(PEVENTPARMBLOCK, POBJECTTREE, POBJECTDATA) { return PUMP_HANDLED; }
int32_t CALLBACK Book_OnContainerHelp(PEVENTPARMBLOCK, POBJECTTREE, POBJECTDATA) { return PUMP_HANDLED; }

int32_t CALLBACK Book_OnMenuHelp(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    if (block->wParam != static_cast<WPARAM>(data->word4))
        return PUMP_CONTINUE;
    block->result = static_cast<LRESULT>(data->word5);
    return PUMP_HANDLED;
}

int32_t CALLBACK Cutout_OnHelp(PEVENTPARMBLOCK, POBJECTTREE, POBJECTDATA) { return PUMP_HANDLED; }

namespace bubbletext {

// The text of format with name, at most size - 1 characters; false when
// either string is missing.
bool FormatWithName(HWND window, PSECTIONINST section, uint32_t kind, UINT format, LPSTR buffer, size_t size) {
    const PageViewHooks &hooks = PageViewHookTable();
    LPSTR name = hooks.sectionString ? hooks.sectionString(window, section, kind) : nullptr;
    if (!name)
        return false;
    char pattern[256] = "";
    bool ok = LoadStringA(g.hResources, format, pattern, sizeof pattern) > 0;
    if (!ok)
        PlReportError(PL_ERROR_NO_STRING, static_cast<uint32_t>(format));
    else if (size)
        std::snprintf(buffer, size, pattern, name);
    LocalFree(LocalHandle(name));
    return ok;
}

PSECTIONINST ContentOfSection(PSECTIONINST section) {
    auto *d = section && section->fDivider ? static_cast<PDIVIDERDATA>(section->typeData) : nullptr;
    return d ? d->divided : section;
}

} // namespace bubbletext

int32_t CALLBACK Page_OnGetBubbleHelpText(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA data) {
    if (block->result || !data)
        return PUMP_CONTINUE;
    PBOOKINST inst = BookGetInstance(block->hwnd);
    if (!inst)
        return PUMP_FAILED;
    PSECTIONINST section =
        bubbletext::ContentOfSection(data->id == BOOK_OBJ_LEFTPAGE ? inst->pLeftSection : inst->pRightSection);
    auto *buffer = reinterpret_cast<LPSTR>(block->lParam);
    if (!buffer ||
        !bubbletext::FormatWithName(block->hwnd, section, 7, 15215, buffer, static_cast<size_t>(block->wParam) + 1))
        return PUMP_FAILED;
    block->result = 1;
    return PUMP_HANDLED;
}

int32_t CALLBACK Book_OnGetBubbleHelpText(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA data) {
    if (!data || data->id < kListedFirst || data->id > kListedLast) {
        block->result = 0;
        return PUMP_CONTINUE;
    }
    const PageViewHooks &hooks = PageViewHookTable();
    LPSTR list =
        hooks.sectionString ? hooks.sectionString(block->hwnd, BookObjectSection(data), kListedTexts) : nullptr;
    if (!list)
        return PUMP_FAILED;
    auto *buffer = reinterpret_cast<LPSTR>(block->lParam);
    uint32_t n = data->id - kListedFirst;
    const char *p = list;
    for (; p && n; --n) {
        p = std::strchr(p, ',');
        p = p ? p + 1 : nullptr;
    }
    if (buffer && p) {
        size_t length = std::strcspn(p, ",");
        length = std::min(length, static_cast<size_t>(block->wParam));
        std::memcpy(buffer, p, length);
        buffer[length] = '\0';
    }
    LocalFree(LocalHandle(list));
    block->result = 1;
    return PUMP_HANDLED;
}

namespace bubbletext {

struct ChildSearch {
    PEVENTPARMBLOCK block;
    POINT at;
};

} // namespace bubbletext

BOOL CALLBACK Book_CheckChildrenForBubbliness(HWND, POBJECTTREE child, void *user) {
    auto *search = static_cast<bubbletext::ChildSearch *>(user);
    PEVENTPARMBLOCK block = search->block;
    POBJECTDATA d = PumpObjectAttributes(child);
    if (block->result || !d)
        return TRUE;
    const RECT &r = d->rect;
    if (search->at.x < r.left || search->at.x >= r.right || search->at.y < r.top || search->at.y >= r.bottom)
        return TRUE;
    return PumpPerformObjectEvent(block->hwnd, block->event, block->wParam, block->lParam, child, block) != PUMP_FAILED;
}

int32_t CALLBACK Book_OnContainerGetBubbleHelpText(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    constexpr uint32_t kBubbleFlag = 0x200000;
    if (!data || !(data->flags & kBubbleFlag))
        return PUMP_CONTINUE;
    bubbletext::ChildSearch search{block, {}};
    GetCursorPos(&search.at);
    ScreenToClient(block->hwnd, &search.at);
    if (!PumpEnumerateObjectChildren(block->hwnd, node, Book_CheckChildrenForBubbliness, &search))
        return PUMP_FAILED;
    if (!block->result) {
        auto *record = reinterpret_cast<MEMREC *>(data->record);
        bool stored = record && RsIsRecordStored(record);
        auto *buffer = reinterpret_cast<LPSTR>(block->lParam);
        if (!buffer ||
            !bubbletext::FormatWithName(block->hwnd, BookObjectSection(data), stored ? 6 : 7, stored ? 15260 : 15261,
                                        buffer, static_cast<size_t>(block->wParam) + 1))
            return PUMP_FAILED;
        block->result = 1;
    }
    return PUMP_HANDLED;
}

int32_t CALLBACK Book_HelpHandler(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    if (block->result)
        return PUMP_CONTINUE;
    if (auto *request = reinterpret_cast<BookHelpRequest *>(block->lParam))
        *request = BookHelpRequest{g.hResources, static_cast<uint32_t>(data->word4), 0};
    block->result = static_cast<LRESULT>(data->word5);
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_OnCDHelp(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    char file[256] = "";
    if (data->word4 && LoadStringA(g.hResources, static_cast<UINT>(data->word4), file, sizeof file) <= 0)
        return PlReportError(PL_ERROR_NO_STRING, static_cast<uint32_t>(data->word4));
    // (The layer's help call takes the context; the file's name is only
    // checked to exist.)
    if (!PlShowHelpTopic(block->hwnd, 1, static_cast<uint32_t>(data->word5)))
        return PlReportError(PL_ERROR_PLATFORM, "help");
    return PUMP_CONTINUE;
}
