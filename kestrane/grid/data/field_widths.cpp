// The widest texts of fields (see field_widths.h).
#include "kestrane/grid/data/field_widths.h"

#include <algorithm>
#include <cstring>

#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/grid/model/axes.h"
#include "kestrane/grid/model/grid_state.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"

namespace {

// Room of one value's text (the formatter writes at most 256 bytes).
constexpr int32_t kValueRoom = 257;
constexpr int32_t kNameRoom = 256;
constexpr int32_t kDisplayNameOption = 2;

int32_t TextWidth(const char *text, int32_t averageChar) {
    HDC dc = AppState().measuringDC ? AppState().measuringDC : AppState().viewDC;
    if (dc)
        return GridTextWidth(dc, text);
    return static_cast<int32_t>(std::strlen(text)) * averageChar;
}

} // namespace

std::vector<int32_t> MeasureFieldWidths(const FieldID *fields, int32_t count, bool names, int32_t limit,
                                        int32_t averageChar) {
    std::vector<int32_t> widths(size_t(std::max(count, 0)), 0);
    AJoin *join = CurrentJoin();
    if (!join || !fields)
        return widths;
    if (names)
        for (int32_t i = 0; i < count; ++i) {
            char name[kNameRoom] = {};
            if (JoinFieldDisplayName(join, fields[i], name, kNameRoom, kDisplayNameOption) > 0) {
                name[kNameRoom - 1] = '\0';
                widths[size_t(i)] = TextWidth(name, averageChar);
            }
        }
    // The values of the first records: a record of our own steps through
    // the found set, so the document's current record stays as it is.
    AJoinRecord *record = AllocJoinRecord(join, kJoinRecordFull);
    const DocumentData *doc = Doc();
    if (record)
        record->foundSet = doc ? static_cast<AFoundSet *>(doc->foundSet) : nullptr;
    const TableID table = ViewMainTable();
    int32_t read = 0;
    for (bool more = record && ReadFirstRecordForObject(record, table); more && read < limit;
         more = ReadNextRecordForObject(record, table) != 0) {
        ++read;
        for (int32_t i = 0; i < count; ++i) {
            char text[kValueRoom] = {};
            if (GetFieldText(text, kValueRoom, fields[i], 0, record) > 0) {
                text[kValueRoom - 1] = '\0';
                widths[size_t(i)] = std::max(widths[size_t(i)], TextWidth(text, averageChar));
            }
        }
    }
    FreeIfSet(record);
    return widths;
}
