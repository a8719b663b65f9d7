// The part assistants of reports over a sales table (headless): grouping
// fields, titles, page numbers, dates and times, shapes, group bands and
// totals, each generated into a report view the report assistant makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/assist/formassist.h"
#include "kestrane/assist/grouping.h"
#include "kestrane/assist/panelpart.h"
#include "kestrane/assist/panelparts.h"
#include "kestrane/assist/partkit.h"
#include "kestrane/assist/printparts.h"
#include "kestrane/assist/report.h"
#include "kestrane/assist/shapeparts.h"
#include "kestrane/assist/summaryparts.h"
#include "kestrane/assist/tests/assist_fixture.h"
#include "kestrane/assist/textparts.h"
#include "kestrane/datadlg/formatcode.h"
#include "kestrane/dbcore/found_set.h"
#include "kestrane/find/display_formats.h"
#include "kestrane/find/summary_fields.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/text_block.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/zoom.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/objects/object_kinds.h"
#include "zvsqry01/intl.h"
#include "zvsqry01/join.h"

namespace {

using assist_test::SalesTest;

AJoin *Join() { return static_cast<AJoin *>(AppState().currentJoin); }

FieldID Field(const char *name) { return JoinFindFieldByName(Join(), name, 1); }

std::string CalcName(FieldID field) {
    const AFieldEntry *e = JoinGetField(Join(), field);
    return e ? e->desc.name : "";
}

std::string Formula(FieldID field) {
    char text[256] = "";
    JoinCalcFieldText(Join(), field, text, sizeof text);
    return text;
}

size_t Occurrences(const std::string &text, const std::string &part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class GroupingTest : public SalesTest {};

// Option 0 leaves the field; a number's first range names 10 in the
// formula twice and in the name; the same grouping again is numbered.
TEST_F(GroupingTest, GroupsNumbersByRangesUnderNumberedNames) {
    const FieldID amount = Field("AMOUNT");
    ASSERT_NE(amount, 0u);
    FieldID field = amount;
    EXPECT_EQ(MakeGroupingField(field, 0), 0);
    EXPECT_EQ(field, amount);

    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        field = amount;
        EXPECT_EQ(MakeGroupingField(field, 1), 0);
        ASSERT_NE(field, amount);
        EXPECT_EQ(FieldTable(field), kTableCalc);
        EXPECT_EQ(Occurrences(Formula(field), "10"), 2u) << Formula(field);
        names.push_back(CalcName(field));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"AMOUNT_by_10", "AMOUNT_by_10_2", "AMOUNT_by_10_3"}));
}

// A name of 31 characters that is taken gets its suffix at character 30:
// it stays 32 long.
TEST_F(GroupingTest, ANumberedLongNameStaysAt32Characters) {
    FieldID longField = 0;
    const std::string base = "ABCDEFGHIJKLMNOPQRSTUVWXY"; // + "_by_10" = 31
    ASSERT_EQ(JoinAddCalculatedFieldText(Join(), base.c_str(), "AMOUNT", 1, 0, 0, &longField), 0);
    FieldID taken = 0;
    ASSERT_EQ(JoinAddCalculatedFieldText(Join(), (base + "_by_10").c_str(), "AMOUNT", 1, 0, 0, &taken), 0);
    char name[kGroupingNameMax + 1] = "";
    MakeGroupingFieldName(1, longField, name);
    EXPECT_EQ(std::string(name), base + "_by_1_2");
    EXPECT_EQ(std::strlen(name), 32u);
}

// Texts by their first characters; a date by quarter answers the display
// format made from the date template and the quarter's picture.
TEST_F(GroupingTest, GroupsTextsAndDates) {
    FieldID town = Field("TOWN");
    EXPECT_EQ(MakeGroupingField(town, 2), 0);
    EXPECT_EQ(CalcName(town), "TOWN_first_2");
    EXPECT_NE(Formula(town).find("Left("), std::string::npos) << Formula(town);

    FieldID sold = Field("SOLD");
    const uint16_t format = MakeGroupingField(sold, 2);
    ASSERT_NE(format, 0);
    EXPECT_EQ(CalcName(sold), "SOLD_quarter");
    std::vector<uint8_t> expected(kFormatRecordSize, 0);
    ASSERT_GT(CompileFormulaText("DateToText(Value, '\"Q\"4\" \"YYYY')", expected.data()), 0);
    EXPECT_EQ(JoinAddDisplayFormat(Join(), expected.data()), format);
    // A memo or a type without groupings is left as it was.
    FieldID name = Field("NAME");
    EXPECT_EQ(MakeGroupingField(name, 0), 0);
    EXPECT_EQ(name, Field("NAME"));
}

