// Named-text records (tag 21) read from outside bytes, then expanded: the
// bytes are a run of record bodies, each a u16 length and the body; the
// last entry's text is expanded. The expansion ends (cycles and growth are
// caught) and never passes its limit.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/macro/model/named_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 1 << 16)
        return 0;
    static ADocumentFile *doc = [] {
        RegisterNamedTextRecords();
        return NewDocumentFile();
    }();
    if (!doc)
        return 0;
    NamedTextList *list = JoinNamedTextsMade(doc->join);
    if (!list)
        return 0;
    list->entries.clear();
    size_t at = 0;
    while (at + 2 <= size && list->entries.size() < 64) {
        const size_t length = size_t(data[at]) | size_t(data[at + 1]) << 8;
        at += 2;
        if (length > size - at)
            break;
        std::vector<uint8_t> record(6 + length);
        const uint32_t total = uint32_t(record.size());
        std::memcpy(record.data(), &total, 4);
        record[4] = kTagNamedText;
        if (length)
            std::memcpy(record.data() + 6, data + at, length);
        at += length;
        DocStream *ds = DocStreamOpenMemory(record.data(), record.size());
        if (!ds)
            break;
        uint32_t body = 0;
        uint16_t tag = 0;
        if (StreamReadRecordHeader(ds, &body, &tag) == 0)
            ReadNamedText(ds, doc->join);
        DocStreamFree(ds);
    }
    if (list->entries.empty())
        return 0;
    std::set<std::string> inUse;
    int32_t status = 0;
    auto result = ExpandNamedTexts(doc->join, list->entries.back()->text.text, &inUse, &status);
    if (result ? result->text.size() > kNamedTextExpansionLimit : (status < 2 || status > 4))
        __builtin_trap();
    return 0;
}
