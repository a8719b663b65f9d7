// The fixture document of the summaries' end-to-end case: the sales table
// opened in the program, a calculated field Total = SSum(AMOUNT) added and
// its field box placed below AMOUNT's, saved as sales.ksr beside the table.
// Runs only when KST_FIND_WRITE_FIXTURE names the directory to write to
// (see kestrane/find/tests/data/README.md).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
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

TEST_F(ProgramTest, WritesTheSummaryFixture) {
    const char *out = std::getenv("KST_FIND_WRITE_FIXTURE");
    if (!out)
        GTEST_SKIP() << "KST_FIND_WRITE_FIXTURE not set";
    const fs::path work = fs::path(testkit::TempDir()) / "sales";
    fs::create_directories(work);
    fs::copy_file(fs::path(out) / "sales.dbf", work / "sales.dbf", fs::copy_options::overwrite_existing);
    Start({(work / "sales.dbf").string()});
    DocumentData *d = Doc();
    ASSERT_NE(d, nullptr);
    AJoin *join = d->join;
    const FieldID amount = JoinFindFieldByName(join, "AMOUNT", 1);
    ASSERT_NE(amount, 0u);
    CompiledExpressionRecord *formula = nullptr;
    ASSERT_EQ(JoinCompileExpression(join, "SSum(AMOUNT)", 1, kCompileSummaries, &formula), 0);
    const FieldID total = JoinAddCalculatedField(join, "Total", formula, 0, 0);
    ASSERT_NE(total, 0u);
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
    FieldBoxCreateSpec spec;
    spec.field = total;
    spec.rect = GetObjectRect(amountBox);
    const int32_t height = spec.rect.bottom - spec.rect.top;
    spec.rect.top += 2 * height;
    spec.rect.bottom += 2 * height;
    DesignObject templ{};
    SetObjectKindProc(ObjField, &templ);
    ASSERT_EQ(SendObjectMessage(&templ, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&spec)), 1);
    ASSERT_NE(AddDesignObject(templ, 0, area), 0);
    ADocumentFile *doc = FindOpenDocument(join);
    ASSERT_NE(doc, nullptr);
    const fs::path saved = work / "sales.ksr";
    ASSERT_EQ(SaveDocumentFile(doc, saved.c_str()), 0);
    fs::copy_file(saved, fs::path(out) / "sales.ksr", fs::copy_options::overwrite_existing);
}

} // namespace
