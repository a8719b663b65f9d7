// Text items: tokens, greedy line breaking and drawing (text_items.h).
#include "chart/draw/text_items.h"

#include <algorithm>
#include <cstring>

#include "chart/draw/primitives.h"
#include "chart/draw/text_alloc.h"
#include "chart/core/engine.h"
#include "zglo11/zglo11_chart.h"

namespace {

constexpr int32_t kTwipsPerInch = 1440;
constexpr int32_t kFallbackDpi = 96;
constexpr int32_t kFixedLineChars = 80;
constexpr int32_t kFixedLineBytes = 84;
constexpr int32_t kMaxTextLength = 0xFFFF;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsBreak(char c) { return c >= 10 && c <= 13; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// ---- Default services: the module's drawing context ---------------------------

int32_t Dpi(bool y) {
    const ChtInstance *chart = chCurrentChart();
    const int32_t dpi = chart ? (y ? chart->metrics.dpi_y : chart->metrics.dpi_x) : 0;
    return dpi > 0 ? dpi : kFallbackDpi;
}

ChtPoint32 ContextExtent(const char *text, int32_t length, uint16_t style) {
    WGLContext *ctx = chDrawState().context;
    if (!ctx || length <= 0)
        return {0, 0};
    const uint32_t e = WGLSGetTextExtent(ctx, text, length, style);
    return {chDeviceToTwipsX(int16_t(e & 0xFFFF)), chDeviceToTwipsY(int16_t(e >> 16))};
}

int32_t ContextLineHeight(uint16_t style) {
    WGLContext *ctx = chDrawState().context;
    TEXTMETRICA tm = {};
    if (!ctx || !WGLSGetTextMetrics(ctx, style, &tm))
        return 0;
    return chDeviceToTwipsY(int32_t(tm.tmAscent + tm.tmDescent));
}

void ContextDraw(const char *text, int32_t x, int32_t y, uint16_t style) {
    if (WGLContext *ctx = chDrawState().context)
        WGLSTextRotated(ctx, text, x, y, style, 0);
}

constexpr ChtTextServices kDefaultServices = {&ContextExtent, &ContextLineHeight, &ContextDraw};
ChtTextServices g_services = kDefaultServices;

// The width of a blank in the style of the item being wrapped, read by the
// line filler of the same wrap (wraps do not nest).
int32_t g_blank_width = 0;

int32_t Measure(const char *text, int32_t length, uint16_t style) {
    return length > 0 ? g_services.extent(text, length, style).x : 0;
}

// ---- Tokens ---------------------------------------------------------------------

// Gap of token i: the blanks between the previous token's end and its start;
// the first token's is its start (the text's leading blanks).
int32_t Gap(const ChtTextItem *item, int32_t i) {
    const ChtTextWord &w = item->words[i];
    if (i == 0)
        return w.start;
    const ChtTextWord &p = item->words[i - 1];
    return w.start - (p.start + p.length);
}

bool IsBreakWord(const ChtTextItem *item, int32_t i) { return IsBreak(item->text[item->words[i].start]); }

// Counts the tokens, then fills a table of exactly that many.
int32_t BuildWords(ChtTextItem *item) {
    const char *t = item->text;
    const int32_t n = item->length;
    int32_t count = 0;
    for (int32_t i = 0; i < n;) {
        if (IsBlank(t[i])) {
            ++i;
            continue;
        }
        i += chTokenLength(t + i, n - i);
        ++count;
    }
    item->word_count = 0;
    item->words = nullptr;
    if (count == 0)
        return 0;
    auto *words = static_cast<ChtTextWord *>(chTextAlloc(uint32_t(count) * sizeof(ChtTextWord)));
    if (!words)
        return CHT_ERR_NO_MEMORY;
    int32_t k = 0;
    for (int32_t i = 0; i < n;) {
        if (IsBlank(t[i])) {
            ++i;
            continue;
        }
        const int32_t len = chTokenLength(t + i, n - i);
        words[k].start = uint16_t(i);
        words[k].length = uint16_t(len);
        words[k].width = IsBreak(t[i]) ? 0 : Measure(t + i, len, item->style);
        ++k;
        i += len;
    }
    item->words = words;
    item->word_count = uint16_t(count);
    return 0;
}

// ---- Line tables ------------------------------------------------------------------

void SingleLine(ChtTextItem *item) {
    item->lines.count = 1;
    item->lines.lines = nullptr;
    item->lines.width = item->natural_width;
    item->lines.height = item->natural_height;
}

// Makes the item's table hold at least capacity lines (kept when it does).
bool Reserve(ChtTextItem *item, int32_t capacity) {
    ChtLineSet &s = item->lines;
    if (s.lines && s.count >= capacity)
        return true;
    auto *table = static_cast<ChtTextLine *>(chTextAlloc(uint32_t(capacity) * sizeof(ChtTextLine)));
    if (!table)
        return false;
    if (s.lines) {
        std::memcpy(table, s.lines, size_t(s.count) * sizeof(ChtTextLine));
        chTextFree(s.lines);
    }
    s.lines = table;
    s.count = uint16_t(capacity);
    return true;
}

// Fills one line from token first (after the last line's end); true when it ends with a
// line-break token.
bool FillLine(const ChtTextItem *item, ChtTextLine *line, int32_t first, bool keep_leading, int32_t width) {
    const ChtTextWord *words = item->words;
    const int32_t b = g_blank_width;
    const ChtTextWord &t = words[first];
    int32_t g = Gap(item, first);
    // The blanks before the first token stay on the line only with keep_leading.
    line->start = uint16_t(keep_leading ? t.start - g : t.start);
    int32_t length = keep_leading ? g : 0;
    int32_t count = 1;
    int32_t trailing = 0;
    bool hard = false;
    if (IsBreakWord(item, first)) {
        length += t.length;
        hard = true; // a line of a break alone is measured over its whole length
    } else {
        const int32_t e = keep_leading ? g * b : 0;
        int32_t line_width;
        bool full = false;
        if (width >= t.width + e) {
            line_width = t.width + e;
            length += t.length;
        } else {
            line->start = t.start; // the kept blanks are dropped
            length = t.length;
            line_width = t.width;
            full = width <= t.width;
        }
        for (int32_t u = first + 1; !full && u < item->word_count; ++u) {
            const ChtTextWord &w = words[u];
            g = Gap(item, u);
            if (IsBreakWord(item, u)) {
                length += g + w.length;
                ++count;
                hard = true;
                trailing = w.length;
                break;
            }
            if (width < line_width + g * b + w.width)
                break;
            line_width += g * b + w.width;
            length += g + w.length;
            ++count;
        }
    }
    line->length = uint16_t(length);
    line->first_word = uint16_t(first);
    line->word_count = uint16_t(count);
    line->width = Measure(item->text + line->start, length - trailing, item->style);
    return hard;
}

} // namespace

ChtTextServices chSetTextServices(const ChtTextServices *services) {
    const ChtTextServices old = g_services;
    g_services = services ? *services : kDefaultServices;
    return old;
}

// ---- Twips and device units ---------------------------------------------------------

int32_t chTwipsToDeviceX(int32_t v) { return int32_t(int64_t(v) * Dpi(false) / kTwipsPerInch); }
int32_t chTwipsToDeviceY(int32_t v) { return int32_t(int64_t(v) * Dpi(true) / kTwipsPerInch); }
int32_t chDeviceToTwipsX(int32_t v) { return int32_t(int64_t(v) * kTwipsPerInch / Dpi(false)); }
int32_t chDeviceToTwipsY(int32_t v) { return int32_t(int64_t(v) * kTwipsPerInch / Dpi(true)); }
ChtPoint32 chPointToDevice(ChtPoint32 p) { return {chTwipsToDeviceX(p.x), chTwipsToDeviceY(p.y)}; }
ChtPoint32 chPointToTwips(ChtPoint32 p) { return {chDeviceToTwipsX(p.x), chDeviceToTwipsY(p.y)}; }
ChtRect32 chRectToDevice(const ChtRect32 &r) {
    return {chTwipsToDeviceX(r.left), chTwipsToDeviceY(r.top), chTwipsToDeviceX(r.right), chTwipsToDeviceY(r.bottom)};
}
ChtRect32 chRectToTwips(const ChtRect32 &r) {
    return {chDeviceToTwipsX(r.left), chDeviceToTwipsY(r.top), chDeviceToTwipsX(r.right), chDeviceToTwipsY(r.bottom)};
}

// ---- Tokens ---------------------------------------------------------------------------

int32_t chTokenLength(const char *text, int32_t length) {
    if (length <= 0)
        return 0;
    if (IsBreak(text[0])) {
        // CR LF and CR CR LF are one token; LF LF two.
        int32_t k = 1;
        while (k < length && text[k - 1] == 13 && IsBreak(text[k]))
            ++k;
        return k;
    }
    int32_t k = 1;
    while (k < length && !IsBlank(text[k]) && !IsBreak(text[k])) {
        if (text[k] == '-' && !(k + 1 < length && (IsDigit(text[k + 1]) || text[k + 1] == '-')))
            return k + 1;
        ++k;
    }
    return k;
}

int32_t chCountLineBreaks(const char *text, int32_t length) {
    int32_t count = 0;
    for (int32_t i = 0; i < length;) {
        if (IsBreak(text[i])) {
            i += chTokenLength(text + i, length - i);
            ++count;
        } else {
            ++i;
        }
    }
    return count;
}

// ---- Items ------------------------------------------------------------------------------

int32_t chInitTextItem(ChtTextItem *item, const char *text, uint16_t style) {
    *item = ChtTextItem{};
    item->style = style;
    const size_t n = text ? std::min<size_t>(std::strlen(text), kMaxTextLength) : 0;
    item->text = static_cast<char *>(chTextAlloc(uint32_t(n + 1)));
    if (!item->text) {
        item->lines = ChtLineSet{1, nullptr, 0, 0};
        return CHT_ERR_NO_MEMORY;
    }
    if (n)
        std::memcpy(item->text, text, n);
    item->text[n] = 0;
    item->length = uint16_t(n);
    const ChtPoint32 e = n ? g_services.extent(item->text, int32_t(n), style) : ChtPoint32{0, 0};
    item->natural_width = e.x;
    item->natural_height = e.y;
    SingleLine(item);
    return 0;
}

void chReleaseLines(ChtLineSet *set) {
    chTextFree(set->lines);
    *set = ChtLineSet{1, nullptr, 0, 0};
}

void chFreeTextItem(ChtTextItem *item) {
    chReleaseLines(&item->lines);
    chTextFree(item->words);
    item->words = nullptr;
    item->word_count = 0;
    chTextFree(item->text);
    item->text = nullptr;
    item->length = 0;
}

int32_t chWrapTextItem(ChtTextItem *item, int32_t width) {
    const int32_t breaks = chCountLineBreaks(item->text, item->length);
    if (breaks == 0 && item->natural_width <= width) {
        chTextFree(item->lines.lines);
        SingleLine(item);
        return 0;
    }
    g_blank_width = Measure(" ", 1, item->style);
    if (!item->words && BuildWords(item) != 0)
        return CHT_ERR_NO_MEMORY;
    const int32_t w = std::max(width, Measure("A", 1, item->style));
    int64_t estimate = w > 0 ? (int64_t(item->natural_width) + w / 2) / w + breaks : 1 + breaks;
    if (item->word_count && estimate > item->word_count)
        estimate = item->word_count;
    estimate = std::clamp<int64_t>(estimate, 1, kMaxTextLength);
    if (!Reserve(item, int32_t(estimate)))
        return CHT_ERR_NO_MEMORY;
    int32_t line = 0, token = 0;
    bool keep_leading = true;
    while (token < item->word_count) {
        if (line >= item->lines.count) {
            const int32_t grown = std::max(item->lines.count * 4 / 3, item->lines.count + 1);
            if (!Reserve(item, std::min(grown, kMaxTextLength)))
                return CHT_ERR_NO_MEMORY;
        }
        ChtTextLine &l = item->lines.lines[line];
        keep_leading = FillLine(item, &l, token, keep_leading, width);
        token = l.first_word + l.word_count;
        ++line;
    }
    const int32_t used = std::max(line, 1);
    if (line == 0)
        item->lines.lines[0] = ChtTextLine{0, item->length, 0, 0, 0}; // blanks only
    if (used != item->lines.count) {
        auto *exact = static_cast<ChtTextLine *>(chTextAlloc(uint32_t(used) * sizeof(ChtTextLine)));
        if (!exact)
            return CHT_ERR_NO_MEMORY;
        std::memcpy(exact, item->lines.lines, size_t(used) * sizeof(ChtTextLine));
        chTextFree(item->lines.lines);
        item->lines.lines = exact;
        item->lines.count = uint16_t(used);
    }
    int32_t widest = 0;
    for (int32_t i = 0; i < used; ++i)
        widest = std::max(widest, item->lines.lines[i].width);
    item->lines.width = widest;
    item->lines.height = used * g_services.line_height(item->style);
    return 0;
}

int32_t chItemWrappedSoftly(const ChtTextItem *item) {
    const ChtLineSet &s = item->lines;
    if (!s.lines || s.count < 2 || s.count > 32768)
        return 0;
    for (int32_t i = 0; i + 1 < s.count; ++i) {
        const ChtTextLine &l = s.lines[i];
        if (l.word_count == 0)
            return 1;
        const int32_t last = l.first_word + l.word_count - 1;
        if (last >= item->word_count || !IsBreakWord(item, last))
            return 1;
    }
    return 0;
}

void chStoreItemLines(ChtTextItem *item, ChtLineSet *set, bool take) {
    *set = item->lines;
    if (take)
        SingleLine(item);
}

void chLoadItemLines(ChtTextItem *item, ChtLineSet *set, bool take) {
    if (item->lines.lines && item->lines.lines != set->lines)
        chTextFree(item->lines.lines);
    item->lines = *set;
    if (take)
        *set = ChtLineSet{1, nullptr, item->natural_width, item->natural_height};
}

// ---- Line access ------------------------------------------------------------------------

int32_t chLineCount(const ChtTextItem *item) { return item->lines.count; }

void chLineRange(const ChtTextItem *item, int32_t line, bool keep_trailing, int32_t *start, int32_t *length) {
    *start = 0;
    *length = 0;
    if (line < 0 || line >= item->lines.count)
        return;
    int32_t s = 0, n = item->length;
    if (item->lines.lines) {
        s = item->lines.lines[line].start;
        n = item->lines.lines[line].length;
    }
    s = std::min<int32_t>(s, item->length);
    n = std::min<int32_t>(n, item->length - s);
    if (!keep_trailing)
        while (n > 0 && (IsBlank(item->text[s + n - 1]) || IsBreak(item->text[s + n - 1])))
            --n;
    *start = s;
    *length = n;
}

int32_t chCopyLineText(const ChtTextItem *item, int32_t line, char *buffer, int32_t size) {
    if (size <= 0)
        return 0;
    int32_t s = 0, n = 0;
    chLineRange(item, line, false, &s, &n);
    n = std::min(n, size - 1);
    if (n > 0)
        std::memcpy(buffer, item->text + s, size_t(n));
    buffer[n] = 0;
    return n;
}

int32_t chLineWidth(const ChtTextItem *item, int32_t line) {
    if (!item->lines.lines)
        return item->lines.width;
    if (line < 0 || line >= item->lines.count)
        return 0;
    return item->lines.lines[line].width;
}

int32_t chDrawTextItem(const ChtTextItem *item, int32_t x, int32_t y, uint32_t flags) {
    const int32_t step = g_services.line_height(item->style);
    char fixed[kFixedLineBytes];
    char *heap = nullptr;
    int32_t heap_size = 0;
    int32_t rc = 0;
    for (int32_t i = 0; i < item->lines.count; ++i, y += step) {
        int32_t s = 0, n = 0;
        chLineRange(item, i, false, &s, &n);
        char *buffer = fixed;
        if (n > kFixedLineChars) {
            if (n + 1 > heap_size) {
                chTextFree(heap);
                heap = static_cast<char *>(chTextAlloc(uint32_t(n + 1)));
                heap_size = heap ? n + 1 : 0;
                if (!heap) {
                    rc = CHT_ERR_NO_MEMORY;
                    break;
                }
            }
            buffer = heap;
        }
        std::memcpy(buffer, item->text + s, size_t(n));
        buffer[n] = 0;
        const int32_t width = chLineWidth(item, i);
        const int32_t left = (flags & 4) ? x - width : (flags & 2) ? x - width / 2 : x;
        const ChtPoint32 at = chPointToDevice({left, y});
        g_services.draw(buffer, at.x, at.y, item->style);
    }
    chTextFree(heap);
    return rc;
}
