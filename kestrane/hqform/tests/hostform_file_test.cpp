// The host form reader over form files the tests write: text rows with
// their alignment words, appended rows and short rows, column rows with
// their headings, types and usages, values of breaks, and files that end
// early, have overlong lines or are missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kestrane/hqform/hostform_file.h"
#include "platform/testkit/testkit.h"

namespace {

// A line with fields put at their positions (blanks between).
struct Row {
    std::string text;
    Row &at(size_t position, const std::string &field) {
        if (text.size() < position)
            text.resize(position, ' ');
        text.replace(position, std::min(field.size(), text.size() - position), field);
        if (text.size() < position + field.size())
            text += field.substr(text.size() - position);
        return *this;
    }
};

std::string TableLine(int id, int rows) {
    char line[32];
    std::snprintf(line, sizeof line, "T %04d %03d 001", id, rows);
    return line;
}
std::string ValueLine(int id, const std::string &value) {
    char line[32];
    std::snprintf(line, sizeof line, "V %04d %03d ", id, int(value.size()));
    return line + value;
}
std::string TextRow(int number, const std::string &align, const std::string &text) {
    return Row{}.at(0, "R").at(2, std::to_string(number)).at(7, align).at(14, text).text;
}
std::string ColumnRow(const std::string &type, const std::string &heading, const std::string &usage,
                      const std::string &edit = "K2", const std::string &definition = "") {
    return Row{}
        .at(0, "C")
        .at(2, type)
        .at(10, heading)
        .at(51, usage)
        .at(59, "0")
        .at(66, "10")
        .at(72, edit)
        .at(78, "3")
        .at(82, "DEFAULT")
        .at(91, "CENTER")
        .at(100, "NO")
        .at(107, definition)
        .text;
}

AQcfForm &ReadText(AQcfForm &form, const std::string &text) {
    AQcfInput input(text.data(), text.size());
    form.read(input);
    return form;
}

std::string Lines(std::initializer_list<std::string> lines) {
    std::string out;
    for (const std::string &l : lines)
        out += l + "\n";
    return out;
}

TEST(HostFormFile, TextRowsTakeTheirAlignmentAppendAndDropShortRows) {
    AQcfForm form;
    ReadText(form, Lines({"H QMF FORM", TableLine(1210, 7), TextRow(1, "LEFT", "Sales"), TextRow(2, "APPEND", "more"),
                          TextRow(3, "DEFAULT", "plain"), TextRow(4, "FANCY", "word"), TextRow(5, "5", "five"),
                          "R 0006 LEFT  ", TextRow(7, "", "2024 budget"), TableLine(1310, 1),
                          TextRow(1, "APPEND", "more"), "E"}));
    const auto &h = form.pageHeading.lines;
    ASSERT_EQ(h.size(), 5u); // the appended row joined Sales; the 13-character row was dropped
    EXPECT_EQ(h[0]->text, "Salesmore");
    EXPECT_EQ(h[0]->align, kQcfAlignLeft);
    EXPECT_EQ(h[1]->align, 0); // DEFAULT and an unknown word both read as 0
    EXPECT_EQ(h[2]->align, 0);
    EXPECT_EQ(h[3]->align, 5);
    EXPECT_EQ(h[3]->lineNumber, 5);
    // The short row still counted: the table ends with the seventh row and
    // the next table is read; a blank alignment took the text's leading
    // digits.
    EXPECT_EQ(h[4]->text, "2024 budget");
    EXPECT_EQ(h[4]->align, 2024);
    // As the first row of a block, an appended row is a line of its own.
    ASSERT_EQ(form.pageFooting.lines.size(), 1u);
    EXPECT_EQ(form.pageFooting.lines[0]->text, "more");
    EXPECT_EQ(form.pageFooting.lines[0]->align, kQcfAlignAppend);
}

TEST(HostFormFile, ColumnRowsReadTheirFields) {
    AQcfForm form;
    ReadText(form, Lines({TableLine(1110, 6), ColumnRow("NUMERIC", "  Sales_Total_  ", "BREAK12", "K2", "&1+&2"),
                          ColumnRow("UNKNOWN", "  Region  ", "BREAKX"), ColumnRow("TIMESTAMP", "Stamp", "GROUP"),
                          ColumnRow("DATE", "Day", "SUM"), ColumnRow("CHAR", "Name", "OMIT"),
                          ColumnRow("TIMEST", "When", "")}));
    ASSERT_EQ(form.columns.size(), 6u);
    const AQcfColumn &a = *form.columns[0];
    EXPECT_EQ(a.number, 1);
    EXPECT_EQ(a.heading, "Sales Total ");
    EXPECT_EQ(a.dataType, kQcfTypeNumeric);
    EXPECT_EQ(a.width, 10);
    EXPECT_EQ(a.edit, "K2");
    EXPECT_EQ(a.sequence, 3);
    EXPECT_EQ(a.headingAlign, kQcfAlignDefault);
    EXPECT_EQ(a.dataAlign, kQcfAlignCenter);
    EXPECT_EQ(a.definition, "&1+&2");
    EXPECT_TRUE(IsBreakUsage(a));
    EXPECT_EQ(BreakLevel(a), 1);
    EXPECT_EQ(a.sortKey, 1001);
    const AQcfColumn &b = *form.columns[1];
    EXPECT_EQ(b.heading, "Region");
    EXPECT_EQ(b.dataType, kQcfTypeChar);
    EXPECT_TRUE(IsBreakUsage(b));
    EXPECT_EQ(BreakLevel(b), 0);
    EXPECT_EQ(form.columns[2]->dataType, kQcfTypeOther); // a nine-letter name read as seven letters
    EXPECT_EQ(form.columns[2]->sortKey, 2003);
    EXPECT_EQ(form.columns[3]->sortKey, 5003);
    EXPECT_EQ(form.columns[4]->sortKey, 3003);
    EXPECT_EQ(form.columns[5]->dataType, kQcfTypeTimestamp);
    // Default alignments resolved by type.
    EXPECT_EQ(DataAlignKeyword(a), "CENTER");
    EXPECT_EQ(HeadingAlignKeyword(a), "RIGHT");
    AQcfColumn c = b;
    c.dataAlign = kQcfAlignDefault;
    EXPECT_EQ(DataAlignKeyword(c), "RIGHT");
    c.dataType = kQcfTypeNumeric;
    EXPECT_EQ(DataAlignKeyword(c), "LEFT");
    EXPECT_EQ(AlignToJustification(kQcfAlignRight), 2);
    EXPECT_EQ(AlignToJustification(kQcfAlignCenter), 1);
    EXPECT_EQ(AlignToJustification(kQcfAlignAppend), 0);
}

TEST(HostFormFile, ValuesFillTheFormAndItsBreaks) {
    AQcfForm form;
    ReadText(form, Lines({ValueLine(3101, "YES"), ValueLine(3202, "7"), TableLine(3110, 1), TextRow(1, "LEFT", "lost"),
                          ValueLine(1402, "NONE"), ValueLine(1502, "YES  "), ValueLine(1501, "2"), ValueLine(3080, "1"),
                          ValueLine(3202, "4"), ValueLine(3080, "1"), ValueLine(3101, "YES"), TableLine(3210, 1),
                          TextRow(1, "LEFT", "Total"), ValueLine(3080, "2"), ValueLine(3103, "3")}));
    EXPECT_EQ(form.finalSummaryLine, 0);
    EXPECT_EQ(form.breakOption1, 1);
    EXPECT_EQ(form.detailSpacing, 2);
    ASSERT_EQ(form.breaks.size(), 2u);
    // The second break of level 1 replaced the first: its break value is
    // the new record's 0, and the values after it went there.
    const AQcfBreak &one = *form.breaks.at(1);
    EXPECT_EQ(one.breakValue, 0);
    EXPECT_EQ(one.heading.flag, 1);
    ASSERT_EQ(one.footing.lines.size(), 1u);
    EXPECT_EQ(one.footing.lines[0]->text, "Total");
    EXPECT_TRUE(one.heading.lines.empty()); // the rows before any break were dropped
    EXPECT_EQ(form.breaks.at(2)->heading.blankLinesBefore, 3);
    EXPECT_EQ(form.currentBreak, form.breaks.at(2).get());

    AQcfForm numbered;
    ReadText(numbered, Lines({ValueLine(1402, "12")}));
    EXPECT_EQ(numbered.finalSummaryLine, 12);
}

TEST(HostFormFile, ShortLongAndMissingFilesEndCleanly) {
    // No T or V lines: an empty form.
    AQcfForm empty;
    ReadText(empty, Lines({"H QMF", "E", "", TextRow(1, "LEFT", "stray")}));
    EXPECT_TRUE(empty.columns.empty() && empty.pageHeading.lines.empty() && empty.breaks.empty());

    // A table whose rows run past the end of the file keeps what is there;
    // a 10,000-character line is cut at the buffer and its rest skipped.
    AQcfForm cut;
    const std::string longText(10000, 'x');
    ReadText(cut, Lines({TableLine(1410, 2), TextRow(1, "LEFT", longText), ValueLine(1501, "9"), TableLine(1310, 5),
                         TextRow(1, "LEFT", "last")}));
    ASSERT_EQ(cut.finalText.lines.size(), 1u);
    EXPECT_EQ(cut.finalText.lines[0]->text.size(), kQcfLineBufferSize - 1 - 14);
    EXPECT_EQ(cut.detailSpacing, 0); // the value line was the table's second row
    ASSERT_EQ(cut.pageFooting.lines.size(), 1u);
    EXPECT_EQ(cut.pageFooting.lines[0]->text, "last");

    // A last line without a line feed is not dispatched.
    AQcfForm unended;
    ReadText(unended, ValueLine(1501, "4") + "\n" + ValueLine(1403, "6"));
    EXPECT_EQ(unended.detailSpacing, 4);
    EXPECT_EQ(unended.finalText.blankLinesBefore, 0);

    AQcfForm missing;
    missing.readFile((testkit::TempDir() + "/no such form.txt").c_str());
    EXPECT_TRUE(missing.columns.empty());

    // A file on disk, lines ended by carriage return and line feed.
    const std::string path = testkit::TempDir() + "/form.txt";
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string text = TableLine(1210, 1) + "\r\n" + TextRow(1, "RIGHT", "Sales  ") + "\r\n";
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    AQcfForm onDisk;
    onDisk.readFile(path.c_str());
    ASSERT_EQ(onDisk.pageHeading.lines.size(), 1u);
    EXPECT_EQ(onDisk.pageHeading.lines[0]->text, "Sales");
    EXPECT_EQ(onDisk.pageHeading.lines[0]->align, kQcfAlignRight);
}

} // namespace
