// Merge-field markers: the scanner, the marker forms, the occurrence table
// and the conversions of a whole text.
#include "kestrane/objects/text_markers.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/resources.h"

namespace {

constexpr std::string_view kOpen = "<<", kClose = ">>";
constexpr std::string_view kPageContent = "#";
constexpr std::string_view kLegacyDate = "DATE";
constexpr std::string_view kDateHex = "7eee0000", kTimeHex = "7eef0000";
constexpr size_t kMaxIdDigits = 8, kMaxFormatDigits = 4, kMaxOccurrenceDigits = 5;
constexpr uint16_t kNoFormat = 0xFFFF;

bool StartsWith(std::string_view s, std::string_view p) { return !p.empty() && s.substr(0, p.size()) == p; }

// Digits only (no sign, no prefix), at most maxDigits of them, the value
// within limit.
bool ParseNumber(std::string_view s, size_t maxDigits, int base, uint32_t limit, uint32_t *out) {
    if (s.empty() || s.size() > maxDigits)
        return false;
    uint32_t v = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (error != std::errc() || end != s.data() + s.size() || v > limit)
        return false;
    *out = v;
    return true;
}

bool ParseOccurrence(std::string_view s, uint16_t *out) {
    uint32_t v = 0;
    if (!ParseNumber(s, kMaxOccurrenceDigits, 10, 0xFFFF, &v) || v == 0)
        return false;
    *out = uint16_t(v);
    return true;
}

std::string_view Content(std::string_view text, size_t start, size_t end) {
    return text.substr(start + kOpen.size(), end - start - kOpen.size() - kClose.size());
}

// A display marker's name and occurrence (1 without a number).
bool ParseDisplayMarker(std::string_view content, std::string *name, uint16_t *occurrence) {
    const size_t tab = content.find('\t');
    *occurrence = 1;
    if (tab != std::string_view::npos && !ParseOccurrence(content.substr(tab + 1), occurrence))
        return false;
    *name = std::string(content.substr(0, tab));
    return !name->empty();
}

bool OnlyTabsAndReturns(std::string_view s) { return s.find_first_not_of("\t\r") == std::string_view::npos; }

std::string NormaliseLineBreaks(std::string text) {
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.erase(at, 1);
    return text;
}

} // namespace

TextMarkerNameSet &TextMarkerNames() {
    static TextMarkerNameSet names{"Date", "Page", "Time"};
    return names;
}

void LoadTextMarkerNames() {
    TextMarkerNameSet &n = TextMarkerNames();
    const struct {
        int32_t id;
        char *buffer;
    } rows[] = {{IDS_MARKER_DATE, n.date}, {IDS_MARKER_PAGE, n.page}, {IDS_MARKER_TIME, n.time}};
    for (const auto &r : rows) {
        char text[sizeof n.date] = {};
        if (LoadResString(r.id, text, int(sizeof text)) > 0)
            std::memcpy(r.buffer, text, sizeof text);
    }
}

int FindNextTextMarker(std::string_view text, size_t from, size_t *start, size_t *end, int scanForm) {
    const size_t open = text.find(kOpen, from);
    if (open == std::string_view::npos)
        return kMarkerNone;
    const size_t close = text.find(kClose, open + kOpen.size());
    if (close == std::string_view::npos)
        return kMarkerNone;
    // The innermost pair: the last "<<" that ends before the ">>".
    const size_t inner = text.rfind(kOpen, close - kOpen.size());
    *start = inner != std::string_view::npos && inner >= open ? inner : open;
    *end = close + kClose.size();
    const std::string_view content = Content(text, *start, *end);
    const TextMarkerNameSet &names = TextMarkerNames();
    switch (scanForm) {
    case kScanStored:
        if (content == kPageContent)
            return kMarkerPage;
        if (StartsWith(content, kDateHex))
            return kMarkerDate;
        if (StartsWith(content, kTimeHex))
            return kMarkerTime;
        break;
    case kScanDisplay:
        if (content == names.page)
            return kMarkerPage;
        if (StartsWith(content, names.date))
            return kMarkerDate;
        if (StartsWith(content, names.time))
            return kMarkerTime;
        break;
    default:
        if (content == kLegacyDate)
            return kMarkerDate;
        break;
    }
    return close - *start >= kMarkerSpanLimit ? kMarkerTooLong : kMarkerField;
}

