// Merge-field markers in text: "<<", a content, ">>". Stored form (what a
// text object keeps): "#" for the page number, or the identifier in
// lower-case hexadecimal, a TAB, the occurrence number in decimal, a TAB and
// the format code in hexadecimal. Display form (what the editor shows): the
// page-number name, or a name (the date's, the time's or a field's), with a
// TAB and the occurrence number when that is 2 or more. Legacy form: only
// "DATE". Markers nest by taking the innermost pair; a marker whose "<<"
// and ">>" stand 255 characters apart or more is never converted.
//
// Markers that name no field, name a deleted field or do not parse stay in
// the text as typed. Identifiers take at most 8 hexadecimal digits, the
// occurrence and the format must fit 16 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum : int {
    kMarkerNone = 0,
    kMarkerDate = 1,
    kMarkerPage = 2,
    kMarkerField = 3,
    kMarkerTime = 4,
    kMarkerTooLong = 5,
};
enum : int { kScanStored = 0, kScanDisplay = 1, kScanLegacy = 2 };
constexpr uint32_t DateMarkerId = 0x7EEE0000u;
constexpr uint32_t TimeMarkerId = 0x7EEF0000u;
constexpr size_t kMarkerSpanLimit = 255;

// The names of the date, page-number and time markers (strings 640, 641
// and 642 of the language module, at most 15 characters each).
struct TextMarkerNameSet {
    char date[16];
    char page[16];
    char time[16];
};
TextMarkerNameSet &TextMarkerNames();
// Reads the three names from the language module (at start-up).
void LoadTextMarkerNames();

// The next marker at or after from: its kind (0 none), start at the "<<",
// end just behind the ">>".
int FindNextTextMarker(std::string_view text, size_t from, size_t *start, size_t *end, int scanForm);

// A stored marker's parts; false when the content is not identifier, TAB,
// occurrence, TAB, format within their bounds.
struct StoredMarker {
    uint32_t id = 0;
    uint16_t occurrence = 0;
    uint16_t format = 0;
};
bool ParseStoredMarker(std::string_view marker, StoredMarker *out);
std::string StoredMarkerText(uint32_t id, uint16_t occurrence, uint16_t format);

// The occurrence numbers of the markers of one text while it is edited:
// two markers of one field with different formats get different numbers,
// so that the display form (name and number) gives the format back.
struct MarkerOccurrence {
    uint32_t fieldId;
    uint16_t occurrence;
    uint16_t useCount; // 0: a free entry
    uint16_t format;
};
class MarkerOccurrenceTable {
  public:
    // Uses the entry of (id, occurrence) when its format is format, else
    // of (id, format) without an occurrence, else a new one. Its number.
    uint16_t AddMarkerOccurrence(uint32_t id, uint16_t format, uint16_t occurrence);
    // With an occurrence: the format of (id, occurrence); without: the
    // occurrence of (id, format). -1 when there is none.
    int32_t FindMarkerOccurrence(uint32_t id, uint16_t occurrence, uint16_t format) const;
    void ReleaseMarkerOccurrence(uint32_t id, uint16_t occurrence);
    const std::vector<MarkerOccurrence> &Entries() const { return entries_; }

  private:
    uint16_t NextOccurrenceNumber(uint32_t id) const;
    std::vector<MarkerOccurrence> entries_;
};
// A table of the stored markers of a text.
MarkerOccurrenceTable BuildMarkerOccurrenceTable(std::string_view storedText);

// What the conversions ask of the document: field names and identifiers,
// and the values of a record (merging).
struct MarkerFieldSource {
    // The identifier of a display name; false when no field has it.
    std::function<bool(const std::string &name, uint32_t *id)> resolve;
    // A field's display name; false for a field the join does not have.
    std::function<bool(uint32_t id, std::string *name)> displayName;
    // A field's text in the record with the format; false without a record.
    std::function<bool(uint32_t id, uint16_t format, std::string *text)> value;
    std::function<std::string(uint16_t format)> dateText;
    // A field's type (-1 unknown).
    std::function<int(uint32_t id)> fieldType;
    std::function<std::string(uint16_t format)> timeText;
    int32_t pageNumber = 1;
    // The remapping modes: a field's new identifier, a marker's new format
    // (false: unchanged), the format legacy date keywords take, and the
    // report of every stored marker.
    std::function<bool(uint32_t id, uint32_t *to)> mapId;
    std::function<bool(uint32_t id, uint16_t format, uint16_t *to)> mapFormat;
    uint16_t legacyDateFormat = 0;
    std::function<void(uint32_t id, uint16_t occurrence, uint16_t format)> report;
};

