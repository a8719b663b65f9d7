// The chart carried whole through the test host: duplicated into the host's
// stream and activated from it, written into host data of its native format,
// announced on the clipboard and rendered on demand, saved into global
// memory and into a compound file, and a new chart's look taken from a
// style file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "chart/layout/text_scale.h"
#include "chart/data/data_sheet.h"
#include "chart/core/instance.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/host_fixture.h"
#include "chart/tests/stream_compare.h"
#include "platform/kernel/memory.h"
#include "platform/ole/storage.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/testkit.h"
#include "platform/user/clipboard.h"
#include "platform/user/window.h"

using charttest::ChartTestHost;
using charttest::ExpectSameStream;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t kChartHeader = 10997;
constexpr uint16_t kChartEnd = 10996;
constexpr uint16_t kStyleFileHeader = 8270;
constexpr uint16_t kTextScale = 10010;

uint16_t Word(const Bytes &b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// The record types of a stream in order; empty when a record runs past the end.
std::vector<uint16_t> Types(const Bytes &b) {
    std::vector<uint16_t> types;
    size_t at = 0;
    while (at + 4 <= b.size()) {
        types.push_back(Word(b, at));
        at += 4 + Word(b, at + 2);
    }
    if (at != b.size())
        types.clear();
    return types;
}

Bytes FromGlobal(HGLOBAL block) {
    const auto *p = static_cast<const uint8_t *>(GlobalLock(block));
    Bytes bytes(p, p + (p ? GlobalSize(block) : 0));
    GlobalUnlock(block);
    return bytes;
}

HGLOBAL ToGlobal(const Bytes &bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, uint32_t(bytes.size()));
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

std::vector<WCHAR> Wide(const std::string &text) {
    std::vector<WCHAR> wide(text.begin(), text.end());
    wide.push_back(0);
    return wide;
}

class ChartTransferTest : public charttest::HostChart {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(HostChart::SetUp());
        // The chart as the host saves it: the bytes every carrier must hold.
        saved = Duplicate(chart, 2);
        ASSERT_FALSE(saved.empty());
    }
    Bytes Duplicate(ChtInstance *which, int32_t mode) {
        host.written.clear();
        intptr_t out = 5;
        EXPECT_EQ(host.lib().LibDuplicate(which, &out, mode), CHT_LIB_OK);
        EXPECT_EQ(out, 0);
        return host.written;
    }
    int32_t Request(int32_t code, intptr_t a, intptr_t b, intptr_t *result) {
        return host.lib().LibGenPurpose(chart, nullptr, nullptr, nullptr, code, a, b, 0, 0, 0, result);
    }
    const ChtTransferFormat *Own() {
        const ChtTransferFormat *own = nullptr;
        intptr_t result = 0;
        Request(14, reinterpret_cast<intptr_t>(&own), 0, &result);
        return own;
    }
    std::string NativeName() {
        char name[64] = "";
        GetClipboardFormatNameA(Own()->format, name, sizeof name);
        return name;
    }
    // A second instance activated from the bytes (null when none is made).
    ChtInstance *ActivateFrom(const Bytes &bytes, int32_t mode, uintptr_t *other, int32_t *status) {
        host.stored = bytes;
        ChtInstance *copy = host.CreateLocked(other);
        if (copy)
            *status = host.lib().LibActivate(copy, mode);
        return copy;
    }

    Bytes saved;
};

} // namespace

TEST_F(ChartTransferTest, DuplicateActivateAndDuplicateGiveTheSameBytes) {
    const std::vector<uint16_t> types = Types(saved);
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(types.front(), kChartHeader);
    EXPECT_EQ(types.back(), kChartEnd);
    for (int32_t mode : {1, 2}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(Duplicate(chart, mode), saved);
        uintptr_t other = 0;
        int32_t status = -1;
        ChtInstance *copy = ActivateFrom(saved, CHT_ACTIVATE_STORED, &other, &status);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(status, CHT_LIB_OK);
        ExpectSameStream(Duplicate(copy, mode), saved);
        host.Destroy(other, copy);
    }
    EXPECT_TRUE(host.unexpected.empty());
}

