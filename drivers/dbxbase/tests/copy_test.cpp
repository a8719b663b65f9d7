// Records copied in code-page 437 and 850 tables keep every stored byte:
// text and memos with characters code page 1252 lacks (box drawing, a
// dotless i), which read as their nearest 1252 forms, are written back with
// the table's own bytes by every insert that copies a record read (the
// record buffer as read, a new buffer filled from the field texts as the
// program's Duplicate Record fills it, a declared batch, another table of
// the same page), and with nothing else: the same text typed into a record
// that copies none, or copied from a record that held it in plain
// characters, stays as typed. The tables were written by python3-dbf
// (data/make_copies.py); python3-dbfread reads the copies.
#include <iterator>
#include <string>
#include <vector>

#include "dbx_fixture.h"

namespace {

using namespace dbxtest;

// The fixtures' fields: NAME C(10), FRAME C(8), N N(4,0), NOTE M; records
// Ada and Bob hold frames 1252 shows alike, Cy the same text in plain
// characters, Dee a frame of one line and a memo of 600.
constexpr uint32_t kName = 0, kFrame = 1, kNote = 3;
constexpr uint32_t kFrameAt = 11, kFrameWidth = 8, kNoteAt = 23, kNoteWidth = 10;
constexpr size_t kSourceRecords = 4;

class DbxCopyTest : public DbxTest {
  protected:
    // A copy of a fixture table and its memo file, as name (no extension).
    std::string Fixture(const std::string &fixture, const std::string &name) {
        const std::string path = Path((name + ".dbf").c_str());
        WriteAll(path, ReadAll(DataFile((fixture + ".dbf").c_str())));
        WriteAll(Path((name + ".dbt").c_str()), ReadAll(DataFile((fixture + ".dbt").c_str())));
        return path;
    }

    // A record's values as the program copies them: text as shown, memos
    // as their text.
    std::vector<Value> ValuesOf(TableHandle *t, const std::vector<uint8_t> &buf) {
        std::vector<Value> out;
        for (uint32_t i = 0; i < t->fieldCount; ++i) {
            const FieldDescriptor &d = t->fields[i];
            const auto *v = static_cast<const uint8_t *>(DataBuffGetValuePtr(&d, buf.data()));
            if (d.type == kFieldMemo)
                out.push_back(MemoText(Memo(t, buf.data(), static_cast<int32_t>(i))));
            else if (v == nullptr)
                out.push_back(None());
            else if (d.type == kFieldText)
                out.push_back(Text(reinterpret_cast<const char *>(v)));
            else
                out.push_back(Num(kst::LoadLEDouble(v)));
        }
        return out;
    }

    // The stored records of a table file, flag byte first.
    static std::vector<std::string> StoredRecords(const std::string &path) {
        const std::string bytes = ReadAll(path);
        const auto *p = reinterpret_cast<const uint8_t *>(bytes.data());
        const uint32_t count = kst::LoadLE32(p + 4), header = kst::LoadLE16(p + 8), length = kst::LoadLE16(p + 10);
        std::vector<std::string> out;
        for (uint32_t i = 0; i < count; ++i)
            out.push_back(bytes.substr(header + static_cast<size_t>(i) * length, length));
        return out;
    }

