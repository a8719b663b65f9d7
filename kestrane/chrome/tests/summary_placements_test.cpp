// Summary placements in the running program: a calculated field and an
// alias placed on a band of the form's root, and an alias of a table's
// group, saved with the document and opened again as a document of its
// own, name that document's view and the same band (the view records are
// read before the placements are resolved).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/find/owner_refs.h"
#include "kestrane/objects/containers.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"
#include "zvsqry01/join.h"

namespace {

namespace fs = std::filesystem;
using winmgr_test::ProgramTest;

using SummaryPlacementsTest = ProgramTest;

std::vector<uint8_t> Context(uint16_t code, uint32_t place) {
    std::vector<uint8_t> c(6);
    kst::StoreLE16(c.data(), code);
    kst::StoreLE32(c.data() + 2, place);
    return c;
}

TEST_F(SummaryPlacementsTest, PlacementsOnABandSurviveSavingAndOpeningAgain) {
    const fs::path work = fs::path(testkit::TempDir()) / "placements";
    fs::create_directories(work);
    fs::copy_file(fs::path(KST_DOCUMENT_CORE_DATA) / "Customers.dbf", work / "Customers.dbf",
                  fs::copy_options::overwrite_existing);
    ASSERT_NO_FATAL_FAILURE(Start({(work / "Customers.dbf").string()}));
    ASSERT_NE(Doc(), nullptr);
    AJoin *join = Doc()->join;
    const JoinViewHandle view = AppState().currentViewDataHandle.Value();
    ASSERT_EQ(JoinGetView(join, 1), view);
    auto *root = static_cast<PanelContainer *>(View()->rootContainer);
    ASSERT_NE(root, nullptr);
    PanelEntry entry{};
    entry.flags = kPanelBottom | kPanelTrailing | kPanelFixedBand;
    entry.size = 400;
    entry.style = root->style;
    AreaRef band{0, root};
    ASSERT_EQ(InsertContainerPanel(&band, &entry), 1);

    CompiledExpressionRecord *formula = nullptr;
    ASSERT_EQ(JoinCompileExpression(join, "SCount(Id)", 1, kCompileSummaries, &formula), 0);
    const FieldID count = JoinAddCalculatedField(join, "Counted", formula, 0, 0);
    ASSERT_NE(count, 0u);
    JoinGetField(join, count)->summaryDefinition = NewOwnerRef(view, root, band.code, 0);
    // The root is the view's first container (place 1); code 0 names the
    // group of table 1's records.
    const std::vector<uint8_t> onBand = Context(band.code, 1), ofTable = Context(0, 1);
    ASSERT_EQ(JoinAddAlias(join, count, uint32_t(view), onBand.data()), MakeFieldID(kTableAlias, 1));
    ASSERT_EQ(JoinAddAlias(join, count, 0, ofTable.data()), MakeFieldID(kTableAlias, 2));

    ADocumentFile *doc = FindOpenDocument(join);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(SaveDocumentFile(doc, (work / "placements.ksr").c_str()), 0);
    // Opened under another name: a document of its own, read from the file.
    fs::copy_file(work / "placements.ksr", work / "again.ksr", fs::copy_options::overwrite_existing);
    ASSERT_EQ(OpenDocumentCount(), 1);
    ASSERT_NE(OpenDocumentFile((work / "again.ksr").c_str()), HWND());
    testkit::PumpUntilIdle();
    ASSERT_EQ(OpenDocumentCount(), 2);
    ASSERT_NE(OpenDocumentAt(1), nullptr);
    AJoin *again = OpenDocumentAt(1)->join;
    ASSERT_NE(again, join);
    const JoinViewHandle reopened = JoinGetView(again, 1);
    ASSERT_NE(reopened, 0u);
    EXPECT_NE(reopened, view);
    HGLOBAL handle = HGLOBAL::FromValue(uint32_t(reopened));
    auto *data = static_cast<ViewData *>(GlobalLock(handle));
    ASSERT_NE(data, nullptr);
    auto *reopenedRoot = static_cast<PanelContainer *>(data->rootContainer);
    GlobalUnlock(handle);
    ASSERT_NE(reopenedRoot, nullptr);
    EXPECT_NE(FindContainerPanel(reopenedRoot, band.code), nullptr);

    const OwnerRef *ref = FieldOwnerRefs(again, count);
    ASSERT_NE(ref, nullptr);
    EXPECT_FALSE(ref->pending);
    EXPECT_EQ(ref->view, reopened);
    EXPECT_EQ(ref->container, reopenedRoot);
    EXPECT_EQ(ref->index, band.code);
    EXPECT_EQ(ref->next, nullptr);

    ASSERT_EQ(again->aliasCount, 2);
    EXPECT_EQ(again->aliases[0].realField, count);
    EXPECT_EQ(again->aliases[0].owner, uint32_t(reopened));
    EXPECT_EQ(std::vector<uint8_t>(again->aliases[0].context, again->aliases[0].context + 6), onBand);
    EXPECT_EQ(again->aliases[1].owner, 0u);
    EXPECT_EQ(std::vector<uint8_t>(again->aliases[1].context, again->aliases[1].context + 6), ofTable);
}

} // namespace