TEST_F(ChartTransferTest, DuplicateWritesOnlyInModesOneAndTwo) {
    for (int32_t mode : {0, 3, -1}) {
        SCOPED_TRACE(mode);
        host.service_lists.clear();
        EXPECT_TRUE(Duplicate(chart, mode).empty());
        EXPECT_TRUE(host.service_lists.empty());
    }
}

// A chart the host keeps saves through {2, 4, 6}; a stand-alone chart asks
// for {1, 4, 6}, and a hosted one {2, 4, 6} again after it; a load asks for
// {1, 3, 6, 5}.
TEST_F(ChartTransferTest, TheStreamFunctionsASaveAndALoadAskFor) {
    using List = std::vector<uint32_t>;
    host.service_lists.clear();
    Duplicate(chart, 2);
    host.storage = 0;
    uintptr_t other = 0;
    int32_t status = -1;
    ChtInstance *alone = ActivateFrom(saved, CHT_ACTIVATE_STORED, &other, &status);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(status, CHT_LIB_OK);
    host.written.clear();
    host.lib().LibDuplicate(alone, nullptr, 2);
    host.storage = 1;
    Duplicate(chart, 2);
    host.Destroy(other, alone);
    const std::vector<List> lists = host.service_lists;
    std::vector<List> streams; // the memory services of the new instance left out
    for (const List &l : lists)
        if (l.size() >= 3 && l[2] == 6)
            streams.push_back(l);
    const std::vector<List> want = {{2, 4, 6}, {1, 3, 6, 5}, {1, 4, 6}, {2, 4, 6}};
    EXPECT_EQ(streams, want);
}

// A save whose writes do not all arrive answers 6, and the host's stream is
// closed all the same: a stand-alone chart (its stream opened for reading
// takes no bytes) and a host stream that fills up at any point.
TEST_F(ChartTransferTest, AFailedSaveAnswers6AndClosesTheHostsStream) {
    host.storage = 0;
    uintptr_t other = 0;
    int32_t status = -1;
    ChtInstance *alone = ActivateFrom(saved, CHT_ACTIVATE_STORED, &other, &status);
    ASSERT_NE(alone, nullptr);
    host.stream_closes = 0;
    EXPECT_EQ(host.lib().LibDuplicate(alone, nullptr, 2), 6);
    EXPECT_EQ(host.stream_closes, 1);
    host.storage = 1;
    host.Destroy(other, alone);
    for (size_t room : {size_t(0), size_t(10), saved.size() / 2, saved.size() - 1}) {
        SCOPED_TRACE(room);
        host.write_room = room;
        host.stream_closes = 0;
        EXPECT_EQ(host.lib().LibDuplicate(chart, nullptr, 2), 6);
        EXPECT_EQ(host.stream_closes, 1);
        EXPECT_EQ(host.written.size(), room);
    }
    host.write_room = SIZE_MAX;
    EXPECT_EQ(Duplicate(chart, 2), saved);
}

TEST_F(ChartTransferTest, AStoredChartTheHostCannotOpen) {
    uintptr_t other = 0;
    int32_t status = -1;
    ChtInstance *copy = ActivateFrom(Bytes(), CHT_ACTIVATE_STORED, &other, &status);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(status, CHT_LIB_CANNOT_READ);
    EXPECT_EQ(host.lib().LibTerminate(copy), CHT_LIB_OK);
    host.Destroy(other, copy);
}

TEST_F(ChartTransferTest, TruncatedStreamsFailTheActivationAndTheInstanceStillEnds) {
    for (size_t keep : {size_t(3), size_t(12), saved.size() / 2, saved.size() - 1}) {
        SCOPED_TRACE(keep);
        uintptr_t other = 0;
        int32_t status = -1;
        ChtInstance *copy =
            ActivateFrom(Bytes(saved.begin(), saved.begin() + long(keep)), CHT_ACTIVATE_STORED, &other, &status);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(status, 5);
        EXPECT_EQ(host.lib().LibTerminate(copy), CHT_LIB_OK);
        host.Destroy(other, copy);
    }
}

