// Text blocks: the column search and the block geometry (text_block.h).
#include "chart/draw/text_block.h"

#include <algorithm>
#include <cstring>

#include "chart/draw/text_alloc.h"
#include "chart/core/engine.h"

namespace {

constexpr uint32_t kNoScore = 0x7FFFFFFF;
constexpr uint8_t kPlacementMask = 0x0F;
constexpr uint8_t kWest = 3;
constexpr uint8_t kEast = 4;

template <class T> T *AllocArray(int32_t n) { return static_cast<T *>(chTextAlloc(uint32_t(n) * sizeof(T))); }

// The block's arrays freed (not its line sets); the block all zero.
void FreeArrays(ChtTextBlock *block) {
    chTextFree(block->column_counts);
    chTextFree(block->column_widths);
    chTextFree(block->minimum_sizes);
    block->column_counts = nullptr;
    block->column_widths = nullptr;
    block->minimum_sizes = nullptr;
}

ChtItemSize Raised(ChtItemSize s, const ChtItemSize *minimum) {
    if (minimum) {
        s.width = std::max(s.width, minimum->width);
        s.height = std::max(s.height, minimum->height);
    }
    return s;
}

int32_t ItemHeight(const ChtTextBlock *block, int32_t i) {
    int32_t h = block->line_sets ? block->line_sets[i].height : 0;
    if (block->minimum_sizes)
        h = std::max(h, block->minimum_sizes[i].height);
    return h;
}

// The column of item i and the first item of that column; -1 past the end.
int32_t ColumnOf(const ChtTextBlock *block, int32_t i, int32_t *first) {
    int32_t sum = 0;
    for (int32_t j = 0; j < block->columns; ++j) {
        if (sum + block->column_counts[j] > i) {
            *first = sum;
            return j;
        }
        sum += block->column_counts[j];
    }
    return -1;
}

int32_t ColumnLeft(const ChtTextBlock *block, int32_t column) {
    int64_t x = block->left;
    for (int32_t j = 0; j < column; ++j)
        x += int64_t(block->column_widths[j]) + block->column_gap;
    return int32_t(x);
}

bool HasColumns(const ChtTextBlock *block) { return block && block->columns && block->column_counts; }

// ---- The column search ---------------------------------------------------------------

struct Search {
    ChtTextItem *items;
    int32_t count;
    const ChtItemSize *minimum; // none when no entry has one
    const ChtTextBlockBounds &bounds;
    ChtTextBlock best;
    uint32_t best_score;
    bool tie;
};

// Wraps every item to the trial's width and arranges them in n columns.
int32_t Trial(Search &s, int32_t n, int32_t w, ChtTextBlock *trial, ChtBlockScore *score) {
    const ChtTextBlockBounds &b = s.bounds;
    // The column gaps are added to the width, not subtracted.
    const int64_t width = (int64_t(w) - b.left - b.right + int64_t(n - 1) * b.column_gap) / n;
    const int32_t wrap = int32_t(std::clamp<int64_t>(width, 1, INT32_MAX));
    bool soft = false;
    for (int32_t i = 0; i < s.count; ++i) {
        if (const int32_t rc = chWrapTextItem(&s.items[i], wrap))
            return rc;
        if (!soft && chItemWrappedSoftly(&s.items[i]))
            soft = true;
    }
    ChtItemSize *extents = AllocArray<ChtItemSize>(s.count);
    if (!extents)
        return CHT_ERR_NO_MEMORY;
    for (int32_t i = 0; i < s.count; ++i)
        extents[i] = Raised({s.items[i].lines.width, s.items[i].lines.height}, s.minimum ? &s.minimum[i] : nullptr);
    const int32_t rc = chBalanceColumns(extents, s.count, n, b, trial);
    chTextFree(extents);
    if (rc)
        return rc;
    *score = chScoreTextBlock(trial->width, trial->height, n, s.count, soft, b);
    return 0;
}

// A better trial becomes the best block and takes the items' lines.
int32_t Compare(Search &s, ChtTextBlock *trial, const ChtBlockScore &score) {
    if (score.score >= s.best_score) {
        if (score.score == s.best_score)
            s.tie = true;
        FreeArrays(trial);
        return 0;
    }
    chFreeTextBlock(&s.best);
    s.best = *trial;
    *trial = ChtTextBlock{};
    s.best_score = score.score;
    s.best.line_sets = AllocArray<ChtLineSet>(s.count);
    if (!s.best.line_sets)
        return CHT_ERR_NO_MEMORY;
    for (int32_t i = 0; i < s.count; ++i) {
        ChtLineSet &set = s.best.line_sets[i];
        set = ChtLineSet{1, nullptr, s.items[i].natural_width, s.items[i].natural_height};
        chReleaseLines(&set);
        chStoreItemLines(&s.items[i], &set, true);
    }
    return 0;
}

int32_t RunTrial(Search &s, int32_t n, int32_t w, ChtBlockScore *score) {
    ChtTextBlock trial = {};
    int32_t rc = Trial(s, n, w, &trial, score);
    if (!rc)
        rc = Compare(s, &trial, *score);
    FreeArrays(&trial);
    return rc;
}

int32_t ColumnSearch(Search &s, ChtTextBlock *block) {
    int32_t rc = 0;
    int32_t n = 0;
    do {
        ++n;
        s.tie = false;
        int32_t w = s.bounds.preferred_width;
        ChtBlockScore score = {};
        rc = RunTrial(s, n, w, &score);
        while (!rc && (score.flags & CHT_SCORE_WRAPPED) && (score.flags & CHT_SCORE_TALL)) {
            w = chWidenTrialWidth(w, s.bounds);
            if (!w)
                break;
            rc = RunTrial(s, n, w, &score);
        }
    } while (!rc && s.best_score != 0 && (s.best.columns == n || s.tie) && n + 1 <= s.count);
    if (!rc && s.minimum) {
        s.best.minimum_sizes = AllocArray<ChtItemSize>(s.count);
        if (s.best.minimum_sizes)
            std::memcpy(s.best.minimum_sizes, s.minimum, size_t(s.count) * sizeof(ChtItemSize));
        else
            rc = CHT_ERR_NO_MEMORY;
    }
    if (rc)
        chFreeTextBlock(&s.best);
    *block = s.best;
    return rc;
}

} // namespace

