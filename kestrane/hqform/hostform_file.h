// The host query form as the import reads it: the plain-text file that the
// host query product exports for a saved form (its columns with headings,
// usages, widths and edit codes, calculations, page heading and footing,
// final text and per-break texts), and the in-memory form that the reader
// fills. The reader never rejects a file: unknown records, short lines and
// numbers without digits are accepted; a file that cannot be opened is an
// empty form.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "zvsqry01/join.h"

class AAssistant;

// Alignment codes of columns and text lines.
enum : int32_t {
    kQcfAlignDefault = 1000,
    kQcfAlignLeft = 1001,
    kQcfAlignRight = 1002,
    kQcfAlignCenter = 1003,
    kQcfAlignAppend = 1004,
};
// Data-type codes of columns.
enum : int32_t {
    kQcfTypeOther = 0,
    kQcfTypeNumeric = 1,
    kQcfTypeChar = 2,
    kQcfTypeGraphic = 3,
    kQcfTypeDate = 4,
    kQcfTypeTime = 5,
    kQcfTypeTimestamp = 6,
};
// A line is read into this many bytes: at most one less characters; the
// rest of a longer line is skipped.
constexpr size_t kQcfLineBufferSize = 7290;

struct AQcfTextLine {
    int32_t align = 0; // 1001-1004, or the number read from position 7 on
    std::string text;
    int32_t lineNumber = 0;
};

struct AQcfTextBlock {
    std::vector<std::unique_ptr<AQcfTextLine>> lines;
    int32_t blankLinesBefore = 0, blankLinesAfter = 0, flag = 0;
};

struct AQcfColumn {
    int32_t number = 0; // 1-based place in the column table
    std::string heading;
    int32_t dataType = 0;
    std::string usage;
    int32_t indent = 0, width = 0;
    std::string edit;
    int32_t sequence = 0;
    int16_t headingAlign = 0, dataAlign = 0;
    std::string definition;
    FieldID fieldId = 0;
    int32_t breakPosition = 0;
    int32_t sortKey = 0;
};

struct AQcfCalc {
    int32_t id = 0, width = 0;
    std::string edit, expression;
};

struct AQcfBreak {
    int32_t level = 0;
    AQcfTextBlock heading, footing;
    int32_t breakValue = 0;
    int32_t footingOption = 0;
};

// Where the reader takes its characters from (a file read whole, or bytes
// in memory): the next byte, or -1 at the end.
class AQcfInput {
  public:
    AQcfInput(const char *data, size_t size) : data_(data), size_(size) {}
    int next() { return at_ < size_ ? uint8_t(data_[at_++]) : -1; }

  private:
    const char *data_;
    size_t size_;
    size_t at_ = 0;
};

class AQcfForm {
  public:
    AQcfForm();
    ~AQcfForm();
    AQcfForm(const AQcfForm &) = delete;
    AQcfForm &operator=(const AQcfForm &) = delete;

    // Reads the exported file name (a file that cannot be opened leaves the
    // form empty).
    AQcfForm &readFile(const char *name);
    // The reading loop over input.
    void read(AQcfInput &input);

    AQcfTextBlock pageHeading, pageFooting, finalText;
    int32_t finalSummaryLine = 0; // 0: none
    int32_t detailSpacing = 0;
    int32_t breakOption1 = 0, breakOption2 = 0, usageInHeading = 0, crosstabTotals = 0, reorderColumns = 0,
            totalsOption1 = 0, totalsOption2 = 0;
    std::vector<char> lineBuffer;
    AQcfInput *input = nullptr;
    // The assistant the design generator makes (owned; null until then).
    std::unique_ptr<AAssistant> assistant;
    std::vector<std::unique_ptr<AQcfColumn>> columns;
    std::vector<std::unique_ptr<AQcfColumn>> calcColumns;
    std::vector<AQcfColumn *> reportColumns; // not owned
    std::map<int32_t, std::unique_ptr<AQcfBreak>> breaks;
    std::vector<std::unique_ptr<AQcfCalc>> calcs;
    AQcfBreak *currentBreak = nullptr; // not owned

  private:
    // Reads one line into lineBuffer (zeros after it); true at the end of
    // the input (a last line without a line feed is then not dispatched).
    bool readLine();
    void readTable();
    void readValue();
    void readTextRows(AQcfTextBlock *block, int32_t rows);
    std::string line() const;
    size_t lineLength_ = 0;
};

// Usage and alignment of a column for the later steps.
bool IsBreakUsage(const AQcfColumn &column);
int32_t BreakLevel(const AQcfColumn &column);
// The key that orders a reordered form: breaks (1000 plus level), groups
// (2000), plain, omitted and across columns (3000), summarised ones (5000),
// the latter three plus the sequence.
int32_t QcfColumnSortKey(const AQcfColumn &column);
std::string DataAlignKeyword(const AQcfColumn &column);
std::string HeadingAlignKeyword(const AQcfColumn &column);
int32_t AlignToJustification(int32_t code);
// The alignment code of an alignment keyword (1000 for any other text).
int32_t QcfAlignmentCode(const std::string &field);
// The data-type code of a data-type field.
int32_t QcfDataTypeCode(const std::string &field);
