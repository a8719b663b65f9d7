// Form views from a driver's form information: the record reader over
// buffers a stand-in driver fills (further buffers, empty text lines,
// damaged records), band records and their tab stops, the pieces of text
// lines, and in the running program the form view that a request for a
// form the document does not have builds from the records.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kestrane/dbcore/join_views.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/viewnames.h"
#include "kestrane/objects/object.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/text_block.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/viewsvc/fonts.h"
#include "kestrane/services/driver_form.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/neighbour_services.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/testkit/testkit.h"

namespace {

namespace fs = std::filesystem;

// Little-endian record builders.
void Put16(std::vector<uint8_t> &out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
std::vector<uint8_t> Record(uint16_t kind, const std::vector<uint8_t> &body) {
    std::vector<uint8_t> r;
    Put16(r, kind);
    Put16(r, uint32_t(body.size() + kFormRecordHeadSize));
    r.insert(r.end(), body.begin(), body.end());
    return r;
}
std::vector<uint8_t> Band(std::vector<uint16_t> positions, std::vector<uint16_t> stops) {
    std::vector<uint8_t> b;
    Put16(b, 0);
    for (uint16_t p : positions)
        Put16(b, p);
    Put16(b, uint32_t(stops.size()));
    for (uint16_t s : stops)
        Put16(b, s);
    return Record(kFormRecordBand, b);
}
std::vector<uint8_t> FontTable(const char *face) {
    std::vector<uint8_t> b;
    Put16(b, 1);
    std::vector<uint8_t> entry(kFormTableEntrySize, 0);
    std::memcpy(entry.data() + kFormTableFaceOffset, face, std::strlen(face));
    b.insert(b.end(), entry.begin(), entry.end());
    return Record(kFormRecordTable, b);
}
std::vector<uint8_t> Text(const std::string &text) {
    std::vector<uint8_t> b = {0, 0, 0, 10, 0, 0};
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(0);
    return Record(kFormRecordText, b);
}
std::vector<uint8_t> Field(uint32_t number) {
    std::vector<uint8_t> b = {uint8_t(number), uint8_t(number >> 8), uint8_t(number >> 16), uint8_t(number >> 24)};
    return Record(kFormRecordField, b);
}

// The stand-in driver: one buffer per entry of buffers_, the flag of
// further records on all but the last; -3001 when it offers no form.
struct FakeDriver {
    std::vector<std::vector<std::vector<uint8_t>>> buffers;
    size_t next = 0;
    int32_t status = 0;
    int finishedCalls = 0;
    std::string askedName;
};
FakeDriver g_driver;

int32_t FakeSource(const char *name, FormInfoReader *reader) {
    g_driver.askedName = name;
    if (reader->flags & kFormInfoFinished) {
        ++g_driver.finishedCalls;
        return 0;
    }
    if (g_driver.status || g_driver.next >= g_driver.buffers.size())
        return g_driver.status ? g_driver.status : -1;
    const auto &records = g_driver.buffers[g_driver.next++];
    size_t at = 0;
    for (const auto &r : records) {
        if (!r.empty())
            std::memcpy(reader->buffer + at, r.data(), r.size());
        at += r.size();
    }
    reader->recordCount = uint16_t(records.size());
    reader->flags = g_driver.next < g_driver.buffers.size() ? kFormInfoMore : 0;
    return 0;
}

class DriverFormReaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_driver = FakeDriver{};
        DriverFormInfoSource() = FakeSource;
    }
    std::vector<uint16_t> Kinds() {
        std::vector<uint16_t> kinds;
        OpenFormReader("Row form");
        size_t length = 0;
        for (const uint8_t *r = NextFormRecord(&length); r; r = NextFormRecord(&length))
            kinds.push_back(uint16_t(r[0] | r[1] << 8));
        CloseFormReader();
        return kinds;
    }
};

TEST_F(DriverFormReaderTest, RecordsComeFromEveryBufferAndEmptyTextsAreSkipped) {
    g_driver.buffers = {{Band({0, 0, 0, 0, 0}, {}), Text(""), Text("a")}, {Field(1)}};
    EXPECT_EQ(Kinds(), (std::vector<uint16_t>{kFormRecordBand, kFormRecordText, kFormRecordField}));
    EXPECT_EQ(g_driver.askedName, "Row form");
    EXPECT_EQ(g_driver.finishedCalls, 1); // the driver released its side
}