// The title: centred in a wider space (never moved left), only moved right
// when wider than its space, 640 below a space it starts above; the parts
// after the first title move down, one pushed below the grid shortened to
// half the space left, the last one to the grid's bottom.
TEST(TitlePlacement, CentresMovesRightAndDrops) {
    const POINT noGrid{0, 0};
    EXPECT_EQ(PlaceTitleRect(RECT{0, 100, 200, 200}, RECT{0, 0, 1000, 1000}, noGrid).left, 400);
    // Wider than the space: only moved right onto its left edge.
    const RECT wide = PlaceTitleRect(RECT{-50, 100, 1950, 200}, RECT{0, 0, 1000, 1000}, noGrid);
    EXPECT_EQ(wide.left, 0);
    const RECT right = PlaceTitleRect(RECT{300, 100, 2300, 200}, RECT{0, 0, 1000, 1000}, noGrid);
    EXPECT_GE(right.left, 0);
    EXPECT_LE(right.left, 300);
    const RECT above = PlaceTitleRect(RECT{0, 0, 200, 100}, RECT{0, 500, 1000, 2000}, noGrid);
    EXPECT_EQ(above.top, 1140);
    EXPECT_EQ(above.bottom - above.top, 100);

    AAssistant owner(nullptr);
    owner.gridRect = RECT{0, 0, 100, 100};
    const RECT zones[] = {{0, 0, 100, 10}, {0, 10, 100, 60}, {0, 60, 100, 90}, {0, 90, 100, 98}};
    const int32_t kinds[] = {kPartTitle, 1, 10, 4};
    for (int i = 0; i < 4; ++i)
        owner.parts.Add(std::make_unique<APartAssistant>(kinds[i], &owner, &zones[i], 0, 0, 0));
    MoveLaterParts(&owner, 20);
    EXPECT_EQ(owner.parts.GetAt(0)->gridRect.top, 0);
    EXPECT_EQ(owner.parts.GetAt(1)->gridRect.top, 30);
    EXPECT_EQ(owner.parts.GetAt(1)->gridRect.bottom, 80);
    // 80 .. 110 passes 100: it ends half way, the rest move by 20 - 10.
    EXPECT_EQ(owner.parts.GetAt(2)->gridRect.top, 80);
    EXPECT_EQ(owner.parts.GetAt(2)->gridRect.bottom, 90);
    EXPECT_EQ(owner.parts.GetAt(3)->gridRect.top, 100);
    EXPECT_EQ(owner.parts.GetAt(3)->gridRect.bottom, 100);
}

TEST(TimeAndDateFormats, TwentyFourHoursHaveNoAfternoonAndQuotesDouble) {
    DriverIntlSettings intl{};
    std::strcpy(intl.amText, "AM");
    std::strcpy(intl.pmText, "PM");
    intl.timeSeparator = '.';
    std::string am, pm, separator;
    TimeFormatTexts(intl, &am, &pm, &separator);
    EXPECT_EQ(am, " AM");
    EXPECT_EQ(pm, " PM");
    EXPECT_EQ(separator, ".");
    intl.clock24 = 1;
    TimeFormatTexts(intl, &am, &pm, &separator);
    EXPECT_EQ(pm, "");
    EXPECT_EQ(DatePictureOf("D 'de' MMMM"), "D \"de\" MMMM");
}

TEST(ShapeParts, FixedProportionKeepsFiveToSix) {
    struct Case {
        RECT in;
        RECT out;
    };
    const Case cases[] = {
        {{0, 0, 600, 600}, {0, 0, 500, 600}},
        {{0, 0, 600, 900}, {0, 0, 600, 720}},
        {{100, 100, 600, 700}, {100, 100, 600, 700}},
    };
    for (const Case &c : cases) {
        const RECT r = FixedProportionRect(c.in);
        EXPECT_EQ(r.left, c.out.left);
        EXPECT_EQ(r.top, c.out.top);
        EXPECT_EQ(r.right, c.out.right);
        EXPECT_EQ(r.bottom, c.out.bottom);
    }
}

TEST(PanelDocking, FollowsTheBodyPart) {
    const RECT body{2000, 2000, 8000, 6000};
    struct Case {
        const RECT *body;
        RECT part;
        bool calc;
        uint16_t flags;
    };
    const Case cases[] = {
        {nullptr, {0, 7000, 100, 8000}, false, kBandTop},
        {&body, {0, 2000, 1000, 6000}, false, kBandLeft},
        {&body, {8000, 3000, 9000, 6000}, false, kBandRight | kBandBelowBodyTop},
        {&body, {2000, 1000, 8000, 1900}, false, kBandTop},
        {&body, {2000, 6500, 8000, 7000}, false, kBandBottom | kBandBelowBodyTop},
        // Across the body's top: a group docks at the top, totals at the bottom.
        {&body, {2000, 1500, 8000, 2500}, false, kBandTop},
        {&body, {2000, 1500, 8000, 2500}, true, kBandBottom},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PanelDocking(c.body, c.part, c.calc), c.flags) << c.part.left << "," << c.part.top;
    EXPECT_EQ(OppositePanelFlags(kBandGroup | kBandTop), kBandGroup | kBandBottom | kBandBelowBodyTop);
    EXPECT_EQ(OppositePanelFlags(kBandLeft | kBandBelowBodyTop), kBandLeft);
}

