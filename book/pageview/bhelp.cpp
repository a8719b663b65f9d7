// Help on the book's objects (event 5495): the tool strip's buttons, the
// clock, the date and the bin answer with their string of the language
// module; the dog-ears, the binder and the rings answer that they show no
// bubble; pages, tabs, fold widgets and containers show none of their own.
// The entry menus' items name their help texts (event 5518).
#include <cstring>

#include "alm32b/globals.h"
#include "book/pageview/pageview_hooks.h"
#include "book/pageview/pageview_private.h"
#include "platform/kernel/memory.h"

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
