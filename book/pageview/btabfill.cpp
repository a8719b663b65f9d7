// Divider tabs as objects: each divider with menus has a tab in the left
// and the right tab strip (events 5340 and 5341, run in section order), the
// left tabs stacked down the strip (overlapping when the book's settings ask
// for it, starting again at the top when they run out of room) and the right
// tabs level with them. Event 5351 shows each divider's tab on one side
// only: on the left for the left page's section and those before it, on the
// right for the others. A click turns to the tab's section. Drops on a tab
// are the class handlers' of pagedrop.cpp.
#include <algorithm>
#include <cstring>

#include "alm32b/file.h"
#include "alm32b/globals.h"
#include "alm32b/tables.h"
#include "alm32b/turn.h"
#include "book/pageview/pageview_private.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "vyiso32/vyiso32.h"

using namespace pageview;

namespace {

// Tab n of a page: the page's tab area + 1 + n.
constexpr uint32_t kFirstLeftTab = BOOK_OBJ_LEFTTABS + 1, kRightTabOffset = BOOK_OBJ_RIGHTTABS - BOOK_OBJ_LEFTTABS;
constexpr uint32_t kFlagsTab = 0x12010000u;
constexpr uint32_t kTabMark = OBJ_NOHIT; // set while the tab is hidden
constexpr uint32_t kTurnTab = 4104;
constexpr size_t kNameSize = 256;

PSECTIONINST ContextSection(PSTATICEVENTDATA data) { return reinterpret_cast<PSECTIONINST>(data->word5); }
PDIVIDERDATA Data(PSECTIONINST s) { return s && s->fDivider ? static_cast<PDIVIDERDATA>(s->typeData) : nullptr; }

// A settings field: its first byte set (fields 4 and 5), or a 16-bit value.
bool SettingSet(MEMREC *settings, uint32_t field) {
    const auto *p = settings ? static_cast<const uint8_t *>(RsGetField(settings, field)) : nullptr;
    return p && RsGetFieldSize(settings, field) > 0 && p[0] != 0;
}
uint16_t SettingWord(MEMREC *settings, uint32_t field) {
    uint16_t v = 0;
    const void *p = settings ? RsGetField(settings, field) : nullptr;
    if (p && RsGetFieldSize(settings, field) >= static_cast<int32_t>(sizeof v))
        std::memcpy(&v, p, sizeof v);
    return v;
}

// The tab's length along the strip: the name's width in the tab font and
// the text margin when the settings size tabs to their names, else the
// book's fixed tab length. -1 on failure.
int32_t TabLength(HWND window, PBOOKINST inst, PSECTIONINST divider) {
    MEMREC *settings = inst->tables.bookSettings;
    if (!SettingSet(settings, BOOK_SETTING_FIELD_TABSIZETONAME))
        return inst->nTabMasterHeight;
    char name[kNameSize] = "";
    ReadSectionName(divider, name, sizeof name);
    HDC dc = GetDC(window);
    if (!dc)
        return PlReportError(kErrSystem, "GetDC"), -1;
    HGDIOBJ font =
        BookGetStockObject(window, SettingWord(settings, BOOK_SETTING_FIELD_TABWIDTH) == 2 ? BOOK_STOCK_FONT_WIDETAB
                                                                                           : BOOK_STOCK_FONT_TAB);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE extent{};
    GetTextExtentPoint32A(dc, name, static_cast<int>(std::strlen(name)), &extent);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return extent.cx + inst->nTabCornerHeight;
}

// Gives the tab of the id in the container the rectangle, or appends it.
POBJECTTREE PlaceTab(HWND window, POBJECTTREE container, uint32_t id, const RECT &rect, PSECTIONINST divider,
                     PUMPPAINTPROC paint, PUMPOBJEVENTPROC kill) {
    OBJECTDATA data = ObjectData(BOOK_CLASS_TAB, id, kFlagsTab, rect);
    data.owner17 = reinterpret_cast<uintptr_t>(divider);
    const HandlerRow rows[] = {{PUMP_LIST_A, PE_OBJECTPURGE, kill}};
    return Place(window, container, data, paint, nullptr, rows);
}

// Shows or hides a tab, keeping its mark (no hits while hidden) in step.
bool SetShown(HWND window, POBJECTTREE tab, bool shown) {
    POBJECTDATA d = tab ? PumpObjectAttributes(tab) : nullptr;
    if (!d)
        return true;
    bool hidden = (d->flags & OBJ_HIDDEN) != 0;
    if (shown && hidden) {
        d->flags &= ~kTabMark;
        return PumpShowObject(window, tab) != 0;
    }
    if (!shown && !hidden) {
        d->flags |= kTabMark;
        return PumpHideObject(window, tab) != 0;
    }
    return true;
}

bool KeyHeld(int key) { return GetKeyState(key) < 0; }

} // namespace

