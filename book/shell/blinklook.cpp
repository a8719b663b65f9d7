// How the far end of a link looks in the link menu and the Links dialog:
// its text and its picture.
#include <string>

#include "alm32b/book.h"
#include "alm32b/entries.h"
#include "alm32b/file.h"
#include "alm32b/globals.h"
#include "alm32b/section.h"
#include "book/shell/links_private.h"
#include "book/shell/shell_private.h"
#include "platform/res/resource.h"
#include "vyiso32/vyiso32.h"
#include "vyiso32/vyiso32_picture.h"

namespace {

// The section that describes a record: the open section of its table, else
// one of a section type with the same table type.
PSECTIONINST SectionOf(HWND window, MEMREC *record) {
    PSECTIONINST section = Book_GetSectionFromRecord(window, record);
    return section ? section : Book_GetSectionHandlerFromRecord(window, record);
}

} // namespace

std::string LinkFarEndText(HWND owner, uint32_t kind, MEMREC *record, MEMLINK *link) {
    HWND window = BookGetBookWindow(owner); // (the lists of dialogs too)
    char text[kLinkTextSize] = "";
    switch (kind) {
    case LINK_KIND_ENTRY: {
        if (!record)
            break;
        DESCRIBEREQUEST d{};
        d.section = SectionOf(window, record);
        d.record = record;
        d.buffer = text;
        d.size = sizeof text;
        d.kind = DESCRIBE_LINK;
        PumpRaiseObjectEvent(window, BE_GETOBJECTDESCRIPTION, 0, reinterpret_cast<LPARAM>(&d), nullptr, nullptr);
        PlClearError();
        break;
    }
    case LINK_KIND_FILE:
    case LINK_KIND_INTERNET: {
        if (!record)
            break;
        auto *t = static_cast<const char *>(RsGetField(record, 1));
        if (!t || !*t)
            t = static_cast<const char *>(
                RsGetField(record, kind == LINK_KIND_FILE ? RS_FILELINK_PATH : RS_NETLINK_ADDRESS));
        if (t)
            PlFormatText(text, sizeof text, "%s", t);
        break;
    }
    case LINK_KIND_ATTACHMENT:
        if (!link || !RsGetAttachmentName(link, text))
            PlClearError();
        break;
    case LINK_KIND_MORE:
    case LINK_KIND_LATER:
    default:
        LoadStringA(g.hResources,
                    kind == LINK_KIND_MORE    ? kLinkStrMore
                    : kind == LINK_KIND_LATER ? kLinkStrLater
                                              : kLinkStrUnopenable,
                    text, sizeof text);
        return text;
    }
    return text[0] ? text : "?";
}

int32_t LinkDrawFarEndPicture(HWND owner, HDC dc, const RECT &row, uint32_t kind, MEMREC *record) {
    HWND window = BookGetBookWindow(owner);
    HINSTANCE module = g.hResources;
    UINT id = 0;
    switch (kind) {
    case LINK_KIND_FILE:
        id = kLinkFileBitmap;
        break;
    case LINK_KIND_INTERNET:
        id = kLinkNetBitmap;
        break;
    case LINK_KIND_ATTACHMENT:
        id = kLinkAttachBitmap;
        break;
    case LINK_KIND_LATER:
        id = kLinkLaterBitmap;
        break;
    case LINK_KIND_ENTRY:
        if (PSECTIONINST section = record ? SectionOf(window, record) : nullptr)
            if (section->type) {
                module = section->type->hResources;
                id = section->type->newEntryBitmap;
            }
        PlClearError();
        break;
    default:
        break;
    }
    return ShellDrawRowPicture(window, dc, row, module, id);
}

SIZE LinkBitmapSize(HINSTANCE module, UINT id) {
    SIZE size{0, 0};
    if (HBITMAP bitmap = PlLoadBitmap(module, id)) {
        BITMAP bm{};
        if (GetObjectA(bitmap, sizeof bm, &bm)) {
            size.cx = bm.bmWidth;
            size.cy = bm.bmHeight;
        }
        DeleteObject(bitmap);
    } else {
        PlClearError();
    }
    return size;
}
