// The host form file and its reader (see hostform_file.h).
#include "kestrane/hqform/hostform_file.h"

#include <cstring>
#include <new>

#include "kestrane/assist/assistant.h"
#include "kestrane/hqform/hostform_text.h"
#include "platform/kernel/file.h"

namespace {

// Tables and values of the file that the reader keeps.
enum : int32_t {
    kTableColumns = 1110,
    kTableCalcs = 1180,
    kTablePageHeading = 1210,
    kTablePageFooting = 1310,
    kTableFinalText = 1410,
    kTableBreakHeading = 3110,
    kTableBreakFooting = 3210,
};
enum : int32_t {
    kValueBreak = 3080,
};

// The characters of line from position first to last (0-based, both
// included); a field reaching past the end takes what is there.
std::string Field(const std::string &line, size_t first, size_t last) {
    if (first >= line.size())
        return "";
    return line.substr(first, last + 1 - first);
}
std::string FieldFrom(const std::string &line, size_t first) { return first < line.size() ? line.substr(first) : ""; }
int32_t Number(const std::string &line, size_t first, size_t last) { return QcfToLong(Field(line, first, last)); }
int32_t Flag(const std::string &text) { return QcfTrimRight(text) == "YES" ? 1 : 0; }

} // namespace

int32_t QcfAlignmentCode(const std::string &field) {
    static const char *const kWords[] = {"DEFAULT", "LEFT", "RIGHT", "CENTER", "APPEND"};
    const std::string word = QcfTrim(field);
    for (int32_t i = 0; i < 5; ++i)
        if (word == kWords[i])
            return kQcfAlignDefault + i;
    return kQcfAlignDefault;
}

int32_t QcfDataTypeCode(const std::string &field) {
    static const char *const kTypes[] = {"NUMERIC", "CHAR", "GRAPHIC", "DATE", "TIME", "TIMEST"};
    const std::string type = QcfTrim(field);
    for (int32_t i = 0; i < 6; ++i)
        if (type == kTypes[i])
            return kQcfTypeNumeric + i;
    return type == "UNKNOWN" ? kQcfTypeChar : kQcfTypeOther;
}

bool IsBreakUsage(const AQcfColumn &column) { return column.usage.compare(0, 5, "BREAK") == 0; }

int32_t BreakLevel(const AQcfColumn &column) {
    if (!IsBreakUsage(column))
        return 0;
    const int32_t at = QcfFindAnyOf(column.usage, "1234567890", 1);
    return at ? column.usage[size_t(at - 1)] - '0' : 0;
}

int32_t QcfColumnSortKey(const AQcfColumn &column) {
    const std::string &u = column.usage;
    if (IsBreakUsage(column))
        return 1000 + BreakLevel(column);
    if (u == "GROUP")
        return 2000 + column.sequence;
    if (!u.empty() && u != "OMIT" && u != "ACROSS")
        return 5000 + column.sequence;
    return 3000 + column.sequence;
}

namespace {
std::string AlignKeyword(int32_t code) {
    static const char *const kWords[] = {"LEFT", "RIGHT", "CENTER", "APPEND"};
    return code > kQcfAlignDefault && code <= kQcfAlignAppend ? kWords[code - kQcfAlignLeft] : "DEFAULT";
}
} // namespace

std::string DataAlignKeyword(const AQcfColumn &column) {
    const std::string word = AlignKeyword(column.dataAlign);
    if (word != "DEFAULT")
        return word;
    return column.dataType == kQcfTypeChar ? "RIGHT" : "LEFT";
}

std::string HeadingAlignKeyword(const AQcfColumn &column) {
    const std::string word = AlignKeyword(column.headingAlign);
    return word == "DEFAULT" ? "RIGHT" : word;
}

int32_t AlignToJustification(int32_t code) {
    if (code == kQcfAlignRight)
        return 2;
    return code == kQcfAlignCenter ? 1 : 0;
}

AQcfForm::AQcfForm() : lineBuffer(kQcfLineBufferSize, 0) {}

AQcfForm::~AQcfForm() = default;

AQcfForm &AQcfForm::readFile(const char *name) {
    HANDLE file =
        CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, HANDLE{});
    if (file == INVALID_HANDLE_VALUE)
        return *this;
    std::string bytes;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
        bytes.append(chunk, got);
    CloseHandle(file);
    // Read in text mode: a carriage return before a line feed is dropped.
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
            text += bytes[i];
    AQcfInput in(text.data(), text.size());
    read(in);
    return *this;
}

bool AQcfForm::readLine() {
    std::fill(lineBuffer.begin(), lineBuffer.end(), 0);
    lineLength_ = 0;
    if (!input)
        return true;
    for (;;) {
        const int c = input->next();
        if (c < 0)
            return true;
        if (c == '\n')
            return false;
        // The buffer keeps its closing zero; the rest of a longer line is
        // skipped.
        if (lineLength_ < kQcfLineBufferSize - 1)
            lineBuffer[lineLength_++] = char(c);
    }
}

std::string AQcfForm::line() const { return std::string(lineBuffer.data(), lineLength_); }

void AQcfForm::read(AQcfInput &in) {
    input = &in;
    for (bool end = readLine(); !end; end = readLine()) {
        if (lineBuffer[0] == 'T')
            readTable();
        else if (lineBuffer[0] == 'V')
            readValue();
    }
    input = nullptr;
}