int MarkerAtSelection(std::string_view text, size_t from, size_t to, size_t *end, std::string *marker) {
    size_t start = 0, behind = 0;
    const int kind = from < text.size() ? FindNextTextMarker(text, from, &start, &behind, kScanDisplay) : kMarkerNone;
    if (kind == kMarkerNone || start != from || behind > to)
        return kMarkerNone;
    if (end)
        *end = behind;
    if (marker)
        marker->assign(text.substr(start, behind - start));
    return kind;
}

bool ParseStoredMarker(std::string_view marker, StoredMarker *out) {
    if (marker.size() < kOpen.size() + kClose.size() || !StartsWith(marker, kOpen) ||
        marker.substr(marker.size() - kClose.size()) != kClose)
        return false;
    const std::string_view content = Content(marker, 0, marker.size());
    const size_t tab1 = content.find('\t');
    const size_t tab2 = tab1 == std::string_view::npos ? tab1 : content.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos)
        return false;
    uint32_t id = 0, format = 0;
    uint16_t occurrence = 0;
    if (!ParseNumber(content.substr(0, tab1), kMaxIdDigits, 16, 0xFFFFFFFFu, &id) ||
        !ParseOccurrence(content.substr(tab1 + 1, tab2 - tab1 - 1), &occurrence) ||
        !ParseNumber(content.substr(tab2 + 1), kMaxFormatDigits, 16, 0xFFFF, &format))
        return false;
    *out = StoredMarker{id, occurrence, uint16_t(format)};
    return true;
}

std::string StoredMarkerText(uint32_t id, uint16_t occurrence, uint16_t format) {
    char text[40];
    std::snprintf(text, sizeof text, "<<%x\t%u\t%x>>", id, unsigned(occurrence), unsigned(format));
    return text;
}

uint16_t MarkerOccurrenceTable::NextOccurrenceNumber(uint32_t id) const {
    uint16_t low = 0xFFFF, high = 0;
    bool any = false;
    for (const MarkerOccurrence &e : entries_)
        if (e.useCount && e.fieldId == id) {
            any = true;
            low = std::min(low, e.occurrence);
            high = std::max(high, e.occurrence);
        }
    if (!any)
        return 1;
    return low < 2 ? uint16_t(high + 1) : uint16_t(low - 1);
}

uint16_t MarkerOccurrenceTable::AddMarkerOccurrence(uint32_t id, uint16_t format, uint16_t occurrence) {
    for (MarkerOccurrence &e : entries_)
        if (e.useCount && e.fieldId == id &&
            (occurrence ? e.occurrence == occurrence && e.format == format : e.format == format)) {
            ++e.useCount;
            return e.occurrence;
        }
    const uint16_t number = occurrence ? occurrence : NextOccurrenceNumber(id);
    const MarkerOccurrence entry{id, number, 1, format};
    for (MarkerOccurrence &e : entries_)
        if (!e.useCount) {
            e = entry;
            return number;
        }
    entries_.push_back(entry);
    return number;
}

int32_t MarkerOccurrenceTable::FindMarkerOccurrence(uint32_t id, uint16_t occurrence, uint16_t format) const {
    for (const MarkerOccurrence &e : entries_) {
        if (!e.useCount || e.fieldId != id)
            continue;
        if (occurrence && e.occurrence == occurrence)
            return e.format;
        if (!occurrence && e.format == format)
            return e.occurrence;
    }
    return -1;
}

void MarkerOccurrenceTable::ReleaseMarkerOccurrence(uint32_t id, uint16_t occurrence) {
    for (MarkerOccurrence &e : entries_)
        if (e.useCount && e.fieldId == id && e.occurrence == occurrence) {
            if (--e.useCount == 0)
                e = MarkerOccurrence{};
            return;
        }
}

MarkerOccurrenceTable BuildMarkerOccurrenceTable(std::string_view storedText) {
    MarkerOccurrenceTable table;
    size_t at = 0, start = 0, end = 0;
    while (int kind = FindNextTextMarker(storedText, at, &start, &end, kScanStored)) {
        StoredMarker m;
        if ((kind == kMarkerDate || kind == kMarkerField || kind == kMarkerTime) &&
            ParseStoredMarker(storedText.substr(start, end - start), &m))
            table.AddMarkerOccurrence(m.id, m.format, m.occurrence);
        at = end;
    }
    return table;
}