// ---- Scores, widths and columns -------------------------------------------------------

ChtBlockScore chScoreTextBlock(int32_t w, int32_t h, int32_t n, int32_t items, bool soft,
                               const ChtTextBlockBounds &bounds) {
    ChtBlockScore r = {n, 0, uint16_t(soft ? CHT_SCORE_WRAPPED : 0)};
    // Kept in 64 bits and saturated: a block far too large must not wrap
    // round to a small score.
    int64_t score = 0;
    const int64_t dx = (int64_t(w) - bounds.preferred_width + 99) / 100;
    if (dx > 0) {
        r.flags |= CHT_SCORE_WIDE;
        const int64_t gy = std::clamp(bounds.preferred_height / 100, 7, 100);
        score += dx * gy;
        int64_t dx2 = (int64_t(w) - bounds.maximum_width + 99) / 100;
        if (dx2 > 0) {
            r.flags |= CHT_SCORE_TOO_WIDE;
            if (dx2 > 100)
                dx2 = dx2 / 5 + 80;
            score += 10000 * gy * dx2;
        }
    }
    int64_t dy = (int64_t(h) - bounds.preferred_height + 99) / 100;
    if (dy > 0) {
        r.flags |= CHT_SCORE_TALL;
        const int64_t gx = std::clamp(bounds.preferred_width / 100, 7, 100);
        if (soft)
            dy *= 2;
        score += gx * dy;
        int64_t dy2 = (int64_t(h) - bounds.maximum_height + 99) / 100;
        if (dy2 > 0) {
            r.flags |= CHT_SCORE_TOO_TALL;
            if (dy2 > 100)
                dy2 = dy2 / 5 + 80;
            score += 10000 * gx * dy2;
        }
    }
    // Few columns of many rows read badly beside a plot placed above or below.
    const ChtInstance *chart = chCurrentChart();
    const uint8_t placement = chart ? chart->legend_placement & kPlacementMask : 0;
    if (placement != kWest && placement != kEast && n >= 1 && n <= 3) {
        const int64_t rows = (int64_t(items) + n - 1) / n;
        if (rows + 1 >= n)
            score += 10 * (rows + 1 - n) + 10;
    }
    r.score = uint32_t(std::min<int64_t>(score, UINT32_MAX));
    return r;
}

