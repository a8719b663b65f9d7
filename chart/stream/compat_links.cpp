// The link section of a chart stream: the data links of the chart's sheet
// as the link manager stores them (a header, one 524-byte record per link,
// an end). No link manager runs in this engine, so links are neither
// connected nor refreshed; their records are kept as the manager would hold
// them and written back, in its order: the links of the topic seen last
// first, and within a topic the link read last first.
#include <cstring>

#include "chart/core/engine.h"
#include "chart/stream/chart_stream.h"
#include "chart/store/record_io.h"
#include "chart/stream/sections.h"
#include "chart/store/stored_objects.h"

namespace {

constexpr uint16_t kRecLinksHeader = 10992;
constexpr uint16_t kRecLink = 10990;
constexpr uint16_t kRecLinksEnd = 10991;
constexpr uint16_t kLinksVersion = 1;
constexpr uint32_t kLinkFlagsAt = 6;
constexpr uint16_t kConnectionAttempted = 0x0080; // cleared on load
constexpr uint32_t kLinkTextAt = 12;
constexpr uint32_t kLinkTextUnits = 250;   // UCS-2 units of the 500-byte text
constexpr uint32_t kLinkTextLongest = 254; // a link text of 255 characters or more is refused
constexpr uint16_t kTopicEnd = '!';

// Where the record's text ends (its NUL, or the end of its room).
uint32_t TextUnits(const uint8_t *record) {
    uint32_t n = 0;
    while (n < kLinkTextUnits && chGet16(record + kLinkTextAt + 2 * n) != 0)
        ++n;
    return n;
}

// The length of the topic (the text before its first "!"); the text's
// length when it has none.
uint32_t TopicUnits(const uint8_t *record) {
    const uint32_t n = TextUnits(record);
    for (uint32_t i = 0; i < n; ++i)
        if (chGet16(record + kLinkTextAt + 2 * i) == kTopicEnd)
            return i;
    return n;
}

uint16_t Folded(uint16_t c) { return c >= 'a' && c <= 'z' ? uint16_t(c - 'a' + 'A') : c; }

// Whether two records' topics are the same, without regard to case.
bool SameTopic(const uint8_t *a, const uint8_t *b) {
    const uint32_t n = TopicUnits(a);
    if (TopicUnits(b) != n)
        return false;
    for (uint32_t i = 0; i < n; ++i)
        if (Folded(chGet16(a + kLinkTextAt + 2 * i)) != Folded(chGet16(b + kLinkTextAt + 2 * i)))
            return false;
    return true;
}

// A link text the manager takes: shorter than 255 characters, with a "!".
bool Parses(const uint8_t *record) {
    const uint32_t n = TextUnits(record);
    return n <= kLinkTextLongest && TopicUnits(record) < n;
}

const uint8_t *Link(ChtVarList &links, uint32_t i) { return static_cast<const uint8_t *>(chVarListItem(&links, i)); }

// Keeps a stored link as the manager would save it again: the bit of the
// last connection attempt cleared, the text zero-filled behind its end.
int32_t KeepLink(ChtVarList &links, const uint8_t *body) {
    if (!Parses(body))
        return 0;
    auto *kept = static_cast<uint8_t *>(chVarListAppend(&links, CHT_LINK_RECORD_BYTES));
    if (!kept)
        return CHT_STREAM_NO_MEMORY;
    std::memset(kept, 0, CHT_LINK_RECORD_BYTES);
    const uint32_t text = 2 * TextUnits(body);
    std::memcpy(kept, body, kLinkTextAt + text);
    chPut16(kept + kLinkFlagsAt, uint16_t(chGet16(kept + kLinkFlagsAt) & ~kConnectionAttempted));
    return 0;
}

} // namespace

bool chChartHasLinks(const ChtInstance *chart) {
    return chart->stored_objects && chart->stored_objects->links.count > 0;
}

void chClearLinks(ChtInstance *chart) {
    if (chart->stored_objects) {
        chart->stored_objects->links.count = 0;
        chart->stored_objects->links.used = 0;
    }
}

int32_t chWriteLinkSection(ChtStream *stream, ChtInstance *chart) {
    ChtStoredObjects *stored = chart->stored_objects;
    uint8_t record[4 + CHT_LINK_RECORD_BYTES];
    chPut16(record + 4, kLinksVersion);
    if (chWriteRecord(stream, kRecLinksHeader, record, 2) != 0)
        return 1;
    if (stored) {
        // Each topic where the load first met it, newest first; its links
        // newest first.
        ChtVarList &links = stored->links;
        for (uint32_t i = links.count; i-- > 0;) {
            bool first = true;
            for (uint32_t j = 0; j < i && first; ++j)
                first = !SameTopic(Link(links, j), Link(links, i));
            if (!first)
                continue;
            for (uint32_t j = links.count; j-- > 0;) {
                if (!SameTopic(Link(links, j), Link(links, i)))
                    continue;
                std::memcpy(record + 4, Link(links, j), CHT_LINK_RECORD_BYTES);
                if (chWriteRecord(stream, kRecLink, record, uint16_t(CHT_LINK_RECORD_BYTES)) != 0)
                    return 1;
            }
        }
    }
    return chWriteRecord(stream, kRecLinksEnd, record, 0) != 0 ? 1 : 0;
}

int32_t chReadLinkSection(ChtStream *stream, ChtInstance *chart, uint8_t *buffer) {
    ChtStoredObjects *stored = chStoredObjects(chart);
    if (!stored)
        return CHT_STREAM_NO_MEMORY;
    for (;;) {
        uint16_t length = 0, type = 0;
        if (chReadRecord(stream, buffer, CHT_RECORD_BUFFER_BYTES, &length, &type) != 0)
            return 1;
        const uint8_t *body = buffer + 4;
        if (type == kRecLinksEnd)
            return 0;
        if (type == kRecLinksHeader && (length < 2 || chGet16(body) != kLinksVersion))
            return 1;
        if (type == kRecLink) {
            if (length != CHT_LINK_RECORD_BYTES)
                return 1;
            if (const int32_t kept = KeepLink(stored->links, body); kept != 0)
                return kept;
        }
    }
}
