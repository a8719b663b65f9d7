// What the crosstab tests read back from a header level.
#pragma once

#include <string>
#include <vector>

#include "kestrane/grid/model/grid_axis_item.h"

// The headings of item's values, in order (none without an item).
inline std::vector<std::string> CrosstabHeadings(AGridAxisItem *item) {
    std::vector<std::string> out;
    for (int32_t i = 0; item && i < item->valueCount; ++i) {
        item->SetValueIndex(i);
        out.emplace_back(item->GetHeading());
    }
    return out;
}