TEST_F(ChartTransferTest, AChartFromHostDataOfItsNativeFormat) {
    host.open_format_read = 1;
    uintptr_t other = 0;
    int32_t status = -1;
    ChtInstance *copy = ActivateFrom(saved, CHT_ACTIVATE_FROM_DATA, &other, &status);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(status, CHT_LIB_OK);
    ASSERT_EQ(host.read_formats.size(), 1u);
    EXPECT_EQ(host.read_formats[0], NativeName()); // the host named no format
    EXPECT_EQ(host.count(CHT_HOST_READ_ENDED), 1);
    ExpectSameStream(Duplicate(copy, 2), saved);
    host.Destroy(other, copy);

    // A host that opens nothing: 1, and no end of reading told.
    host.open_format_read = 0;
    copy = ActivateFrom(saved, CHT_ACTIVATE_FROM_DATA, &other, &status);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(host.count(CHT_HOST_READ_ENDED), 1);
    host.Destroy(other, copy);
}

TEST_F(ChartTransferTest, WritingIntoHostDataOfTheNativeFormat) {
    const std::string native = NativeName();
    intptr_t result = 0;
    host.written.clear();
    EXPECT_EQ(Request(2, 0, 0, &result), CHT_LIB_OK);
    EXPECT_EQ(result, CHT_CHART_FORMAT_NUMBER);
    ASSERT_EQ(host.write_formats.size(), 1u);
    EXPECT_EQ(host.write_formats[0], native);
    EXPECT_EQ(host.count(CHT_HOST_WRITE_ENDED), 1);
    EXPECT_EQ(host.written, saved);

    // Request 4 with the native name: result 1, the same writing.
    host.written.clear();
    result = 0;
    EXPECT_EQ(Request(4, reinterpret_cast<intptr_t>(native.c_str()), 0, &result), CHT_LIB_OK);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(host.written, saved);
    EXPECT_EQ(host.count(CHT_HOST_WRITE_ENDED), 2);

    // A host that opens nothing: status 1, nothing written, no end told.
    host.open_format_write = 0;
    host.written.clear();
    EXPECT_EQ(Request(2, 0, 0, &result), 1);
    EXPECT_EQ(Request(4, reinterpret_cast<intptr_t>(native.c_str()), 0, &result), 1);
    EXPECT_TRUE(host.written.empty());
    EXPECT_EQ(host.count(CHT_HOST_WRITE_ENDED), 2);
}

namespace {

// The clipboard's owner renders the announced format through request 4,
// with the bytes the engine wrote into the host's data.
struct Renderer {
    ChartTestHost *host = nullptr;
    ChtInstance *chart = nullptr;
    std::string name;
    int renders = 0;
};
Renderer g_renderer;

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != WM_RENDERFORMAT)
        return DefWindowProcA(window, message, wparam, lparam);
    Renderer &r = g_renderer;
    r.renders += 1;
    r.host->written.clear();
    intptr_t result = 0;
    if (r.host->lib().LibGenPurpose(r.chart, nullptr, nullptr, nullptr, 4, reinterpret_cast<intptr_t>(r.name.c_str()),
                                    0, 0, 0, 0, &result) == CHT_LIB_OK &&
        result == 1)
        SetClipboardData(UINT(wparam), ToGlobal(r.host->written));
    return 0;
}

} // namespace