// A report view made by the report assistant with the given parts.
class ReportPartsTest : public SalesTest {
  protected:
    // Makes the view; the parts are added by add(controller).
    ViewData *Make(const std::function<void(AReportAssistant *)> &add) {
        controller_ = std::make_unique<AReportAssistant>(Join());
        controller_->gridRect = RECT{0, 0, 100, 100};
        add(controller_.get());
        controller_->CreateView();
        return View();
    }
    PanelContainer *Root() {
        ViewData *v = View();
        return v ? static_cast<PanelContainer *>(v->rootContainer) : nullptr;
    }
    std::vector<const PanelEntry *> Panels() {
        std::vector<const PanelEntry *> out;
        PanelContainer *root = Root();
        for (uint16_t i = 0; root && i < root->panelCount; ++i)
            out.push_back(&root->panels[i]);
        return out;
    }
    // The field boxes of field: their areas.
    std::vector<DesignObject *> Boxes(FieldID field) {
        std::vector<DesignObject *> out;
        for (uint16_t i = 1; ObjectAt(i); ++i) {
            DesignObject *o = ObjectAt(i);
            if (o->proc && FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)) == field)
                out.push_back(o);
        }
        return out;
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (uint16_t i = 1; ObjectAt(i); ++i) {
            DesignObject *o = ObjectAt(i);
            if (o->proc && SendObjectMessage(o, ObjMsgGetKind, 0, 0) == 6)
                out.push_back(TextBlockText(TextBlockOf(o)));
        }
        return out;
    }
    static void AddBody(AAssistant *c, std::vector<FieldID> fields, RECT zone = RECT{0, 0, 100, 30}) {
        AFieldIDArray ids;
        for (FieldID f : fields)
            ids.Add(f);
        c->parts.Add(std::make_unique<ABodyPartAssistant>(1, c, &zone, 0, 0, &ids));
    }
    static void AddGroups(AAssistant *c, std::vector<FieldID> fields, RECT zone = RECT{0, 0, 100, 10}) {
        AFieldDataArray data;
        for (FieldID f : fields)
            data.Add(f, 0);
        c->parts.Add(std::make_unique<AGroupPartAssistant>(kPartGroup, c, &zone, data, 0, 0, 0, 0));
    }
    static void AddTotals(AAssistant *c, std::vector<FieldID> fields, int32_t d = 2, RECT zone = RECT{0, 62, 100, 80}) {
        AFieldDataArray data;
        for (FieldID f : fields)
            data.Add(f, uint32_t(d));
        c->parts.Add(std::make_unique<ACalcPartAssistant>(kPartSummaryCalc, c, &zone, data, 0, 0, 0));
    }
    std::unique_ptr<AReportAssistant> controller_;
};

// A field chosen for the body and as a group field is laid out by the
// group part only; each group gets a band above the body and, with totals,
// one below it that holds the group's total; the totals band holds the
// grand total.
TEST_F(ReportPartsTest, GroupsAndTotalsMakeTheirBands) {
    const FieldID town = Field("TOWN"), amount = Field("AMOUNT"), name = Field("NAME");
    ASSERT_TRUE(Make([&](AReportAssistant *c) {
        AddBody(c, {town, name, amount});
        AddGroups(c, {town});
        AddTotals(c, {amount});
    }));
    const std::vector<DesignObject *> towns = Boxes(town);
    ASSERT_EQ(towns.size(), 1u);
    EXPECT_TRUE(towns[0]->area.code & kPanelCodeBit);
    const std::vector<const PanelEntry *> panels = Panels();
    ASSERT_EQ(panels.size(), 3u);
    // By their flags: the group's head, its lower band, the report's end.
    auto find = [&](uint16_t flags) -> const PanelEntry * {
        for (const PanelEntry *p : panels)
            if ((p->flags & (kBandKindBits | kBandSideMask | kBandBelowBodyTop)) == flags)
                return p;
        return nullptr;
    };
    const PanelEntry *head = find(kBandGroup | kBandTop);
    const PanelEntry *lower = find(kBandGroup | kBandBottom | kBandBelowBodyTop);
    const PanelEntry *end = find(kBandSummary | kBandBottom | kBandBelowBodyTop);
    ASSERT_TRUE(head && lower && end);
    EXPECT_EQ(head->breakKey, int32_t(town));
    EXPECT_EQ(lower->breakKey, int32_t(town));
    EXPECT_EQ(towns[0]->area.code, head->code);
    const FieldID total = FindOrMakeSummaryField(Join(), 4427, amount, 0);
    std::vector<uint16_t> areas;
    for (DesignObject *o : Boxes(total))
        areas.push_back(o->area.code);
    std::sort(areas.begin(), areas.end());
    std::vector<uint16_t> expected{lower->code, end->code};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(areas, expected);
    EXPECT_EQ(Boxes(amount).size(), 1u);
}

// Without a body every group band docks at the top; several top-docked
// groups start each box further right; without totals no band is made
// opposite. Left of the body the band docks left and grows in width.
TEST_F(ReportPartsTest, GroupBandsDockAndIndent) {
    const FieldID town = Field("TOWN"), name = Field("NAME"), amount = Field("AMOUNT");
    ASSERT_TRUE(Make([&](AReportAssistant *c) { AddGroups(c, {town, name, amount}); }));
    const std::vector<const PanelEntry *> panels = Panels();
    ASSERT_EQ(panels.size(), 3u);
    for (const PanelEntry *p : panels)
        EXPECT_EQ(p->flags & (kBandTop | kBandBottom | kBandLeft | kBandRight | kBandGroup), kBandTop | kBandGroup);
    std::vector<int32_t> lefts;
    for (FieldID f : {town, name, amount}) {
        const std::vector<DesignObject *> boxes = Boxes(f);
        ASSERT_EQ(boxes.size(), 1u);
        SetAreaOriginFromRef(boxes[0]->area);
        RECT r{};
        SendObjectMessage(boxes[0], ObjMsgGetBounds, 0, reinterpret_cast<uintptr_t>(&r));
        const RECT a = GetAreaRect(boxes[0]->area);
        lefts.push_back(r.left - a.left);
    }
    const int32_t grid = Doc()->gridSpacingX;
    for (size_t i = 1; i < lefts.size(); ++i)
        EXPECT_NEAR(lefts[i], lefts[i - 1] + kNextGroupIndent + kPanelIndent, grid > 0 ? grid : 1) << i;
}