int32_t CALLBACK Tab_OnFillLeftTabContainer(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    PBOOKINST inst = BookGetInstance(window);
    PSECTIONINST divider = ContextSection(data);
    PDIVIDERDATA d = Data(divider);
    if (!inst || !d)
        return PUMP_FAILED;
    if (!inst->hTabMaster && !Tab_CreateMasterBitmaps(window))
        return PUMP_FAILED;
    POBJECTTREE container = PumpGetObjectFromID(window, BOOK_OBJ_LEFTTABS);
    if (!container)
        return PUMP_CONTINUE;
    const RECT strip = PumpObjectAttributes(container)->rect;
    int32_t length = TabLength(window, inst, divider);
    if (length < 0)
        return PUMP_FAILED;
    RECT tab = strip;
    if (block->wParam)
        tab.top = static_cast<int32_t>(block->wParam);
    tab.bottom = tab.top + length;
    if (tab.bottom > strip.bottom) {
        // Out of room: start again at the top; a tab longer than the strip
        // is cut at its bottom.
        tab.top = strip.top;
        tab.bottom = std::min(strip.top + length, strip.bottom);
    }
    auto n = static_cast<uint32_t>(block->lParam);
    POBJECTTREE node = PlaceTab(window, container, kFirstLeftTab + n, tab, divider, Tab_PaintLeftTab, LeftTabKill);
    if (!node)
        return PUMP_FAILED;
    d->leftTab = node;
    int32_t next = tab.bottom;
    MEMREC *settings = inst->tables.bookSettings;
    if (SettingSet(settings, BOOK_SETTING_FIELD_TABOVERLAP))
        next = tab.bottom - (tab.bottom - tab.top) * SettingWord(settings, BOOK_SETTING_FIELD_TABOVERLAPPERCENT) / 100;
    block->wParam = static_cast<WPARAM>(next);
    block->lParam = static_cast<LPARAM>(n + 1);
    return PUMP_CONTINUE;
}

int32_t CALLBACK Tab_OnFillRightTabContainer(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    PSECTIONINST divider = ContextSection(data);
    PDIVIDERDATA d = Data(divider);
    if (!d)
        return PUMP_FAILED;
    POBJECTTREE container = PumpGetObjectFromID(window, BOOK_OBJ_RIGHTTABS);
    POBJECTDATA left = d->leftTab ? PumpObjectAttributes(static_cast<POBJECTTREE>(d->leftTab)) : nullptr;
    if (!container || !left)
        return PUMP_CONTINUE;
    RECT tab = PumpObjectAttributes(container)->rect;
    tab.top = left->rect.top;
    tab.bottom = left->rect.bottom;
    POBJECTTREE node =
        PlaceTab(window, container, left->id + kRightTabOffset, tab, divider, Tab_PaintRightTab, RightTabKill);
    if (!node)
        return PUMP_FAILED;
    d->rightTab = node;
    return PUMP_CONTINUE;
}

int32_t CALLBACK LeftTabKill(PEVENTPARMBLOCK, POBJECTTREE node, POBJECTDATA data) {
    if (PDIVIDERDATA d = Data(BookObjectSection(data)); d && d->leftTab == node)
        d->leftTab = nullptr;
    return PUMP_CONTINUE;
}

int32_t CALLBACK RightTabKill(PEVENTPARMBLOCK, POBJECTTREE node, POBJECTDATA data) {
    if (PDIVIDERDATA d = Data(BookObjectSection(data)); d && d->rightTab == node)
        d->rightTab = nullptr;
    return PUMP_CONTINUE;
}

BOOL Tab_RemoveTabs(HWND window, PSECTIONINST divider) {
    PDIVIDERDATA d = Data(divider);
    if (!d)
        return TRUE;
    for (void *tab : {d->leftTab, d->rightTab})
        if (tab && !PumpIsObjectPendingDelete(static_cast<POBJECTTREE>(tab)) &&
            !PumpRemoveObjectTree(window, static_cast<POBJECTTREE>(tab)))
            return FALSE;
    d->leftTab = d->rightTab = nullptr;
    return TRUE;
}

int32_t CALLBACK Tab_OnSetTabStates(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    PBOOKINST inst = BookGetInstance(window);
    PSECTIONINST s = ContextSection(data);
    if (!inst || !s)
        return PUMP_FAILED;
    // The handlers run from the book's last section to its first: from the
    // left page's section on, every tab stands on the left.
    if (s == inst->pLeftSection)
        block->wParam = 1;
    PDIVIDERDATA d = Data(s);
    if (!d)
        return PUMP_CONTINUE;
    bool left = block->wParam == 1;
    return SetShown(window, static_cast<POBJECTTREE>(d->leftTab), left) &&
                   SetShown(window, static_cast<POBJECTTREE>(d->rightTab), !left)
               ? PUMP_CONTINUE
               : PUMP_FAILED;
}

int32_t CALLBACK Tab_OnClick(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA data) {
    HWND window = block->hwnd;
    PDIVIDERDATA d = Data(BookObjectSection(data));
    PSECTIONINST section = d ? d->divided : nullptr;
    if (!section)
        return PUMP_CONTINUE;
    int32_t page = -1;
    if (KeyHeld(VK_SHIFT)) {
        page = Book_GetNoOfPages(window, section, -1);
        if (page == -1)
            return PUMP_FAILED;
    } else if (KeyHeld(VK_CONTROL) && section->lastViewedPage != -1) {
        page = section->lastViewedPage;
    } else {
        return Book_TurnToSection(window, kTurnTab, section) ? PUMP_HANDLED : PUMP_FAILED;
    }
    return Book_TurnTo(window, kTurnTab, section, page, page % 2 == 0 ? 1 : 0) ? PUMP_HANDLED : PUMP_FAILED;
}
