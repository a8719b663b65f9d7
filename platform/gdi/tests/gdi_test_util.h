// Helpers of the GDI tests: memory DCs over fresh bitmaps, and pixel maps.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_hooks.h"

namespace gditest {

// A memory DC with a selected w x h bitmap (32 bits, or monochrome), all
// white. Deletes both at the end.
struct MemDc {
    HDC dc{};
    HBITMAP bm{};
    HGDIOBJ old{};
    int w, h;
    MemDc(int width, int height, bool mono = false) : w(width), h(height) {
        dc = CreateCompatibleDC(nullptr);
        bm = mono ? CreateBitmap(w, h, 1, 1, nullptr) : CreateBitmap(w, h, 1, 32, nullptr);
        old = SelectObject(dc, bm);
        PatBlt(dc, 0, 0, w, h, WHITENESS);
    }
    ~MemDc() {
        SelectObject(dc, old);
        DeleteObject(bm);
        DeleteDC(dc);
    }
    // A device pixel, whatever the mapping; CLR_INVALID outside the bitmap.
    COLORREF At(int x, int y) const {
        int cw = 0, ch = 0;
        std::vector<uint32_t> px;
        if (!KstGdiCopyPixels(dc, &cw, &ch, &px) || x < 0 || y < 0 || x >= cw || y >= ch)
            return CLR_INVALID;
        uint32_t p = px[static_cast<size_t>(y) * cw + x];
        return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
    }
    // All pixels, row by row, as COLORREFs.
    std::vector<COLORREF> Pixels() const {
        int cw = 0, ch = 0;
        std::vector<uint32_t> px;
        std::vector<COLORREF> v;
        if (!KstGdiCopyPixels(dc, &cw, &ch, &px))
            return v;
        for (uint32_t p : px)
            v.push_back(((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16));
        return v;
    }
    // The bitmap as rows of characters: '#' black, '.' white, '?' other.
    std::vector<std::string> Map() const {
        std::vector<COLORREF> px = Pixels();
        std::vector<std::string> rows;
        for (int y = 0; y < h; ++y) {
            std::string r;
            for (int x = 0; x < w; ++x) {
                COLORREF c = px[static_cast<size_t>(y) * w + x];
                r += c == RGB(0, 0, 0) ? '#' : c == RGB(255, 255, 255) ? '.' : '?';
            }
            rows.push_back(r);
        }
        return rows;
    }
};

inline std::string Joined(const std::vector<std::string> &rows) {
    std::string s;
    for (const auto &r : rows)
        s += r + "\n";
    return s;
}

} // namespace gditest
