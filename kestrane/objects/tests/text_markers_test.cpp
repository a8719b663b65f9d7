// Merge-field markers: the scanner, the stored form's bounds, conversions
// between the forms, merging and the occurrence numbers.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kestrane/objects/text_markers.h"

namespace {

// Two fields, NAME (1) and CITY (2), with the values given.
MarkerFieldSource Source(std::map<uint32_t, std::string> values = {}) {
    static const std::map<uint32_t, std::string> names{{1, "NAME"}, {2, "CITY"}};
    MarkerFieldSource s;
    s.resolve = [](const std::string &name, uint32_t *id) {
        for (const auto &[k, v] : names)
            if (v == name) {
                *id = k;
                return true;
            }
        return false;
    };
    s.displayName = [](uint32_t id, std::string *name) {
        const auto it = names.find(id);
        if (it == names.end())
            return false;
        *name = it->second;
        return true;
    };
    s.value = [values](uint32_t id, uint16_t, std::string *text) {
        const auto it = values.find(id);
        *text = it == values.end() ? std::string() : it->second;
        return true;
    };
    s.dateText = [](uint16_t format) { return "date" + std::to_string(format); };
    s.timeText = [](uint16_t) { return std::string("noon"); };
    s.pageNumber = 7;
    return s;
}

TEST(TextMarkers, TheScannerTakesTheInnermostPairAndTellsTheKind) {
    const std::string longField = "<<" + std::string(253, 'x') + ">>";
    const std::string shortField = "<<" + std::string(252, 'x') + ">>";
    const struct {
        std::string text;
        int scan, kind;
        size_t start;
        std::string content;
    } cases[] = {
        {"a<<b<<c>>", kScanStored, kMarkerField, 4, "c"},
        {"a<<b", kScanStored, kMarkerNone, 0, ""},
        {"a>>b<<", kScanStored, kMarkerNone, 0, ""},
        {"<<#>>", kScanStored, kMarkerPage, 0, "#"},
        {"x<<7eee0000\t1\t2>>", kScanStored, kMarkerDate, 1, "7eee0000\t1\t2"},
        {"<<7eef0000\t1\t0>>", kScanStored, kMarkerTime, 0, "7eef0000\t1\t0"},
        {"<<Page>>", kScanDisplay, kMarkerPage, 0, "Page"},
        {"<<Date\t2>>", kScanDisplay, kMarkerDate, 0, "Date\t2"},
        {"<<Time>>", kScanDisplay, kMarkerTime, 0, "Time"},
        {"<<NAME>>", kScanDisplay, kMarkerField, 0, "NAME"},
        {"<<DATE>>", kScanLegacy, kMarkerDate, 0, "DATE"},
        {"<<Date>>", kScanLegacy, kMarkerField, 0, "Date"},
        {longField, kScanStored, kMarkerTooLong, 0, std::string(253, 'x')},
        {shortField, kScanStored, kMarkerField, 0, std::string(252, 'x')},
    };
    for (const auto &c : cases) {
        size_t start = 99, end = 99;
        EXPECT_EQ(FindNextTextMarker(c.text, 0, &start, &end, c.scan), c.kind) << c.text;
        if (c.kind) {
            EXPECT_EQ(start, c.start) << c.text;
            EXPECT_EQ(c.text.substr(start + 2, end - start - 4), c.content) << c.text;
        }
    }
}

TEST(TextMarkers, StoredMarkersAreParsedWithinTheirBounds) {
    EXPECT_EQ(StoredMarkerText(DateMarkerId, 1, 2), "<<7eee0000\t1\t2>>");
    const struct {
        const char *marker;
        bool parsed;
        StoredMarker m;
    } cases[] = {
        {"<<7eee0000\t1\t2>>", true, {DateMarkerId, 1, 2}},
        {"<<1A\t65535\tffff>>", true, {0x1A, 65535, 0xFFFF}},
        {"<<123456789\t1\t0>>", false, {}}, // nine hex digits
        {"<<1\t65536\t0>>", false, {}},     // occurrence past 16 bits
        {"<<1\t0\t0>>", false, {}},         // occurrence 0
        {"<<1\t1\t10000>>", false, {}},     // format past 16 bits
        {"<<1\t1>>", false, {}},            // one TAB only
        {"<<1\t\t0>>", false, {}},
        {"<<xyz\t1\t0>>", false, {}},
        {"<<1\t1\t0", false, {}},
    };
    for (const auto &c : cases) {
        StoredMarker m;
        EXPECT_EQ(ParseStoredMarker(c.marker, &m), c.parsed) << c.marker;
        if (c.parsed) {
            EXPECT_EQ(m.id, c.m.id) << c.marker;
            EXPECT_EQ(m.occurrence, c.m.occurrence) << c.marker;
            EXPECT_EQ(m.format, c.m.format) << c.marker;
        }
    }
}

TEST(TextMarkers, TextsConvertBetweenTheForms) {
    MarkerOccurrenceTable table;
    table.AddMarkerOccurrence(1, 0, 0);
    table.AddMarkerOccurrence(1, 5, 0); // NAME occurrence 2 with format 5
    const std::string over = "<<" + std::string(260, 'N') + ">>";
    const struct {
        const char *name;
        std::string in;
        int mode;
        std::string out;
        uint16_t flags;
    } cases[] = {
        {"a name alone", "Dear <<NAME>>", kConvertToStored, "Dear <<1\t1\t0>>", 0x22},
        {"the name with 1", "Dear <<NAME\t1>>", kConvertToStored, "Dear <<1\t1\t0>>", 0x22},
        {"occurrence 2", "<<NAME\t2>>", kConvertToStored, "<<1\t2\t5>>", 0x22},
        {"no format known", "<<CITY>>", kConvertToStored, "<<2\t1\tffff>>", 0x22},
        {"date and page", "<<Date>> <<Page>>", kConvertToStored, "<<7eee0000\t1\tffff>> <<#>>", 0x22},
        {"no such field", "<<NOBODY>> x", kConvertToStored, "<<NOBODY>> x", 0x20},
        {"a bad number", "<<NAME\tx>>", kConvertToStored, "<<NAME\tx>>", 0x20},
        {"over-long", over, kConvertToStored, over, 0x20},
        {"no marker", "plain", kConvertToStored, "plain", 0},
        {"to display", "<<1\t1\t0>>, <<1\t2\t5>> <<#>>", kConvertToDisplay, "<<NAME>>, <<NAME\t2>> <<Page>>", 0x22},
        {"deleted field", "<<9\t1\t0>>", kConvertToDisplay, "<<9\t1\t0>>", 0x20},
        {"merged", "Dear <<1\t1\t0>> of <<2\t1\t0>>, p. <<#>>", kConvertMerge, "Dear Ann of , p. 7", 0x22},
        {"a date", "<<7eee0000\t1\t2>>", kConvertMerge, "date2", 0x22},
        {"empty line goes", "A\n\t<<2\t1\t0>>\t\nB", kConvertMerge, "A\nB", 0x22},
        {"first line goes", "<<2\t1\t0>>\nB", kConvertMerge, "B", 0x22},
        {"last line stays", "A\n<<2\t1\t0>>", kConvertMerge, "A\n", 0x22},
        {"text beside stays", "A\nx <<2\t1\t0>>\nB", kConvertMerge, "A\nx \nB", 0x22},
        {"line breaks in a value", "<<1\t1\t0>>!", kConvertMerge, "Ann\nLee!", 0x22},
    };
    for (const auto &c : cases) {
        std::map<uint32_t, std::string> values{{1, "Ann"}};
        if (std::string(c.name) == "line breaks in a value")
            values[1] = "Ann\r\nLee";
        std::string out;
        std::vector<MarkerEdit> edits;
        EXPECT_EQ(ConvertTextMarkers(c.in, c.mode, Source(values), &table, &out, &edits), c.flags) << c.name;
        EXPECT_EQ(out, c.out) << c.name;
        // The edits, applied from the last, give the same text.
        std::string applied = c.in;
        for (auto e = edits.rbegin(); e != edits.rend(); ++e)
            applied.replace(e->start, e->end - e->start, e->text);
        EXPECT_EQ(applied, c.out) << c.name;
    }
}

TEST(TextMarkers, OccurrenceNumbersFollowTheFormats) {
    MarkerOccurrenceTable t;
    EXPECT_EQ(t.AddMarkerOccurrence(1, 1, 0), 1);
    EXPECT_EQ(t.AddMarkerOccurrence(1, 2, 0), 2);
    EXPECT_EQ(t.AddMarkerOccurrence(1, 1, 0), 1) << "the same format shares its number";
    EXPECT_EQ(t.FindMarkerOccurrence(1, 2, 0), 2) << "the format of occurrence 2";
    EXPECT_EQ(t.FindMarkerOccurrence(1, 0, 1), 1) << "the occurrence of format 1";
    EXPECT_EQ(t.FindMarkerOccurrence(2, 1, 0), -1);
    t.ReleaseMarkerOccurrence(1, 1);
    t.ReleaseMarkerOccurrence(1, 1);
    EXPECT_EQ(t.FindMarkerOccurrence(1, 1, 0), -1) << "released twice: free";
    EXPECT_EQ(t.AddMarkerOccurrence(1, 3, 0), 1) << "the freed number comes back";
    EXPECT_EQ(t.AddMarkerOccurrence(1, 4, 0), 3);
    const MarkerOccurrenceTable built =
        BuildMarkerOccurrenceTable("<<1\t2\t5>> <<1\t2\t5>> <<7eee0000\t1\t2>> <<#>> <<bad>>");
    EXPECT_EQ(built.FindMarkerOccurrence(1, 2, 0), 5);
    EXPECT_EQ(built.FindMarkerOccurrence(DateMarkerId, 1, 0), 2);
    ASSERT_EQ(built.Entries().size(), 2u);
    EXPECT_EQ(built.Entries()[0].useCount, 2);
}

} // namespace

