// OLE links without an object server (ole_links.h).
#include "chart/data/ole_links.h"

#include "chart/data/error_queue.h"
#include "chart/data/link_dde.h"
#include "platform/kernel/memory.h"

ChtOleLinkItem *chOleLinkCreate(uint32_t, const char *, const char *, int32_t, int32_t, ChtRequestFn, void *,
                                uint32_t) {
    return nullptr;
}

ChtOleLinkItem *chOleLinkCreateFromData(uint32_t, int32_t, void *, ChtRequestFn, void *, uint32_t) { return nullptr; }

int32_t chOleLinkDeliverBlock(HGLOBAL block, int32_t kind, uint32_t format, ChtRequestFn callback, void *user,
                              uint32_t) {
    if (!block || !callback)
        return 0;
    const auto *text = static_cast<const char *>(GlobalLock(block));
    if (!text)
        return 0;
    // The text must end inside its block.
    const SIZE_T size = GlobalSize(block);
    bool ended = false;
    for (SIZE_T i = 0; i < size && !ended; ++i)
        ended = text[i] == 0;
    if (ended && format == CHT_OLE_TEXT_FORMAT) {
        if (kind == CHT_OLE_DELIVER_TEXT)
            callback(CHT_REQUEST_CELL, user, 1, reinterpret_cast<ImportCell *>(const_cast<char *>(text)));
        else if (kind == CHT_OLE_DELIVER_TABLE)
            chLinkDeliverText(text, callback, user);
    }
    GlobalUnlock(block);
    return ended ? 1 : 0;
}

ChtLink *chLinkAddOle(ChtLinkList *, uint32_t, void *, uint16_t, ChtRequestFn) {
    // No item can be made (chOleLinkCreateFromData): the attempt is told.
    chErrorQueue(CHT_ERRKIND_HAND, CHT_ERR_OLE_LINK);
    return nullptr;
}