int32_t chWidenTrialWidth(int32_t w, const ChtTextBlockBounds &bounds) {
    const int32_t pw = bounds.preferred_width, mw = bounds.maximum_width;
    if (w >= mw || mw <= 0)
        return 0;
    if (pw < w)
        return int64_t(3) * w < mw ? (mw + 1) / 2 : mw;
    const int64_t p = int64_t(pw) * 100 / mw;
    const int64_t q = p <= 10 ? 20 : p <= 33 ? 2 * p : p <= 74 ? p + (100 - p) / 2 : 100;
    return int32_t(std::max<int64_t>(int64_t(mw) * q / 100, int64_t(pw) + 1));
}

int32_t chBalanceColumns(const ChtItemSize *extents, int32_t count, int32_t n, const ChtTextBlockBounds &bounds,
                         ChtTextBlock *block) {
    *block = ChtTextBlock{};
    n = std::clamp(n, 1, std::max(count, 1));
    block->left = bounds.left;
    block->top = bounds.top;
    block->right = bounds.right;
    block->bottom = bounds.bottom;
    block->column_gap = bounds.column_gap;
    block->row_gap = bounds.row_gap;
    block->columns = uint16_t(n);
    block->item_count = uint16_t(count);
    block->column_counts = AllocArray<uint16_t>(n);
    block->column_widths = AllocArray<int32_t>(n);
    if (!block->column_counts || !block->column_widths) {
        FreeArrays(block);
        *block = ChtTextBlock{};
        return CHT_ERR_NO_MEMORY;
    }
    const int64_t gap = bounds.row_gap;
    int64_t remaining = int64_t(count - n) * gap;
    for (int32_t i = 0; i < count; ++i)
        remaining += extents[i].height;
    int64_t widths = 0, tallest = 0;
    int32_t e = count - 1;
    for (int32_t j = n - 1; j >= 0 && e >= 0; --j) {
        const int64_t target = (remaining + j) / (j + 1);
        int64_t height = extents[e].height;
        int32_t width = extents[e].width;
        int32_t i = e - 1;
        // Every column before this one keeps at least one item.
        for (; i >= j; --i) {
            if (j != 0 && height + gap + extents[i].height > target)
                break;
            height += gap + extents[i].height;
            width = std::max(width, extents[i].width);
        }
        block->column_counts[j] = uint16_t(e - i);
        block->column_widths[j] = width;
        widths += width;
        tallest = std::max(tallest, height);
        remaining -= height;
        e = i;
    }
    const int64_t w = widths + int64_t(n - 1) * bounds.column_gap + bounds.left + bounds.right;
    const int64_t h = tallest + bounds.top + bounds.bottom;
    block->width = int32_t(std::clamp<int64_t>(w, INT32_MIN, INT32_MAX));
    block->height = int32_t(std::clamp<int64_t>(h, INT32_MIN, INT32_MAX));
    return 0;
}

// ---- Layout and life ----------------------------------------------------------------------

void chInitTextBlock(ChtTextBlock *block) { *block = ChtTextBlock{}; }

void chFreeTextBlock(ChtTextBlock *block) {
    FreeArrays(block);
    if (block->line_sets) {
        for (int32_t i = 0; i < block->item_count; ++i)
            chReleaseLines(&block->line_sets[i]);
        chTextFree(block->line_sets);
    }
    *block = ChtTextBlock{};
}

