// In the running program over the customers, in design: the import's
// page-number and date parts place their texts in the bottom strip.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kestrane/assist/textparts.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/hqform/hostform_design.h"
#include "kestrane/hqform/hostform_formats.h"
#include "kestrane/hqform/hostform_parts.h"
#include "kestrane/objects/object.h"
#include "kestrane/objects/text_block.h"
#include "kestrane/objects/text_markers.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/testkit/testkit.h"

namespace {

namespace fs = std::filesystem;

class HostFormViewTest : public winmgr_test::RunningProgramTest {
  protected:
    void SetUp() override {
        // The text control library too: the formats are applied in its editor.
        for (const char *f : {"zvsbo61.so", "zvicno72.so", "zvcprr10.so", "libkstrchtx.so", "kstrchfm.so"})
            ASSERT_TRUE(testkit::CopyFromBuild(f)) << f;
        RunningProgramTest::SetUp();
        const fs::path dir = fs::path(testkit::TempDir()) / "hostform";
        fs::create_directories(dir);
        fs::copy_file(fs::path(KST_DOCUMENT_CORE_DATA) / "Customers.dbf", dir / "Customers.dbf",
                      fs::copy_options::overwrite_existing);
        ASSERT_TRUE(OpenDocumentFile((dir / "Customers.dbf").string().c_str()));
        testkit::PumpUntilIdle();
        ASSERT_TRUE(Doc() && Doc()->join && View());
        join_ = Doc()->join;
        SetDocumentViewMode(kModeDesign, 1); // where the import builds its view
        testkit::PumpUntilIdle();
    }
    AJoin *join_ = nullptr;
};

TEST_F(HostFormViewTest, PageNumberAndDatePartsPlaceTheirTexts) {
    const RECT grid{0, 0, 4, 1};
    AQcfPageNumberPartAssistant pageNumber(4, nullptr, &grid, 0, 0, 0, 0);
    AQcfDatePartAssistant datePart(5, nullptr, &grid, 0, 0, 0, 0);
    const int32_t pageIndex = pageNumber.Generate(1000, 1000);
    const int32_t dateIndex = datePart.Generate(1000, 1000);
    ASSERT_NE(pageIndex, 0);
    ASSERT_NE(dateIndex, 0);
    // The texts as stored: the page marker in the page-number text, the
    // date marker with the international date format.
    EXPECT_EQ(TextBlockText(TextBlockOf(ObjectAt(uint16_t(pageIndex)))), "Page <<#>>");
    EXPECT_EQ(TextBlockText(TextBlockOf(ObjectAt(uint16_t(dateIndex)))),
              StoredMarkerText(DateMarkerId, 1, DateDisplayFormatNumber(join_)));
}

} // namespace

namespace {

// The time column split from a timestamp column takes its heading suffix
// from the English variable module; without the module it has none.
TEST_F(HostFormViewTest, SplitTimeColumnsTakeTheVariableModulesSuffix) {
    EXPECT_EQ(QcfTimeHeadingSuffix(), "");
    ASSERT_TRUE(testkit::CopyFromBuild("dbvrden.res"));
    EXPECT_EQ(QcfTimeHeadingSuffix(), " (time)");
    std::remove((testkit::ProgramDir() + "/dbvrden.res").c_str());
}

// A heading line with the date marker: its format applied through the
// text editor, the text keeps its words, the marker its format, and the
// object can be edited again.
TEST_F(HostFormViewTest, SpecialFieldFormatsLeaveTheTextEditable) {
    const RECT grid{0, 0, 60, 4};
    const std::string text = "Sales of " + QcfDateMarker();
    ATitlePartAssistant title(2, nullptr, &grid, text, 1, 0, 0, 0);
    const int32_t index = title.Generate(100, 100);
    ASSERT_GT(index, 0);
    ApplySpecialFieldFormats(join_, text, uint16_t(index), 1, 0, {});
    testkit::PumpUntilIdle();
    ASSERT_TRUE(ObjectAt(uint16_t(index)));
    const std::string stored = TextBlockText(TextBlockOf(ObjectAt(uint16_t(index))));
    EXPECT_EQ(stored.find("Sales of"), 0u) << stored;
    // The date marker now carries the international date format.
    EXPECT_NE(stored.find(StoredMarkerText(DateMarkerId, 1, DateDisplayFormatNumber(join_))), std::string::npos)
        << stored;
    EXPECT_EQ(Doc()->editState.editObjectIndex, 0);
    ASSERT_EQ(BeginObjectEdit(uint16_t(index)), 1);
    EXPECT_EQ(EndActiveObjectEdit(), uint16_t(index));
}

} // namespace