void AQcfForm::readTextRows(AQcfTextBlock *block, int32_t rows) {
    for (int32_t i = 0; i < rows; ++i) {
        if (readLine() && lineLength_ == 0)
            return; // the file ends before the table's rows do
        const std::string row = line();
        if (!block || row.size() < 15 || QcfTrim(FieldFrom(row, 2)).empty())
            continue;
        const std::string align = QcfTrim(Field(row, 7, 12));
        if (align == "APPEND" && !block->lines.empty()) {
            block->lines.back()->text += FieldFrom(row, 14);
            continue;
        }
        auto text = std::make_unique<AQcfTextLine>();
        text->lineNumber = Number(row, 2, 5);
        text->align = QcfAlignmentCode(Field(row, 7, 12));
        if (text->align == kQcfAlignDefault)
            text->align = QcfToLong(FieldFrom(row, 7));
        text->text = QcfTrimRight(FieldFrom(row, 14));
        block->lines.push_back(std::move(text));
    }
}

void AQcfForm::readTable() {
    try {
        const std::string head = line();
        const int32_t id = Number(head, 2, 5);
        const int32_t rows = Number(head, 7, 9);
        switch (id) {
        case kTableColumns:
            for (int32_t i = 1; i <= rows; ++i) {
                if (readLine() && lineLength_ == 0)
                    return;
                const std::string row = line();
                auto c = std::make_unique<AQcfColumn>();
                c->number = i;
                c->dataType = QcfDataTypeCode(Field(row, 2, 8));
                c->heading = QcfTrim(Field(row, 10, 49));
                for (char &ch : c->heading)
                    if (ch == '_')
                        ch = ' ';
                c->usage = QcfTrim(Field(row, 51, 57));
                c->indent = Number(row, 59, 64);
                c->width = Number(row, 66, 70);
                c->edit = QcfTrimRight(Field(row, 72, 76));
                c->sequence = Number(row, 78, 80);
                c->headingAlign = int16_t(QcfAlignmentCode(Field(row, 82, 89)));
                c->dataAlign = int16_t(QcfAlignmentCode(Field(row, 91, 98)));
                c->definition = Field(row, 107, 156);
                c->sortKey = QcfColumnSortKey(*c);
                columns.push_back(std::move(c));
            }
            break;
        case kTableCalcs:
            for (int32_t i = 0; i < rows; ++i) {
                if (readLine() && lineLength_ == 0)
                    return;
                const std::string row = line();
                auto c = std::make_unique<AQcfCalc>();
                c->id = Number(row, 2, 4);
                c->width = Number(row, 6, 10);
                c->edit = Field(row, 12, 16);
                c->expression = Field(row, 25, 74);
                calcs.push_back(std::move(c));
            }
            break;
        case kTablePageHeading:
            readTextRows(&pageHeading, rows);
            break;
        case kTablePageFooting:
            readTextRows(&pageFooting, rows);
            break;
        case kTableFinalText:
            readTextRows(&finalText, rows);
            break;
        case kTableBreakHeading:
            readTextRows(currentBreak ? &currentBreak->heading : nullptr, rows);
            break;
        case kTableBreakFooting:
            readTextRows(currentBreak ? &currentBreak->footing : nullptr, rows);
            break;
        default:
            break;
        }
    } catch (const std::bad_alloc &) {
        // What the table stored so far stays; reading goes on.
    }
}

void AQcfForm::readValue() {
    try {
        const std::string row = line();
        const int32_t id = Number(row, 2, 5);
        const int32_t length = Number(row, 7, 9);
        const std::string value = length > 0 ? QcfTrim(Field(row, 11, 11 + size_t(length) - 1)) : "";
        const int32_t number = QcfToLong(value);
        const int32_t flag = Flag(value);
        if (id == kValueBreak) {
            auto b = std::make_unique<AQcfBreak>();
            b->level = number;
            currentBreak = b.get();
            breaks[number] = std::move(b);
            return;
        }
        AQcfBreak *cb = currentBreak;
        switch (id) {
        case 1201:
            pageHeading.blankLinesBefore = number;
            break;
        case 1202:
            pageHeading.blankLinesAfter = number;
            break;
        case 1301:
            pageFooting.blankLinesBefore = number;
            break;
        case 1302:
            pageFooting.blankLinesAfter = number;
            break;
        case 1401:
            finalText.flag = flag;
            break;
        case 1402:
            finalSummaryLine = value == "NONE" ? 0 : number;
            break;
        case 1403:
            finalText.blankLinesBefore = number;
            break;
        case 1501:
            detailSpacing = number;
            break;
        case 1502:
            breakOption1 = flag;
            break;
        case 1503:
            breakOption2 = flag;
            break;
        case 1504:
            usageInHeading = flag;
            break;
        case 1506:
            crosstabTotals = flag;
            break;
        case 1508:
            totalsOption1 = flag;
            break;
        case 1510:
            totalsOption2 = flag;
            break;
        case 1514:
            reorderColumns = flag;
            break;
        case 3101:
            if (cb)
                cb->heading.flag = flag;
            break;
        case 3102:
            if (cb)
                cb->footingOption = flag;
            break;
        case 3103:
            if (cb)
                cb->heading.blankLinesBefore = number;
            break;
        case 3104:
            if (cb)
                cb->heading.blankLinesAfter = number;
            break;
        case 3201:
            if (cb)
                cb->footing.flag = flag;
            break;
        case 3202:
            if (cb)
                cb->breakValue = number;
            break;
        case 3203:
            if (cb)
                cb->footing.blankLinesBefore = number;
            break;
        case 3204:
            if (cb)
                cb->footing.blankLinesAfter = number;
            break;
        default:
            break;
        }
    } catch (const std::bad_alloc &) {
    }
}
