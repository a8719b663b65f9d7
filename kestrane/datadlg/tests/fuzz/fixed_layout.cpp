// Fuzz target: a fixed-length layout as a text driver hands it back (an
// array of 45-byte entries): shown as rows, normalised and read back. Rows
// read back never overlap, have no negative width and keep their order;
// the entries read make the same rows again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/datadlg/textlayout.h"
#include "zvsqry01/text.h"

namespace {

constexpr size_t kMostEntries = 64;

std::string TypeName(uint32_t type) { return type <= 5 ? "T" + std::to_string(type) : std::string(); }
int32_t TypeOf(const std::string &name) {
    return name.size() == 2 && name[0] == 'T' && name[1] >= '0' && name[1] <= '5' ? name[1] - '0' : -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const size_t count = std::min(size / kFixedFieldInfoSize, kMostEntries);
    if (count == 0)
        return 0;
    std::vector<uint8_t> layout(data, data + count * kFixedFieldInfoSize);
    NormaliseFixedLayout(layout.data(), uint32_t(count));
    const std::vector<LayoutRow> rows = LayoutRowsOf(layout.data(), uint32_t(count), TypeName);
    if (rows.size() > count)
        std::abort();
    std::vector<FixedFieldInfo> entries;
    int32_t column = -1;
    if (ReadLayoutRows(rows, TypeOf, nullptr, 0, &entries, &column) != 0)
        return 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].width < 0 || entries[i].start < 1)
            std::abort();
        if (i > 0 && int64_t(entries[i].start) < int64_t(entries[i - 1].start) + entries[i - 1].width)
            std::abort();
    }
    // What was read shows as the same rows again.
    std::vector<uint8_t> again(entries.size() * kFixedFieldInfoSize);
    for (size_t i = 0; i < entries.size(); ++i)
        EncodeFixedFieldInfo(entries[i], again.data() + i * kFixedFieldInfoSize);
    const std::vector<LayoutRow> back = LayoutRowsOf(again.data(), uint32_t(entries.size()), TypeName);
    std::vector<FixedFieldInfo> reread;
    if (ReadLayoutRows(back, TypeOf, nullptr, 0, &reread, &column) != 0 || reread.size() != entries.size())
        std::abort();
    for (size_t i = 0; i < entries.size(); ++i)
        if (reread[i].start != entries[i].start || reread[i].width != entries[i].width ||
            reread[i].type != entries[i].type || std::strcmp(reread[i].name, entries[i].name) != 0)
            std::abort();
    return 0;
}
