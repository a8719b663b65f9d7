// ZVOCO30's clipboard: open for an owner while the object lives; private
// formats as byte blocks, text, and bitmaps copied both ways.
#include <cstring>

#include "outside/zvoco30/zvoco30.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/user/clipboard.h"
#include "platform/user/user.h"

namespace {

// A device bitmap holding a copy of another's pixels (null for none).
HBITMAP CopyBitmap(HBITMAP from) {
    BITMAP bm{};
    if (!from || !GetObjectA(from, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return HBITMAP();
    HDC screen = GetDC(HWND());
    HBITMAP to = CreateCompatibleBitmap(screen, bm.bmWidth, bm.bmHeight);
    HDC src = CreateCompatibleDC(screen), dst = CreateCompatibleDC(screen);
    HGDIOBJ old_src = SelectObject(src, from), old_dst = SelectObject(dst, to);
    BitBlt(dst, 0, 0, bm.bmWidth, bm.bmHeight, src, 0, 0, SRCCOPY);
    SelectObject(src, old_src);
    SelectObject(dst, old_dst);
    DeleteDC(src);
    DeleteDC(dst);
    ReleaseDC(HWND(), screen);
    return to;
}

} // namespace

IClipboard::IClipboard(HWND owner) {
    if (!OpenClipboard(owner))
        throw IAccessError("the clipboard could not be opened");
    open_ = true;
}

IClipboard::~IClipboard() {
    if (open_)
        CloseClipboard();
}

void IClipboard::empty() { EmptyClipboard(); }

bool IClipboard::hasFormat(uint32_t format) const { return IsClipboardFormatAvailable(format) != FALSE; }
bool IClipboard::hasText() const { return hasFormat(CF_TEXT); }
bool IClipboard::hasBitmap() const { return hasFormat(CF_BITMAP); }

bool IClipboard::data(uint32_t format, std::vector<uint8_t> *out) const {
    HANDLE h = GetClipboardData(format);
    if (!h)
        return false;
    HGLOBAL block = HGLOBAL::FromValue(h.Value());
    const SIZE_T size = GlobalSize(block);
    const void *p = GlobalLock(block);
    if (!p)
        return false;
    out->assign(static_cast<const uint8_t *>(p), static_cast<const uint8_t *>(p) + size);
    GlobalUnlock(block);
    return true;
}

void IClipboard::setData(uint32_t format, const void *bytes, uint32_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    if (!block)
        throw IAccessError("no memory for the clipboard");
    void *p = GlobalLock(block);
    if (p && size)
        std::memcpy(p, bytes, size);
    GlobalUnlock(block);
    if (!SetClipboardData(format, HANDLE::FromValue(block.Value()))) {
        GlobalFree(block);
        throw IAccessError("the clipboard did not take the data");
    }
}

std::string IClipboard::text() const {
    std::vector<uint8_t> bytes;
    if (!data(CF_TEXT, &bytes))
        return {};
    // The text ends at its terminator, or at the end of the block.
    size_t n = 0;
    while (n < bytes.size() && bytes[n])
        ++n;
    return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

void IClipboard::setText(const char *text) {
    const char *t = text ? text : "";
    setData(CF_TEXT, t, static_cast<uint32_t>(std::strlen(t) + 1));
}

HBITMAP IClipboard::bitmap() const {
    HANDLE h = GetClipboardData(CF_BITMAP);
    return h ? CopyBitmap(HBITMAP::FromValue(h.Value())) : HBITMAP();
}

void IClipboard::setBitmap(HBITMAP bitmap) {
    HBITMAP copy = CopyBitmap(bitmap);
    if (!copy)
        throw IAccessError("no bitmap for the clipboard");
    if (!SetClipboardData(CF_BITMAP, HANDLE::FromValue(copy.Value()))) {
        DeleteObject(copy);
        throw IAccessError("the clipboard did not take the bitmap");
    }
}