TEST_F(ReportPartsTest, AGroupLeftOfTheBodyDocksLeftAndGrowsInWidth) {
    const FieldID town = Field("TOWN"), amount = Field("AMOUNT");
    ASSERT_TRUE(Make([&](AReportAssistant *c) {
        AddBody(c, {amount}, RECT{30, 0, 100, 90});
        AddGroups(c, {town}, RECT{0, 0, 30, 90});
    }));
    const std::vector<const PanelEntry *> panels = Panels();
    ASSERT_EQ(panels.size(), 1u); // no totals: no band opposite
    EXPECT_EQ(panels[0]->flags & (kBandLeft | kBandTop | kBandBottom), kBandLeft);
    const std::vector<DesignObject *> boxes = Boxes(town);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_GE(panels[0]->size, boxes[0]->rect.right - boxes[0]->rect.left + kPanelMargin);
}

TEST_F(ReportPartsTest, GroupBoxesShowTheFieldsLength) {
    const FieldID town = Field("TOWN"), name = Field("NAME");
    EXPECT_EQ(BandBoxChars(town), 20);
    EXPECT_EQ(BandBoxChars(name), 12);
    EXPECT_EQ(BandBoxChars(0), kPanelBoxChars);
}

// Without a body the totals' labels go into top strip 1, and into strip 3
// too once the view has its second strips; the first function's label is
// the bare name.
TEST_F(ReportPartsTest, TotalsWithoutABodyLabelTheTopStrips) {
    const FieldID amount = Field("AMOUNT");
    EXPECT_EQ(CalcLabel(0, amount), "AMOUNT");
    EXPECT_EQ(CalcLabel(2, amount), "Total of AMOUNT");
    ASSERT_TRUE(Make([&](AReportAssistant *c) { AddTotals(c, {amount}); }));
    std::vector<DesignObject *> labels;
    for (uint16_t i = 1; ObjectAt(i); ++i)
        if (ObjectAt(i)->proc && SendObjectMessage(ObjectAt(i), ObjMsgGetKind, 0, 0) == 6)
            labels.push_back(ObjectAt(i));
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->area.code, kStripTop);
    EXPECT_EQ(TextBlockText(TextBlockOf(labels[0])), "Total of AMOUNT");
    const std::vector<const PanelEntry *> panels = Panels();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]->flags & (kBandSummary | kBandBottom | kBandBelowBodyTop),
              kBandSummary | kBandBottom | kBandBelowBodyTop);
}

TEST_F(ReportPartsTest, TotalsInTheSecondStripsToo) {
    const FieldID amount = Field("AMOUNT");
    ASSERT_TRUE(Make([&](AReportAssistant *c) {
        const RECT zone{60, 92, 100, 100};
        // A page number in strip 3 turns the second strips on.
        c->parts.Add(std::make_unique<AMarkerPartAssistant>(kPartPageNumber, c, &zone, kStripTop2, 0, 0, 0));
        AddTotals(c, {amount});
    }));
    ViewData *v = View();
    EXPECT_TRUE(v->viewFlags & 0x0001);
    EXPECT_TRUE(v->viewFlags2 & 0x0004);
    std::vector<uint16_t> strips;
    for (uint16_t i = 1; ObjectAt(i); ++i)
        if (ObjectAt(i)->proc && SendObjectMessage(ObjectAt(i), ObjMsgGetKind, 0, 0) == 6 &&
            TextBlockText(TextBlockOf(ObjectAt(i))) == "Total of AMOUNT")
            strips.push_back(ObjectAt(i)->area.code);
    EXPECT_EQ(strips, (std::vector<uint16_t>{kStripTop, kStripTop2}));
}

// A summary of the field's own value makes no calculated field and labels
// its box with the bare name; a sum makes (or finds) the total field.
TEST_F(ReportPartsTest, SummaryOfTheOwnValueMakesNoCalculatedField) {
    const FieldID town = Field("TOWN"), amount = Field("AMOUNT");
    EXPECT_EQ(SummaryLabel(kSummaryOwnValue, amount), "AMOUNT");
    const uint16_t before = JoinGetFieldCount(Join(), kTableCalc);
    ASSERT_TRUE(Make([&](AReportAssistant *c) {
        const RECT zone{0, 60, 100, 80};
        c->parts.Add(std::make_unique<ASummaryPartAssistant>(kPartSummaryCalc, c, &zone, town, amount, kSummaryOwnValue,
                                                             -1, 0, 0, 0, 0));
    }));
    EXPECT_EQ(JoinGetFieldCount(Join(), kTableCalc), before);
    EXPECT_EQ(Boxes(amount).size(), 2u); // the band's and the total band's
    EXPECT_EQ(Boxes(town).size(), 1u);
}

