// Icons and bitmaps in statics and buttons.
#include "platform/user/controls/control_common.h"
#include "platform/user/icon.h"

namespace kst::user::ctl {

bool DrawControlImage(HDC dc, HANDLE image, UINT type, const RECT &rc, bool center) {
    if (!image)
        return false;
    int w = 0, hgt = 0;
    BITMAP info{};
    if (type == IMAGE_ICON) {
        w = GetSystemMetrics(SM_CXICON);
        hgt = GetSystemMetrics(SM_CYICON);
    } else if (type == IMAGE_BITMAP && GetObjectA(HBITMAP::FromValue(image.Value()), sizeof info, &info)) {
        w = info.bmWidth;
        hgt = info.bmHeight;
    } else {
        return false;
    }
    int x = rc.left, y = rc.top;
    if (center) {
        x += (rc.right - rc.left - w) / 2;
        y += (rc.bottom - rc.top - hgt) / 2;
    }
    if (type == IMAGE_ICON)
        return DrawIcon(dc, x, y, HICON::FromValue(image.Value())) != FALSE;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, HBITMAP::FromValue(image.Value()));
    BitBlt(dc, x, y, w, hgt, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    return true;
}

} // namespace kst::user::ctl
