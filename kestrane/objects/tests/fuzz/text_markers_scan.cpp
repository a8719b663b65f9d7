// Arbitrary text through the marker scanner and every conversion: each
// marker found lies inside the text, the replacements of a conversion
// applied to the text give its result, and a stored text's occurrence
// table is built; the selected markers of the whole text and of its first
// half are typed and renumbered within the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kestrane/objects/text_markers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    for (int scan : {kScanStored, kScanDisplay, kScanLegacy}) {
        size_t at = 0, start = 0, end = 0;
        while (FindNextTextMarker(text, at, &start, &end, scan)) {
            if (start < at || end > text.size() || end < start + 4)
                std::abort();
            at = end;
        }
    }
    // The marker at a selection lies inside it, from its start.
    for (size_t from = 0; from < text.size() && from < 64; ++from) {
        size_t end = 0;
        std::string marker;
        if (MarkerAtSelection(text, from, text.size(), &end, &marker) &&
            (end > text.size() || marker.size() != end - from || text.compare(from, marker.size(), marker) != 0))
            std::abort();
    }
    MarkerFieldSource source;
    source.resolve = [](const std::string &name, uint32_t *id) {
        *id = uint32_t(name.size());
        return name.size() % 2 == 0;
    };
    source.displayName = [](uint32_t id, std::string *name) {
        *name = "F" + std::to_string(id);
        return id % 3 != 0;
    };
    source.value = [](uint32_t id, uint16_t, std::string *value) {
        *value = id % 2 ? std::string() : "v\r\n";
        return true;
    };
    source.fieldType = [](uint32_t id) { return int(id % 9) - 1; };
    source.mapId = [](uint32_t id, uint32_t *to) {
        *to = id ^ 0x10;
        return id % 2 == 0;
    };
    source.mapFormat = [](uint32_t, uint16_t format, uint16_t *to) {
        *to = uint16_t(format + 1);
        return format % 2 == 1;
    };
    source.report = [](uint32_t, uint16_t occurrence, uint16_t) {
        if (occurrence == 0)
            std::abort();
    };
    const MarkerOccurrenceTable table = BuildMarkerOccurrenceTable(text);
    for (size_t to : {text.size(), text.size() / 2}) {
        MarkerOccurrenceTable edited = table;
        uint16_t format = 0;
        SelectedMarkersFormat(text, 0, to, source, edited, &format);
        size_t last = 0;
        for (const MarkerEdit &e : RestyleSelectedMarkers(text, 0, to, source, &edited, 3)) {
            if (e.start < last || e.start > e.end || e.end > to)
                std::abort();
            last = e.end;
        }
    }
    for (int mode : {kConvertToStored, kConvertToDisplay, kConvertMerge, kConvertMapIds, kConvertMapFormats,
                     kConvertOldDates, kConvertReport, kConvertOldSeparators}) {
        std::string out;
        std::vector<MarkerEdit> edits;
        ConvertTextMarkers(text, mode, source, &table, &out, &edits);
        std::string applied = text;
        for (auto e = edits.rbegin(); e != edits.rend(); ++e) {
            if (e->start > e->end || e->end > applied.size())
                std::abort();
            applied.replace(e->start, e->end - e->start, e->text);
        }
        if (applied != out)
            std::abort();
    }
    return 0;
}