// The page number, date and time sit in their strips holding their
// markers; one in the body (area 16) uses no strip and starts at the top
// of the body's free space.
TEST_F(ReportPartsTest, MarkersGoIntoTheirStripsOrTheBody) {
    ASSERT_TRUE(Make([&](AReportAssistant *c) {
        const RECT bottom{0, 92, 40, 100}, right{60, 92, 100, 100}, body{0, 40, 40, 50};
        c->parts.Add(std::make_unique<AMarkerPartAssistant>(kPartDate, c, &bottom, kStripBottom, 0, 0, 0));
        c->parts.Add(std::make_unique<AMarkerPartAssistant>(kPartPageNumber, c, &right, kStripBottom, 0, 0, 0));
        c->parts.Add(std::make_unique<AMarkerPartAssistant>(kPartTime, c, &body, kAreaCodeBody, 0, 0, 0));
    }));
    std::vector<DesignObject *> texts;
    for (uint16_t i = 1; ObjectAt(i); ++i)
        if (ObjectAt(i)->proc && SendObjectMessage(ObjectAt(i), ObjMsgGetKind, 0, 0) == 6)
            texts.push_back(ObjectAt(i));
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0]->area.code, kStripBottom);
    EXPECT_NE(TextBlockText(TextBlockOf(texts[0])).find("7eee0000"), std::string::npos);
    EXPECT_EQ(texts[1]->area.code, kStripBottom);
    EXPECT_NE(TextBlockText(TextBlockOf(texts[1])).find("<<#>>"), std::string::npos);
    EXPECT_EQ(texts[2]->area.code, kAreaContainerBody);
    EXPECT_NE(TextBlockText(TextBlockOf(texts[2])).find("7eef0000"), std::string::npos);
    SetAreaOriginFromRef(texts[2]->area);
    const RECT area = GetAreaRect(texts[2]->area);
    EXPECT_EQ(GetObjectRect(texts[2]).top, area.top);
}

// The report's repeat table; the columns; the links layout.
TEST_F(ReportPartsTest, RepeatTableAndColumns) {
    AReportAssistant report(Join());
    EXPECT_EQ(report.GetOptionWord(), 1); // one table
    ASSERT_TRUE(Make([&](AReportAssistant *c) { c->SetOption3(3); }));
    EXPECT_EQ(View()->columnLines, 2);
    EXPECT_EQ(Root()->extraWord, 1);
}

// Several tables: the last repeat table, else the panel table.
TEST(ReportOptionWord, PrefersRepeatTablesThenThePanelTable) {
    AReportAssistant report(nullptr);
    report.SetOptionWord(3);
    EXPECT_EQ(report.GetOptionWord(), 3);
    report.CollectRepeatTables({0x20001, 0x40002, 0x20003, 0x7FFF0001});
    EXPECT_EQ(report.GetOptionWord(), 4);
}

// A panel's first field wider than the panel is cut to it when three
// average characters fit (the fields after it are left out and reported);
// with less room nothing is placed and 0 is reported.
TEST_F(ReportPartsTest, APanelCutsItsFirstFieldOrReportsNone) {
    const FieldID town = Field("TOWN"), name = Field("NAME");
    DesignObject probe{};
    SetObjectKindProc(ObjField, &probe);
    SelectDrawStyle(probe.style, kSelectFont);
    const int32_t least = kPanelLeastChars * ReferenceFontMetrics().tmAveCharWidth * std::max(1, CurrentZoomDivisor());
    const RECT body = View()->bodyRect;
    struct Case {
        int32_t inner;
        size_t boxes;
        const char *message;
    };
    const Case cases[] = {{least + 16, 1, "Only 1 fields could be placed."},
                          {least / 2, 0, "Only 0 fields could be placed."}};
    for (const Case &c : cases) {
        winmgr_test::Boxes().clear();
        ASSERT_TRUE(Make([&](AReportAssistant *r) {
            // One grid cell per document unit.
            r->gridRect = RECT{0, 0, body.right - body.left, body.bottom - body.top};
            // The panel's inner left on the grid, where its first box starts.
            const int32_t grid = std::max(1, int32_t(Doc()->gridSpacingX));
            const int32_t left = body.left + 4 * grid - kPanelInnerMargin;
            const RECT zone{left, 4000, left + c.inner + 2 * kPanelInnerMargin, 20000};
            AFieldIDArray fields;
            fields.Add(town);
            fields.Add(name);
            r->parts.Add(std::make_unique<APanelPartAssistant>(3, r, &zone, fields, 1, 0));
        }));
        PanelContainer *root = Root();
        ASSERT_EQ(root->childCount, 1) << c.inner;
        const PanelContainer *panel = root->children[0];
        size_t boxes = 0;
        for (uint16_t i = 1; ObjectAt(i); ++i)
            if (ObjectAt(i)->proc && ObjectAt(i)->area.container == panel) {
                ++boxes;
                SetAreaOriginFromRef(ObjectAt(i)->area);
                EXPECT_LE(GetObjectRect(ObjectAt(i)).right, panel->rect.right - kPanelInnerMargin + 16);
            }
        EXPECT_EQ(boxes, c.boxes) << c.inner;
        EXPECT_EQ(winmgr_test::Boxes(), (std::vector<std::string>{c.message})) << c.inner;
    }
}

RECT Outer(DesignObject *o) {
    SetAreaOriginFromRef(o->area);
    return GetObjectRect(o);
}

// With a body the summary box stands under the body's box of its field:
// right edges meet for a right-aligned text, left edges otherwise.
TEST_F(ReportPartsTest, ASummaryLinesUpWithTheBodysBox) {
    const FieldID town = Field("TOWN"), amount = Field("AMOUNT");
    ASSERT_TRUE(Make([&](AReportAssistant *c) {
        AddBody(c, {town, amount});
        const RECT zone{0, 60, 100, 80};
        c->parts.Add(
            std::make_unique<ASummaryPartAssistant>(kPartSummaryCalc, c, &zone, town, amount, 8703, -1, 0, 0, 0, 0));
    }));
    const FieldID total = FindOrMakeSummaryField(Join(), 8703 - kSummaryCommandOffset, amount, 0);
    const std::vector<DesignObject *> bodies = Boxes(amount), totals = Boxes(total);
    ASSERT_EQ(bodies.size(), 1u);
    ASSERT_GE(totals.size(), 1u);
    const RECT b = Outer(bodies[0]), t = Outer(totals[0]);
    constexpr uint16_t kRightAlignedText = 0x0040; // the font flags' right alignment
    if (totals[0]->style.font.fontFlags & kRightAlignedText)
        EXPECT_EQ(t.right, b.right);
    else
        EXPECT_EQ(t.left, b.left);
}

