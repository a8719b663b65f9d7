// Lines of a rich-edit document on a device: where each character stands
// and how the lines are drawn, for the control's window and for any device
// context a caller formats into.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "outside/pgriched/richdoc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"

namespace pgriched {

// The fonts of the formats, per device resolution, with their widths.
class FontCache {
  public:
    FontCache() = default;
    FontCache(const FontCache &) = delete;
    FontCache &operator=(const FontCache &) = delete;
    ~FontCache();

    struct Entry {
        CharFormat format;
        int dpi = 0;
        HFONT font;
        int widths[256] = {};
        int ascent = 0, descent = 0;
    };
    const Entry &Get(HDC dc, const CharFormat &f, int dpi);
    void Clear();

  private:
    std::vector<std::unique_ptr<Entry>> entries_;
};

struct LineBox {
    size_t start = 0; // first character
    size_t end = 0;   // past the last character shown (a paragraph end is not)
    size_t next = 0;  // first character of the next line
    int top = 0;      // device units, from the layout's top
    int height = 0;
    int ascent = 0;
    int bulletX = -1;   // where the paragraph's bullet goes; -1 none
    std::vector<int> x; // left edge of each character, and of end (end - start + 1 values)
};

struct LayoutArea {
    int left = 0;  // device units
    int width = 0; // device units; the lines wrap here when wrap is set
    int dpiX = 96; // for indents and tabs
    int dpiY = 96; // for font heights
    bool wrap = true;
};

// Lays out the whole document. At least one line, even for no text.
std::vector<LineBox> Layout(HDC dc, FontCache &fonts, const Document &doc, const LayoutArea &area);

// The line that holds pos (the last line for the end).
size_t LineOf(const std::vector<LineBox> &lines, size_t pos);

// The character nearest the point (x device units, y from the layout's top).
size_t CharAt(const std::vector<LineBox> &lines, int x, int y);

// Draws lines [first, last) with their top at y0 (the layout's top moved to
// y0 - lines[first].top). Selected characters [selFrom, selTo) are inverted.
void Draw(HDC dc, FontCache &fonts, const Document &doc, const LayoutArea &area, const std::vector<LineBox> &lines,
          size_t first, size_t last, int y0, size_t selFrom, size_t selTo);

} // namespace pgriched