    // The readers' lines of a table's records (data lines only).
    std::vector<std::string> ReaderLines(const std::string &path) {
        std::vector<std::string> out;
        std::istringstream in(Readers("dbfread", path));
        for (std::string line; std::getline(in, line);)
            if (line.rfind("R ", 0) == 0)
                out.push_back(line);
        return out;
    }
};

TEST_F(DbxCopyTest, ACopiedRecordKeepsEveryStoredByte) {
    enum Way { AsRead, FromTexts, FromTextsInABatch, IntoAnotherTable };
    const struct {
        const char *fixture;
        Way way;
        const char *what;
    } cases[] = {
        {"box437", AsRead, "437: the record buffer as read"},
        {"box437", FromTexts, "437: a new buffer from the field texts"},
        {"box437", FromTextsInABatch, "437: from the field texts in a declared batch"},
        {"box437", IntoAnotherTable, "437: from the field texts into another table"},
        {"box850", FromTexts, "850: a new buffer from the field texts"},
        {"box850", IntoAnotherTable, "850: from the field texts into another table"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Fixture(c.fixture, "source");
        const std::string target = c.way == IntoAnotherTable ? Fixture(c.fixture, "target") : path;
        const std::vector<std::string> before = StoredRecords(path);
        ASSERT_EQ(before.size(), kSourceRecords);
        TableHandle *t = Open(path);
        ASSERT_NE(t, nullptr);
        TableHandle *to = c.way == IntoAnotherTable ? Open(target) : t;
        ASSERT_NE(to, nullptr);
        const auto records = ReadAllRecords(t, 4);
        ASSERT_EQ(records.size(), kSourceRecords);
        // The nearest forms are what the program shows: Ada's and Cy's frames
        // alike.
        const auto frame = [&](size_t i) {
            return std::string(static_cast<const char *>(DataBuffGetValuePtr(&t->fields[kFrame], records[i].data())));
        };
        EXPECT_EQ(frame(0), frame(2));
        EXPECT_EQ(frame(0).substr(0, 4), "+-+|");
        if (c.way == FromTextsInABatch) {
            ASSERT_EQ(XBeginInsert(to), 0);
        }
        for (const auto &r : records) {
            std::vector<uint8_t> copy = c.way == AsRead ? r : Record(to, ValuesOf(t, r));
            ASSERT_EQ(XInsertRecord(to, copy.data(), 0), 0)
                << static_cast<const char *>(DataBuffGetValuePtr(&t->fields[kName], r.data()));
        }
        if (c.way == FromTextsInABatch) {
            ASSERT_EQ(XEndInsert(to), 0);
        }
        if (to != t) {
            ASSERT_EQ(XCloseTable(to), 0);
        }
        ASSERT_EQ(XCloseTable(t), 0);

        // Every copy holds the source's bytes; a memo written for the copy
        // has a block of its own, whose text python3-dbfread reads as the
        // source's.
        const std::vector<std::string> after = StoredRecords(target);
        const size_t first = kSourceRecords; // the copies follow the records they copy
        ASSERT_EQ(after.size(), first + kSourceRecords);
        const std::vector<std::string> lines = ReaderLines(target);
        ASSERT_EQ(lines.size(), after.size());
        for (size_t i = 0; i < kSourceRecords; ++i) {
            std::string want = before[i], got = after[first + i];
            if (c.way != AsRead) {
                want.replace(kNoteAt, kNoteWidth, kNoteWidth, ' ');
                got.replace(kNoteAt, kNoteWidth, kNoteWidth, ' ');
            }
            EXPECT_EQ(got, want) << "record " << i + 1;
            EXPECT_EQ(lines[first + i], lines[i]);
        }
    }
}

// A record read, one of its fields changed and written, then copied with
// its values as they now are: the copy keeps the stored bytes of the
// frame the record holds, not its nearest forms.
TEST_F(DbxCopyTest, ARecordChangedThenCopiedKeepsItsStoredBytes) {
    for (const char *fixture : {"box437", "box850"}) {
        SCOPED_TRACE(fixture);
        const std::string path = Fixture(fixture, "changed");
        const std::vector<std::string> before = StoredRecords(path);
        ASSERT_EQ(before.size(), kSourceRecords);
        TableHandle *t = Open(path);
        ASSERT_NE(t, nullptr);
        auto records = ReadAllRecords(t, 4);
        ASSERT_EQ(records.size(), kSourceRecords);
        std::vector<uint8_t> &ada = records[0];
        ASSERT_EQ(DataBuffSetValue(&t->fields[kName], ada.data(), t->recordSize, "Ava"), 0u);
        ASSERT_EQ(XModifyRecord(t, ada.data(), 0), 0);
        std::vector<uint8_t> copy = Record(t, ValuesOf(t, ada));
        ASSERT_EQ(XInsertRecord(t, copy.data(), 0), 0);
        ASSERT_EQ(XCloseTable(t), 0);
        const std::vector<std::string> after = StoredRecords(path);
        ASSERT_EQ(after.size(), kSourceRecords + 1);
        EXPECT_EQ(after[0].substr(kFrameAt, kFrameWidth), before[0].substr(kFrameAt, kFrameWidth))
            << "the changed record keeps its frame";
        EXPECT_EQ(after[kSourceRecords].substr(kFrameAt, kFrameWidth), before[0].substr(kFrameAt, kFrameWidth))
            << "the copy has the frame's stored bytes";
        EXPECT_EQ(after[kSourceRecords].substr(1, 3), "Ava");
    }
}

TEST_F(DbxCopyTest, TextThatCopiesNoRecordReadIsWrittenAsItIs) {
    const std::string path = Fixture("box437", "typed"), other = Fixture("box850", "other");
    TableHandle *t = Open(path);
    TableHandle *t850 = Open(other);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t850, nullptr);
    const auto records = ReadAllRecords(t, 4);
    const auto records850 = ReadAllRecords(t850, 4);
    ASSERT_EQ(records.size(), kSourceRecords);
    ASSERT_EQ(records850.size(), kSourceRecords);
    const auto shown = [&](const std::vector<uint8_t> &r, TableHandle *in) {
        return std::string(static_cast<const char *>(DataBuffGetValuePtr(&in->fields[kFrame], r.data())));
    };
    const struct {
        std::vector<Value> values;
        const char *frame; // as stored
        const char *what;
    } cases[] = {
        {{Text("Eve"), Text(shown(records[0], t)), Num(5), None()}, "+-+| a< ", "Ada's frame as shown, typed"},
        {{Text("Eve"), Text(shown(records[3], t)), Num(4), None()}, "|       ", "Dee's one line as shown, typed"},
        {{Text("Ada"), Text(shown(records850[0], t850)), Num(1), None()},
         "+-+| i  ",
         "Ada's frame from the 850 table: no byte of that page"},
    };
    const std::vector<std::string> before = StoredRecords(path);
    for (const auto &c : cases) {
        std::vector<uint8_t> buf = Record(t, c.values);
        ASSERT_EQ(XInsertRecord(t, buf.data(), 0), 0) << c.what;
    }
    ASSERT_EQ(XCloseTable(t850), 0);
    ASSERT_EQ(XCloseTable(t), 0);
    const std::vector<std::string> after = StoredRecords(path);
    ASSERT_EQ(after.size(), before.size() + std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(after[before.size() + i].substr(kFrameAt, kFrameWidth), cases[i].frame) << cases[i].what;
}

// A memo takes the stored bytes of a memo read with its text, and of
// nothing else: a memo typed with the text of a field read stays as typed.
TEST_F(DbxCopyTest, AMemoCopiesOnlyAMemo) {
    const std::string path = Fixture("box437", "memos");
    TableHandle *t = Open(path);
    ASSERT_NE(t, nullptr);
    const auto records = ReadAllRecords(t, 4);
    ASSERT_EQ(records.size(), kSourceRecords);
    const std::string frame(static_cast<const char *>(DataBuffGetValuePtr(&t->fields[kFrame], records[0].data())));
    const std::string memo = Memo(t, records[0].data(), static_cast<int32_t>(kNote));
    for (const std::string &text : {frame, memo}) {
        std::vector<uint8_t> buf = Record(t, {Text("Eve"), None(), Num(5), MemoText(text)});
        ASSERT_EQ(XInsertRecord(t, buf.data(), 0), 0) << text;
    }
    ASSERT_EQ(XCloseTable(t), 0);
    const std::vector<std::string> lines = ReaderLines(path);
    ASSERT_EQ(lines.size(), kSourceRecords + 2);
    EXPECT_EQ(lines[kSourceRecords], "R 0 Eve |  | 5.0000 | +-+| a<");
    EXPECT_EQ(lines[kSourceRecords + 1], "R 0 Eve |  | 5.0000 | memo \u2551 \u255a\u2550\u255d end");
}

} // namespace