// Without a body the break box and the summary box never overlap: one
// moves beside the other, 3200 apart or more.
TEST_F(ReportPartsTest, BreakAndSummaryBoxesDoNotOverlap) {
    const FieldID town = Field("TOWN"), amount = Field("AMOUNT");
    ASSERT_TRUE(Make([&](AReportAssistant *c) {
        const RECT zone{0, 60, 100, 80};
        c->parts.Add(
            std::make_unique<ASummaryPartAssistant>(kPartSummaryCalc, c, &zone, town, amount, 8703, -1, 0, 0, 0, 0));
    }));
    const FieldID total = FindOrMakeSummaryField(Join(), 8703 - kSummaryCommandOffset, amount, 0);
    const std::vector<DesignObject *> breaks = Boxes(town), totals = Boxes(total);
    ASSERT_EQ(breaks.size(), 1u);
    ASSERT_GE(totals.size(), 1u);
    DesignObject *summary = nullptr;
    for (DesignObject *o : totals)
        if (o->area.code == breaks[0]->area.code)
            summary = o;
    ASSERT_TRUE(summary);
    const RECT a = Outer(breaks[0]), b = Outer(summary);
    EXPECT_TRUE(a.right + 960 <= b.left || b.right + 3200 <= a.left)
        << a.left << ".." << a.right << " / " << b.left << ".." << b.right;
}

// The worksheet print layout's hooks make the parts: the title centred in
// the header, the date in the footer's left half, the page number in its
// right half.
TEST_F(ReportPartsTest, ThePrintLayoutsPartsAreMadeByThePartAssistants) {
    ASSERT_TRUE(Make([](AReportAssistant *) {}));
    InstallPrintLayoutParts();
    const GridViewHooks &h = GridViewServices();
    ASSERT_TRUE(h.ATitlePartAssistant && h.ADatePartAssistant && h.APageNoPartAssistant);
    RECT footer = GetAreaRect(AreaRef{kStripBottom, nullptr});
    footer.top = footer.bottom - 5120;
    SetAreaRect(AreaRef{kStripBottom, nullptr}, footer);
    h.ATitlePartAssistant(AreaRef{kStripTop, nullptr}, "Sales list");
    h.ADatePartAssistant(AreaRef{kStripBottom, nullptr});
    h.APageNoPartAssistant(AreaRef{kStripBottom, nullptr});
    std::vector<DesignObject *> texts;
    for (uint16_t i = 1; ObjectAt(i); ++i)
        if (ObjectAt(i)->proc && SendObjectMessage(ObjectAt(i), ObjMsgGetKind, 0, 0) == 6)
            texts.push_back(ObjectAt(i));
    ASSERT_EQ(texts.size(), 3u);
    const RECT header = GetAreaRect(AreaRef{kStripTop, nullptr});
    footer = GetAreaRect(AreaRef{kStripBottom, nullptr});
    const int32_t middle = (header.left + header.right) / 2;
    EXPECT_EQ(TextBlockText(TextBlockOf(texts[0])), "Sales list");
    const RECT title = Outer(texts[0]);
    EXPECT_NEAR((title.left + title.right) / 2, middle, 320);
    EXPECT_GE(title.top, header.top);
    EXPECT_LE(title.bottom, header.bottom);
    EXPECT_NE(TextBlockText(TextBlockOf(texts[1])).find("7eee0000"), std::string::npos);
    EXPECT_LE(Outer(texts[1]).right, (footer.left + footer.right) / 2 + 1);
    EXPECT_NE(TextBlockText(TextBlockOf(texts[2])).find("<<#>>"), std::string::npos);
    EXPECT_GE(Outer(texts[2]).left, (footer.left + footer.right) / 2);
    EXPECT_LE(Outer(texts[2]).right, footer.right);
}

// A report fitted to the screen keeps its title on the screen: centred in
// the screen's part of its strip.
TEST_F(ReportPartsTest, AFittedTitleStaysOnTheScreen) {
    const RECT screen = ScreenDocRect();
    ASSERT_LT(screen.right, View()->bodyRect.right) << "the screen is wider than the page";
    ASSERT_TRUE(Make([](AReportAssistant *c) {
        c->SetFitToScreen(1);
        const RECT zone{0, 0, 20, 8};
        c->parts.Add(std::make_unique<ATitlePartAssistant>(kPartTitle, c, &zone, "Sales", kStripTop, 0, 0, 0));
    }));
    DesignObject *title = nullptr;
    for (uint16_t i = 1; ObjectAt(i); ++i)
        if (ObjectAt(i)->proc && SendObjectMessage(ObjectAt(i), ObjMsgGetKind, 0, 0) == 6)
            title = ObjectAt(i);
    ASSERT_TRUE(title);
    const RECT r = Outer(title);
    const RECT strip = GetAreaRect(AreaRef{kStripTop, nullptr});
    const int32_t left = std::max(screen.left, strip.left), right = std::min(screen.right, strip.right);
    EXPECT_LE(r.right, right);
    EXPECT_NEAR((r.left + r.right) / 2, (left + right) / 2, 320);
}

