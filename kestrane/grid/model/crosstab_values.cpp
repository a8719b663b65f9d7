#include "kestrane/grid/model/crosstab_values.h"

#include <cstring>

#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"

CrosstabHooks &GridCrosstabHooks() {
    static CrosstabHooks hooks{};
    return hooks;
}

int32_t CrosstabValueCount(const void *source, int32_t index, const int32_t *path, int32_t flag) {
    if (!source || !GridCrosstabHooks().valueCount)
        return 1;
    return GridCrosstabHooks().valueCount(source, index, path, flag);
}

void CrosstabValueText(char *buffer, int32_t size, const void *source, int32_t index, const int32_t *path,
                       int32_t option, int32_t flag) {
    if (!buffer || size <= 0)
        return;
    buffer[0] = '\0';
    if (source && GridCrosstabHooks().valueText)
        GridCrosstabHooks().valueText(buffer, size, source, index, path, option, flag);
    buffer[size - 1] = '\0';
}

void CrosstabSummaryText(char *buffer, int32_t size, FieldID field, int32_t option, AJoinRecord *record,
                         uint32_t binding, const int32_t *path) {
    if (!buffer || size <= 0)
        return;
    const bool asNumber = option == kSummaryAsNumber;
    if (asNumber && size >= static_cast<int32_t>(sizeof(double))) {
        const double missing = AppState().missingNumber;
        std::memcpy(buffer, &missing, sizeof missing);
    } else {
        buffer[0] = '\0';
    }
    if (GridCrosstabHooks().summaryText)
        GridCrosstabHooks().summaryText(buffer, size, field, option, record, binding, path);
    if (!asNumber)
        buffer[size - 1] = '\0';
}

char *ValueTextBuffer() {
    static char buffer[kValueTextSize];
    return buffer;
}

bool CrosstabNoDataState() {
    const DocumentData *doc = Doc();
    return doc && (doc->modeWord & kModeListLayout) && (doc->displayFlags & kDocumentTotalsMode);
}

namespace {

// Appends the value indices of p's levels, outermost first, from entry at.
int32_t AppendLevels(const AGridAxisPos &p, int32_t *path, int32_t at) {
    AGridAxis *axis = p.GridAxis();
    if (!axis)
        return at;
    int32_t lowest = 0;
    if (p.InTotal() && p.totalLevel >= 0)
        lowest = p.totalLevel + 1;
    else if (axis->hasSummaryLevel)
        lowest = 1;
    for (int32_t l = axis->levelCount - 1; l >= lowest && at < kValuePathEntries; --l) {
        path[at] = p.entries[l].valueIndex;
        ++at;
    }
    return at;
}

} // namespace

void BuildValuePath(const AGridAxisPos *row, const AGridAxisPos *column, int32_t *path) {
    if (!path)
        return;
    std::memset(path, 0, sizeof(int32_t) * kValuePathEntries);
    if (!row)
        return;
    int32_t at = 0;
    if (!column) {
        AGridAxis *axis = row->GridAxis();
        AGridAxisItem *outer = axis && axis->levelCount > 0 ? axis->FirstFieldItem(axis->levelCount - 1) : nullptr;
        at = outer && outer->sourceFieldIndex > 0 ? outer->sourceFieldIndex : 0;
    }
    at = AppendLevels(*row, path, at);
    if (column)
        AppendLevels(*column, path, at);
}
