// The summary commands of a report in design: the summary field of the
// selected field box asked for the command's number and placed in the top
// and bottom panels of its container (a trailing panel made when there is
// none), nothing outside reports or when no summary field can be made; the
// summary panel commands.
#include <gtest/gtest.h>

#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/formview/design_command.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/services.h"
#include "kestrane/formview/tests/design_view_fixture.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/viewsvc/hooks.h"
#include "zvsqry01/join.h"

namespace {

using namespace design_fixture;

constexpr int kBodyWidth = 2000, kBodyHeight = 2000; // pixels
const FieldID kAmount = MakeFieldID(1, 3);
// What the summary hook answers: a stand-in for the calculated field.
const FieldID kSummaryField = MakeFieldID(1, 2);

struct SummaryCall {
    uint32_t command;
    uint32_t field;
};
std::vector<SummaryCall> g_summaryCalls;
uint32_t g_summaryAnswer = 0;
int g_documentMarked = 0; // times the document was marked changed

class DesignSummaryTest : public DesignViewTest {
  protected:
    void SetUp() override {
        DesignViewTest::SetUp();
        const RECT body{0, 0, kBodyWidth * 16, kBodyHeight * 16};
        root_->rect = view_.bodyRect = view_.pageRect = body;
        RecomputeViewLayout(&view_);
        file_ = NewTownNameAmountDocument();
        ASSERT_NE(file_, nullptr);
        g_summaryCalls.clear();
        g_summaryAnswer = kSummaryField;
        RecordViewServices().makeSummaryField = [](uint32_t command, uint32_t field) {
            g_summaryCalls.push_back(SummaryCall{command, field});
            return g_summaryAnswer;
        };
        keptServices_ = ViewServices();
        g_documentMarked = 0;
        ViewServices().markJoinChanged = [] { ++g_documentMarked; };
    }
    void TearDown() override {
        RecordViewServices() = RecordViewHooks{};
        ViewServices() = keptServices_;
        AppState().currentJoin = nullptr;
        DesignViewTest::TearDown();
        FreeDocumentFile(file_);
    }
    uint16_t AddPanel(uint16_t flags) {
        PanelEntry entry{};
        entry.flags = flags;
        entry.size = 40 * 16;
        AreaRef ref{0, root_};
        EXPECT_EQ(InsertContainerPanel(&ref, &entry), 1);
        RecomputeViewLayout(&view_);
        return ref.code;
    }
    // A selected field box of AMOUNT in the container's body.
    uint16_t AddAmountBox() {
        DesignObject templ{};
        SetObjectKindProc(ObjField, &templ);
        templ.area = AreaRef{kAreaContainerBody, root_};
        SetAreaOriginFromRef(templ.area);
        const RECT body = GetAreaRect(templ.area);
        FieldBoxCreateSpec spec;
        spec.field = kAmount;
        spec.text = "AMOUNT";
        spec.rect = RECT{body.left + 1600, body.top + 320, body.left + 4800, body.top + 640};
        EXPECT_TRUE(SendObjectMessage(&templ, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&spec)));
        const uint16_t index = AddDesignObject(templ, 0, templ.area);
        SelectDesignObject(index, 0);
        return index;
    }
    // The field boxes of an area with their fields and absolute rectangles.
    struct Box {
        FieldID field;
        RECT rect;
    };
    std::vector<Box> BoxesIn(uint16_t code) {
        std::vector<Box> out;
        for (uint16_t i = 1; i <= view_.objectTable->highestIndex; ++i) {
            DesignObject *o = ObjectAt(i);
            if (!o || !o->proc || o->area.code != code ||
                SendObjectMessage(o, ObjMsgGetKind, 0, 0) != ObjectResult(ObjField))
                continue;
            SetAreaOriginFromRef(o->area);
            out.push_back(Box{FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)), GetObjectRect(o)});
        }
        return out;
    }
    LRESULT Command(UINT id) { return SendMessageA(window_, WM_COMMAND, WPARAM(id), 0); }
    ADocumentFile *file_ = nullptr;
    ViewServiceHooks keptServices_;
};