namespace {

// The display marker at a selection: it must begin where the selection
// does and end inside it.
TEST(TextMarkers, TheMarkerAtASelectionBeginsAtItsStartAndEndsInside) {
    const std::string text = "ab <<NAME>> <<Date\t2>> <<Page>> <<x";
    const struct {
        size_t from, to;
        int kind;
        size_t end;
        std::string marker;
    } cases[] = {
        {3, 11, kMarkerField, 11, "<<NAME>>"},
        {3, text.size(), kMarkerField, 11, "<<NAME>>"},
        {3, 10, kMarkerNone, 0, ""}, // ends behind the selection
        {2, 11, kMarkerNone, 0, ""}, // a space before it
        {4, 11, kMarkerNone, 0, ""}, // inside it
        {12, 22, kMarkerDate, 22, "<<Date\t2>>"},
        {23, 31, kMarkerPage, 31, "<<Page>>"},
        {32, text.size(), kMarkerNone, 0, ""}, // never closed
        {text.size(), text.size(), kMarkerNone, 0, ""},
    };
    for (const auto &c : cases) {
        size_t end = 0;
        std::string marker;
        EXPECT_EQ(MarkerAtSelection(text, c.from, c.to, &end, &marker), c.kind) << c.from << "-" << c.to;
        EXPECT_EQ(end, c.end) << c.from << "-" << c.to;
        EXPECT_EQ(marker, c.marker) << c.from << "-" << c.to;
    }
}

TEST(TextMarkers, SelectedMarkersTellTheirTypesAndSharedFormat) {
    MarkerFieldSource source = Source();
    source.fieldType = [](uint32_t id) { return id == 1 ? 1 : id == 2 ? 6 : -1; };
    // NAME occurrence 1 has format 3, occurrence 2 format 5; CITY format 3;
    // the date format 3.
    MarkerOccurrenceTable table;
    ASSERT_EQ(table.AddMarkerOccurrence(1, 3, 0), 1);
    ASSERT_EQ(table.AddMarkerOccurrence(1, 5, 0), 2);
    ASSERT_EQ(table.AddMarkerOccurrence(2, 3, 0), 1);
    ASSERT_EQ(table.AddMarkerOccurrence(DateMarkerId, 3, 0), 1);
    const std::string text = "<<NAME>> and <<CITY>>, <<NAME\t2>> on <<Date>> <<Page>> <<NOBODY>>";
    const struct {
        size_t from, to;
        uint32_t types;
        uint16_t format;
    } cases[] = {
        {0, 8, 1u << 1, 3},                       // NAME alone
        {0, 21, (1u << 1) | (1u << 6), 3},        // NAME and CITY share 3
        {0, 34, (1u << 1) | (1u << 6), 0},        // NAME 2 has 5: none shared
        {14, 46, (1u << 1) | kMarkerTypeDate, 0}, // CITY starts before 14
        {37, text.size(), kMarkerTypeDate, 3},    // the page and unknown names do not count
        {2, 20, 0, 0},                            // markers cut by the selection do not count
        {9, 12, 0, 0},
    };
    for (const auto &c : cases) {
        uint16_t format = 99;
        EXPECT_EQ(SelectedMarkersFormat(text, c.from, c.to, source, table, &format), c.types) << c.from << "-" << c.to;
        EXPECT_EQ(format, c.format) << c.from << "-" << c.to;
    }
}

} // namespace