// The width of a text object's text in the object's own font (document
// units), and the room its box gives the text.
int32_t TextWidthInItsFont(DesignObject *o, const std::string &text) {
    SelectDrawStyle(o->style, kSelectFont);
    HDC dc = AppState().measuringDC ? AppState().measuringDC : AppState().viewDC;
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &size);
    return size.cx * std::max(1, CurrentZoomDivisor());
}

int32_t TextRoom(DesignObject *o) {
    SetAreaOriginFromRef(o->area);
    RECT inner{};
    SendObjectMessage(o, ObjMsgGetBounds, 2, reinterpret_cast<uintptr_t>(&inner));
    return inner.right - inner.left;
}

// Titles and page numbers are measured in the font of their own style: the
// text fits its box whatever the style (the title style's larger font
// included), in a report and in the worksheet print layout.
TEST_F(ReportPartsTest, TitlesAndPageNumbersFitTheirStylesFont) {
    constexpr int32_t kTitleStyle = 2, kDefaultStyle = 0;
    int32_t titleWidth = 0, plainWidth = 0;
    StyleTextExtent(kTitleStyle, "Customers", &titleWidth);
    StyleTextExtent(kDefaultStyle, "Customers", &plainWidth);
    EXPECT_GT(titleWidth, plainWidth) << "the title style's font is the larger";
    for (int32_t style : {kDefaultStyle, kTitleStyle}) {
        winmgr_test::Boxes().clear();
        ASSERT_TRUE(Make([&](AReportAssistant *c) {
            const RECT number{20, 92, 100, 100};
            c->parts.Add(
                std::make_unique<AMarkerPartAssistant>(kPartPageNumber, c, &number, kStripBottom, style, 0, 0));
        }));
        DesignObject *page = nullptr;
        for (uint16_t i = 1; ObjectAt(i); ++i)
            if (ObjectAt(i)->proc && SendObjectMessage(ObjectAt(i), ObjMsgGetKind, 0, 0) == 6)
                page = ObjectAt(i);
        ASSERT_TRUE(page) << style;
        EXPECT_GE(TextRoom(page), TextWidthInItsFont(page, "Page <<Page>>")) << style;
    }
    InstallPrintLayoutParts();
    const GridViewHooks &h = GridViewServices();
    h.ATitlePartAssistant(AreaRef{kStripTop, nullptr}, "Cust");
    DesignObject *title = nullptr;
    for (uint16_t i = 1; ObjectAt(i); ++i)
        if (ObjectAt(i)->proc && SendObjectMessage(ObjectAt(i), ObjMsgGetKind, 0, 0) == 6 &&
            TextBlockText(TextBlockOf(ObjectAt(i))) == "Cust")
            title = ObjectAt(i);
    ASSERT_TRUE(title);
    EXPECT_GE(TextRoom(title), TextWidthInItsFont(title, "Cust"));
}

// The calculated box of a field goes under the body's box of the field
// (never left of where it would start); a field without a box goes right
// of every box made so far, 960 past the rightmost.
TEST_F(ReportPartsTest, FindPartObjectFindsTheBodysBoxOrThePlaceAfterAll) {
    const FieldID town = Field("TOWN"), amount = Field("AMOUNT"), name = Field("NAME");
    ASSERT_TRUE(Make([&](AReportAssistant *c) { AddBody(c, {town, amount}); }));
    const std::vector<DesignObject *> amounts = Boxes(amount), towns = Boxes(town);
    ASSERT_EQ(amounts.size(), 1u);
    ASSERT_EQ(towns.size(), 1u);
    auto inner = [](DesignObject *o) {
        SetAreaOriginFromRef(o->area);
        RECT r{};
        SendObjectMessage(o, ObjMsgGetBounds, 2, reinterpret_cast<uintptr_t>(&r));
        return r;
    };
    const RECT a = inner(amounts[0]), t = inner(towns[0]);
    int32_t x = 0;
    EXPECT_EQ(ObjectAt(FindPartObject(amount, &x)), amounts[0]);
    EXPECT_EQ(x, a.left);
    x = a.left + 5000;
    EXPECT_EQ(ObjectAt(FindPartObject(amount, &x)), amounts[0]);
    EXPECT_EQ(x, a.left + 5000) << "never moved left";
    x = 0;
    EXPECT_EQ(FindPartObject(name, &x), 0);
    const int32_t rightmost = std::max(a.right, t.right);
    EXPECT_GE(x, rightmost + 960);
    EXPECT_LE(x, rightmost + 960 + std::max<int32_t>(Doc()->gridSpacingX, 0));
}

