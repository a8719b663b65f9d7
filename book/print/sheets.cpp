// The arithmetic of sheets: which cell of a sheet side a page takes, where
// that cell lies, which pages are back pages, and the order in which the
// recorded pages go to the printer for the copies and for two-sided
// printing by the driver or by hand.
#include <algorithm>

#include "book/print/print_private.h"

namespace {

// The pages of side s when consecutive pages go to the front and the back
// of one cell: the even offsets on a front side, the odd ones on a back.
void AlternatePages(const OutputShape &o, int32_t s, std::vector<int32_t> *pages) {
    int32_t span = 2 * o.cells;
    for (int32_t offset = s % 2; offset < span; offset += 2) {
        int32_t page = span * (s / 2) + offset;
        if (page < o.pages)
            pages->push_back(page);
    }
}

// The pages of side i by sheet sides: C consecutive pages.
void SidePages(const OutputShape &o, int32_t i, std::vector<int32_t> *pages) {
    for (int32_t j = 0; j < o.cells && o.cells * i + j < o.pages; ++j)
        pages->push_back(o.cells * i + j);
}

class Planner {
  public:
    Planner(const OutputShape &shape, std::vector<SpoolSide> *sides) : o_(shape), sides_(sides) {}

    // Side s of the variant; counter: the first page's counter, or -1 for
    // the running count.
    void Side(int32_t s, bool alternate, int32_t offset, bool firstPass) {
        std::vector<int32_t> pages;
        if (alternate)
            AlternatePages(o_, s, &pages);
        else
            SidePages(o_, s, &pages);
        SpoolSide side;
        for (int32_t page : pages)
            side.pages.push_back(SpoolPage{page, offset < 0 ? running_++ : page + offset, firstPass});
        sides_->push_back(side);
    }
    void Empty() { sides_->push_back(SpoolSide{}); }
    void Restart() { sides_->push_back(SpoolSide{true, {}}); }
    void NewCopy() { running_ = 0; }

  private:
    const OutputShape &o_;
    std::vector<SpoolSide> *sides_;
    int32_t running_ = 0;
};

} // namespace

int32_t SheetSides(const OutputShape &o) {
    if (o.cells < 1 || o.pages < 1)
        return 0;
    int32_t n = (o.pages + o.cells - 1) / o.cells;
    if (o.twoSided && o.alternate && n % 2 == 1 && o.pages % o.cells > 1)
        ++n;
    return n;
}

bool PlanOutput(const OutputShape &o, std::vector<SpoolSide> *sides) {
    sides->clear();
    if (o.cells < 1)
        return PlReportError(kErrFailed);
    int32_t n = SheetSides(o);
    bool alternate = o.twoSided && o.alternate;
    Planner plan(o, sides);
    int32_t copies = std::max(o.copies, 1);
    if (o.driverDuplex) {
        // Both sides in one pass per copy; later copies count on from P.
        for (int32_t copy = 0; copy < copies; ++copy) {
            for (int32_t s = 0; s < n; ++s)
                plan.Side(s, alternate, copy ? o.pages : 0, true);
            if (n % 2)
                plan.Empty();
        }
        return true;
    }
    if (!o.twoSided) {
        for (int32_t copy = 0; copy < copies; ++copy) {
            plan.NewCopy();
            for (int32_t s = 0; s < n; ++s)
                plan.Side(s, false, -1, true);
        }
        return true;
    }
    // By hand: every copy's front sides, then, once the user has turned the
    // sheets, every copy's back sides.
    for (int32_t copy = 0; copy < copies; ++copy) {
        plan.NewCopy();
        for (int32_t s = 0; s < n; s += 2)
            plan.Side(s, alternate, -1, true);
    }
    if (alternate ? o.pages <= 1 : o.cells >= o.pages)
        return true;
    plan.Restart();
    for (int32_t copy = 0; copy < copies; ++copy) {
        plan.NewCopy();
        for (int32_t s = 1; s < n; s += 2)
            plan.Side(s, alternate, -1, alternate);
        if (n % 2)
            plan.Empty();
    }
    return true;
}

bool MirroredPage(int32_t page, int32_t cells, bool twoSided, bool alternate) {
    if (!twoSided || cells < 1 || page < 1)
        return false;
    if (alternate)
        return page % 2 == 0;
    return (page - 1) / cells % 2 == 1;
}

int32_t CellIndex(const SheetGeometry &g, int32_t page) {
    int32_t c = std::max(g.columns, 1), cells = c * std::max(g.rows, 1);
    if (g.twoSided && g.alternate) {
        int32_t q = (page - 1) % (2 * cells) / 2;
        return page % 2 ? q : q / c * c + c - q % c - 1;
    }
    return (page - 1) % cells;
}

RECT CellRect(const SheetGeometry &g, int32_t page) {
    int32_t c = std::max(g.columns, 1), r = std::max(g.rows, 1);
    int32_t k = CellIndex(g, page);
    int32_t column = g.acrossFirst ? k % c : k / r;
    int32_t row = g.acrossFirst ? k / c : k % r;
    auto spare = [](int32_t room, int32_t count, int32_t size) {
        int32_t gap = room - count * size;
        return gap > 0 && count >= 2 ? gap / (count - 1) : 0;
    };
    const RECT &p = g.printable;
    int32_t gx = spare(p.right - p.left, c, g.cellWidth), gy = spare(p.bottom - p.top, r, g.cellHeight);
    int32_t x = p.left + (g.cellWidth + gx) * column, y = p.top + (g.cellHeight + gy) * row;
    RECT m = g.margins;
    if (MirroredPage(page, c * r, g.twoSided, g.alternate))
        std::swap(m.left, m.right);
    RECT out;
    out.left = std::max(g.unprintable.left, x + m.left);
    out.top = std::max(g.unprintable.top, y + m.top);
    out.right = std::min(x + g.cellWidth - m.right, g.device.right - g.unprintable.right);
    out.bottom = std::min(y + g.cellHeight - m.bottom, g.device.bottom - g.unprintable.bottom);
    return out;
}

void LineWidths(int32_t logPixels, int32_t scale, int32_t *thin, int32_t *thick) {
    int32_t s = std::max(scale, 1);
    int32_t q = logPixels / 100;
    *thin = q < s ? s : q / s * s;
    q = logPixels / 40;
    if (q < s)
        *thick = 2 * s;
    else
        *thick = s > 1 ? q / (s / 2) * (s / 2) : q;
}

int32_t SpoolProgress(int32_t counter, int32_t serial, int32_t copies, bool byHand, bool firstPass, int32_t last) {
    constexpr int32_t kStart = 15, kBackStart = 50, kMost = 95;
    int32_t k = counter + 1, c = std::max(copies, 1);
    int32_t percent;
    if (!byHand) {
        percent = serial > 0 ? k * 80 / (serial * c) + kStart : kMost;
    } else if (firstPass) {
        int32_t n = (serial + 1) / 2;
        percent = n ? k * 35 / n + kStart : 35 + kStart;
    } else {
        int32_t n = serial / 2, step = 45 / c;
        percent = n ? k * step / n + kBackStart : step + kBackStart;
    }
    return std::max(std::min(percent, kMost), last);
}