namespace {

TEST(TextMarkers, OneMarkerConvertsByItsMode) {
    MarkerFieldSource source = Source({{1, "Ann"}, {2, ""}});
    source.mapId = [](uint32_t id, uint32_t *to) {
        *to = id + 0x10;
        return true;
    };
    source.mapFormat = [](uint32_t, uint16_t format, uint16_t *to) {
        *to = uint16_t(format + 1);
        return true;
    };
    std::vector<std::string> reported;
    source.report = [&reported](uint32_t id, uint16_t occurrence, uint16_t format) {
        reported.push_back(std::to_string(id) + "/" + std::to_string(occurrence) + "/" + std::to_string(format));
    };
    const struct {
        std::string marker;
        int mode;
        uint32_t id;
        std::string text;
        uint16_t occurrence, format; // what was read
    } cases[] = {
        {"<<NAME>>", kMarkerDisplayToStored, 1, "<<1\t1\t0>>", 1, 0},
        {"<<CITY\t3>>", kMarkerDisplayToStored, 2, "<<2\t3\t0>>", 3, 0},
        {"<<Date\t2>>", kMarkerDisplayToStored, DateMarkerId, "<<7eee0000\t2\t0>>", 2, 0},
        {"<<STREET>>", kMarkerDisplayToStored, 0, "<<STREET>>", 0, 0},
        {"<<CITY\t3>>", kMarkerDisplayIdentifier, 2, "", 3, 0},
        {"<<1\t2\t5>>", kMarkerStoredToDisplay, 1, "<<NAME\t2>>", 2, 5},
        {"<<1\t1\t5>>", kMarkerStoredToDisplay, 1, "<<NAME>>", 1, 5},
        {"<<7eef0000\t1\t0>>", kMarkerStoredToDisplay, TimeMarkerId, "<<Time>>", 1, 0},
        {"<<9\t1\t0>>", kMarkerStoredToDisplay, 0, "<<9\t1\t0>>", 0, 0}, // no such field
        {"<<1\t0\t0>>", kMarkerStoredToDisplay, 0, "<<1\t0\t0>>", 0, 0}, // occurrence 0
        {"<<1\t1>>", kMarkerStoredToDisplay, 0, "<<1\t1>>", 0, 0},       // one TAB part
        {"<<1\t1\t0>>", kMarkerStoredToValue, 1, "Ann", 1, 0},
        {"<<2\t1\t0>>", kMarkerStoredToValue, 2, "", 1, 0},
        {"<<7eee0000\t1\tffff>>", kMarkerStoredToValue, DateMarkerId, "date0", 1, 0xFFFF},
        {"<<7eee0000\t1\t4>>", kMarkerStoredToValue, DateMarkerId, "date4", 1, 4},
        {"<<2\t4\t3>>", kMarkerStoredIdentifier, 2, "", 4, 3},
        {"<<1\t1\t3>>", kMarkerMapId, 1, "<<11\t1\t3>>", 1, 3},
        {"<<9\t1\t3>>", kMarkerMapId, 9, "<<19\t1\t3>>", 1, 3}, // any field is mapped
        {"<<7eee0000\t1\t3>>", kMarkerMapId, DateMarkerId, "<<7eee0000\t1\t3>>", 1, 3},
        {"<<2\t1\t3>>", kMarkerMapFormat, 2, "<<2\t1\t4>>", 1, 3},
        {"<<9\t1\t3>>", kMarkerStoredIdentifier, 0, "<<9\t1\t3>>", 0, 0},
        {"<<9\t1\t3>>", kMarkerReport, 9, "<<9\t1\t3>>", 1, 3},
        {"<<2\t2\t3>>", kMarkerReport, 2, "<<2\t2\t3>>", 2, 3},
        {"<<1\t1\t0>>", kMarkerMakeStored, 0, "<<1\t1\t0>>", 0, 0}, // needs an identifier
    };
    for (const auto &c : cases) {
        std::string text = "stale";
        StoredMarker parts{7, 7, 7};
        EXPECT_EQ(ConvertOneMarker(c.marker, &text, c.mode, source, &parts), c.id) << c.marker << " " << c.mode;
        EXPECT_EQ(text, c.text) << c.marker << " " << c.mode;
        EXPECT_EQ(parts.id, c.id) << c.marker << " " << c.mode;
        EXPECT_EQ(parts.occurrence, c.occurrence) << c.marker << " " << c.mode;
        EXPECT_EQ(parts.format, c.format) << c.marker << " " << c.mode;
    }
    EXPECT_EQ(reported, (std::vector<std::string>{"9/1/3", "2/2/3"}));

    // From an identifier: the format in the high, the occurrence in the low
    // half of extra.
    std::string text;
    EXPECT_EQ(ConvertOneMarker(2, &text, kMarkerMakeStored, source, 0x000A0003u), 2u);
    EXPECT_EQ(text, "<<2\t3\ta>>");
    EXPECT_EQ(ConvertOneMarker(TimeMarkerId, &text, kMarkerMakeDisplay, source, 0x000A0002u), TimeMarkerId);
    EXPECT_EQ(text, "<<Time\t2>>");
    EXPECT_EQ(ConvertOneMarker(9, &text, kMarkerMakeDisplay, source, 1), 0u); // no such field
    EXPECT_EQ(ConvertOneMarker(2, &text, kMarkerStoredToDisplay, source, 1), 0u);
}

TEST(TextMarkers, TheOccurrencePartOfADisplayMarkerIsRewritten) {
    const struct {
        std::string text;
        uint16_t occurrence;
        std::string out;
    } cases[] = {
        {"a <<NAME>> b", 2, "a <<NAME\t2>> b"},
        {"a <<NAME\t2>> b", 1, "a <<NAME>> b"},
        {"a <<NAME\t2>> b", 12, "a <<NAME\t12>> b"},
        {"<<Date\t3>>", 3, "<<Date\t3>>"},
    };
    for (const auto &c : cases) {
        const size_t start = c.text.find("<<"), end = c.text.find(">>") + 2;
        const MarkerEdit e = SetMarkerOccurrenceText(c.text, start, end, c.occurrence);
        std::string out = c.text;
        out.replace(e.start, e.end - e.start, e.text);
        EXPECT_EQ(out, c.out) << c.text;
    }
    EXPECT_TRUE(IsDateMarkerName(TextMarkerNames().date));
    EXPECT_FALSE(IsDateMarkerName(std::string(TextMarkerNames().date) + "x")) << "the whole name only";
    EXPECT_TRUE(IsTimeMarkerName(TextMarkerNames().time));
    EXPECT_FALSE(IsTimeMarkerName(TextMarkerNames().date));
}

TEST(TextMarkers, AnEmptiedMergeLineGoesOnlyWhenNothingElseStandsOnIt) {
    // text, where the line starts, where the emptied marker ends, what the
    // result holds of the line so far, and then: the result, where the
    // source goes on (npos: the line stays).
    constexpr size_t kStays = std::string_view::npos;
    const struct {
        const char *name;
        std::string text;
        size_t sourceLine, end;
        std::string out;
        size_t resultLine;
        std::string after;
        size_t next;
    } cases[] = {
        {"tabs and returns around", "A\n\t<<m>>\t\r\nB", 2, 8, "A\n\t", 2, "A\n", 11},
        {"first line", "<<m>>\nB", 0, 5, "", 0, "", 6},
        {"text before", "A\nx<<m>>\nB", 2, 8, "A\nx", 2, "A\nx", kStays},
        {"text after", "A\n<<m>> y\nB", 2, 7, "A\n", 2, "A\n", kStays},
        {"last line", "A\n<<m>>\t", 2, 7, "A\n", 2, "A\n", kStays},
    };
    for (const auto &c : cases) {
        std::string out = c.out;
        std::vector<MarkerEdit> edits{{0, 1, "a"}, {c.sourceLine, c.end, ""}};
        EXPECT_EQ(RemoveEmptyMergeLine(c.text, c.sourceLine, c.end, &out, c.resultLine, &edits), c.next) << c.name;
        EXPECT_EQ(out, c.after) << c.name;
        if (c.next == kStays) {
            EXPECT_EQ(edits.size(), 2u) << c.name;
            continue;
        }
        // The edits on the line give way to one that clears it with its
        // line break; an earlier line's edit stays unless the line is first.
        ASSERT_FALSE(edits.empty()) << c.name;
        EXPECT_EQ(edits.back().start, c.sourceLine) << c.name;
        EXPECT_EQ(edits.back().end, c.next) << c.name;
        EXPECT_EQ(edits.back().text, "") << c.name;
        EXPECT_EQ(edits.size(), c.sourceLine ? 2u : 1u) << c.name;
    }
}

TEST(TextMarkers, RemappingModesRewriteOnlyWhatTheyMap) {
    MarkerFieldSource source = Source();
    source.mapId = [](uint32_t id, uint32_t *to) {
        if (id != 1)
            return false;
        *to = 0x2a;
        return true;
    };
    source.mapFormat = [](uint32_t, uint16_t format, uint16_t *to) {
        if (format != 3)
            return false;
        *to = 7;
        return true;
    };
    source.legacyDateFormat = 5;
    const struct {
        const char *name;
        std::string text;
        int mode;
        std::string out;
        uint16_t flags;
    } cases[] = {
        {"ids", "<<1\t1\t3>> <<2\t1\t0>> <<7eee0000\t1\t0>> <<#>>", kConvertMapIds,
         "<<2a\t1\t3>> <<2\t1\t0>> <<7eee0000\t1\t0>> <<#>>", 0x22},
        {"formats", "<<1\t2\t3>> <<2\t1\t0>> <<7eee0000\t1\t3>>", kConvertMapFormats,
         "<<1\t2\t7>> <<2\t1\t0>> <<7eee0000\t1\t7>>", 0x22},
        {"nothing mapped", "<<2\t1\t0>> <<broken>>", kConvertMapIds, "<<2\t1\t0>> <<broken>>", 0x20},
        {"legacy dates", "On <<DATE>> to <<NAME>>", kConvertOldDates, "On <<7eee0000\t1\t5>> to <<NAME>>", 0x22},
        {"no legacy date", "<<Date>>", kConvertOldDates, "<<Date>>", 0x20},
        {"old separators", "<<1-1-0>> <<7eee0000-1-2>> <<#>> a-b", kConvertOldSeparators,
         "<<1\t1\t0>> <<7eee0000\t1\t2>> <<#>> a-b", 0x22},
        {"separators already", "<<1\t1\t0>>", kConvertOldSeparators, "<<1\t1\t0>>", 0x20},
        {"too long stays", "<<" + std::string(260, '-') + ">>", kConvertOldSeparators,
         "<<" + std::string(260, '-') + ">>", 0x20},
    };
    for (const auto &c : cases) {
        std::string out;
        std::vector<MarkerEdit> edits;
        EXPECT_EQ(ConvertTextMarkers(c.text, c.mode, source, nullptr, &out, &edits), c.flags) << c.name;
        EXPECT_EQ(out, c.out) << c.name;
        // The edits rebuild the same text from the source.
        std::string rebuilt = c.text;
        for (auto e = edits.rbegin(); e != edits.rend(); ++e)
            rebuilt.replace(e->start, e->end - e->start, e->text);
        EXPECT_EQ(rebuilt, c.out) << c.name;
    }
    // The report sees every stored marker and changes nothing.
    std::vector<std::string> seen;
    source.report = [&seen](uint32_t id, uint16_t occurrence, uint16_t format) {
        seen.push_back(std::to_string(id) + "/" + std::to_string(occurrence) + "/" + std::to_string(format));
    };
    const std::string text = "<<1\t1\t3>> <<#>> <<7eef0000\t2\t0>> <<gone>>";
    std::string out;
    EXPECT_EQ(ConvertTextMarkers(text, kConvertReport, source, nullptr, &out), 0x20);
    EXPECT_EQ(out, text);
    EXPECT_EQ(seen, (std::vector<std::string>{"1/1/3", std::to_string(TimeMarkerId) + "/2/0"}));
}

} // namespace

