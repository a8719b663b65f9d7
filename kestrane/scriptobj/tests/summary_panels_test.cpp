// Reports made by scripts and the summary panels docked in their bodies:
// made, named, grouped, docked, sized, styled, deleted, and kept with the
// document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/formview/design_command.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/objects/containers.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/scriptobj/view_classes.h"
#include "kestrane/scriptobj/tests/view_fixture.h"
#include "platform/kernel/memory.h"

namespace scripthost_test {
namespace {

class SummaryPanelsTest : public ViewClassesTest {
  protected:
    // The body of view n, whose panels the tests read.
    PanelContainer *BodyOf(int32_t n) {
        auto *view = static_cast<ViewData *>(GlobalLock(ViewAt(n)));
        auto *body = view ? static_cast<PanelContainer *>(view->rootContainer) : nullptr;
        GlobalUnlock(ViewAt(n));
        return body;
    }
    // A report made by a script, with two summary panels.
    static constexpr const char *kReportWithPanels = "Set r = New Report(d, \"\")\nr.Name = \"Sales\"\n"
                                                     "Set s = New SummaryPanel(r.Body)\n"
                                                     "Set t = New SummaryPanel(r.Body)\n";
    static constexpr const char *kFindReport = "For Each v In d.Views\nIf v.Name = \"Sales\" Then Set r = v\nNext v\n"
                                               "Set s = r.Summary\nSet t = r.Summary1\n";
};

std::string N(int32_t value) { return std::to_string(value); }

// NEW Report makes a report on the first table (an unknown table: 11015 and
// no view); NEW SummaryPanel docks a panel 720 units high at the top of its
// body without grouping, named "Summary", then "Summary1"; what is no body
// panel is refused with 11036.
TEST_F(SummaryPanelsTest, ScriptsMakeReportsAndTheirSummaryPanels) {
    auto texts =
        Run(std::string("On Error Resume Next\n") + kReportWithPanels +
                "MsgBox r.Type & \" \" & r.MainTable & \" \" & d.NumViews\n"
                "MsgBox s.Name & \" \" & t.Name & \" \" & s.Type & \" \" & s.Parent.Name\n"
                "MsgBox s.Alignment & \" \" & s.Location & \" \" & s.GroupByEvery & \" \" & s.Height\n"
                "Set u = Nothing\nSet u = New SummaryPanel(s)\nMsgBox Err.Number & \" \" & (u Is Nothing)\nErr.Clear\n"
                "Set x = New Report(d, \"Nowhere\")\nMsgBox Err.Number & \" \" & d.NumViews\n",
            5);
    EXPECT_EQ(texts, (std::vector<std::string>{N(0x3F100121) + " Customers.dbf 4",
                                               "Summary Summary1 " + N(0x3F100133) + " Sales",
                                               N(0x3F000004) + " " + N(0x3F100140) + " 0 45", "11036 -1", "11015 4"}));
    ASSERT_EQ(JoinGetViewCount(join_), 4);
    ASSERT_EQ(ViewScriptObjects(join_)[3]->GetClassNumber(), kScriptClassReport);
    PanelContainer *body = BodyOf(4);
    ASSERT_TRUE(body);
    ASSERT_EQ(body->panelCount, 2);
    for (const PanelEntry &entry : {body->panels[0], body->panels[1]}) {
        EXPECT_EQ(entry.flags, kPanelTop | kPanelFixedBand);
        EXPECT_EQ(entry.size, 720);
        EXPECT_EQ(entry.style.fillColour, kNoColour);
        EXPECT_EQ(FindPartScriptObject(ViewAt(4), AreaRef{entry.code, body})->GetClassNumber(),
                  kScriptClassSummaryPanel);
    }
}

// Grouping: by a table (its first field), by a field of the grouping's
// table, by every n records; unknown names and counts below 1 change
// nothing. The fit flags and the page break are the entry's bits.
TEST_F(SummaryPanelsTest, ASummaryPanelsGroupingAndFlags) {
    auto texts = Run(std::string("On Error Resume Next\n") + kReportWithPanels +
                         "s.GroupByDataField = \"City\"\nMsgBox Err.Number & \" \" & s.GroupByDataField\nErr.Clear\n"
                         "s.GroupByDataTable = \"Orders.dbf\"\n"
                         "MsgBox s.GroupByDataTable & \" \" & s.GroupByDataField\n"
                         "s.GroupByDataField = \"City\"\nMsgBox Err.Number & \" \" & s.GroupByDataField\nErr.Clear\n"
                         "s.GroupByDataField = \"CustId\"\nMsgBox s.GroupByDataField\n"
                         "s.GroupByDataTable = \"Nowhere\"\nMsgBox Err.Number & \" \" & s.GroupByDataTable\n"
                         "Err.Clear\nt.GroupByEvery = 0\nMsgBox Err.Number\nErr.Clear\n"
                         "t.GroupByEvery = 5\nt.Reduce = -1\nt.PageBreak = -1\n"
                         "MsgBox t.GroupByEvery & \" [\" & t.GroupByDataTable & \"] \" & t.Reduce & \" \" & "
                         "t.Expand & \" \" & t.PageBreak\n",
                     7);
    EXPECT_EQ(texts, (std::vector<std::string>{"0 City", "Orders.dbf Id", "11016 Id", "CustId", "11015 Orders.dbf",
                                               "173", "5 [] -1 0 -1"}));
    PanelContainer *body = BodyOf(4);
    ASSERT_TRUE(body && body->panelCount == 2);
    // The entries keep their order: s first, t second.
    const PanelEntry &s = body->panels[0], &t = body->panels[1];
    EXPECT_EQ(s.flags & kPanelBreakKindMask, kPanelFieldBreak);
    EXPECT_EQ(FieldTable(FieldID(s.breakKey)), JoinFindTableByName(join_, "Orders.dbf"));
    EXPECT_EQ(t.flags & kPanelBreakKindMask, kPanelNumberedBreak);
    EXPECT_EQ(t.breakKey, 5);
    EXPECT_EQ(t.flags & 0x3010, 0x1010) << "reduce and page break";
}

// Docking: Alignment 0x3F000004 docks a leading panel at the top and a
// trailing one at the bottom; Location moves a band between the two. A side
// panel takes Width and ignores Height, a band the other way round; other
// constants raise 173. The entry keeps its code and name throughout.
TEST_F(SummaryPanelsTest, ASummaryPanelDocksAndSizes) {
    Run(kReportWithPanels, 0);
    PanelContainer *body = BodyOf(4);
    ASSERT_TRUE(body && body->panelCount == 2);
    const uint16_t code = body->panels[0].code;
    const int32_t bodyHeight = body->rect.bottom - body->rect.top;
    struct Case {
        const char *script;
        const char *answer;
        uint16_t docking;
    };
    const Case cases[] = {
        {"s.Height = 100\nMsgBox s.Height\n", "100", kPanelTop},
        {"s.Height = -1\nMsgBox s.Height\n", "100", kPanelTop},
        {"s.Location = 1058013505\nMsgBox (s.Location = 1058013505) & \" \" & s.Alignment\n", "-1 1056964612",
         kPanelBottom | kPanelTrailing},
        {"s.Alignment = 1056964609\nMsgBox s.Alignment\n", "1056964609", kPanelLeft | kPanelTrailing},
        {"s.Height = 10\ns.Width = 50\nMsgBox s.Width\n", "50", kPanelLeft | kPanelTrailing},
        {"s.Alignment = 7\nMsgBox Err.Number & \" \" & s.Alignment\n", "173 1056964609", kPanelLeft | kPanelTrailing},
        {"s.Location = 1058013504\ns.Alignment = 1056964612\nMsgBox s.Location = 1058013504\n", "-1", kPanelTop},
        {"s.Width = 20\nMsgBox s.Width = 20\n", "0", kPanelTop},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        const bool first = &c == &cases[0];
        auto texts = Run(std::string("On Error Resume Next\n") + kFindReport + c.script, 1);
        EXPECT_EQ(texts, std::vector<std::string>{c.answer});
        const PanelEntry *entry = FindContainerPanel(body, code);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->flags & (kPanelKindMask | kPanelTrailing), c.docking);
        ASSERT_TRUE(entry->name);
        EXPECT_STREQ(entry->name, "Summary");
        // A band of 100 script units is 1600 document units; the body grows
        // by what the band grew.
        if (first) {
            EXPECT_EQ(entry->size, 1600);
            EXPECT_EQ(body->rect.bottom - body->rect.top, bodyHeight + 1600 - 720);
        }
    }
    // The width the panel took at the side stays its height as a band.
    EXPECT_EQ(FindContainerPanel(body, code)->size, 800);
}

// Renaming (a name another object has is kept out silently, an empty one
// raises 11038); colours, border and a named style go to the entry and
// leave the body alone; Delete takes the panel and its object away; the
// names stay with the document.
TEST_F(SummaryPanelsTest, ASummaryPanelsNameStyleAndDeletion) {
    auto texts = Run(std::string("On Error Resume Next\n") + kReportWithPanels +
                         "s.Name = \"Totals\"\nt.Name = \"totals\"\nMsgBox Err.Number & \" \" & t.Name & \" \" & "
                         "r.Totals.Name\n"
                         "t.Name = \"\"\nMsgBox Err.Number & \" \" & t.Name\nErr.Clear\n"
                         "Set c = New Color(10, 20, 30)\nSet s.Background.Color = c\n"
                         "MsgBox s.Background.Color.Red & \" \" & (r.Body.Background.Color.Red = 10)\n"
                         "b = r.Body.NamedStyle\nMsgBox s.MakeNamedStyle(\"Band\")\ns.NamedStyle = \"Band\"\n"
                         "MsgBox s.NamedStyle & \" \" & (r.Body.NamedStyle = b)\n",
                     5);
    EXPECT_EQ(texts, (std::vector<std::string>{"0 Summary1 Totals", "11038 Summary1", "10 0", "-1", "Band -1"}));
    PanelContainer *body = BodyOf(4);
    ASSERT_TRUE(body && body->panelCount == 2);
    // Deleted (the form shown): the object a script holds stays detached,
    // the panel's object is gone from the view, the form stays shown.
    const AreaRef second{body->panels[1].code, body};
    AScriptObject *object = FindPartScriptObject(ViewAt(4), second);
    ASSERT_TRUE(object);
    const HGLOBAL shown = AppState().currentViewDataHandle;
    object->HandleEngineMessage(nullptr, ZS_MSG_ADD_REF, nullptr, nullptr);
    object->HandleEngineMessage(nullptr, ZS_MSG_DELETE, nullptr, nullptr);
    EXPECT_TRUE(object->flags & kScriptObjectDetached);
    EXPECT_EQ(FindPartScriptObject(ViewAt(4), second), nullptr);
    EXPECT_EQ(AppState().currentViewDataHandle, shown);
    object->HandleEngineMessage(nullptr, ZS_MSG_DROP_REF, nullptr, nullptr);
    ASSERT_EQ(body->panelCount, 1);
    EXPECT_STREQ(body->panels[0].name, "Totals");
    EXPECT_EQ(body->panels[0].style.fillColour, 10u | 20u << 8 | 30u << 16);
    EXPECT_NE(body->style.fillColour, body->panels[0].style.fillColour);
    ASSERT_NO_FATAL_FAILURE(SaveAndOpenAgain(dir_ + "/summaries.ksr", nullptr));
    join_ = static_cast<AJoin *>(AppState().currentJoin);
    texts = Run("For Each v In d.Views\nIf v.Name = \"Sales\" Then Set r = v\nNext v\n"
                "MsgBox r.Totals.Type & \" \" & r.Totals.Background.Color.Blue\n",
                1);
    EXPECT_EQ(texts, (std::vector<std::string>{N(0x3F100133) + " 30"}));
}

// A trailing panel the design view adds to the shown report is a summary
// panel at once: it closes its group (Location trailing) at the bottom.
TEST_F(SummaryPanelsTest, APanelTheDesignViewAddsIsASummaryPanel) {
    Run("Set r = New Report(d, \"\")\nr.Name = \"Sales\"\n", 0);
    AViewScriptObject *report = FindViewScriptObject(join_, ViewAt(4));
    ASSERT_TRUE(report);
    report->MakeCurrent();
    testkit::PumpUntilIdle();
    ASSERT_EQ(AppState().currentViewDataHandle, ViewAt(4));
    EXPECT_EQ(AddSummaryPanel(IDM_TRAILING_PANEL), 1);
    PanelContainer *body = BodyOf(4);
    ASSERT_TRUE(body && body->panelCount == 1);
    EXPECT_TRUE(FindPartScriptObject(ViewAt(4), AreaRef{body->panels[0].code, body}));
    auto texts = Run("Set r = CurrentApplication.ActiveView\nSet s = r.Summary\n"
                     "MsgBox s.Type & \" \" & s.Location & \" \" & s.Alignment\n",
                     1);
    EXPECT_EQ(texts, (std::vector<std::string>{N(0x3F100133) + " " + N(0x3F100141) + " " + N(0x3F000004)}));
}

} // namespace
} // namespace scripthost_test