TEST_F(ChartTransferTest, TheClipboardGetsTheChartWhenAskedForIt) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "ChartClipboardOwner";
    RegisterClassA(&wc);
    HWND owner = CreateWindowExA(0, "ChartClipboardOwner", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, HWND(), HMENU(),
                                 HINSTANCE(), nullptr);
    ASSERT_TRUE(bool(owner));
    g_renderer = {&host, chart, NativeName(), 0};
    const UINT format = RegisterClipboardFormatA(g_renderer.name.c_str());

    host.written.clear();
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    intptr_t result = 0;
    EXPECT_EQ(Request(3, 0, 0, &result), CHT_LIB_OK);
    EXPECT_EQ(result, CHT_CHART_FORMAT_NUMBER);
    CloseClipboard();
    EXPECT_TRUE(IsClipboardFormatAvailable(format));
    EXPECT_EQ(g_renderer.renders, 0); // announced, not written
    EXPECT_TRUE(host.written.empty());

    ASSERT_TRUE(OpenClipboard(HWND()));
    HANDLE data = GetClipboardData(format);
    EXPECT_EQ(g_renderer.renders, 1);
    ASSERT_TRUE(bool(data));
    EXPECT_EQ(FromGlobal(HGLOBAL(data.Value())), saved);
    EmptyClipboard();
    CloseClipboard();
    DestroyWindow(owner);
}

TEST_F(ChartTransferTest, SavingIntoGlobalMemory) {
    const ChtTransferFormat *own = Own();
    ASSERT_NE(own, nullptr);
    ChtTransferFormat format = *own; // the engine looks at the values, not the address
    ChtStorageMedium medium = {};
    intptr_t result = 5;
    EXPECT_EQ(Request(15, reinterpret_cast<intptr_t>(&format), reinterpret_cast<intptr_t>(&medium), &result), 0);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(medium.kind, CHT_MEDIUM_GLOBAL);
    ASSERT_NE(medium.global, 0u);
    ExpectSameStream(FromGlobal(HGLOBAL(medium.global)), saved);
    GlobalFree(HGLOBAL(medium.global));

    // Another aspect, medium or format: result 0, nothing made.
    struct Case {
        uint16_t format;
        uint32_t aspect, medium;
    };
    const Case others[] = {{own->format, 2, 1}, {own->format, 1, 4}, {CF_TEXT, 1, 1}, {0, 1, 1}};
    for (const Case &c : others) {
        SCOPED_TRACE(c.format);
        ChtTransferFormat f = {c.format, nullptr, c.aspect, -1, c.medium};
        ChtStorageMedium m = {};
        result = 5;
        EXPECT_EQ(Request(15, reinterpret_cast<intptr_t>(&f), reinterpret_cast<intptr_t>(&m), &result), 0);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(m.global, 0u);
    }
    // Something missing: status 1.
    EXPECT_EQ(Request(15, 0, reinterpret_cast<intptr_t>(&medium), &result), 1);
    EXPECT_EQ(Request(15, reinterpret_cast<intptr_t>(&format), 0, &result), 1);
    EXPECT_EQ(Request(15, reinterpret_cast<intptr_t>(&format), reinterpret_cast<intptr_t>(&medium), nullptr), 1);
}

// The bytes of a host save in a stream of a compound file: read by olefile
// from outside, and loaded again through the host by LibActivate(1).
TEST_F(ChartTransferTest, ACompoundFileStreamLoadsAgainThroughTheHost) {
    ASSERT_TRUE(testkit::RequirePythonModule("olefile", "python3-olefile"));
    constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    const std::string path = testkit::TempDir() + "/transfer.cfb";
    IStorage *root = nullptr;
    ASSERT_EQ(StgCreateDocfile(Wide(path).data(), kCreate, 0, &root), S_OK);
    IStream *stream = nullptr;
    ASSERT_EQ(root->CreateStream(Wide("Chart").data(), kCreate, 0, 0, &stream), S_OK);
    ULONG done = 0;
    EXPECT_EQ(stream->Write(saved.data(), ULONG(saved.size()), &done), S_OK);
    stream->Release();
    EXPECT_EQ(root->Commit(0), S_OK);
    root->Release();

    const std::string out = testkit::TempDir() + "/transfer_olefile";
    ASSERT_EQ(std::system(("mkdir -p '" + out + "'").c_str()), 0);
    const std::string command =
        "/usr/bin/python3 " KESTRANE_OLEFILE_DUMP " '" + path + "' '" + out + "' > '" + out + "/listing' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream read_back(out + "/Chart", std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(read_back)), std::istreambuf_iterator<char>());
    ExpectSameStream(bytes, saved);

    uintptr_t other = 0;
    int32_t status = -1;
    ChtInstance *copy = ActivateFrom(bytes, CHT_ACTIVATE_STORED, &other, &status);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(status, CHT_LIB_OK);
    ExpectSameStream(Duplicate(copy, 2), saved);
    host.Destroy(other, copy);
}