// A picture field in a repeating panel fills the rest of its row: the
// fields after it are left out (and reported), the picture placed.
TEST_F(ReportPartsTest, APictureFieldFillsThePanelsRow) {
    const FieldID town = Field("TOWN"), name = Field("NAME");
    JoinGetField(Join(), town)->desc.type = kFieldTypePicture;
    winmgr_test::Boxes().clear();
    ASSERT_TRUE(Make([&](AReportAssistant *r) {
        const RECT zone{0, 40, 100, 90};
        AFieldIDArray fields;
        fields.Add(town);
        fields.Add(name);
        r->parts.Add(std::make_unique<APanelPartAssistant>(3, r, &zone, fields, 1, 0));
    }));
    PanelContainer *root = Root();
    ASSERT_EQ(root->childCount, 1);
    const PanelContainer *panel = root->children[0];
    std::vector<DesignObject *> placed;
    for (uint16_t i = 1; ObjectAt(i); ++i)
        if (ObjectAt(i)->proc && ObjectAt(i)->area.container == panel)
            placed.push_back(ObjectAt(i));
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(SendObjectMessage(placed[0], ObjMsgGetKind, 0, 0), ObjPictPlus);
    EXPECT_EQ(FieldID(SendObjectMessage(placed[0], ObjMsgFieldRef, kMsgQuery, 0)), town);
    // Its box ends where the row ends: only the gap after a box (whole
    // grid steps nearest to 960) lies between it and the panel's margin.
    SetAreaOriginFromRef(placed[0]->area);
    const int32_t g = Doc()->gridSpacingX;
    const int32_t gap = g > 0 ? std::max(1, (kPanelBoxGap + g / 2) / g) * g : kPanelBoxGap;
    EXPECT_EQ(GetObjectRect(placed[0]).right + gap, panel->rect.right - kPanelInnerMargin);
    EXPECT_EQ(winmgr_test::Boxes(), (std::vector<std::string>{"Only 1 fields could be placed."}));
}

// The boxes of a repeating panel over NAME and SOLD: each box's width by
// its field (document units).
std::map<FieldID, int32_t> PanelBoxWidths(const PanelContainer *panel) {
    std::map<FieldID, int32_t> out;
    for (uint16_t i = 1; ObjectAt(i); ++i) {
        DesignObject *o = ObjectAt(i);
        if (!o->proc || o->area.container != panel)
            continue;
        SetAreaOriginFromRef(o->area);
        const RECT r = GetObjectRect(o);
        out[FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0))] = r.right - r.left;
    }
    return out;
}

// A panel box is as wide as its field's widest text: NAME (12 characters
// long, its names 4) gets a narrower box than SOLD (8 long, its dates
// written out longer), and every name fits its box. With an empty found
// set no value can be measured: each box keeps the width of its display
// length, and NAME's box grows back to its 10 characters.
TEST_F(ReportPartsTest, PanelBoxesAreAsWideAsTheirWidestTexts) {
    const FieldID name = Field("NAME"), sold = Field("SOLD");
    auto make = [&]() -> const PanelContainer * {
        winmgr_test::Boxes().clear();
        if (!Make([&](AReportAssistant *r) {
                const RECT zone{0, 40, 100, 90};
                AFieldIDArray fields;
                fields.Add(name);
                fields.Add(sold);
                r->parts.Add(std::make_unique<APanelPartAssistant>(3, r, &zone, fields, 1, 0));
            }))
            return nullptr;
        PanelContainer *root = Root();
        return root && root->childCount == 1 ? root->children[0] : nullptr;
    };
    const PanelContainer *panel = make();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(winmgr_test::Boxes().empty());
    const std::map<FieldID, int32_t> measured = PanelBoxWidths(panel);
    ASSERT_EQ(measured.size(), 2u);
    EXPECT_LT(measured.at(name), measured.at(sold));
    for (uint16_t i = 1; ObjectAt(i); ++i) {
        DesignObject *o = ObjectAt(i);
        if (o->proc && o->area.container == panel &&
            FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)) == name)
            for (const char *value : {"Anna", "Bert", "Cora", "Dirk", "Emma", "Finn", "Gina"})
                EXPECT_GE(TextRoom(o), TextWidthInItsFont(o, value)) << value;
    }

    auto *set = static_cast<AFoundSet *>(Doc()->foundSet);
    ASSERT_TRUE(set);
    const uint32_t idSize = set->idSize ? set->idSize : 1;
    ASSERT_EQ(FoundSetAssign(set, nullptr, 0, idSize), 0);
    panel = make();
    FoundSetLoadAll(set);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(winmgr_test::Boxes().empty()) << "every field placed";
    const std::map<FieldID, int32_t> unmeasured = PanelBoxWidths(panel);
    ASSERT_EQ(unmeasured.size(), 2u);
    EXPECT_GT(unmeasured.at(name), measured.at(name));
    EXPECT_GT(unmeasured.at(name), unmeasured.at(sold)) << "10 characters against 8";
}

// A form fitted to the screen takes its units per grid cell from the
// smaller of its body and the screen's room.
TEST_F(ReportPartsTest, AFittedFormTakesTheScreensUnits) {
    AFormAssistant form(Join());
    form.gridRect = RECT{0, 0, 100, 100};
    const RECT body = View()->bodyRect, screen = ScreenDocRect();
    ASSERT_LT(screen.right - screen.left, body.right - body.left) << "the screen is narrower than the page";
    int32_t x = 0, y = 0;
    form.NewViewUnits(body, &x, &y);
    EXPECT_EQ(x, std::max<int32_t>(1, (body.right - body.left) / 100));
    EXPECT_EQ(y, std::max<int32_t>(1, (body.bottom - body.top) / 100));
    form.SetFitToScreen(1);
    form.NewViewUnits(body, &x, &y);
    EXPECT_EQ(x, std::max<int32_t>(1, (screen.right - screen.left) / 100));
    const int32_t height = std::min(body.bottom - body.top, screen.bottom - screen.top);
    EXPECT_EQ(y, std::max<int32_t>(1, height / 100));
}

} // namespace
