// The chart data sheet's cell store through the item interface that the
// range cursor and the host's series requests use (chSheetSetCellNumber and
// chSheetGetCellNumber by series item and point): 30 series x 10,000 points
// written and read in order, in reverse and at random. The peer is a dense
// array of the same cells, measured in the same run. Each figure is the
// median of three runs, in nanoseconds per cell, with the ratio (ours /
// peer's); the sums of what both sides read must agree.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

#include "chart/data/data_sheet.h"
#include "chart/core/engine.h"
#include "outside/zvsso31/zvsso31.h"

namespace {

constexpr uint32_t kSeries = 30;
constexpr uint32_t kPoints = 10000;
constexpr uint32_t kCells = kSeries * kPoints;
constexpr int kRuns = 3;
constexpr uint32_t kSeed = 20261214;

struct Cell {
    uint32_t item, point;
};

double Value(const Cell &c) { return double(c.item) * 100000.0 + double(c.point); }

std::vector<Cell> InOrder() {
    std::vector<Cell> cells;
    cells.reserve(kCells);
    for (uint32_t s = 1; s <= kSeries; ++s)
        for (uint32_t p = 0; p < kPoints; ++p)
            cells.push_back({s, p});
    return cells;
}

template <class F> double Nanos(F f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    const std::chrono::duration<double, std::nano> d = std::chrono::steady_clock::now() - start;
    return d.count() / kCells;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Figures {
    double write, read, sum;
};

// One run of the sheet: a fresh sheet written and read in the given order.
Figures Sheet(const std::vector<Cell> &order) {
    ChtDataSheet *sheet = nullptr;
    if (!chSheetCreate(&sheet)) {
        std::fprintf(stderr, "chart_cells: no sheet\n");
        std::exit(1);
    }
    Figures f{};
    f.write = Nanos([&] {
        for (const Cell &c : order)
            chSheetSetCellNumber(sheet, c.item, c.point, Value(c));
    });
    double sum = 0;
    f.read = Nanos([&] {
        for (const Cell &c : order)
            sum += chSheetGetCellNumber(sheet, c.item, c.point);
    });
    f.sum = sum;
    chSheetRelease(sheet);
    return f;
}

Figures Dense(const std::vector<Cell> &order) {
    std::vector<double> cells(size_t(kSeries + 1) * kPoints, 0.0);
    Figures f{};
    f.write = Nanos([&] {
        for (const Cell &c : order)
            cells[size_t(c.item) * kPoints + c.point] = Value(c);
    });
    double sum = 0;
    f.read = Nanos([&] {
        for (const Cell &c : order)
            sum += cells[size_t(c.item) * kPoints + c.point];
    });
    f.sum = sum;
    return f;
}

void Report(const char *what, double ours, double peer) {
    std::printf("%-34s %9.1f ns/cell   dense array %7.2f ns/cell   ratio %8.1f\n", what, ours, peer, ours / peer);
}

} // namespace

int main() {
    chModule().services.interfaces[0] = VKEServiceInterface(VKE_SERVICE_MEM);
    std::vector<Cell> forward = InOrder();
    std::vector<Cell> reverse(forward.rbegin(), forward.rend());
    std::vector<Cell> random = forward;
    std::shuffle(random.begin(), random.end(), std::mt19937(kSeed));
    const struct {
        const char *name;
        const std::vector<Cell> *order;
    } orders[] = {{"in order", &forward}, {"in reverse", &reverse}, {"at random", &random}};

    std::printf("chart data sheet: %u series x %u points, median of %d runs\n", kSeries, kPoints, kRuns);
    bool same = true;
    for (const auto &o : orders) {
        std::vector<double> ow, orr, pw, pr;
        for (int run = 0; run < kRuns; ++run) {
            const Figures ours = Sheet(*o.order);
            const Figures peer = Dense(*o.order);
            ow.push_back(ours.write);
            orr.push_back(ours.read);
            pw.push_back(peer.write);
            pr.push_back(peer.read);
            if (ours.sum != peer.sum) {
                std::printf("%s: the sheet read %.17g, the array %.17g\n", o.name, ours.sum, peer.sum);
                same = false;
            }
        }
        char what[64];
        std::snprintf(what, sizeof what, "write %s", o.name);
        Report(what, Median(ow), Median(pw));
        std::snprintf(what, sizeof what, "read %s", o.name);
        Report(what, Median(orr), Median(pr));
    }
    return same ? 0 : 1;
}