std::string DisplayMarkerText(uint32_t id, uint16_t occurrence, const MarkerFieldSource &source) {
    std::string name;
    if (id == DateMarkerId)
        name = TextMarkerNames().date;
    else if (id == TimeMarkerId)
        name = TextMarkerNames().time;
    else if (!source.displayName || !source.displayName(id, &name))
        return std::string();
    std::string text = "<<" + name;
    if (occurrence >= 2)
        text += "\t" + std::to_string(occurrence);
    return text + ">>";
}

bool IsDateMarkerName(std::string_view name) { return name == TextMarkerNames().date; }

bool IsTimeMarkerName(std::string_view name) { return name == TextMarkerNames().time; }

bool ResolveDisplayMarker(std::string_view content, const MarkerFieldSource &source, uint32_t *id,
                          uint16_t *occurrence) {
    std::string name;
    *occurrence = 1;
    if (!ParseDisplayMarker(content, &name, occurrence))
        return false;
    if (IsDateMarkerName(name))
        *id = DateMarkerId;
    else if (IsTimeMarkerName(name))
        *id = TimeMarkerId;
    else
        return source.resolve && source.resolve(name, id);
    return true;
}

namespace {

// Calls visit(id, occurrence, start, end) for each display marker of a
// date, a time or a field lying wholly inside [from, to).
template <typename Visit>
void ForEachSelectedMarker(std::string_view text, size_t from, size_t to, const MarkerFieldSource &source,
                           Visit visit) {
    size_t at = from, start = 0, end = 0;
    while (int kind = FindNextTextMarker(text, at, &start, &end, kScanDisplay)) {
        if (start >= to)
            break;
        at = end;
        uint32_t id = 0;
        uint16_t occurrence = 1;
        if (end > to || kind == kMarkerTooLong || kind == kMarkerPage ||
            !ResolveDisplayMarker(Content(text, start, end), source, &id, &occurrence))
            continue;
        visit(id, occurrence, start, end);
    }
}

} // namespace

uint32_t SelectedMarkersFormat(std::string_view text, size_t from, size_t to, const MarkerFieldSource &source,
                               const MarkerOccurrenceTable &table, uint16_t *format) {
    uint32_t types = 0;
    bool first = true;
    *format = 0;
    ForEachSelectedMarker(text, from, to, source, [&](uint32_t id, uint16_t occurrence, size_t, size_t) {
        if (id == DateMarkerId) {
            types |= kMarkerTypeDate;
        } else if (id == TimeMarkerId) {
            types |= kMarkerTypeTime;
        } else {
            const int type = source.fieldType ? source.fieldType(id) : -1;
            if (type >= 0 && type <= kMarkerTypeFieldMax)
                types |= 1u << type;
        }
        const int32_t f = table.FindMarkerOccurrence(id, occurrence, 0);
        const uint16_t mine = f < 0 ? 0 : uint16_t(f);
        *format = first ? mine : (*format == mine ? mine : 0);
        first = false;
    });
    return types;
}

MarkerEdit SetMarkerOccurrenceText(std::string_view text, size_t start, size_t end, uint16_t occurrence) {
    // The part from the first TAB (or the name's end) to the ">>" carries
    // the number; occurrence 1 shows none.
    const std::string_view content = Content(text, start, end);
    const size_t tab = content.find('\t');
    const size_t partStart = start + kOpen.size() + (tab == std::string_view::npos ? content.size() : tab);
    const size_t partEnd = end - kClose.size();
    return MarkerEdit{partStart, partEnd, occurrence == 1 ? std::string() : "\t" + std::to_string(occurrence)};
}

std::vector<MarkerEdit> RestyleSelectedMarkers(std::string_view text, size_t from, size_t to,
                                               const MarkerFieldSource &source, MarkerOccurrenceTable *table,
                                               uint16_t format) {
    std::vector<MarkerEdit> edits;
    ForEachSelectedMarker(text, from, to, source, [&](uint32_t id, uint16_t occurrence, size_t start, size_t end) {
        table->ReleaseMarkerOccurrence(id, occurrence);
        const uint16_t now = table->AddMarkerOccurrence(id, format, 0);
        if (now == occurrence)
            return;
        edits.push_back(SetMarkerOccurrenceText(text, start, end, now));
    });
    return edits;
}

