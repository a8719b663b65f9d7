// The link section of a chart stream: the links of the chart's own sheet,
// written from its link list and read into a new one (the link manager's
// records: a header, one 524-byte record per link, an end). A loaded
// section's links are connected and bring their data in at once.
//
// The section is taken from the stream whole, record by record up to its
// end record, before the link manager reads it: a section the link manager
// refuses (a header of another version, a damaged link record) then leaves
// the stream at the chart's trailer, and the chart opens without its links,
// showing the data its own sheet holds.
#include <algorithm>
#include <cstring>
#include <vector>

#include "chart/data/chart_links.h"
#include "chart/data/link_manager.h"
#include "chart/store/record_io.h"
#include "chart/stream/sections.h"

namespace {

constexpr int32_t kRecordHead = 4;

bool ReadExactly(ChtStream *stream, uint8_t *to, int32_t count) {
    return count == 0 || (stream->read && stream->read(stream->user, stream->handle, to, count) == count);
}

// The section's bytes, its end record included; false when the stream ends
// before the end record.
bool TakeSection(ChtStream *stream, std::vector<uint8_t> *section) {
    for (;;) {
        const size_t at = section->size();
        section->resize(at + kRecordHead);
        if (!ReadExactly(stream, section->data() + at, kRecordHead))
            return false;
        const uint16_t type = chGet16(section->data() + at);
        const uint16_t length = chGet16(section->data() + at + 2);
        section->resize(at + kRecordHead + length);
        if (!ReadExactly(stream, section->data() + at + kRecordHead, length))
            return false;
        if (type == CHT_REC_LINKS_END)
            return true;
    }
}

struct SectionBytes {
    const std::vector<uint8_t> *bytes;
    size_t position;
};

int32_t ReadSection(intptr_t user, intptr_t, void *buffer, int32_t count) {
    auto *s = reinterpret_cast<SectionBytes *>(user);
    const size_t left = s->bytes->size() - s->position;
    const size_t n = std::min(left, size_t(count < 0 ? 0 : count));
    if (n)
        std::memcpy(buffer, s->bytes->data() + s->position, n);
    s->position += n;
    return int32_t(n);
}

} // namespace

bool chChartHasLinks(ChtInstance *chart) { return chLinkListHasLinks(chChartLinks(chart, false)) != 0; }

void chClearLinks(ChtInstance *chart) { chFreeChartLinks(chart); }

int32_t chWriteLinkSection(ChtStream *stream, ChtInstance *chart) { return chChartLinksSave(stream, chart); }

int32_t chReadLinkSection(ChtStream *stream, ChtInstance *chart) {
    if (!stream || !chart)
        return 1;
    std::vector<uint8_t> section;
    if (!TakeSection(stream, &section))
        return 1;
    SectionBytes bytes{&section, 0};
    ChtStream over{&ReadSection, nullptr, nullptr, reinterpret_cast<intptr_t>(&bytes), 0};
    if (chChartLinksLoad(&over, chart) != 0)
        chFreeChartLinks(chart);
    return 0;
}
