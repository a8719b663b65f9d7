// The default form of a table: the sample customers table (numbers, texts,
// dates, a yes/no and a memo field, written by tools/samples/mkcustomers at
// build time) opens as an untitled document whose first form has one
// labelled field box per field; a table of 255 fields fills the page and
// says how many fit; a saved form reads back equal. The design template
// resource is walked within its bytes.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "kestrane/assist/designgen.h"
#include "kestrane/assist/formdesc.h"
#include "kestrane/assist/tests/assist_fixture.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/viewwalk.h"
#include "kestrane/shell/exceptions.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"

namespace {

using assist_test::SampleCustomers;
using winmgr_test::Boxes;
using winmgr_test::ProgramTest;

// A dBASE III table written by the test: its fields (name, type, width,
// decimals) and its records (each the values side by side, without the
// deletion mark).
struct DbfField {
    std::string name;
    char type;
    int width;
    int decimals;
};
std::string WriteTable(const std::string &path, const std::vector<DbfField> &fields,
                       const std::vector<std::string> &records) {
    const int count = int(fields.size());
    const int header = 32 + 32 * count + 1;
    int record = 1;
    for (const DbfField &f : fields)
        record += f.width;
    std::string bytes(32, '\0');
    bytes[0] = 0x03;
    bytes[1] = 126;
    bytes[2] = 12;
    bytes[3] = 14;
    bytes[4] = char(records.size());
    bytes[8] = char(header & 0xFF);
    bytes[9] = char(header >> 8);
    bytes[10] = char(record & 0xFF);
    bytes[11] = char(record >> 8);
    for (const DbfField &f : fields) {
        std::string field(32, '\0');
        std::memcpy(&field[0], f.name.data(), std::min<size_t>(f.name.size(), 10));
        field[11] = f.type;
        field[16] = char(f.width);
        field[17] = char(f.decimals);
        bytes += field;
    }
    bytes += '\r';
    for (const std::string &r : records)
        bytes += " " + r;
    bytes += '\x1A';
    EXPECT_TRUE(testkit::WriteFile(path, bytes));
    return path;
}

std::string WriteWideTable(const std::string &path, int count, int width) {
    std::vector<DbfField> fields;
    for (int i = 1; i <= count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%03d", i % 1000);
        fields.push_back(DbfField{name, 'C', width, 0});
    }
    return WriteTable(path, fields, {});
}

struct ObjectImage {
    uint32_t field;
    RECT rect;
    std::string label;
    std::vector<uint8_t> kindData;
};

int32_t LeftmostEdge(const std::vector<ObjectImage> &objects) {
    int32_t left = INT32_MAX;
    for (const ObjectImage &o : objects)
        left = std::min(left, int32_t(o.rect.left));
    return left;
}

class DefaultFormTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Start({});
    }
    // The field boxes of the current view, in index order.
    std::vector<ObjectImage> Objects(HWND frame) {
        ActivateDocumentWindow(GetDlgItem(frame, assist_test::kViewWindowId));
        std::vector<ObjectImage> out;
        ObjectTableDescriptor *t = CurrentObjectTable();
        for (uint16_t i = 1; t && i <= t->highestIndex; ++i) {
            DesignObject *o = ObjectAt(i);
            if (!o || !o->proc)
                continue;
            EXPECT_EQ(SendObjectMessage(o, ObjMsgGetKind, 0, 0), ObjField);
            const char *label = FieldBoxLabel(o);
            const uint8_t *data = FieldData(o);
            out.push_back(ObjectImage{FieldDataWord(o, kFbFieldId), o->rect, label ? label : "",
                                      data ? std::vector<uint8_t>(data, data + kFbLabel) : std::vector<uint8_t>{}});
        }
        return out;
    }
    // What each box of the current view draws for record 1 of all records,
    // its texts joined by "|", in index order.
    std::vector<std::string> DrawnForRecordOne(AJoin *join) {
        std::vector<std::string> out;
        AJoinRecord *record = AllocJoinRecord(join, kJoinRecordFull);
        AFoundSet *set = CreateFoundSet(join, 1);
        if (!record || !set || FoundSetLoadAll(set) != 0)
            return out;
        JoinRecordSetFoundSet(record, set);
        if (ReadFirstRecordForObject(record, 1)) {
            ObjectTableDescriptor *t = CurrentObjectTable();
            for (uint16_t i = 1; t && i <= t->highestIndex; ++i)
                if (DesignObject *o = ObjectAt(i); o && o->proc) {
                    RecordInstance visit{};
                    visit.record = record;
                    testkit::DcJournal journal;
                    SendObjectMessage(o, ObjMsgPaint, 0x10, reinterpret_cast<uintptr_t>(&visit));
                    std::string drawn;
                    for (const std::string &text : journal.Texts())
                        drawn += text + "|";
                    out.push_back(drawn);
                }
        }
        JoinRecordSetFoundSet(record, nullptr);
        FreeIfSet(record);
        FreeFoundSet(set);
        return out;
    }
    // The distinct left edges of the value areas of the current view.
    std::set<int32_t> InnerLefts(HWND frame) {
        ActivateDocumentWindow(GetDlgItem(frame, assist_test::kViewWindowId));
        std::set<int32_t> lefts;
        ObjectTableDescriptor *t = CurrentObjectTable();
        for (uint16_t i = 1; t && i <= t->highestIndex; ++i)
            if (DesignObject *o = ObjectAt(i); o && o->proc) {
                RECT r{};
                SendObjectMessage(o, ObjMsgGetBounds, 2, reinterpret_cast<uintptr_t>(&r));
                lefts.insert(r.left);
            }
        return lefts;
    }
    // One box per field in field order, labelled with the field's name, in
    // one column that starts at 3840 (3200 rounded to the 1920 grid); boxes
    // with shorter labels move right so that the value areas line up.
    void ExpectOneAlignedColumn(HWND frame, const std::vector<ObjectImage> &objects,
                                const std::vector<std::string> &names) {
        ASSERT_EQ(objects.size(), names.size());
        EXPECT_EQ(LeftmostEdge(objects), 3840);
        EXPECT_EQ(InnerLefts(frame).size(), 1u);
        for (size_t i = 0; i < objects.size(); ++i) {
            EXPECT_EQ(objects[i].field, MakeFieldID(1, uint16_t(i + 1))) << i;
            EXPECT_EQ(objects[i].label, names[i]);
        }
    }
    AJoin *Join(HWND frame) {
        ActivateDocumentWindow(GetDlgItem(frame, assist_test::kViewWindowId));
        auto *d = Doc();
        return d ? d->join : nullptr;
    }
};

