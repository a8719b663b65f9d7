// Memo fields: long texts of a row kept by the handle under references, and
// new texts kept until the record that names them is written.
#include <algorithm>
#include <cstring>

#include "dbodbc.h"
#include "platform/base/byteio.h"
#include "zvsqry01/xapi.h"

namespace dbo {

namespace {

bool IsMemoField(const OdbcTable &t, int32_t field) {
    return field >= 0 && static_cast<size_t>(field) < t.columns.size() &&
           t.columns[static_cast<size_t>(field)].type == kFieldMemo;
}

} // namespace

int32_t ReadMemo(TableHandle *table, const void *recordId, int32_t field, uint32_t *reference, uint32_t *room,
                 void *block, uint32_t *length, uint32_t *info) {
    if (!table || !reference || !room || !length)
        return kDbSyntax;
    OdbcTable &t = TableOf(table);
    if (!IsMemoField(t, field))
        return kDbSyntax;
    if (*reference == 0) {
        // The record's text as it is now.
        if (!recordId)
            return kDbSyntax;
        const uint32_t id = kst::LoadLE32(static_cast<const uint8_t *>(recordId));
        std::vector<Value> row;
        if (int32_t r = ReadRow(t, id, &row))
            return r;
        std::vector<uint8_t> record(t.head.recordSize);
        RowToBuffer(t, row, id, t.head.recordSize, record.data());
        const void *value = DataBuffGetValuePtr(&t.fields[static_cast<size_t>(field)], record.data());
        *reference = value ? kst::LoadLE32(static_cast<const uint8_t *>(value)) : 0;
    }
    if (info)
        *info = 0;
    if (*reference == 0 || *reference > t.memos.size()) {
        *length = 0;
        return *reference == 0 ? kDbOk : kDbNoRecord;
    }
    const std::string text = FromServerText(t.memos[*reference - 1]);
    *length = static_cast<uint32_t>(text.size());
    if (block)
        std::memcpy(block, text.data(), std::min<size_t>(text.size(), *room));
    return kDbOk;
}

int32_t WriteMemo(TableHandle *table, const void *, int32_t field, uint32_t *reference, const void *data,
                  uint32_t length) {
    if (!table || !reference || (!data && length))
        return kDbSyntax;
    OdbcTable &t = TableOf(table);
    if (!IsMemoField(t, field))
        return kDbSyntax;
    if (t.readOnly)
        return kOdbcReadOnly;
    const std::string ansi(static_cast<const char *>(data), length);
    t.memos.push_back(ToServerText(ansi.c_str()));
    *reference = static_cast<uint32_t>(t.memos.size());
    return kDbOk;
}

} // namespace dbo
