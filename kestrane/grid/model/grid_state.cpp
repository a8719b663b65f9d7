#include "kestrane/grid/model/grid_state.h"

#include <cstring>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"

namespace {

struct GridModelState {
    std::vector<char> text = std::vector<char>(kCellTextBufferSize, '\0');
    HGLOBAL textBlock = nullptr;
    GridModelHooks hooks{};
};
GridModelState &State() {
    static GridModelState s;
    return s;
}

} // namespace

GridModelHooks &GridHooks() { return State().hooks; }

char *CellTextBuffer() { return State().text.data(); }
uint32_t CellTextBufferSize() { return static_cast<uint32_t>(State().text.size()); }

void EnsureCellTextBuffer(uint32_t size) {
    auto &t = State().text;
    if (size > t.size())
        t.resize(size + kCellTextGrowth, '\0');
}

void SetCellTextBuffer(const char *text) {
    const size_t n = text ? std::strlen(text) : 0;
    EnsureCellTextBuffer(static_cast<uint32_t>(n + 1));
    auto &t = State().text;
    std::memcpy(t.data(), text ? text : "", n);
    t[n] = '\0';
}

HGLOBAL CurrentTextBlock() { return State().textBlock; }
void SetCurrentTextBlock(HGLOBAL block) { State().textBlock = block; }

AJoin *CurrentJoin() { return static_cast<AJoin *>(AppState().currentJoin); }
int32_t ZoomDivisor() { return PixelTwips(); }
bool ViewIsCurrent() { return AppState().currentViewData != nullptr; }

uint32_t GridReadVersion() {
    const uint32_t v = AppState().documentFormatVersion;
    return v ? v : kDocFormatCurrent;
}

TableID FocusTable(AJoinRecord *record) {
    if (State().hooks.focusTable)
        if (TableID t = State().hooks.focusTable(record))
            return t;
    return record && record->mainTable ? record->mainTable : 1;
}

AJoinRecord *NewViewRecord() {
    AJoin *join = CurrentJoin();
    if (!join)
        return nullptr;
    AJoinRecord *r = AllocJoinRecord(join, kJoinRecordFull);
    if (!r)
        return nullptr;
    if (DocumentData *doc = Doc())
        if (doc->foundSet)
            JoinRecordSetFoundSet(r, static_cast<AFoundSet *>(doc->foundSet));
    if (GridInFindMode()) {
        r->findMode = 1;
        r->requestNumber = 1;
    }
    return r;
}

bool GridInFindMode() {
    const DocumentData *doc = Doc();
    return doc && (doc->modeWord & kModeFind);
}

int32_t GridRequestRowCount() {
    const int32_t n = State().hooks.requestCount ? State().hooks.requestCount() : 1;
    return n > 0 ? n : 1;
}