// The style file a new chart's settings name: none, missing, a directory, a
// style file, or a file that is no style file.
TEST_F(ChartTransferTest, ANewChartsStyleFile) {
    // The encoder's style file with its design text size set to step 7's
    // (5.15): a loaded style file gives the new chart its design step.
    std::ifstream in(std::string(KESTRANE_CHART_TEST_DATA) + "/chart_style.bin", std::ios::binary);
    Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<uint16_t> types = Types(file);
    ASSERT_GE(types.size(), 4u);
    EXPECT_EQ(types.front(), kStyleFileHeader);
    size_t at = 0;
    while (at + 4 <= file.size() && Word(file, at) != kTextScale)
        at += 4 + Word(file, at + 2);
    ASSERT_LT(at + 12, file.size());
    const double size = 5.15;
    uint64_t bits = 0;
    std::memcpy(&bits, &size, sizeof bits);
    for (int i = 0; i < 4; ++i)
        file[at + 4 + size_t(i)] = uint8_t(bits >> (32 + 8 * i));
    const std::string dir = testkit::TempDir();
    const std::string style = dir + "/step7.cht";
    const std::string broken = dir + "/broken.cht";
    std::ofstream(style, std::ios::binary).write(reinterpret_cast<const char *>(file.data()), long(file.size()));
    std::ofstream(broken, std::ios::binary) << "not a chart";

    struct Case {
        std::string path;
        int32_t status;
        uint16_t step;
    };
    const Case cases[] = {
        // Without a style file a new chart keeps its own design step.
        {"", CHT_LIB_OK, CHT_TEXT_STEP_LAST},
        {dir + "/missing.cht", CHT_LIB_OK, CHT_TEXT_STEP_LAST},
        {dir, CHT_LIB_OK, CHT_TEXT_STEP_LAST}, // a directory is no style file
        {style, CHT_LIB_OK, 7},
        {broken, CHT_LIB_OK, CHT_TEXT_STEP_LAST}, // no style file: the built-in look stays
    };
    host.has_new_data = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        uintptr_t other = 0;
        ChtInstance *copy = host.CreateLocked(&other);
        ASSERT_NE(copy, nullptr);
        std::strncpy(copy->style_settings.file_path, c.path.c_str(), sizeof copy->style_settings.file_path - 1);
        EXPECT_EQ(host.lib().LibActivate(copy, CHT_ACTIVATE_NEW), c.status);
        if (c.status == CHT_LIB_OK) {
            EXPECT_EQ(copy->design_text_step, c.step);
        }
        host.Destroy(other, copy);
    }
}

namespace {

Bytes SaveIntoGlobal(ChartTestHost &host, ChtInstance *which) {
    const ChtTransferFormat *own = nullptr;
    intptr_t result = 0;
    host.lib().LibGenPurpose(which, nullptr, nullptr, nullptr, 14, reinterpret_cast<intptr_t>(&own), 0, 0, 0, 0,
                             &result);
    if (!own)
        return Bytes();
    ChtTransferFormat format = *own;
    ChtStorageMedium medium = {};
    result = 0;
    EXPECT_EQ(host.lib().LibGenPurpose(which, nullptr, nullptr, nullptr, 15, reinterpret_cast<intptr_t>(&format),
                                       reinterpret_cast<intptr_t>(&medium), 0, 0, 0, &result),
              0);
    EXPECT_EQ(result, 1);
    if (!medium.global)
        return Bytes();
    const Bytes bytes = FromGlobal(HGLOBAL(medium.global));
    GlobalFree(HGLOBAL(medium.global));
    return bytes;
}

// Whether the bytes hold the text as UTF-16.
bool HoldsText(const Bytes &bytes, const std::string &text) {
    Bytes wide;
    for (char c : text) {
        wide.push_back(uint8_t(c));
        wide.push_back(0);
    }
    return std::search(bytes.begin(), bytes.end(), wide.begin(), wide.end()) != bytes.end();
}

} // namespace