// Summary > Total on the AMOUNT box asks for command 4427 over AMOUNT and
// places the answer in the leading and the trailing panel, with the box's
// horizontal extent, inside each panel (the panels grow to hold it); the
// body gets nothing more.
TEST_F(DesignSummaryTest, TotalGoesIntoEveryTopAndBottomPanel) {
    view_.viewFlags |= kViewKindReport;
    const uint16_t leading = AddPanel(kPanelTop);
    const uint16_t trailing = AddPanel(kPanelBottom | kPanelTrailing);
    const uint16_t box = AddAmountBox();
    SetAreaOriginFromRef(ObjectAt(box)->area);
    const RECT source = GetObjectRect(ObjectAt(box));

    EXPECT_EQ(Command(IDM_SUMMARY_TOTAL), 1);
    EXPECT_EQ(g_documentMarked, 1);
    ASSERT_EQ(g_summaryCalls.size(), 1u);
    EXPECT_EQ(g_summaryCalls[0].command, 4427u);
    EXPECT_EQ(g_summaryCalls[0].field, kAmount);
    for (const uint16_t code : {leading, trailing}) {
        const std::vector<Box> boxes = BoxesIn(code);
        ASSERT_EQ(boxes.size(), 1u) << "panel " << code;
        EXPECT_EQ(boxes[0].field, kSummaryField);
        EXPECT_EQ(boxes[0].rect.left, source.left);
        EXPECT_EQ(boxes[0].rect.right, source.right);
        EXPECT_EQ(boxes[0].rect.bottom - boxes[0].rect.top, source.bottom - source.top);
        const RECT panel = GetAreaRect(AreaRef{code, root_});
        EXPECT_GE(boxes[0].rect.top, panel.top);
        EXPECT_LE(boxes[0].rect.bottom, panel.bottom) << "the panel holds the box";
    }
    EXPECT_EQ(BoxesIn(kAreaContainerBody).size(), 1u);
}

// What the command does in other settings, case by case.
TEST_F(DesignSummaryTest, SettingsThatPlaceNothingOrMakeAPanel) {
    struct Case {
        const char *name;
        bool report;
        bool selected;
        uint32_t answer;
        size_t calls;
        bool placed;
    };
    const Case cases[] = {
        {"not a report", false, true, kSummaryField, 0, false},
        {"nothing selected", true, false, kSummaryField, 0, false},
        {"no summary field", true, true, 0, 1, false},
        {"no panels: a trailing one is made", true, true, kSummaryField, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        g_summaryCalls.clear();
        g_summaryAnswer = c.answer;
        g_documentMarked = 0;
        if (c.report)
            view_.viewFlags |= kViewKindReport;
        else
            view_.viewFlags &= uint16_t(~kViewKindReport);
        const uint16_t box = AddAmountBox();
        if (!c.selected)
            DeselectAllObjects();
        Command(IDM_SUMMARY_AVERAGE);
        EXPECT_EQ(g_summaryCalls.size(), c.calls);
        EXPECT_EQ(root_->panelCount, c.placed ? 1 : 0);
        EXPECT_EQ(g_documentMarked, c.placed ? 1 : 0) << "a placed summary asks for the document to be saved";
        if (c.placed) {
            EXPECT_EQ(root_->panels[0].flags & (kPanelBottom | kPanelTrailing), kPanelBottom | kPanelTrailing);
            EXPECT_EQ(BoxesIn(root_->panels[0].code).size(), 1u);
        }
        DeselectAllObjects();
        DeleteDesignObject(box, 0, 1);
    }
}

// 4433 adds a top panel, 4434 a trailing bottom panel, each one text line
// high and without colours; both answer 1, and as commands mark the
// document changed.
TEST_F(DesignSummaryTest, SummaryPanelCommands) {
    view_.viewFlags |= kViewKindReport;
    EXPECT_EQ(AddSummaryPanel(IDM_LEADING_PANEL), 1);
    EXPECT_EQ(AddSummaryPanel(IDM_TRAILING_PANEL), 1);
    ASSERT_EQ(root_->panelCount, 2);
    EXPECT_EQ(root_->panels[0].flags, kPanelTop);
    EXPECT_EQ(root_->panels[1].flags, kPanelBottom | kPanelTrailing);
    for (int i = 0; i < 2; ++i) {
        EXPECT_GT(root_->panels[i].size, 160);
        EXPECT_EQ(root_->panels[i].style.fillColour, kNoColour);
    }
    Command(IDM_LEADING_PANEL);
    EXPECT_EQ(root_->panelCount, 3);
    EXPECT_EQ(g_documentMarked, 1);
}

// With the form view's services installed, design changes that mark
// through the form view's hook (an object added, a display format) reach
// the document's own mark, so File > Exit asks to save them.
TEST_F(DesignSummaryTest, DesignChangesMarkTheDocumentThroughTheViewServices) {
    const FormViewHooks kept = FormViewServices();
    InstallFormViewServices();
    ViewServices().markJoinChanged = [] { ++g_documentMarked; };
    g_documentMarked = 0;
    AddAmountBox();
    EXPECT_GE(g_documentMarked, 1);
    FormViewServices() = kept;
}

} // namespace
