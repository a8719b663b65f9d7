// The front cover's personal-details box (object class 24): a framed box
// with four rounded corner pictures around an edit control (control id 1 of
// the book window) that shows field 18 of the cover record. The edit is
// read-only below access level 3; a changed text is stored when the box
// goes or the book is saved.
#include <cstdlib>

#include "alm32b/covers.h"
#include "alm32b/file.h"
#include "alm32b/globals.h"
#include "alm32b/tables.h"
#include "platform/user/controls/controls.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"
#include "vyiso32/vyiso32_picture.h"

namespace {

constexpr uint32_t kCornerFirst = 1900, kCornerMaskFirst = 4900;
constexpr COLORREF kClear = 0xFFFF00; // cyan
constexpr int kControlId = 1;
constexpr uint32_t kFontDetails = BOOK_STOCK_FONT_TEXT;
constexpr uint32_t kErrControl = 5;

HWND Control(const OBJECTDATA *d) { return HWND::FromValue(static_cast<uint32_t>(d->owner13)); }

SIZE CornerSize() {
    SIZE s{};
    if (HBITMAP corner = PlLoadBitmap(g.hResources, kCornerFirst)) {
        BITMAP bm{};
        if (GetObjectA(corner, sizeof bm, &bm)) {
            s.cx = bm.bmWidth;
            s.cy = bm.bmHeight;
        }
        DeleteObject(corner);
    }
    return s;
}

} // namespace

int32_t CALLBACK FrontCover_OnPersonalDetailsCreate(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA data) {
    HWND window = block->hwnd;
    auto *record = reinterpret_cast<MEMREC *>(data->record);
    if (!record)
        return PlReportError(kErrControl, "personal details");
    // A cover that never had details shows an empty box.
    const char *text = static_cast<const char *>(RsGetField(record, BOOK_SECTION_FIELD_DETAILS));
    int32_t size = text ? RsGetFieldSize(record, BOOK_SECTION_FIELD_DETAILS) : 0;
    if (size <= 0 || text[size - 1] != '\0')
        text = "";
    SIZE corner = CornerSize();
    DWORD style = WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL |
                  (RsGetRecordAccess(record) < BOOK_LEVEL_EDIT ? ES_READONLY : ES_WANTRETURN);
    const RECT &r = data->rect;
    int32_t dx = corner.cx / 2, dy = corner.cy / 2;
    HWND edit =
        CreateWindowExA(0, "Edit", text, style, r.left + dx, r.top + dy, (r.right - r.left) - 2 * dx,
                        (r.bottom - r.top) - 2 * dy, window, HMENU::FromValue(kControlId), g.hInstance, nullptr);
    if (!edit)
        return PlReportError(kErrControl, "Edit");
    data->owner13 = edit.Value();
    SendMessageA(edit, WM_SETFONT, static_cast<WPARAM>(BookGetStockObject(window, kFontDetails).Value()), 0);
    return PUMP_CONTINUE;
}

BOOL CALLBACK FrontCover_PersonalDetailsPaint(HWND, HDC dc, POBJECTTREE, POBJECTDATA data) {
    const RECT &r = data->rect;
    Rectangle(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    // Top-left, top-right, bottom-left, bottom-right.
    for (uint32_t i = 0; i < 4; ++i) {
        HBITMAP picture = PlLoadBitmap(g.hResources, kCornerFirst + i);
        HBITMAP mask = PlLoadBitmap(g.hResources, kCornerMaskFirst + i);
        BITMAP bm{};
        if (picture && mask && GetObjectA(picture, sizeof bm, &bm)) {
            int32_t x = (i & 1) ? r.right - bm.bmWidth : r.left, y = i >= 2 ? r.bottom - bm.bmHeight : r.top;
            RECT at{x, y, x + bm.bmWidth, y + bm.bmHeight};
            PlDrawTransparentBitmap(dc, &at, picture, mask, kClear);
        }
        if (picture)
            DeleteObject(picture);
        if (mask)
            DeleteObject(mask);
    }
    return TRUE;
}

BOOL Cover_StorePersonalDetails(HWND control, MEMREC *record) {
    if (!control || !record || !SendMessageA(control, EM_GETMODIFY, 0, 0))
        return TRUE;
    // Read-only records (a low access level, a read-only book) keep theirs.
    if (RsGetRecordAccess(record) < BOOK_LEVEL_EDIT)
        return TRUE;
    int length = GetWindowTextLengthA(control);
    auto *text = static_cast<char *>(std::calloc(static_cast<size_t>(length > 0 ? length : 0) + 1, 1));
    if (!text)
        return PlReportError(PL_ERROR_NO_MEMORY, static_cast<uint32_t>(length + 1));
    GetWindowTextA(control, text, length + 1);
    bool ok = RsLockRecord(record) == 1;
    if (ok) {
        ok = RsSetField(record, BOOK_SECTION_FIELD_DETAILS, text, -1) && RsWriteRecord(record);
        if (!ok)
            RsUnlockRecord(record);
    }
    std::free(text);
    if (ok)
        SendMessageA(control, EM_SETMODIFY, FALSE, 0);
    return ok;
}

int32_t CALLBACK FrontCover_OnPersonalDetailsPurge(PEVENTPARMBLOCK, POBJECTTREE, POBJECTDATA data) {
    HWND edit = Control(data);
    if (!edit)
        return PUMP_CONTINUE;
    BOOL stored = Cover_StorePersonalDetails(edit, reinterpret_cast<MEMREC *>(data->record));
    DestroyWindow(edit);
    data->owner13 = 0;
    return stored ? PUMP_CONTINUE : PUMP_FAILED;
}
