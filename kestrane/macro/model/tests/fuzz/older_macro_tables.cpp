// A record of an older macro table (tags 12, 14, 15 of documents before
// format 0x80000021) read from outside bytes: the first byte chooses the
// document's format version, the second the tag, the rest is the record's
// body. What reads back whole is written again and must read back to the
// same entries; then the table is compacted and converted into macros.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/macro/model/older_macros.h"

namespace {

constexpr uint32_t kVersions[] = {0x80000002, 0x80000009, 0x8000000C, 0x80000010, 0x80000020};
constexpr uint16_t kTags[] = {kTagMacroOld12, kTagMacroOld14, kTagMacro};

std::vector<uint8_t> Record(uint16_t tag, const uint8_t *body, size_t size) {
    std::vector<uint8_t> bytes(6 + size);
    const uint32_t total = uint32_t(6 + size);
    std::memcpy(bytes.data(), &total, 4);
    std::memcpy(bytes.data() + 4, &tag, 2);
    if (size)
        std::memcpy(bytes.data() + 6, body, size);
    return bytes;
}

int32_t ReadRecord(AJoin *join, const std::vector<uint8_t> &bytes, uint32_t version) {
    DocStream *ds = DocStreamOpenMemory(bytes.data(), bytes.size());
    if (!ds)
        return -1;
    DocStreamSetVersion(ds, version);
    uint32_t length = 0;
    uint16_t tag = 0;
    int32_t rc = StreamReadRecordHeader(ds, &length, &tag);
    if (rc == 0)
        rc = ReadOlderMacroRecord(ds, join, tag, version);
    DocStreamFree(ds);
    return rc;
}

// The table written again: the oldest form whole, the others entry by entry.
std::vector<uint8_t> Written(const OlderMacroTable &table, uint16_t tag, uint32_t version) {
    std::vector<uint8_t> out;
    DocStream *w = DocStreamCreateWriter();
    if (!w)
        return out;
    int32_t rc = 0;
    if (version < kOlderFormatSecond)
        rc = WriteOldMacrosRecord(w, table, tag);
    else
        for (const auto &e : table.entries)
            if (rc == 0 && e->name[0])
                rc = WriteMacroEntryRecord(w, *e, tag);
    if (rc == 0 && DocStreamFinish(w) == 0) {
        size_t size = 0;
        const uint8_t *data = DocStreamData(w, &size);
        out.assign(data, data + size);
    }
    DocStreamFree(w);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2 || size > 1 << 16)
        return 0;
    static ADocumentFile *doc = NewDocumentFile();
    if (!doc)
        return 0;
    AJoin *join = doc->join;
    const uint32_t version = kVersions[data[0] % (sizeof kVersions / sizeof kVersions[0])];
    const uint16_t tag = kTags[data[1] % (sizeof kTags / sizeof kTags[0])];
    FreeOldMacroTable(join);
    if (ReadRecord(join, Record(tag, data + 2, size - 2), version) == 0 && CountUsedMacros(join) > 0) {
        const int32_t used = CountUsedMacros(join);
        const std::vector<uint8_t> first = Written(*JoinOlderMacros(join), tag, version);
        if (first.empty())
            __builtin_trap();
        // Read again into a fresh table: the same entries, the same bytes.
        // Command ids are renamed once more on reading, so the second pass
        // reads as the newest older format, which renames nothing.
        FreeOldMacroTable(join);
        const uint32_t again = version < kOlderFormatSecond ? version : kOlderFormatLast;
        DocStream *ds = DocStreamOpenMemory(first.data(), first.size());
        // Keys and expressions were written in this program's layout.
        DocStreamSetVersion(ds, kDocFormatCurrent);
        uint32_t length = 0;
        uint16_t read = 0;
        while (StreamReadRecordHeader(ds, &length, &read) == 0 && length)
            if (ReadOlderMacroRecord(ds, join, read, again) != 0)
                __builtin_trap();
        DocStreamFree(ds);
        if (CountUsedMacros(join) != used)
            __builtin_trap();
        if (Written(*JoinOlderMacros(join), tag, version).size() != first.size())
            __builtin_trap();
        // Compaction and conversion stay inside the table (no command
        // lists: their map is the language module's).
        CompactMacroRefs(join);
        OlderMacroTable *t = JoinOlderMacros(join);
        for (int32_t n = 0; n < t->Count(); ++n)
            if (!(t->entries[size_t(n)]->flags & kOlderCommands))
                ConvertOldMacro(join, n);
        if (AMacroArray *array = JoinMacroArray(join)) {
            for (Macro30 *m : array->macros)
                delete m;
            array->macros.clear();
        }
    }
    FreeOldMacroTable(join);
    return 0;
}