uint32_t ConvertOneMarker(uint32_t id, std::string *text, int mode, const MarkerFieldSource &source, uint32_t extra) {
    const auto occurrence = uint16_t(extra & 0xFFFF);
    const auto format = uint16_t(extra >> 16);
    text->clear();
    if (mode == kMarkerMakeStored) {
        *text = StoredMarkerText(id, occurrence, format);
    } else if (mode == kMarkerMakeDisplay) {
        *text = DisplayMarkerText(id, occurrence, source);
        if (text->empty())
            return 0;
    } else {
        return 0;
    }
    return id;
}

uint32_t ConvertOneMarker(std::string_view marker, std::string *text, int mode, const MarkerFieldSource &source,
                          StoredMarker *parts) {
    *text = std::string(marker);
    if (parts)
        *parts = StoredMarker{};
    if (marker.size() < kOpen.size() + kClose.size())
        return 0;
    if (mode == kMarkerDisplayToStored || mode == kMarkerDisplayIdentifier) {
        StoredMarker m{0, 1, 0};
        if (!ResolveDisplayMarker(Content(marker, 0, marker.size()), source, &m.id, &m.occurrence))
            return 0;
        if (parts)
            *parts = m;
        *text = mode == kMarkerDisplayToStored ? StoredMarkerText(m.id, m.occurrence, m.format) : std::string();
        return m.id;
    }
    if (mode < kMarkerStoredToDisplay || mode > kMarkerReport || mode == kMarkerMakeStored ||
        mode == kMarkerMakeDisplay)
        return 0;
    // Names and values need a date, a time or a field the document has;
    // the mappings and the report take any field (a field being renumbered
    // or removed is what they are for).
    StoredMarker m;
    std::string name;
    if (!ParseStoredMarker(marker, &m))
        return 0;
    const bool dateOrTime = m.id == DateMarkerId || m.id == TimeMarkerId;
    const bool needsField =
        mode == kMarkerStoredToDisplay || mode == kMarkerStoredToValue || mode == kMarkerStoredIdentifier;
    if (!dateOrTime && needsField && (!source.displayName || !source.displayName(m.id, &name)))
        return 0;
    if (parts)
        *parts = m;
    StoredMarker to = m;
    switch (mode) {
    case kMarkerStoredToDisplay:
        *text = DisplayMarkerText(m.id, m.occurrence, source);
        break;
    case kMarkerStoredToValue: {
        const uint16_t format = m.format == kNoFormat ? 0 : m.format;
        text->clear();
        if (m.id == DateMarkerId)
            *text = source.dateText ? source.dateText(format) : std::string();
        else if (m.id == TimeMarkerId)
            *text = source.timeText ? source.timeText(format) : std::string();
        else if (!source.value || !source.value(m.id, format, text))
            text->clear();
        break;
    }
    case kMarkerStoredIdentifier:
        text->clear();
        break;
    case kMarkerMapId:
        if (!dateOrTime && source.mapId && source.mapId(m.id, &to.id))
            *text = StoredMarkerText(to.id, to.occurrence, to.format);
        break;
    case kMarkerMapFormat:
        if (source.mapFormat && source.mapFormat(m.id, m.format, &to.format))
            *text = StoredMarkerText(to.id, to.occurrence, to.format);
        break;
    case kMarkerReport:
        if (source.report)
            source.report(m.id, m.occurrence, m.format);
        break;
    default:
        break;
    }
    return m.id;
}

size_t RemoveEmptyMergeLine(std::string_view text, size_t sourceLine, size_t end, std::string *out, size_t resultLine,
                            std::vector<MarkerEdit> *edits) {
    const size_t lineEnd = text.find('\n', end);
    if (lineEnd == std::string_view::npos || resultLine > out->size() ||
        !OnlyTabsAndReturns(std::string_view(*out).substr(resultLine)) ||
        !OnlyTabsAndReturns(text.substr(end, lineEnd - end)))
        return std::string_view::npos;
    out->resize(resultLine);
    if (edits) {
        // Earlier replacements on this line go with it.
        while (!edits->empty() && edits->back().start >= sourceLine)
            edits->pop_back();
        edits->push_back(MarkerEdit{sourceLine, lineEnd + 1, std::string()});
    }
    return lineEnd + 1;
}

