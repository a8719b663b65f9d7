// Laying out and drawing a rich-edit document (see richlayout.h). Widths
// come from each font's character widths, and the text is drawn with the
// same widths, so that what is measured is what is drawn.
#include "outside/pgriched/richlayout.h"

#include <algorithm>
#include <cstring>

#include "pgriched/richedit.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"

namespace pgriched {

namespace {

constexpr int32_t kDefaultTab = 720; // twips between default tab stops
constexpr int kWeightNormal = 400, kWeightBold = 700;
constexpr char kBulletChar = '\x95';

int Px(int32_t twips, int dpi) { return MulDiv(twips, dpi, kTwipsPerInch); }

// The next tab stop after x (device units from the area's left).
int NextTab(const ParaFormat &p, int x, int dpi) {
    for (int32_t t : p.tabs)
        if (Px(t, dpi) > x)
            return Px(t, dpi);
    const int step = std::max(1, Px(kDefaultTab, dpi));
    return (x / step + 1) * step;
}

} // namespace

FontCache::~FontCache() { Clear(); }

void FontCache::Clear() {
    for (auto &e : entries_)
        if (e->font)
            DeleteObject(e->font);
    entries_.clear();
}

const FontCache::Entry &FontCache::Get(HDC dc, const CharFormat &f, int dpi) {
    for (auto &e : entries_)
        if (e->dpi == dpi && e->format == f)
            return *e;
    auto e = std::make_unique<Entry>();
    e->format = f;
    e->dpi = dpi;
    LOGFONTA lf{};
    lf.lfHeight = -std::max(1, Px(f.height, dpi));
    lf.lfWeight = f.bold ? kWeightBold : kWeightNormal;
    lf.lfItalic = f.italic;
    lf.lfUnderline = f.underline;
    lf.lfStrikeOut = f.strike;
    lf.lfCharSet = f.charset;
    lf.lfPitchAndFamily = f.pitchFamily;
    std::strncpy(lf.lfFaceName, f.face.c_str(), sizeof lf.lfFaceName - 1);
    e->font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, e->font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    e->ascent = tm.tmAscent;
    e->descent = tm.tmDescent;
    if (!GetCharWidthA(dc, 0, 255, e->widths))
        std::fill(std::begin(e->widths), std::end(e->widths), tm.tmAveCharWidth);
    SelectObject(dc, old);
    entries_.push_back(std::move(e));
    return *entries_.back();
}

std::vector<LineBox> Layout(HDC dc, FontCache &fonts, const Document &doc, const LayoutArea &area) {
    std::vector<LineBox> lines;
    const std::string &text = doc.Text();
    int top = 0;
    size_t pos = 0;
    do {
        const size_t paraEnd = doc.ParaEnd(pos);
        const ParaFormat &p = doc.ParaAt(pos);
        bool firstLine = true;
        do {
            LineBox line;
            line.start = pos;
            line.top = top;
            int indent = Px(firstLine ? p.start : p.start + p.offset, area.dpiX);
            if (firstLine && p.numbering == PFN_BULLET) {
                line.bulletX = indent;
                indent = std::max(indent, Px(p.start + p.offset, area.dpiX));
            }
            const int limit = area.width - Px(p.right, area.dpiX);
            int x = indent;
            size_t breakAt = SIZE_MAX; // after the last space
            std::vector<int> xs, ws;   // left edge and width of each character
            size_t i = pos;
            for (; i < paraEnd; i++) {
                const FontCache::Entry &e = fonts.Get(dc, doc.CharAt(i), area.dpiY);
                const unsigned char c = static_cast<unsigned char>(text[i]);
                const int w = c == '\t' ? NextTab(p, x, area.dpiX) - x : e.widths[c];
                if (area.wrap && x + w > limit && i > pos && c != ' ') {
                    if (breakAt != SIZE_MAX && breakAt > pos)
                        i = breakAt;
                    break;
                }
                xs.push_back(x);
                ws.push_back(w);
                x += w;
                if (c == ' ' || c == '\t')
                    breakAt = i + 1;
            }
            line.end = i;
            xs.resize(i - pos);
            ws.resize(i - pos);
            xs.push_back(xs.empty() ? indent : xs.back() + ws.back());
            // Where the shown text ends, trailing spaces left out, for the
            // alignment.
            size_t shownEnd = line.end;
            while (shownEnd > pos && text[shownEnd - 1] == ' ')
                shownEnd--;
            int shift = 0;
            const int used = xs[shownEnd - pos];
            if (p.align == kAlignRight)
                shift = std::max(0, limit - used);
            else if (p.align == kAlignCentre)
                shift = std::max(0, (limit - used) / 2);
            for (int &v : xs)
                v += area.left + shift;
            if (line.bulletX >= 0)
                line.bulletX += area.left;
            line.x = std::move(xs);
            // Height: the tallest font of the line, or the format there.
            int ascent = 0, descent = 0;
            const size_t last = std::max(line.end, pos + 1);
            for (size_t k = pos; k < last; k++) {
                const FontCache::Entry &e = fonts.Get(dc, doc.CharAt(k), area.dpiY);
                ascent = std::max(ascent, e.ascent);
                descent = std::max(descent, e.descent);
            }
            line.ascent = ascent;
            line.height = ascent + descent;
            top += line.height;
            pos = line.end;
            line.next = pos < paraEnd ? pos : paraEnd + 1;
            lines.push_back(std::move(line));
            firstLine = false;
        } while (pos < paraEnd);
        pos = paraEnd + 1;
    } while (pos <= text.size());
    return lines;
}

size_t LineOf(const std::vector<LineBox> &lines, size_t pos) {
    for (size_t i = 0; i < lines.size(); i++)
        if (pos < lines[i].next || i + 1 == lines.size())
            return i;
    return 0;
}

size_t CharAt(const std::vector<LineBox> &lines, int x, int y) {
    size_t n = 0;
    while (n + 1 < lines.size() && y >= lines[n].top + lines[n].height)
        n++;
    const LineBox &l = lines[n];
    for (size_t i = l.start; i < l.end; i++) {
        const int left = l.x[i - l.start], right = l.x[i - l.start + 1];
        if (x < (left + right) / 2)
            return i;
    }
    return l.end;
}

void Draw(HDC dc, FontCache &fonts, const Document &doc, const LayoutArea &area, const std::vector<LineBox> &lines,
          size_t first, size_t last, int y0, size_t selFrom, size_t selTo) {
    const std::string &text = doc.Text();
    const int shift = lines.empty() || first >= lines.size() ? 0 : y0 - lines[first].top;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_BASELINE);
    const COLORREF oldColour = GetTextColor(dc);
    HGDIOBJ oldFont = HGDIOBJ();
    last = std::min(last, lines.size());
    for (size_t n = first; n < last; n++) {
        const LineBox &l = lines[n];
        const int base = l.top + shift + l.ascent;
        auto select = [&](const CharFormat &f) {
            HGDIOBJ was = SelectObject(dc, fonts.Get(dc, f, area.dpiY).font);
            if (!oldFont)
                oldFont = was;
            SetTextColor(dc, f.autoColour ? GetSysColor(COLOR_WINDOWTEXT) : f.colour);
        };
        if (l.bulletX >= 0) {
            select(doc.CharAt(l.start));
            TextOutA(dc, l.bulletX, base, &kBulletChar, 1);
        }
        size_t i = l.start;
        while (i < l.end) {
            if (text[i] == '\t') {
                i++;
                continue;
            }
            const CharFormat &f = doc.CharAt(i);
            size_t j = i + 1;
            while (j < l.end && text[j] != '\t' && doc.CharAt(j) == f)
                j++;
            select(f);
            std::vector<INT> dx;
            for (size_t k = i; k < j; k++)
                dx.push_back(l.x[k + 1 - l.start] - l.x[k - l.start]);
            ExtTextOutA(dc, l.x[i - l.start], base - MulDiv(f.offset, area.dpiY, kTwipsPerInch), 0, nullptr,
                        text.data() + i, static_cast<UINT>(j - i), dx.data());
            i = j;
        }
        // The selection, paragraph ends included as a little room.
        const size_t a = std::max(selFrom, l.start), b = std::min(selTo, l.next);
        if (a < b) {
            const int right = b > l.end ? l.x.back() + std::max(1, Px(kDefaultTab, area.dpiX) / 8) : l.x[b - l.start];
            RECT r{l.x[a - l.start], l.top + shift, right, l.top + shift + l.height};
            InvertRect(dc, &r);
        }
    }
    if (oldFont)
        SelectObject(dc, oldFont);
    SetTextColor(dc, oldColour);
    SetTextAlign(dc, oldAlign);
    SetBkMode(dc, oldMode);
}

} // namespace pgriched