TEST_F(DriverFormReaderTest, DamagedBuffersEndTheReading) {
    struct Case {
        const char *what;
        std::vector<std::vector<uint8_t>> records;
        std::vector<uint16_t> kinds;
    } cases[] = {
        {"a record shorter than its head", {Text("a"), {4, 0, 2, 0}, Text("b")}, {kFormRecordText}},
        {"a record past the buffer", {Text("a"), {4, 0, 0xFF, 0xFF}}, {kFormRecordText}},
    };
    for (const Case &c : cases) {
        g_driver = FakeDriver{};
        g_driver.buffers = {c.records};
        EXPECT_EQ(Kinds(), c.kinds) << c.what;
    }
    // A count larger than the buffer can hold.
    g_driver = FakeDriver{};
    g_driver.buffers = {std::vector<std::vector<uint8_t>>(kFormInfoBufferSize / 4 + 1, std::vector<uint8_t>{})};
    EXPECT_TRUE(Kinds().empty());
    // A driver without the entry.
    g_driver = FakeDriver{};
    g_driver.status = -3001;
    EXPECT_TRUE(Kinds().empty());
}

TEST(DriverFormLayoutTest, BandStopsTakeTheThirdPositionInOrder) {
    DriverFormLayout layout;
    const auto band = Band({0, 0, 20, 0, 0}, {10, 30});
    ASSERT_TRUE(ReadBandRecord(band.data(), band.size(), layout));
    EXPECT_EQ(layout.stops, (std::vector<int32_t>{160, 320, 480})); // 16 document units a pixel
    // Relative to the fifth position; the third appended when no stop lies beyond it.
    const auto shifted = Band({0, 0, 50, 0, 5}, {10, 30});
    ASSERT_TRUE(ReadBandRecord(shifted.data(), shifted.size(), layout));
    EXPECT_EQ(layout.stops, (std::vector<int32_t>{80, 400, 720}));
    // Stops past the record's end: damaged.
    auto cut = Band({0, 0, 20, 0, 0}, {10, 30});
    cut[2] = uint8_t(cut.size() - 2);
    EXPECT_FALSE(ReadBandRecord(cut.data(), cut.size() - 2, layout));
    // A table whose entries run past the record.
    auto table = FontTable("Arial");
    table[4] = 2;
    EXPECT_FALSE(ReadFormTable(table.data(), table.size(), layout));
}

TEST(DriverFormLayoutTest, TabPositionsUseStopsThenWholeTabsUpToTheRightEdge) {
    DriverFormLayout layout;
    layout.body = RECT{1000, 0, 20000, 50000};
    layout.stops = {160, 320};
    EXPECT_EQ(NextTabPosition(layout, 1000), 1160);
    EXPECT_EQ(NextTabPosition(layout, 1160), 1320);
    EXPECT_EQ(NextTabPosition(layout, 1320), 1000 + 720 * 16);
    EXPECT_EQ(NextTabPosition(layout, 1000 + 720 * 16), 20000); // the next whole tab passes the right edge
}

std::vector<std::string> g_pieces;
std::vector<int32_t> g_columns;
void Collect(const uint8_t *, const std::string &piece, DriverFormLayout &layout) {
    g_pieces.push_back(piece);
    g_columns.push_back(layout.x);
}

TEST(DriverFormLayoutTest, TextLinesPlaceTheirPiecesAtTabs) {
    DriverFormLayout layout;
    layout.body = RECT{0, 0, 30000, 50000};
    layout.stops = {1600};
    g_pieces.clear();
    g_columns.clear();
    const auto line = Text("Customer:\tNAME");
    ASSERT_TRUE(PlaceFormText(line.data(), line.size(), layout, Collect));
    EXPECT_EQ(g_pieces, (std::vector<std::string>{"Customer:", "NAME"}));
    EXPECT_EQ(g_columns, (std::vector<int32_t>{0, 1600})); // one advance for one TAB
    // A text that does not end inside its record is not placed.
    auto unended = Text("abc");
    unended.pop_back();
    EXPECT_FALSE(PlaceFormText(unended.data(), unended.size(), layout, Collect));
    EXPECT_EQ(FormColourCodeToRgb(2), 0x0000FFu);
    EXPECT_EQ(FormColourCodeToRgb(15), 0xC0C0C0u);
    EXPECT_EQ(FormColourCodeToRgb(9), 0u);
    EXPECT_EQ(FormStyleCodeToFlag(1), 32u);
    EXPECT_EQ(FormStyleCodeToFlag(3), 0u);
}

