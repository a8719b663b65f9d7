// What the grid-model tests share: a document over one dBASE-style table
// holding a field of every type (made by the test), made current the way
// a view makes it current, and a fake view host.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/join_open.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/dbcore/tests/library_fixture.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/grid/model/axes.h"
#include "kestrane/grid/model/cell_range.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/join.h"
#include "zvsqry01/xapi.h"

namespace grid_test {

// A counted block of two list values ("Ada", "Cy") at a stride of 8, as a
// value list holds them.
inline HGLOBAL TwoListValues() {
    HGLOBAL values = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4 + 2 * 8);
    auto *p = static_cast<uint8_t *>(GlobalLock(values));
    p[0] = 2;
    p[2] = 8;
    std::memcpy(p + 4, "Ada", 3);
    std::memcpy(p + 12, "Cy", 2);
    GlobalUnlock(values);
    return values;
}

constexpr uint32_t kKindDbase = 7;
constexpr TableID kTable = 1;
constexpr FieldID kNum = MakeFieldID(kTable, 1), kName = MakeFieldID(kTable, 2), kBorn = MakeFieldID(kTable, 3),
                  kNotes = MakeFieldID(kTable, 4), kOk = MakeFieldID(kTable, 5);

using dbcore_test::Field;

// A view that answers with what the test gives it.
class FakeView : public GridViewHost {
  public:
    uint32_t RenderFlags() const override { return render; }
    void SetRenderFlags(uint32_t f) override { render = f; }
    VAxis *ColumnAxis() override { return columns; }
    VAxis *RowAxis() override { return rows; }
    VCellFormat *DefaultCellFormat() override { return &format; }
    VCellRangeBase *Selection() override { return selection; }
    int32_t RaiseFormatCounter() override { return ++counter; }
    void OutputText(const char *text) override { output.push_back(text ? text : ""); }

    uint32_t render = 0;
    VAxis *columns = nullptr;
    VAxis *rows = nullptr;
    VCellFormat format;
    VCellRangeBase *selection = nullptr;
    int32_t counter = 0;
    std::vector<std::string> output;
};

class GridDocumentTest : public dbcore_test::LibraryTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartLibrary({"dbxbase.so"}));
        JoinHooks().drivers = drivers_;
        JoinHooks().driverCount = count_;
        driver_ = FindDriverByType(kKindDbase);
        ASSERT_GE(driver_, 0);
        fields_ = {Field("NUM", kFieldNumber, 8, 2), Field("NAME", kFieldText, 20), Field("BORN", kFieldDate, 8),
                   Field("NOTES", kFieldMemo, 10), Field("OK", kFieldBool, 1)};
        ASSERT_NO_FATAL_FAILURE(MakeTable(RowCount()));
        ASSERT_NO_FATAL_FAILURE(OpenDocument());
    }
    void TearDown() override {
        CloseDocument();
        JoinHooks() = JoinHostHooks{};
        FoundSetHooksTable() = FoundSetHooks{};
        StopLibrary();
    }
    virtual int RowCount() const { return 3; }

    void MakeTable(int rows) {
        OpenOptions o{};
        TableHandle *t = nullptr;
        const std::string path = testkit::TempDir() + "/all.dbf";
        ASSERT_EQ(
            XCreateTable(driver_, nullptr, path.c_str(), static_cast<int32_t>(fields_.size()), fields_.data(), &t, &o),
            0);
        static const char *names[] = {"Ada", "Bob\tTab", "Cy"};
        for (int i = 0; i < rows; ++i) {
            std::vector<uint8_t> buf(t->recordSize);
            DataBuffInit(static_cast<int32_t>(t->fieldCount), t->recordIdSize, buf.data());
            const double num = 1.5 + i;
            DataBuffSetValue(&t->fields[0], buf.data(), t->recordSize, &num);
            DataBuffSetValue(&t->fields[1], buf.data(), t->recordSize, names[i % 3]);
            uint8_t day[4];
            kst::StoreLE32(day, 2451545u + static_cast<uint32_t>(i)); // 1 January 2000 onwards
            DataBuffSetValue(&t->fields[2], buf.data(), t->recordSize, day);
            const uint8_t yes[2] = {1, 0};
            DataBuffSetValue(&t->fields[4], buf.data(), t->recordSize, yes);
            ASSERT_EQ(XInsertRecord(t, buf.data(), 0), 0);
        }
        XCloseTable(t);
    }

    void OpenDocument() {
        join_ = CreateDocumentJoin("Grid", 0);
        ASSERT_NE(join_, nullptr);
        const std::string path = testkit::TempDir() + "/all.dbf";
        ASSERT_EQ(JoinAddTableDefinition(join_, path.c_str(), "", driver_, kKindDbase, fields_.data(),
                                         static_cast<int32_t>(fields_.size())),
                  kTable);
        ASSERT_EQ(RevalidateJoinTables(join_), 0);
        ASSERT_EQ(JoinBuildPathTable(join_), 0);
        set_ = CreateFoundSet(join_, kTable);
        ASSERT_NE(set_, nullptr);
        doc_ = DocumentData{};
        doc_.join = join_;
        doc_.foundSet = set_;
        doc_.zoomDivisor = kZoomHundredPercent;
        AppState().currentJoin = join_;
        AppState().currentDocumentData = &doc_;
        AppState().twipsPerPixel = 15;
    }
    void CloseDocument() {
        AppState().currentJoin = nullptr;
        AppState().currentDocumentData = nullptr;
        AppState().twipsPerPixel = 0;
        FreeFoundSet(set_);
        set_ = nullptr;
        JoinFree(join_, 1);
        join_ = nullptr;
    }

    int32_t driver_ = -1;
    std::vector<FieldDescriptor> fields_;
    AJoin *join_ = nullptr;
    AFoundSet *set_ = nullptr;
    DocumentData doc_{};
};

} // namespace grid_test
