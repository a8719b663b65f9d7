// The pages of the covers and dividers: when their section opens, both
// pages are taken (ahead of the other types and of the book's own answer)
// and show a picture container instead of the normal page; the page's
// dog-ear is hidden until the page closes, and no header or footer is
// drawn on them.
#include "alm32b/covers.h"
#include "alm32b/pageview.h"
#include "book/pages/pages_private.h"

namespace {

struct SideIds {
    uint32_t page, dogEar, client, closeEvent;
};
constexpr SideIds kLeft = {BOOK_OBJ_LEFTPAGE, BOOK_OBJ_LEFTDOGEAR, BOOK_OBJ_LEFTCLIENT, BE_CLOSELEFTPAGE};
constexpr SideIds kRight = {BOOK_OBJ_RIGHTPAGE, BOOK_OBJ_RIGHTDOGEAR, BOOK_OBJ_RIGHTCLIENT, BE_CLOSERIGHTPAGE};

PSECTIONINST ContextSection(PSTATICEVENTDATA data) { return reinterpret_cast<PSECTIONINST>(data->word5); }

// Removes every object of the id below the node.
bool RemoveBelow(HWND window, POBJECTTREE node, uint32_t id) {
    while (POBJECTTREE found = node ? PumpGetChildObjectFromID(window, node, id) : nullptr) {
        if (PumpIsObjectPendingDelete(found))
            return true;
        if (!PumpRemoveObjectTree(window, found))
            return false;
    }
    return true;
}

int32_t ClosePage(PEVENTPARMBLOCK block, const SideIds &ids) {
    HWND window = block->hwnd;
    if (POBJECTTREE dogEar = PumpGetObjectFromID(window, ids.dogEar))
        PumpShowObject(window, dogEar);
    POBJECTTREE page = PumpGetObjectFromID(window, ids.page);
    if (POBJECTTREE client = PumpGetObjectFromID(window, ids.client))
        PumpRemoveObjectChildren(window, client);
    return RemoveBelow(window, page, BOOK_OBJ_PICTURE) && RemoveBelow(window, page, BOOK_OBJ_DETAILS) ? PUMP_CONTINUE
                                                                                                      : PUMP_FAILED;
}

int32_t CALLBACK CloseLeftPage(PEVENTPARMBLOCK block, PSTATICEVENTDATA) { return ClosePage(block, kLeft); }
int32_t CALLBACK CloseRightPage(PEVENTPARMBLOCK block, PSTATICEVENTDATA) { return ClosePage(block, kRight); }

} // namespace

int32_t PagesOpenSection(PEVENTPARMBLOCK block, PSTATICEVENTDATA data, const PagesPictureType &type) {
    if (static_cast<uintptr_t>(block->lParam) != data->word5)
        return PUMP_CONTINUE;
    HWND window = block->hwnd;
    if (!PumpPrepareForStateChange(window))
        return PUMP_FAILED;
    bool ok = PumpAddTransientEventEvent(window, BE_CLOSESECTIONS, PUMP_POS_END, data, PagesGoOn, nullptr,
                                         BE_CLOSESECTIONS) &&
              PumpAddTransientEventEvent(window, BE_OPENLEFTPAGE, PUMP_POS_FRONT, data, type.openLeft, nullptr,
                                         BE_CLOSESECTIONS) &&
              PumpAddTransientEventEvent(window, BE_OPENRIGHTPAGE, PUMP_POS_FRONT, data, type.openRight, nullptr,
                                         BE_CLOSESECTIONS);
    for (uint32_t event : {BE_LEFTHEADER, BE_RIGHTHEADER, BE_LEFTFOOTER, BE_RIGHTFOOTER})
        ok = ok && (!type.header || PumpAddTransientEventEvent(window, event, PUMP_POS_END, data, type.header, nullptr,
                                                               BE_CLOSESECTIONS));
    PumpFinishedStateChange(window, ok);
    return ok ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t PagesHeaderFooter(PEVENTPARMBLOCK block, PSTATICEVENTDATA data, bool endChain) {
    const auto *request = reinterpret_cast<const PAGEREQUEST *>(block->lParam);
    if (!request || request->section != ContextSection(data))
        return PUMP_CONTINUE;
    block->result = -1;
    return endChain ? PUMP_HANDLED : PUMP_CONTINUE;
}

int32_t PagesOpenPicturePage(PEVENTPARMBLOCK block, PSTATICEVENTDATA data, bool right, PAGESCONTENTPROC content) {
    auto *request = reinterpret_cast<PPAGEREQUEST>(block->lParam);
    PSECTIONINST section = ContextSection(data);
    if (!request || request->section != section)
        return PUMP_CONTINUE;
    HWND window = block->hwnd;
    const SideIds &ids = right ? kRight : kLeft;
    if (request->client)
        PumpRemoveObjectChildren(window, request->client);
    // A page opened again (a new layout) first loses what it showed.
    POBJECTTREE page = PumpGetObjectFromID(window, ids.page);
    if (!RemoveBelow(window, page, BOOK_OBJ_PICTURE) || !RemoveBelow(window, page, BOOK_OBJ_DETAILS))
        return PUMP_FAILED;
    if (!PumpPrepareForStateChange(window))
        return PUMP_FAILED;
    POBJECTTREE dogEar = PumpGetObjectFromID(window, ids.dogEar);
    bool ok = (!dogEar || PumpHideObject(window, dogEar)) &&
              PumpAddTransientEventEvent(window, ids.closeEvent, PUMP_POS_END, data,
                                         right ? CloseRightPage : CloseLeftPage, nullptr, ids.closeEvent) &&
              content(window, section, right);
    PumpFinishedStateChange(window, ok);
    return ok ? PUMP_HANDLED : PUMP_FAILED;
}