TEST_F(DefaultFormTest, ATableOpensAsAnUntitledDocumentWithOneLabelledBoxPerField) {
    HWND frame = OpenDocumentFile(SampleCustomers().c_str());
    ASSERT_TRUE(frame);
    testkit::PumpUntilIdle();
    AJoin *join = Join(frame);
    ASSERT_NE(join, nullptr);
    ADocumentFile *doc = FindOpenDocument(join);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->path.empty());
    std::string proposed = join->name;
    for (char &c : proposed)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_NE(proposed.find("/CUSTOMERS.KSR"), std::string::npos) << join->name;
    const std::vector<ObjectImage> objects = Objects(frame);
    ExpectOneAlignedColumn(frame, objects, {"CUSTNO", "NAME", "TOWN", "SINCE", "ACTIVE", "NOTES"});
    for (size_t i = 0; i < objects.size(); ++i) {
        if (i > 0) {
            EXPECT_GT(objects[i].rect.top, objects[i - 1].rect.bottom) << "filled downwards";
        }
    }
    // Wider fields get wider boxes: NAME (28) is wider than CUSTNO (6); the
    // memo gets the widest box of 30 characters.
    auto width = [&](size_t i) { return objects[i].rect.right - objects[i].rect.left; };
    EXPECT_GT(width(1), width(0));
    EXPECT_GE(width(5), width(1));
    EXPECT_TRUE(Boxes().empty()) << testing::PrintToString(Boxes());
}