int32_t chLayoutTextBlock(int32_t count, ChtEntryProvider provider, void *user, const ChtTextBlockBounds &bounds,
                          ChtTextBlock *block) {
    if (count <= 0)
        return 0;
    count = std::min<int32_t>(count, UINT16_MAX);
    // The items and their minimum sizes in one allocation.
    void *memory = chTextAlloc(uint32_t(count) * uint32_t(sizeof(ChtTextItem) + sizeof(ChtItemSize)));
    if (!memory) {
        *block = ChtTextBlock{};
        return CHT_ERR_NO_MEMORY;
    }
    auto *items = static_cast<ChtTextItem *>(memory);
    auto *minimum = reinterpret_cast<ChtItemSize *>(items + count);
    int32_t made = 0, rc = 0;
    bool any_minimum = false;
    for (int32_t i = 0; i < count; ++i) {
        const char *text = nullptr;
        uint16_t style = 0;
        ChtItemSize *slot = &minimum[made];
        *slot = ChtItemSize{};
        rc = provider(user, &text, &style, slot);
        if (rc)
            break;
        if (!text || !*text)
            continue; // dropped: the slot serves the next entry
        rc = chInitTextItem(&items[made], text, style);
        if (rc) {
            chFreeTextItem(&items[made]);
            break;
        }
        any_minimum = any_minimum || slot->width > 0 || slot->height > 0;
        ++made;
    }
    if (!rc) {
        const char *text = nullptr;
        uint16_t style = 0;
        ChtItemSize scratch = {};
        provider(user, &text, &style, &scratch);
    }
    if (!rc && made > 0) {
        Search s = {items, made, any_minimum ? minimum : nullptr, bounds, {}, kNoScore, false};
        rc = ColumnSearch(s, block);
    }
    for (int32_t i = 0; i < made; ++i)
        chFreeTextItem(&items[i]);
    chTextFree(memory);
    if (rc)
        *block = ChtTextBlock{};
    return rc;
}

// ---- Geometry -------------------------------------------------------------------------------

ChtPoint32 chTextBlockSize(const ChtTextBlock *block) { return chPointToDevice({block->width, block->height}); }

uint32_t chTextBlockColumns(const ChtTextBlock *block) { return block->columns; }

int32_t chColumnItemCount(const ChtTextBlock *block, int32_t column) {
    if (!HasColumns(block) || column < 0 || column >= block->columns)
        return 0;
    return block->column_counts[column];
}

ChtRect32 chItemCellRectTwips(const ChtTextBlock *block, int32_t item, ChtPoint32 origin, uint32_t flags) {
    int32_t first = 0;
    const int32_t column =
        HasColumns(block) && item >= 0 && item < block->item_count ? ColumnOf(block, item, &first) : -1;
    if (column < 0)
        return ChtRect32{};
    const int32_t x = origin.x + ColumnLeft(block, column);
    int64_t y = int64_t(origin.y) + block->top;
    for (int32_t k = first; k < item; ++k)
        y += int64_t(block->row_gap) + ItemHeight(block, k);
    ChtItemSize size = {};
    if (block->line_sets)
        size = {block->line_sets[item].width, block->line_sets[item].height};
    if ((flags & CHT_CELL_MINIMUM) && block->minimum_sizes)
        size = Raised(size, &block->minimum_sizes[item]);
    const int32_t cw = block->column_widths[column];
    const int32_t left = (flags & CHT_CELL_RIGHT)    ? x + cw - size.width
                         : (flags & CHT_CELL_CENTRE) ? x + (cw - size.width) / 2
                                                     : x;
    return {left, int32_t(y), left + size.width, int32_t(y) + size.height};
}

ChtRect32 chItemCellRect(const ChtTextBlock *block, int32_t item, ChtPoint32 origin, uint32_t flags) {
    return chRectToDevice(chItemCellRectTwips(block, item, chPointToTwips(origin), flags));
}

ChtRect32 chColumnRectTwips(const ChtTextBlock *block, int32_t column, ChtPoint32 origin) {
    if (!HasColumns(block) || column < 0 || column >= block->columns)
        return ChtRect32{};
    int32_t first = 0;
    for (int32_t j = 0; j < column; ++j)
        first += block->column_counts[j];
    const int32_t n = block->column_counts[column];
    const int32_t left = origin.x + ColumnLeft(block, column);
    const int32_t top = origin.y + block->top;
    int64_t height = int64_t(std::max(n - 1, 0)) * block->row_gap;
    for (int32_t k = first; k < first + n && k < block->item_count; ++k)
        height += ItemHeight(block, k);
    return {left, top, left + block->column_widths[column], int32_t(top + height)};
}

ChtRect32 chColumnRect(const ChtTextBlock *block, int32_t column, ChtPoint32 origin) {
    return chRectToDevice(chColumnRectTwips(block, column, chPointToTwips(origin)));
}
