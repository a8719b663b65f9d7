// The fixture document of the summaries' end-to-end case: the sales table
// opened in the program, a calculated field Total = SSum(AMOUNT) added and
// its field box placed below AMOUNT's, saved as sales.ksr beside the table.
// Runs only when KST_FIND_WRITE_FIXTURE names the directory to write to
// (see kestrane/find/tests/data/README.md).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kestrane/chrome/icon_bars.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "zvsqry01/join.h"

namespace {

namespace fs = std::filesystem;
using winmgr_test::ProgramTest;

// A field box of field at rect (absolute) in area; false when not made.
bool AddFieldBox(const AreaRef &area, FieldID field, const RECT &rect) {
    FieldBoxCreateSpec spec;
    spec.field = field;
    spec.rect = rect;
    DesignObject templ{};
    SetObjectKindProc(ObjField, &templ);
    return SendObjectMessage(&templ, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&spec)) == 1 &&
           AddDesignObject(templ, 0, area) != 0;
}

// The document of join saved as name in work, and copied into out. It is
// saved without the icon bars, so that the end-to-end tests find the
// window's boxes where they look for them.
void SaveFixture(AJoin *join, const fs::path &work, const char *out, const char *name) {
    join->optionWord &= uint16_t(~kJoinIconBars);
    ADocumentFile *doc = FindOpenDocument(join);
    ASSERT_NE(doc, nullptr);
    const fs::path saved = work / name;
    ASSERT_EQ(SaveDocumentFile(doc, saved.c_str()), 0);
    fs::copy_file(saved, fs::path(out) / name, fs::copy_options::overwrite_existing);
}

// The sales table opened in the program from a copy in a folder of its
// own, with the calculated field Total = SSum(AMOUNT) added.
class SummaryFixtureWriter : public ProgramTest {
  protected:
    void Open(const char *folder) {
        const fs::path from = fs::path(out_) / "sales.dbf";
        work_ = fs::path(testkit::TempDir()) / folder;
        fs::create_directories(work_);
        fs::copy_file(from, work_ / "sales.dbf", fs::copy_options::overwrite_existing);
        Start({(work_ / "sales.dbf").string()});
        ASSERT_NE(Doc(), nullptr);
        join_ = Doc()->join;
        // A new document finds and sorts by summaries as its view groups.
        ASSERT_TRUE(join_->flags2 & kJoinSummaryAwareFinds);
        CompiledExpressionRecord *formula = nullptr;
        ASSERT_EQ(JoinCompileExpression(join_, "SSum(AMOUNT)", 1, kCompileSummaries, &formula), 0);
        total_ = JoinAddCalculatedField(join_, "Total", formula, 0, 0);
        ASSERT_NE(total_, 0u);
    }
    const char *out_ = std::getenv("KST_FIND_WRITE_FIXTURE");
    fs::path work_;
    AJoin *join_ = nullptr;
    FieldID total_ = 0;
};

TEST_F(SummaryFixtureWriter, WritesTheSummaryFixture) {
    if (!out_)
        GTEST_SKIP() << "KST_FIND_WRITE_FIXTURE not set";
    ASSERT_NO_FATAL_FAILURE(Open("sales"));
    AJoin *join = join_;
    const fs::path work = work_;
    const char *out = out_;
    const FieldID total = total_;
    const FieldID amount = JoinFindFieldByName(join, "AMOUNT", 1);
    ASSERT_NE(amount, 0u);
    DesignObject *amountBox = nullptr;
    for (uint16_t i = 1; ObjectAt(i); ++i) {
        DesignObject *o = ObjectAt(i);
        if (o->proc && SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjField &&
            FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)) == amount)
            amountBox = o;
    }
    ASSERT_NE(amountBox, nullptr);
    const AreaRef area = amountBox->area;
    SetAreaOriginFromRef(area);
    RECT rect = GetObjectRect(amountBox);
    const int32_t height = rect.bottom - rect.top;
    rect.top += 2 * height;
    rect.bottom += 2 * height;
    ASSERT_TRUE(AddFieldBox(area, total, rect));
    SaveFixture(join, work, out, "sales.ksr");
}

// The report fixture: the same table shown as a report, its rows holding
// TOWN and AMOUNT side by side, a band above each town's group showing the
// town, one below it with the town's Total and one after the last record
// with the Total of every sale; saved as sales_report.ksr.
TEST_F(SummaryFixtureWriter, WritesTheReportFixture) {
    if (!out_)
        GTEST_SKIP() << "KST_FIND_WRITE_FIXTURE not set";
    ASSERT_NO_FATAL_FAILURE(Open("report"));
    ViewData *v = View();
    ASSERT_NE(v, nullptr);
    AJoin *join = join_;
    const FieldID total = total_;
    const FieldID town = JoinFindFieldByName(join, "TOWN", 1), amount = JoinFindFieldByName(join, "AMOUNT", 1);
    ASSERT_NE(town, 0u);
    ASSERT_NE(amount, 0u);
    auto *root = static_cast<PanelContainer *>(v->rootContainer);
    ASSERT_NE(root, nullptr);
    DesignObject *boxes[2] = {};
    for (uint16_t i = 1; ObjectAt(i); ++i) {
        DesignObject *o = ObjectAt(i);
        if (!o->proc || SendObjectMessage(o, ObjMsgGetKind, 0, 0) != ObjField)
            continue;
        const auto field = FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0));
        if (field == town)
            boxes[0] = o;
        else if (field == amount)
            boxes[1] = o;
    }
    ASSERT_NE(boxes[0], nullptr);
    ASSERT_NE(boxes[1], nullptr);
    // One line per record: the two boxes side by side at the body's top.
    const int32_t height = boxes[0]->rect.bottom - boxes[0]->rect.top;
    const int32_t widths[2] = {boxes[0]->rect.right - boxes[0]->rect.left, boxes[1]->rect.right - boxes[1]->rect.left};
    const int32_t lefts[2] = {boxes[0]->rect.left, boxes[0]->rect.left + widths[0] + 320};
    for (int k = 0; k < 2; ++k)
        boxes[k]->rect = RECT{lefts[k], 80, lefts[k] + widths[k], 80 + height};
    v->viewFlags = uint16_t((v->viewFlags & ~kViewKindMask) | kViewKindReport);
    root->rect.bottom = root->rect.top + height + 160;
    const struct {
        uint16_t flags;
        int32_t key;
        FieldID shows;
        int column;
    } bands[] = {
        {kPanelTop | kPanelFieldBreak, int32_t(town), town, 0},
        {kPanelBottom | kPanelTrailing | kPanelFieldBreak, int32_t(town), total, 1},
        {kPanelBottom | kPanelTrailing | kPanelFixedBand, 0, total, 1},
    };
    for (const auto &b : bands) {
        PanelEntry entry{};
        entry.flags = b.flags;
        entry.breakKey = b.key;
        entry.size = height + 160;
        entry.style = root->style;
        AreaRef panel{0, root};
        ASSERT_EQ(InsertContainerPanel(&panel, &entry), 1);
        RecomputeViewLayout(v);
        SetAreaOriginFromRef(panel);
        const RECT area = GetAreaRect(panel);
        ASSERT_TRUE(AddFieldBox(panel, b.shows,
                                RECT{area.left + lefts[b.column], area.top + 80,
                                     area.left + lefts[b.column] + widths[b.column], area.top + 80 + height}));
    }
    SaveFixture(join, work_, out_, "sales_report.ksr");
}

} // namespace
