// The test host's range table: the whole data range (item 255) as a grid of
// cells, the items carved from it, and the host's answers to the range
// requests: 65507 holds, 65517 drop, 65518 begin, 65464 batches of up to 8,
// 65521 singles, 65508 end, 65520 prepare, 65523 carve, 65524 extent,
// layout and text, 65525 define (from the whole range by option, or from a
// range text the table knows; by option it leaves
// the carving to the engine), 64773 the host's series layout.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace charttest {

struct HostCell {
    bool text = false;
    double number = 0;
    std::string str;
};
using HostGrid = std::vector<std::vector<HostCell>>; // rows of cells

// A grid from rows of texts: a text that reads as a number is a number.
HostGrid MakeGrid(const std::vector<std::vector<std::string>> &rows);

class RangeTable;
// A host holding a whole range of two series (East, West) of two points
// (Jan, Feb) and the chart's items carved from it.
void HoldTwoSeries(RangeTable *table);

class RangeTable {
  public:
    // Whether code is one of the range requests.
    static bool Handles(uint16_t code);
    intptr_t Answer(uint16_t code, intptr_t a, intptr_t b);

    // The whole range; item 255 is held while it is not empty.
    HostGrid whole;
    // Range texts the host takes (65525 with a text).
    std::map<std::string, HostGrid> texts;
    int32_t layout_code = 0; // 65524 kind 4
    uint16_t layout_rows = 0, layout_columns = 0;
    std::map<uint32_t, std::string> item_texts; // 65524 kind 8

    std::map<uint32_t, HostGrid> items; // what the host holds
    std::set<uint32_t> prepared;
    std::map<uint16_t, int> counts;

  private:
    struct Reader {
        uint32_t item;
        size_t next;
        std::vector<HostCell> cells;
    };
    const HostGrid *Find(uint32_t item);
    std::map<intptr_t, Reader> readers_;
    intptr_t next_handle_ = 100;
    double values_[8] = {};
};

} // namespace charttest