uint16_t ConvertTextMarkers(std::string_view text, int mode, const MarkerFieldSource &source,
                            const MarkerOccurrenceTable *table, std::string *out, std::vector<MarkerEdit> *edits) {
    out->clear();
    uint16_t flags = 0;
    size_t at = 0, start = 0, end = 0;
    const int scan = mode == kConvertToStored ? kScanDisplay : mode == kConvertOldDates ? kScanLegacy : kScanStored;
    const TextMarkerNameSet &names = TextMarkerNames();
    // Where the source line being converted starts, in the text and in the
    // result. Only line breaks of the source count: a merged value may hold
    // line breaks of its own.
    size_t sourceLine = 0, resultLine = 0;
    auto copySource = [&](std::string_view part, size_t sourceAt) {
        if (const size_t k = part.rfind('\n'); k != std::string_view::npos) {
            sourceLine = sourceAt + k + 1;
            resultLine = out->size() + k + 1;
        }
        out->append(part);
    };
    auto replace = [&](const std::string &with) {
        out->append(with);
        if (edits)
            edits->push_back(MarkerEdit{start, end, with});
    };
    while (int kind = FindNextTextMarker(text, at, &start, &end, scan)) {
        flags |= kFoundMarkers;
        copySource(text.substr(at, start - at), at);
        at = end;
        const std::string_view marker = text.substr(start, end - start);
        if (kind == kMarkerTooLong) {
            copySource(marker, start);
            continue;
        }
        if (kind == kMarkerPage && mode > kConvertMerge) {
            copySource(marker, start);
            continue;
        }
        if (kind == kMarkerPage) {
            if (mode == kConvertToStored)
                replace("<<#>>");
            else if (mode == kConvertToDisplay)
                replace("<<" + std::string(names.page) + ">>");
            else
                replace(std::to_string(source.pageNumber));
            continue;
        }
        if (mode == kConvertOldDates) {
            // Legacy date keywords become stored dates of the given format.
            std::string date;
            if (kind != kMarkerDate || !ConvertOneMarker(DateMarkerId, &date, kMarkerMakeStored, source,
                                                         uint32_t(source.legacyDateFormat) << 16 | 1u)) {
                copySource(marker, start);
                continue;
            }
            flags |= kConvertedMarkers;
            replace(date);
            continue;
        }
        if (mode == kConvertOldSeparators) {
            std::string fixed(marker);
            std::replace(fixed.begin() + std::ptrdiff_t(kOpen.size()), fixed.end() - std::ptrdiff_t(kClose.size()), '-',
                         '\t');
            if (fixed == marker) {
                copySource(marker, start);
                continue;
            }
            flags |= kConvertedMarkers;
            replace(fixed);
            continue;
        }
        const int one = mode == kConvertToStored     ? kMarkerDisplayToStored
                        : mode == kConvertToDisplay  ? kMarkerStoredToDisplay
                        : mode == kConvertMerge      ? kMarkerStoredToValue
                        : mode == kConvertMapIds     ? kMarkerMapId
                        : mode == kConvertMapFormats ? kMarkerMapFormat
                                                     : kMarkerReport;
        std::string converted;
        StoredMarker m;
        if (!ConvertOneMarker(marker, &converted, one, source, &m)) {
            copySource(marker, start);
            continue;
        }
        if (one == kMarkerMapId || one == kMarkerMapFormat || one == kMarkerReport) {
            // Markers the mapping leaves as they were count as unchanged.
            if (converted == marker) {
                copySource(marker, start);
                continue;
            }
            flags |= kConvertedMarkers;
            replace(converted);
            continue;
        }
        flags |= kConvertedMarkers;
        if (mode == kConvertToStored) {
            // The format comes from the table of the edited text.
            const int32_t format = table ? table->FindMarkerOccurrence(m.id, m.occurrence, 0) : -1;
            const uint16_t stored = format < 0 ? kNoFormat : uint16_t(format);
            ConvertOneMarker(m.id, &converted, kMarkerMakeStored, source, uint32_t(stored) << 16 | m.occurrence);
            replace(converted);
            continue;
        }
        if (mode == kConvertToDisplay) {
            replace(converted);
            continue;
        }
        std::string value = converted;
        value = NormaliseLineBreaks(value);
        if (value.empty()) {
            if (const size_t next = RemoveEmptyMergeLine(text, sourceLine, end, out, resultLine, edits);
                next != std::string_view::npos) {
                at = next;
                sourceLine = at;
                resultLine = out->size();
                continue;
            }
        }
        replace(value);
    }
    out->append(text.substr(at));
    return flags;
}
