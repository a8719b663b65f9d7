// The format painter of a document: picking up from the selected objects,
// ending the tool, a grid's own format copy.
#include <gtest/gtest.h>

#include <memory>

#include "kestrane/formview/objtable.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/styles/fast_format.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewwin/fast_format_tool.h"

namespace {

int gLatched = 0;
int gGridCopies = 0;

class FastFormatTool : public ::testing::Test {
  protected:
    void SetUp() override {
        view_ = std::make_unique<ViewData>();
        *view_ = ViewData{};
        table_ = CreateObjectTable(8);
        ASSERT_NE(table_, nullptr);
        view_->objectTable = table_;
        // Objects 1 (back), 2 and 3 (front), each with its own fill.
        for (uint16_t i = 1; i <= 3; ++i) {
            DesignObject &o = table_->records[i];
            o.proc = DefaultObjectProc;
            o.styleRef = kNoStyle;
            o.style.fillColour = i;
            o.prevObject = uint16_t(i - 1);
            o.nextObject = uint16_t(i < 3 ? i + 1 : 0);
        }
        root_ = std::make_unique<PanelContainer>();
        *root_ = PanelContainer{};
        root_->style.fillColour = 0x445566;
        root_->styleRef = kNoStyle;
        view_->rootContainer = root_.get();
        table_->firstObject = 1;
        table_->lastObject = 3;
        doc_ = DocumentData{};
        AppState().currentViewData = view_.get();
        AppState().currentDocumentData = &doc_;
        gLatched = 0;
        gGridCopies = 0;
        FastFormatToolServices().selectToolButton = [](uint16_t command, int post) {
            EXPECT_EQ(command, kFastFormatToolCommand);
            EXPECT_EQ(post, 1);
            ++gLatched;
        };
    }
    void TearDown() override {
        DropFastFormat(&doc_);
        FastFormatToolServices() = FastFormatToolHooks{};
        AppState().currentViewData = nullptr;
        AppState().currentDocumentData = nullptr;
        view_->objectTable = nullptr;
        FreeObjectTable(table_);
        FreeViewAreaList(view_.get());
    }
    void Select(uint16_t index) {
        table_->records[index].selected = 1;
        ++view_->selectionCount;
    }
    std::unique_ptr<ViewData> view_;
    ObjectTableDescriptor *table_ = nullptr;
    std::unique_ptr<PanelContainer> root_;
    DocumentData doc_{};
};

TEST_F(FastFormatTool, TheBackMostSelectedObjectGivesTheStyleAndASecondPickUpEndsTheTool) {
    Select(2);
    Select(3);
    table_->records[2].area = AreaRef{kAreaBody, nullptr};
    PickUpFastFormat(&doc_);
    ASSERT_NE(HeldFastFormat(&doc_), nullptr);
    EXPECT_EQ(HeldFastFormat(&doc_)->object1.fill, 2u);        // met last walking from the front
    EXPECT_EQ(HeldFastFormat(&doc_)->object2.fill, 0x445566u); // the look of its area
    EXPECT_EQ(gLatched, 2);

    PickUpFastFormat(&doc_);
    EXPECT_EQ(HeldFastFormat(&doc_), nullptr);
    EXPECT_EQ(gLatched, 2);
}

TEST_F(FastFormatTool, AGridsOwnFormatCopyIsDroppedInsteadOfTheStyle) {
    Select(1);
    PickUpFastFormat(&doc_);
    ASSERT_NE(HeldFastFormat(&doc_), nullptr);
    FastFormatToolServices().dropHeldGridFormats = [] {
        ++gGridCopies;
        return 1;
    };
    DropFastFormat(&doc_);
    EXPECT_EQ(gGridCopies, 1);
    EXPECT_NE(HeldFastFormat(&doc_), nullptr);

    FastFormatToolServices().dropHeldGridFormats = [] { return 0; };
    DropFastFormat(&doc_);
    EXPECT_EQ(HeldFastFormat(&doc_), nullptr);
}

TEST_F(FastFormatTool, WithoutSelectedObjectsTheSelectedAreaGivesBothObjectStyles) {
    PickUpFastFormat(&doc_);
    EXPECT_EQ(HeldFastFormat(&doc_), nullptr) << "no object and no area selected";

    ASSERT_EQ(AppendViewAreaEntry(view_.get(), RECT{0, 0, 100, 100}, 0, kAreaBody), 1);
    view_->selectedArea = 1;
    PickUpFastFormat(&doc_);
    ASSERT_NE(HeldFastFormat(&doc_), nullptr);
    EXPECT_EQ(HeldFastFormat(&doc_)->object1.fill, 0x445566u);
    EXPECT_EQ(HeldFastFormat(&doc_)->object2.fill, 0x445566u);
    EXPECT_EQ(HeldFastFormat(&doc_)->sourceFieldType, kNoSourceField);
    EXPECT_EQ(gLatched, 0);
}

TEST_F(FastFormatTool, TheStyleGoesWithTheDocumentsData) {
    Select(3);
    PickUpFastFormat(&doc_);
    ASSERT_NE(HeldFastFormat(&doc_), nullptr);
    InstallFastFormatTool();
    ASSERT_NE(ViewServices().freeFormatPainter, nullptr);
    ViewServices().freeFormatPainter(&doc_);
    ViewServices().freeFormatPainter = nullptr;
    EXPECT_EQ(HeldFastFormat(&doc_), nullptr);
}

// A right press in a design view resets the style-sheet state: the
// current document's picked-up format is dropped.
TEST_F(FastFormatTool, TheStyleSheetResetDropsThePickedUpFormat) {
    InstallFastFormatTool();
    ASSERT_NE(FormViewServices().resetStyleSheetState, nullptr);
    FormViewServices().resetStyleSheetState(); // nothing held: nothing happens
    EXPECT_EQ(HeldFastFormat(&doc_), nullptr);
    Select(3);
    PickUpFastFormat(&doc_);
    ASSERT_NE(HeldFastFormat(&doc_), nullptr);
    FormViewServices().resetStyleSheetState();
    EXPECT_EQ(HeldFastFormat(&doc_), nullptr);
    FormViewServices().resetStyleSheetState = nullptr;
    ViewServices().freeFormatPainter = nullptr;
}

} // namespace