namespace {

TEST(TextMarkers, ANewFormatRenumbersOnlyTheSelectedMarkers) {
    const MarkerFieldSource source = Source();
    // Two NAME markers of format 0 (occurrence 1), one CITY.
    const std::string text = "<<NAME>> <<NAME>> <<CITY>>";
    const struct {
        const char *name;
        size_t from, to;
        uint16_t format;
        std::string out;
    } cases[] = {
        {"the first NAME takes 5", 0, 8, 5, "<<NAME\t2>> <<NAME>> <<CITY>>"},
        {"both NAMEs take 5", 0, 17, 5, "<<NAME\t2>> <<NAME\t2>> <<CITY>>"},
        {"the same format again", 0, 8, 0, "<<NAME>> <<NAME>> <<CITY>>"},
        {"CITY alone keeps its number", 18, 26, 5, "<<NAME>> <<NAME>> <<CITY>>"},
        {"a cut marker is left", 4, 26, 5, "<<NAME>> <<NAME\t2>> <<CITY>>"},
    };
    for (const auto &c : cases) {
        MarkerOccurrenceTable table;
        table.AddMarkerOccurrence(1, 0, 0);
        table.AddMarkerOccurrence(1, 0, 0);
        table.AddMarkerOccurrence(2, 0, 0);
        std::string out = text;
        const std::vector<MarkerEdit> edits = RestyleSelectedMarkers(text, c.from, c.to, source, &table, c.format);
        for (auto e = edits.rbegin(); e != edits.rend(); ++e)
            out.replace(e->start, e->end - e->start, e->text);
        EXPECT_EQ(out, c.out) << c.name;
        // The table gives every marker its format back.
        std::string stored;
        ConvertTextMarkers(out, kConvertToStored, source, &table, &stored);
        if (c.format == 5 && c.from == 0) {
            EXPECT_NE(stored.find("<<1\t2\t5>>"), std::string::npos) << c.name << ": " << stored;
        }
    }
    // Renumbering back to 1 removes the number part.
    MarkerOccurrenceTable table;
    table.AddMarkerOccurrence(1, 0, 0);
    table.AddMarkerOccurrence(1, 5, 0);
    const std::string second = "<<NAME>> <<NAME\t2>>";
    table.ReleaseMarkerOccurrence(1, 1);
    const std::vector<MarkerEdit> edits = RestyleSelectedMarkers(second, 9, second.size(), source, &table, 7);
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].text, "");
    EXPECT_EQ(second.substr(edits[0].start, edits[0].end - edits[0].start), "\t2");
}

} // namespace