TEST_F(DefaultFormTest, EachBoxDrawsRecordOnesValueAndItsLabel) {
    HWND frame = OpenDocumentFile(SampleCustomers().c_str());
    ASSERT_TRUE(frame);
    testkit::PumpUntilIdle();
    AJoin *join = Join(frame);
    ASSERT_NE(join, nullptr);
    // Record 1 of the found set of all records.
    AJoinRecord *record = AllocJoinRecord(join, kJoinRecordFull);
    AFoundSet *set = CreateFoundSet(join, 1);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(FoundSetLoadAll(set), 0);
    JoinRecordSetFoundSet(record, set);
    ASSERT_NE(ReadFirstRecordForObject(record, 1), 0);
    ObjectTableDescriptor *t = CurrentObjectTable();
    ASSERT_NE(t, nullptr);
    int checked = 0;
    for (uint16_t i = 1; i <= t->highestIndex; ++i) {
        DesignObject *o = ObjectAt(i);
        if (!o || !o->proc)
            continue;
        const FieldID field = FieldDataWord(o, kFbFieldId);
        char value[256] = "";
        ASSERT_GE(GetFieldText(value, sizeof value, field, 0, record), 0);
        if (!*value)
            continue; // a blank value draws nothing
        RecordInstance visit{};
        visit.record = record;
        testkit::DcJournal journal;
        SendObjectMessage(o, ObjMsgPaint, 0x10, reinterpret_cast<uintptr_t>(&visit));
        std::string drawn;
        for (const std::string &text : journal.Texts())
            drawn += text + "|";
        EXPECT_NE(drawn.find(FieldBoxLabel(o)), std::string::npos) << drawn;
        // The value's first word: long texts wrap into lines.
        const std::string first = std::string(value).substr(0, std::string(value).find(' '));
        EXPECT_NE(drawn.find(first), std::string::npos) << value << " in " << drawn;
        ++checked;
    }
    EXPECT_GE(checked, 5);
    JoinRecordSetFoundSet(record, nullptr);
    FreeIfSet(record);
    FreeFoundSet(set);
}

TEST_F(DefaultFormTest, EveryFieldTypeGetsABoxBoundToItsField) {
    // Text, number, float, date and yes/no (the memo is the sample's).
    const std::string path = WriteTable(
        testkit::TempDir() + "/types.dbf",
        {{"TEXT", 'C', 10, 0}, {"COUNT", 'N', 5, 0}, {"RATE", 'F', 8, 2}, {"DAY", 'D', 8, 0}, {"DONE", 'L', 1, 0}},
        {"Alpha        42    3.5020260102T"});
    HWND frame = OpenDocumentFile(path.c_str());
    ASSERT_TRUE(frame);
    testkit::PumpUntilIdle();
    const std::vector<ObjectImage> objects = Objects(frame);
    const std::vector<std::string> names = {"TEXT", "COUNT", "RATE", "DAY", "DONE"};
    ExpectOneAlignedColumn(frame, objects, names);
    // Record 1's values, each drawn in its box before its label.
    const std::vector<std::string> drawn = DrawnForRecordOne(Join(frame));
    ASSERT_EQ(drawn.size(), 5u);
    const char *values[] = {"Alpha", "42", "3.5", "2026", ""};
    for (size_t i = 0; i < drawn.size(); ++i) {
        const std::string label = names[i] + "|";
        ASSERT_GE(drawn[i].size(), label.size());
        EXPECT_EQ(drawn[i].substr(drawn[i].size() - label.size()), label) << "the label last: " << drawn[i];
        EXPECT_NE(drawn[i].find(values[i]), std::string::npos) << drawn[i];
        EXPECT_GT(drawn[i].size(), names[i].size() + 1) << "a value is drawn: " << drawn[i];
    }
    EXPECT_TRUE(Boxes().empty());
}

// Dates and numbers are shown whole: each box is wide enough for its
// field's widest value in the box's font (digits are wider than the
// average character), and a number shows its field's decimals.
TEST_F(DefaultFormTest, DatesAndNumbersFitTheirBoxesWhole) {
    const std::string path =
        WriteTable(testkit::TempDir() + "/whole.dbf", {{"DAY", 'D', 8, 0}, {"PRICE", 'N', 8, 2}, {"CODE", 'N', 6, 0}},
                   {"20251231   12.50999999", "20250101888888.88     1"});
    HWND frame = OpenDocumentFile(path.c_str());
    ASSERT_TRUE(frame);
    testkit::PumpUntilIdle();
    const std::vector<std::string> drawn = DrawnForRecordOne(Join(frame));
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_NE(drawn[0].find("12/31/2025"), std::string::npos) << drawn[0];
    EXPECT_NE(drawn[1].find("12.50"), std::string::npos) << "[" << drawn[1] << "]";
    EXPECT_NE(drawn[2].find("999999"), std::string::npos) << drawn[2];
    // The widest values the fields take, measured in each box's font.
    const char *widest[] = {"12/31/2025", "88888.88", "999999"};
    ObjectTableDescriptor *t = CurrentObjectTable();
    ASSERT_NE(t, nullptr);
    size_t n = 0;
    for (uint16_t i = 1; i <= t->highestIndex && n < 3; ++i) {
        DesignObject *o = ObjectAt(i);
        if (!o || !o->proc)
            continue;
        SelectDrawStyle(o->style, kSelectFont);
        HDC dc = AppState().measuringDC ? AppState().measuringDC : AppState().viewDC;
        SIZE size{};
        ASSERT_TRUE(GetTextExtentPoint32A(dc, widest[n], int(std::strlen(widest[n])), &size));
        constexpr uint32_t kBoundsValueDevice = 2 | 0x40; // the value area, device units
        const RECT inner = FieldBoxRect(o, kBoundsValueDevice);
        EXPECT_LE(size.cx, inner.right - inner.left) << widest[n];
        ++n;
    }
    EXPECT_EQ(n, 3u);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DefaultFormTest, TheMostFieldsATableHoldsStopAtThePageWithTheCount) {
    const std::string path = WriteWideTable(testkit::TempDir() + "/wide.dbf", 255, 29);
    HWND frame = OpenDocumentFile(path.c_str());
    ASSERT_TRUE(frame);
    testkit::PumpUntilIdle();
    const size_t placed = Objects(frame).size();
    EXPECT_GT(placed, 10u);
    EXPECT_LT(placed, 255u);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "Only " + std::to_string(placed) + " fields fit on the page.");
}