// Conversion of one marker, mode by mode:
//   1 display form to stored form (format 0)
//   2 stored form to display form
//   3 stored form to its merged value (no delimiters; format 0xFFFF taken
//     as 0; a field without a record gives an empty text)
//   4 stored form: only the identifier
//   5, 6 (the overload with an identifier): the stored form (5) or the
//     display form (6) of the identifier, with the format in the high and
//     the occurrence number in the low 16 bits of extra
//   7 stored form with a field's identifier mapped (mapId; date and time
//     markers keep theirs)
//   8 display form: only the identifier
//   9 stored form with the format mapped (mapFormat)
//   10 stored form reported (report), unchanged
// The identifier, or 0 when the marker is no usable merge field: a stored
// marker needs both TAB parts, a nonzero occurrence number and, in modes
// 2 to 4, a date, a time or a field the document has (the mappings and the
// report take any field); a display marker a name the document resolves. Then text holds the marker as it
// was. parts gets the identifier, occurrence and format read.
enum : int {
    kMarkerDisplayToStored = 1,
    kMarkerStoredToDisplay = 2,
    kMarkerStoredToValue = 3,
    kMarkerStoredIdentifier = 4,
    kMarkerMakeStored = 5,
    kMarkerMakeDisplay = 6,
    kMarkerMapId = 7,
    kMarkerDisplayIdentifier = 8,
    kMarkerMapFormat = 9,
    kMarkerReport = 10,
};
uint32_t ConvertOneMarker(std::string_view marker, std::string *text, int mode, const MarkerFieldSource &source,
                          StoredMarker *parts = nullptr);
uint32_t ConvertOneMarker(uint32_t id, std::string *text, int mode, const MarkerFieldSource &source, uint32_t extra);

// Conversion of every marker of a text (the flags: 0x20 a marker was
// found, 0x02 a date, time or field marker was converted):
// 1 display to stored (formats from the table), 2 stored to display,
// 3 stored to merged values (a line holding only a marker whose value is
// empty goes, unless it is the text's last line).
// 4 field identifiers mapped (mapId), 5 formats mapped (mapFormat), 6
// legacy "DATE" keywords to stored dates (legacyDateFormat, occurrence 1),
// 7 every stored marker reported (report), 8 the "-" separators of old
// stored markers turned into TABs; page-number markers stay in 4 to 8.
enum : int {
    kConvertToStored = 1,
    kConvertToDisplay = 2,
    kConvertMerge = 3,
    kConvertMapIds = 4,
    kConvertMapFormats = 5,
    kConvertOldDates = 6,
    kConvertReport = 7,
    kConvertOldSeparators = 8,
};
constexpr uint16_t kConvertedMarkers = 0x02, kFoundMarkers = 0x20;
// One replacement, in the source text's positions (for a control that
// holds the text: applied from the last to the first, its formatting of
// the text around them stays).
struct MarkerEdit {
    size_t start, end;
    std::string text;
};
uint16_t ConvertTextMarkers(std::string_view text, int mode, const MarkerFieldSource &source,
                            const MarkerOccurrenceTable *table, std::string *out,
                            std::vector<MarkerEdit> *edits = nullptr);
// A marker that merged to nothing, ending at end of text, on the source
// line that starts at sourceLine (at resultLine in out): when the line
// holds nothing else but TABs and returns and a "\n" ends it, the line goes
// with that line break, from out and from edits (the line's earlier
// replacements give way to one edit that clears it). Where the source
// goes on (just behind the "\n"), or npos when the line stays (the text's
// last line always does).
size_t RemoveEmptyMergeLine(std::string_view text, size_t sourceLine, size_t end, std::string *out, size_t resultLine,
                            std::vector<MarkerEdit> *edits = nullptr);
// Whether a display name is exactly the date's or the time's marker name.
bool IsDateMarkerName(std::string_view name);
bool IsTimeMarkerName(std::string_view name);
// The identifier and occurrence of a display marker's content (the part
// between "<<" and ">>"); false when its name is no field, date or time.
bool ResolveDisplayMarker(std::string_view content, const MarkerFieldSource &source, uint32_t *id,
                          uint16_t *occurrence);
// The display markers lying wholly inside [from, to) of an edited text: the
// mask of their types (date 4, time 8, a field of type t up to 6: 1 << t)
// and in format the format they all share (0 when they differ or none).
enum : uint32_t { kMarkerTypeDate = 4, kMarkerTypeTime = 8 };
constexpr int kMarkerTypeFieldMax = 6;
uint32_t SelectedMarkersFormat(std::string_view text, size_t from, size_t to, const MarkerFieldSource &source,
                               const MarkerOccurrenceTable &table, uint16_t *format);
// The display marker that begins at from and ends at or before to: its
// kind (0 when no marker lies so), its text in marker and its end (just
// behind the ">>") in end.
int MarkerAtSelection(std::string_view text, size_t from, size_t to, size_t *end, std::string *marker);
// A new format for the display markers lying wholly inside [from, to) of
// an edited text: each marker's entry is released and (identifier, format)
// added; where that gives another occurrence number, the edit rewrites the
// marker's number part (from its TAB, or its name's end, to the ">>"; none
// for occurrence 1). The edits in text order.
std::vector<MarkerEdit> RestyleSelectedMarkers(std::string_view text, size_t from, size_t to,
                                               const MarkerFieldSource &source, MarkerOccurrenceTable *table,
                                               uint16_t format);
// The edit that gives the display marker at [start, end) of text the
// occurrence number: its part from the first TAB (or the name's end) to
// the ">>" becomes a TAB and the number, or nothing for occurrence 1.
MarkerEdit SetMarkerOccurrenceText(std::string_view text, size_t start, size_t end, uint16_t occurrence);
// The display form of one marker (identifier, occurrence).
std::string DisplayMarkerText(uint32_t id, uint16_t occurrence, const MarkerFieldSource &source);
