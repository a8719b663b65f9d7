// Report layout files: reading the stored forms (the current one and the
// older one in whole percent), the records a reader must refuse, the frame
// event, and writing back byte for byte; the lookup of a layout's file and
// paper in the settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "alm32b/events.h"
#include "book/print/print_private.h"
#include "book/print/tests/print_test_util.h"
#include "platform/base/byteio.h"
#include "platform/kernel/dirs.h"
#include "platform/kernel/memory.h"

namespace {

using printtest::DataFile;
using printtest::ReadBytes;

constexpr char kReports[] = "Software\\Zorva\\Almerind\\97.1\\Reports\\Address";

class LayoutFile : public printtest::PrintTest {
  protected:
    void TearDown() override {
        RepUnloadReport(&report_);
        PrintTest::TearDown();
    }
    // Parses bytes on the book window (event 6049 raised for every frame).
    bool Parse(const std::vector<uint8_t> &bytes, PPRINTDEF print = nullptr) {
        return RepParseReport(window_, bytes.data(), static_cast<uint32_t>(bytes.size()), &report_, print) != 0;
    }
    // Names a layout's file and paper in the user's settings.
    void Name(const char *layout, const char *value) {
        ASSERT_EQ(PlWriteSetting(kReports, layout, value, nullptr, PL_STORE_USER), TRUE);
    }
    // Copies a fixture into the layouts folder.
    void Install(const std::string &fixture, const std::string &as) {
        ASSERT_TRUE(printtest::WriteBytes(Layouts() + "/" + as, ReadBytes(DataFile(fixture))));
    }
    // What the writer makes of the report (saved as layout "Written").
    std::vector<uint8_t> Written() {
        Name("Written", "WRITTEN.RPT,Letter,0");
        EXPECT_EQ(RepSaveReport(window_, &report_, "Address", "Written"), 1);
        return ReadBytes(Layouts() + "/WRITTEN.RPT");
    }
    REPORT report_{};
};

// A layout image built here: header, tasks, then records.
struct Image {
    std::vector<uint8_t> bytes;
    explicit Image(uint32_t magic = REPORT_MAGIC, std::vector<uint32_t> tasks = {}) {
        kst::ByteWriter w(&bytes);
        w.U32(magic);
        w.U32(0);
        w.Zeros(REPORT_HEADER_KEPT);
        w.U16(static_cast<uint16_t>(tasks.size()));
        for (uint32_t t : tasks)
            w.U32(t);
    }
    Image &Record(uint16_t type, std::vector<uint8_t> body = {}, int length = -1) {
        kst::ByteWriter w(&bytes);
        w.U16(type);
        w.U16(static_cast<uint16_t>(length < 0 ? 4 + body.size() : static_cast<size_t>(length)));
        w.Bytes(body.data(), body.size());
        return *this;
    }
    Image &Options(uint32_t word) {
        std::vector<uint8_t> b(4);
        kst::StoreLE32(b.data(), word);
        return Record(REPORT_REC_OPTIONS, b);
    }
    Image &Frame(uint32_t id, uint16_t width = 10000) {
        std::vector<uint8_t> b(20);
        kst::StoreLE32(b.data(), id);
        kst::StoreLE32(b.data() + 4, 1024);
        kst::StoreLE16(b.data() + 16, width);
        return Record(REPORT_REC_FRAME, b);
    }
    Image &End() { return Record(REPORT_REC_END); }
};

// The smallest layout without its last byte.
std::vector<uint8_t> Shorter() {
    std::vector<uint8_t> bytes = Image().End().bytes;
    bytes.pop_back();
    return bytes;
}

// A header naming five tasks over a file that holds none.
std::vector<uint8_t> TooManyTasks() {
    std::vector<uint8_t> bytes = Image().End().bytes;
    bytes[42] = 5;
    return bytes;
}

const ELEMENT &Style(const REPORT &r, int i) { return static_cast<const ELEMENT *>(GlobalLock(r.hStyles))[i]; }

TEST_F(LayoutFile, TheSmallestFileLoadsAsAnEmptyLayout) {
    Install("empty.rpt", "EMPTY.RPT");
    Name("Empty", "EMPTY.RPT,Letter,0");
    ASSERT_EQ(RepLoadReport(window_, &report_, "Address", "Empty", nullptr), 1);
    EXPECT_EQ(report_.dwMagic, REPORT_MAGIC);
    EXPECT_EQ(report_.nTasks, 0);
    EXPECT_EQ(report_.nFrames, 0);
    EXPECT_EQ(report_.nStyles, 0);
    EXPECT_EQ(TakeError(), 0u);
}

TEST_F(LayoutFile, TheFileAndPaperComeFromTheSettingsUnderTheLayoutsFolder) {
    Name("Weekly", "WEEK.RPT,A4 Wide,7");
    char path[MAX_PATH], paper[PAPER_NAME_SIZE + 1];
    ASSERT_EQ(RepGetReportFileAndPaperName(window_, "Address", "Weekly", path, paper), 1);
    EXPECT_EQ(std::string(path), Layouts() + "\\WEEK.RPT");
    // The scanner's words end at a blank: a paper name is one word.
    EXPECT_EQ(std::string(paper), "A4");
    // Store 2 names the file when store 1 has none.
    ASSERT_EQ(PlWriteSetting(kReports, "Daily", "DAY.RPT,Letter,0", nullptr, PL_STORE_MACHINE), TRUE);
    ASSERT_EQ(RepGetReportFileAndPaperName(window_, "Address", "Daily", path, paper), 1);
    EXPECT_EQ(std::string(path), Layouts() + "\\DAY.RPT");
    EXPECT_EQ(std::string(paper), "Letter");
}

TEST_F(LayoutFile, ANameWithoutAnEntryFailsOnTheFolderItself) {
    EXPECT_EQ(RepLoadReport(window_, &report_, "Address", "Nowhere", nullptr), 0);
    PLERRORRECORD r{};
    ASSERT_TRUE(PlGetErrorRecord(&r));
    EXPECT_EQ(r.code, kErrOpen);
    EXPECT_EQ(std::string(r.file), Layouts());
    EXPECT_EQ(RepLoadReport(window_, &report_, "Address", nullptr, nullptr), 0);
    EXPECT_EQ(TakeError(), kErrOpen);
}

TEST_F(LayoutFile, ASettingNeverLeadsOutOfTheLayoutsFolder) {
    for (const char *value : {"..\\..\\secret.rpt,Letter,0", "/etc/passwd,Letter,0", "..,Letter,0"}) {
        Name("Escape", value);
        char path[MAX_PATH];
        ASSERT_EQ(RepGetReportFileAndPaperName(window_, "Address", "Escape", path, nullptr), 1) << value;
        EXPECT_EQ(std::string(path), Layouts()) << value;
    }
}

TEST_F(LayoutFile, OlderPositionsAreWholePercent) {
    ASSERT_TRUE(Parse(ReadBytes(DataFile("older.rpt"))));
    ASSERT_EQ(report_.nFrames, 1);
    const FRAME &f = report_.pFrames[0];
    EXPECT_EQ(f.wWidth, 5000);
    EXPECT_EQ(f.wHeight, 10000);
    EXPECT_EQ(f.wLeft, 65500); // 700 % is taken as 655 %, not wrapped
    // Written back in the current form.
    std::vector<uint8_t> out = Written();
    EXPECT_EQ(kst::LoadLE32(out.data()), REPORT_MAGIC);
}

TEST_F(LayoutFile, ObjectTwelveEightyReadsAsTwelveNinetySix) {
    ASSERT_TRUE(Parse(ReadBytes(DataFile("ids1280.rpt"))));
    ASSERT_EQ(report_.nTasks, 1);
    EXPECT_EQ(report_.pdwTaskIds[0], REPORT_OBJECT_ID);
    ASSERT_EQ(report_.nFrames, 1);
    EXPECT_EQ(report_.pFrames[0].dwObjectId, REPORT_OBJECT_ID);
    ASSERT_EQ(report_.nStyles, 1);
    EXPECT_EQ(Style(report_, 0).dwObjectId, REPORT_OBJECT_ID);
    GlobalUnlock(report_.hStyles);
}

TEST_F(LayoutFile, TheOptionWordGivesTheOptionsAndTheChoice) {
    struct Case {
        uint32_t word;
        int32_t choice, landscape;
        uint32_t pictures, calendars, singleLine;
    };
    const Case cases[] = {
        {0, 1, 0, 0, 0, 0},
        {1u << 10 | 1u << 12, 4, 0, 0, 0, 0},
        {1u << 9, 1, 0, 0, 0, 0},
        {1u << 11 | 1u << 10, 3, 0, 0, 0, 0},
        {1u | 1u << 1 | 1u << 5 | 1u << 8, 1, 1, 1, 1, 1},
    };
    for (const Case &c : cases) {
        RepUnloadReport(&report_);
        report_ = REPORT{};
        ASSERT_TRUE(Parse(Image().Options(c.word).End().bytes)) << c.word;
        EXPECT_EQ(report_.nChoice, c.choice) << c.word;
        EXPECT_EQ(report_.bLandscape, c.landscape) << c.word;
        EXPECT_EQ(report_.dwOption1, c.pictures) << c.word;
        EXPECT_EQ(report_.dwOption5, c.calendars) << c.word;
        EXPECT_EQ(report_.dwOption8, c.singleLine) << c.word;
    }
}

TEST_F(LayoutFile, SiblingFramesKeepTheirOwnChildrenAndTexts) {
    ASSERT_TRUE(Parse(ReadBytes(DataFile("siblings.rpt"))));
    ASSERT_EQ(report_.nFrames, 2); // the record of another type between them was passed over
    const FRAME &a = report_.pFrames[0], &b = report_.pFrames[1];
    EXPECT_EQ(a.dwFrameId, 10u);
    EXPECT_EQ(std::string(a.pText, static_cast<size_t>(a.cbText)), "A-text");
    ASSERT_EQ(a.nChildren, 1);
    EXPECT_EQ(a.pChildren[0].dwFrameId, 11u);
    EXPECT_EQ(b.dwFrameId, 20u);
    EXPECT_EQ(std::string(b.pText), "B-text");
    ASSERT_EQ(b.nChildren, 2);
    EXPECT_EQ(b.pChildren[0].dwFrameId, 21u);
    EXPECT_EQ(b.pChildren[1].dwFrameId, 22u);
}

TEST_F(LayoutFile, AWriteOfAReadLayoutGivesTheSameBytes) {
    std::vector<uint8_t> bytes = ReadBytes(DataFile("full.rpt"));
    ASSERT_TRUE(Parse(bytes));
    EXPECT_EQ(report_.dwHeaderValue, 0x00012345u);
    EXPECT_EQ(report_.nChoice, 3);
    ASSERT_EQ(report_.nStyles, 2);
    const ELEMENT &s = Style(report_, 1);
    EXPECT_STREQ(s.font.szFaceName, "Times New Roman");
    EXPECT_EQ(s.font.nPointSize, 9);
    EXPECT_EQ(s.font.crText, 0x0000FFu);
    EXPECT_EQ(s.dwSubKey, 1);
    EXPECT_EQ(s.wPattern, 3);
    GlobalUnlock(report_.hStyles);
    EXPECT_EQ(Written(), bytes);
}

TEST_F(LayoutFile, ATwelveByteTextIsARecordOfSixteen) {
    ASSERT_TRUE(Parse(ReadBytes(DataFile("full.rpt"))));
    ASSERT_EQ(report_.pFrames[0].cbText, 12);
    std::vector<uint8_t> out = Written();
    const uint8_t text[] = {4, 0, 16, 0, 'H', 'e', 'a', 'd', 'e', 'r', ' ', 't', 'e', 'x', 't', '!'};
    EXPECT_NE(std::search(out.begin(), out.end(), std::begin(text), std::end(text)), out.end());
}

// Gives every frame of the file a dynamic child, as a section type's
// handler of the frame event does.
int32_t CALLBACK AddDynamicChild(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *e = reinterpret_cast<PFRAMEEVENT>(block->lParam);
    if (!e->pFrame->pChildren) {
        e->pFrame->pChildren = static_cast<PFRAME>(std::calloc(1, sizeof(FRAME)));
        e->pFrame->pChildren[0].dwFrameId = 99;
        e->pFrame->nChildren = 1;
    }
    return PUMP_CONTINUE;
}

TEST_F(LayoutFile, DynamicFramesAreNotWrittenAndTheFileReloadsStatic) {
    PPUMPHANDLER handler = PumpAddEventEvent(window_, BE_PRINTFRAME, PUMP_POS_END, nullptr, AddDynamicChild, nullptr);
    ASSERT_TRUE(handler);
    ASSERT_TRUE(Parse(ReadBytes(DataFile("siblings.rpt"))));
    ASSERT_EQ(report_.pFrames[0].nChildren, 2);
    EXPECT_EQ(report_.pFrames[0].pChildren[0].dwFlags & FRAME_DYNAMIC, FRAME_DYNAMIC);
    EXPECT_EQ(report_.pFrames[0].pChildren[1].dwFlags & FRAME_DYNAMIC, 0u);
    // A dynamic top-level frame goes with its whole subtree.
    report_.pFrames[1].dwFlags |= FRAME_DYNAMIC;
    Install("siblings.rpt", "SIBLINGS.RPT");
    Name("Siblings", "SIBLINGS.RPT,Letter,0");
    ASSERT_EQ(RepSaveReport(window_, &report_, "Address", "Siblings"), 1);
    PumpRemoveEventEvent(window_, BE_PRINTFRAME, handler);
    RepUnloadReport(&report_);
    report_ = REPORT{};
    ASSERT_EQ(RepLoadReport(window_, &report_, "Address", "Siblings", nullptr), 1);
    ASSERT_EQ(report_.nFrames, 1);
    ASSERT_EQ(report_.pFrames[0].nChildren, 1);
    EXPECT_EQ(report_.pFrames[0].pChildren[0].dwFrameId, 11u);
}

// The frame event answering 0 fails the reading; the print definition
// takes the layout's options and the identifiers of the frame.
uint32_t g_seenObject = 0;
int32_t CALLBACK RefuseFrame(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    g_seenObject = reinterpret_cast<PFRAMEEVENT>(block->lParam)->pdwIds[0];
    return block->wParam == 0 ? PUMP_FAILED : PUMP_CONTINUE;
}

TEST_F(LayoutFile, TheFrameEventTakesPartInTheReading) {
    ASSERT_TRUE(PumpAddEventEvent(window_, BE_PRINTFRAME, PUMP_POS_END, nullptr, RefuseFrame, nullptr));
    PRINTDEF print{};
    EXPECT_FALSE(Parse(Image(REPORT_MAGIC, {1024}).Options(1u << 5 | 1u << 11).Frame(3).Record(3).End().bytes, &print));
    EXPECT_EQ(g_seenObject, 1024u);
    EXPECT_EQ(print.dwFrameId, 3u);
    EXPECT_EQ(print.dwLayoutOption5, 1u);
    EXPECT_EQ(print.nLayoutChoice, 3);
    // Refused: the task identifiers are gone again; the frame is still the
    // report's, freed once by the unload.
    EXPECT_EQ(report_.pdwTaskIds, nullptr);
    EXPECT_EQ(report_.nFrames, 1);
    // Without a print definition the same file reads.
    RepUnloadReport(&report_);
    report_ = REPORT{};
    EXPECT_TRUE(Parse(Image(REPORT_MAGIC, {1024}).Frame(3).Record(3).End().bytes));
}

TEST_F(LayoutFile, MalformedFilesAreCorruptLayouts) {
    std::vector<uint8_t> deep = Image().bytes;
    for (int i = 0; i <= kMaxFrameDepth; ++i) {
        Image f;
        f.bytes.clear();
        f.Frame(static_cast<uint32_t>(i));
        deep.insert(deep.end(), f.bytes.begin(), f.bytes.end());
    }
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"shorter than 48 bytes", Shorter()},
        {"another format word", Image(0x12345678).End().bytes},
        {"more tasks than the file holds", TooManyTasks()},
        {"no end record", Image().Options(0).Options(0).bytes},
        {"a record of length 0", Image().Record(9, {}, 0).End().bytes},
        {"a record past the end", Image().Record(9, {0, 0, 0, 0}, 200).End().bytes},
        {"a short style", Image().Record(REPORT_REC_STYLE, std::vector<uint8_t>(100)).End().bytes},
        {"a short frame", Image().Record(REPORT_REC_FRAME, std::vector<uint8_t>(10)).End().bytes},
        {"a short options record", Image().Record(REPORT_REC_OPTIONS, {1}).End().bytes},
        {"a frame without its end", Image().Frame(1).End().bytes},
        {"frames nested too deep", deep},
    };
    for (const Case &c : cases) {
        RepUnloadReport(&report_);
        report_ = REPORT{};
        EXPECT_FALSE(Parse(c.bytes)) << c.what;
        EXPECT_EQ(TakeError(), kErrFailed) << c.what;
    }
}

TEST_F(LayoutFile, AnEmptyLayoutWritesItsHeaderOptionsAndEnd) {
    ASSERT_TRUE(Parse(Image().End().bytes));
    std::vector<uint8_t> out = Written();
    EXPECT_EQ(out.size(), REPORT_MIN_FILE + 8u); // the header, the options record and the end
}

} // namespace