TEST_F(DefaultFormTest, ASavedFormReadsBackEqual) {
    HWND frame = OpenDocumentFile(SampleCustomers().c_str());
    ASSERT_TRUE(frame);
    testkit::PumpUntilIdle();
    const std::vector<ObjectImage> before = Objects(frame);
    ASSERT_FALSE(before.empty());
    const std::string saved = testkit::TempDir() + "/sample/customers.ksr";
    ASSERT_EQ(SaveDocumentFile(FindOpenDocument(Join(frame)), saved.c_str()), 0);
    HWND reopened = OpenDocumentFile(saved.c_str());
    ASSERT_TRUE(reopened);
    testkit::PumpUntilIdle();
    const std::vector<ObjectImage> after = Objects(reopened);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].field, before[i].field) << i;
        EXPECT_EQ(std::memcmp(&after[i].rect, &before[i].rect, sizeof(RECT)), 0) << i;
        EXPECT_EQ(after[i].label, before[i].label) << i;
        EXPECT_EQ(after[i].kindData, before[i].kindData) << i;
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST(FormDescription, TemplatesAreWalkedWithinTheirBytes) {
    // Two templates (the second the default), then the end.
    std::vector<uint8_t> bytes;
    auto put16 = [&](uint16_t v) {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    };
    auto put32 = [&](uint32_t v) {
        put16(uint16_t(v));
        put16(uint16_t(v >> 16));
    };
    auto head = [&](const char *name, uint16_t flags) {
        std::string n(name);
        n.resize(kTemplateNameSize, '\0');
        bytes.insert(bytes.end(), n.begin(), n.end());
        for (uint32_t v : {0u, 0u, 100u, 50u, 0u})
            put32(v);
        put16(flags);
    };
    auto part = [&](uint16_t code) {
        put16(code);
        for (int k = 0; k < 4; ++k)
            put32(uint32_t(k));
        put16(0);
        put16(7);
    };
    head("First", 0);
    part(2);
    put16(0);
    head("Second", kTemplateDefault | 1);
    part(1);
    part(21);
    put16(0);
    put16(0);
    AFormDescriptionRes res;
    res.SetBytes(bytes.data(), bytes.size());
    EXPECT_EQ(res.Name(), "First");
    EXPECT_FALSE(res.IsDefault());
    res.Advance(1);
    EXPECT_EQ(res.Name(), "Second");
    EXPECT_TRUE(res.IsDefault());
    EXPECT_EQ(res.Arrangement(), 1);
    EXPECT_EQ(res.Rect().bottom, 50);
    TemplatePart p{};
    ASSERT_TRUE(res.Part(1, &p));
    EXPECT_EQ(p.code, 21);
    EXPECT_EQ(p.value, 7);
    EXPECT_FALSE(res.Part(2, &p));
    res.Advance(1);
    EXPECT_TRUE(res.AtEnd());
    // A template whose parts run past the end is an error, not a read past it.
    for (size_t cut : {size_t(10), size_t(60), size_t(80), bytes.size() - 3}) {
        AFormDescriptionRes shortRes;
        shortRes.SetBytes(bytes.data(), cut);
        EXPECT_THROW(
            {
                shortRes.Advance(1);
                shortRes.Advance(1);
                shortRes.Part(1, &p);
            },
            ABoundaryException)
            << cut;
    }
}

} // namespace
