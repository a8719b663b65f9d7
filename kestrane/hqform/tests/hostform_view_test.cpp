// In the running program over the customers, in design: the import's
// page-number and date parts place their texts in the bottom strip.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kestrane/formview/objtable.h"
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
        for (const char *f : {"zvsbo61.so", "zvicno72.so", "zvcprr10.so"})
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