// A chart on the host's ranges: request 15 carries its data (lent to its own
// sheet for the time of the write), and the chart still takes its data from
// the host afterwards.
TEST_F(ChartTransferTest, AChartOnHostRangesCarriesItsDataIntoGlobalMemory) {
    // The stored chart of a host that holds the whole range and the chart's
    // items in it (two series of two points) takes its data from the host.
    charttest::HoldTwoSeries(&host.ranges);
    uintptr_t other = 0;
    int32_t status = -1;
    ChtInstance *ranged = ActivateFrom(saved, CHT_ACTIVATE_STORED, &other, &status);
    ASSERT_NE(ranged, nullptr);
    ASSERT_EQ(status, CHT_LIB_OK);
    ASSERT_FALSE(ranged->sheet_flags & CHT_SHEET_OWN_DATA);
    const Bytes host_save = Duplicate(ranged, 2);
    ASSERT_GE(host_save.size(), 12u);
    const ChtDataSheet *sheet = ranged->data_sheet;
    const uint8_t flags = ranged->sheet_flags;

    const Bytes global = SaveIntoGlobal(host, ranged);
    ASSERT_GE(global.size(), 12u);
    // The header flags a data sheet section in the transfer, not in the save.
    EXPECT_EQ(Word(host_save, 8) & 1, 0);
    EXPECT_EQ(Word(global, 8) & 1, 1);
    // The host's names and categories travel (as UTF-16 cell texts); the
    // names the own sheet held before do not.
    for (const char *text : {"East", "West", "Jan", "Feb"})
        EXPECT_TRUE(HoldsText(global, text)) << text;
    EXPECT_FALSE(HoldsText(global, "North"));
    EXPECT_TRUE(HoldsText(host_save, "North"));
    EXPECT_EQ(ranged->data_sheet, sheet);
    EXPECT_EQ(ranged->sheet_flags, flags);
    ExpectSameStream(Duplicate(ranged, 2), host_save);
    host.Destroy(other, ranged);

    // A chart of its own data made from the transfer holds the host's cells.
    host.ranges = charttest::RangeTable();
    ChtInstance *copy = ActivateFrom(global, CHT_ACTIVATE_STORED, &other, &status);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(status, CHT_LIB_OK);
    EXPECT_TRUE(copy->sheet_flags & CHT_SHEET_OWN_DATA);
    EXPECT_EQ(chSheetGetCellNumber(copy->data_sheet, 1, 1), 7.0);
    EXPECT_EQ(chSheetGetCellNumber(copy->data_sheet, 2, 2), 11.0);
    EXPECT_EQ(chSheetGetCellType(copy->data_sheet, 3, 1), CHT_CELL_EMPTY);
    ExpectSameStream(SaveIntoGlobal(host, copy), global);
    host.Destroy(other, copy);
}

// A chart on the host's ranges labels its categories with the host's texts.
TEST_F(ChartTransferTest, AChartOnHostRangesLabelsCategoriesFromTheHost) {
    charttest::HoldTwoSeries(&host.ranges);
    uintptr_t other = 0;
    int32_t status = -1;
    ChtInstance *ranged = ActivateFrom(saved, CHT_ACTIVATE_STORED, &other, &status);
    ASSERT_NE(ranged, nullptr);
    ASSERT_FALSE(ranged->sheet_flags & CHT_SHEET_OWN_DATA);
    charttest::HeadlessDevice device(500, 375);
    testkit::DcJournal journal;
    ASSERT_EQ(host.lib().LibPaint(ranged, &device.device, &device.geometry, 1), 0);
    const std::vector<std::string> texts = journal.Texts();
    for (const char *text : {"Jan", "Feb"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    host.Destroy(other, ranged);
}