// In the running program, over the customers.
class DriverFormViewTest : public winmgr_test::RunningProgramTest {
  protected:
    void SetUp() override {
        for (const char *f : {"zvsbo61.so", "zvicno72.so", "zvcprr10.so"})
            ASSERT_TRUE(testkit::CopyFromBuild(f)) << f;
        RunningProgramTest::SetUp();
        g_driver = FakeDriver{};
        DriverFormInfoSource() = FakeSource;
        const fs::path dir = fs::path(testkit::TempDir()) / "forms";
        fs::create_directories(dir);
        fs::copy_file(fs::path(KST_DOCUMENT_CORE_DATA) / "Customers.dbf", dir / "Customers.dbf",
                      fs::copy_options::overwrite_existing);
        ASSERT_TRUE(OpenDocumentFile((dir / "Customers.dbf").string().c_str()));
        testkit::PumpUntilIdle();
        ASSERT_TRUE(Doc() && Doc()->join);
    }
    // The objects of the current view: kind and absolute rectangle.
    struct Placed {
        uint16_t kind;
        RECT rect;
        std::string text;
        ObjectDrawStyle style;
    };
    std::vector<Placed> Objects() {
        std::vector<Placed> out;
        for (uint16_t i = 1; i < 200; ++i) {
            DesignObject *o = ObjectAt(i);
            if (!o || !o->proc)
                continue;
            Placed p{uint16_t(SendObjectMessage(o, ObjMsgGetKind, 0, 0)), {}, "", o->style};
            if (p.kind == ObjText)
                if (const uint8_t *block = TextBlockOf(o))
                    p.text = TextBlockText(block);
            SendObjectMessage(o, ObjMsgGetBounds, 1, reinterpret_cast<uintptr_t>(&p.rect));
            out.push_back(p);
        }
        return out;
    }
};

TEST_F(DriverFormViewTest, ARequestedFormIsBuiltOnceFromTheRecords) {
    g_driver.buffers = {
        {Band({0, 0, 0, 0, 0}, {200}), FontTable("Arial"), Text("Customer:\t"), Field(1), Text("x"), Field(2)}};
    ASSERT_TRUE(NeighbourServices().makeNamedView);
    const HGLOBAL made = FindOrCreateNamedView("Row form");
    ASSERT_TRUE(made);
    EXPECT_EQ(AppState().currentViewDataHandle, made);
    EXPECT_STREQ(View()->name, "Row form");
    const RECT body = View()->bodyRect;
    const std::vector<Placed> objects = Objects();
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[0].kind, ObjText);
    EXPECT_EQ(objects[1].kind, ObjField);
    EXPECT_EQ(objects[2].kind, ObjText);
    EXPECT_EQ(objects[3].kind, ObjField);
    // The text run in the table's typeface at the record's size.
    EXPECT_EQ(objects[0].text, "Customer:");
    EXPECT_EQ(objects[0].style.font.typeface, FindFaceName("Arial"));
    EXPECT_EQ(objects[0].style.font.height, 200);
    EXPECT_EQ(objects[0].style.textColour, 0u);
    EXPECT_EQ(objects[2].text, "x");
    // The field before a text record ends at the next tab stop; the
    // paragraph's last field reaches the view's width.
    EXPECT_EQ(objects[1].rect.left, body.left + 200 * 16);
    EXPECT_EQ(objects[1].rect.right, body.left + 720 * 16 - 1);
    EXPECT_EQ(objects[3].rect.right, body.right);
    // Asked again: the same view, nothing new asked of the driver.
    const size_t asked = g_driver.next;
    const int32_t views = JoinGetViewCount(Doc()->join);
    EXPECT_EQ(FindOrCreateNamedView("Row form"), made);
    EXPECT_EQ(g_driver.next, asked);
    EXPECT_EQ(JoinGetViewCount(Doc()->join), views);
}

// Over a table whose second field holds pictures: a field record naming
// it makes a picture field object, the first field a field box.
TEST_F(DriverFormViewTest, APictureFieldBecomesAPictureObject) {
    const fs::path dir = fs::path(testkit::TempDir()) / "pictures";
    fs::create_directories(dir);
    for (const char *f : {"pictures.dbf", "pictures.dbt"})
        fs::copy_file(fs::path(KST_PICTURE_TABLE_DATA) / f, dir / f, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(OpenDocumentFile((dir / "pictures.dbf").string().c_str()));
    testkit::PumpUntilIdle();
    g_driver.buffers = {{Band({0, 0, 0, 0, 0}, {200}), FontTable("Arial"), Field(0), Text("x"), Field(1)}};
    ASSERT_TRUE(FindOrCreateNamedView("Row form"));
    std::vector<uint16_t> kinds;
    for (const Placed &p : Objects())
        kinds.push_back(p.kind);
    EXPECT_EQ(kinds, (std::vector<uint16_t>{ObjField, ObjText, ObjPictPlus}));
}

TEST_F(DriverFormViewTest, ADriverWithoutFormsLeavesAnEmptyFormView) {
    g_driver.status = -3001;
    const HGLOBAL made = FindOrCreateNamedView("Row form");
    ASSERT_TRUE(made);
    EXPECT_STREQ(View()->name, "Row form");
    EXPECT_TRUE(Objects().empty());
}

} // namespace
