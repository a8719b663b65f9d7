// The view, area and selection property handlers: a view with nothing
// selected answers and changes its margins, body frame and name; a
// selected strip or panel its own properties; several objects keep the
// palette's alignment choice and align.
#include <algorithm>
#include <set>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/chrome/menu_list.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/chrome/field_chooser.h"
#include "kestrane/dialogs/hooks.h"
#include "kestrane/dialogs/small_dialogs.h"
#include "kestrane/dialogs/view_bar.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/palette/dispatch.h"
#include "kestrane/palette/field_handlers.h"
#include "kestrane/palette/field_panel.h"
#include "kestrane/palette/list_handlers.h"
#include "kestrane/palette/selection_ops.h"
#include "kestrane/palette/shape_handlers.h"
#include "kestrane/palette/tests/palette_fixture.h"
#include "kestrane/palette/view_handlers.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/measure.h"
#include "kestrane/shell/resources.h"
#include "kestrane/styles/style_sheet.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "kstrexpr/key.h"
#include "zvsqry01/join.h"

using namespace palette_fixture;

namespace {

std::vector<std::string> g_boxes;

int RecordBox(HWND, const char *text, const char *, UINT) {
    g_boxes.push_back(text ? text : "");
    return IDOK;
}

constexpr int32_t kInch = 23040; // document units

class ViewHandlersTest : public PaletteTest {
  protected:
    void SetUp() override {
        PaletteTest::SetUp();
        InstallShapeHandlers();
        InstallViewHandlers();
        file_ = NewDocumentFile();
        ASSERT_NE(file_, nullptr);
        doc_->join = file_->join;
        AppState().currentJoin = file_->join;
        root_.tableNumber = 1;
        root_.style.lineWidth = uint16_t(LineWidthEntry(0));
        data_->rootContainer = &root_;
        data_->viewFlags = kViewKindForm;
        data_->pageRect = RECT{0, 0, 8 * kInch, 11 * kInch};
        data_->bodyRect = RECT{kInch, kInch / 2, 7 * kInch, 10 * kInch};
        std::strcpy(data_->name, "Customers");
        data_->areaContainers = strips_;
        savedBox_ = MessageHooks().messageBox;
        MessageHooks().messageBox = RecordBox;
        g_boxes.clear();
        ASSERT_TRUE(EnsurePaletteState());
    }
    void TearDown() override {
        MessageHooks().messageBox = savedBox_;
        FreeViewAreaList(data_);
        for (PanelContainer &c : strips_)
            std::free(c.name);
        for (uint16_t i = 0; i < root_.panelCount; ++i)
            std::free(root_.panels[i].name);
        std::free(root_.name);
        data_->rootContainer = nullptr;
        data_->areaContainers = nullptr;
        delete data_->description;
        data_->description = nullptr;
        AppState().currentJoin = nullptr;
        PaletteTest::TearDown();
        FreeDocumentFile(file_);
    }
    // Selects entry code of the view's area list (made for the purpose).
    void SelectArea(uint16_t code, PanelContainer *container = nullptr) {
        const int n = AppendViewAreaEntry(data_, RECT{0, 0, kInch, kInch}, kEdgesAll, code);
        ASSERT_GE(n, 0);
        data_->areaList->entries.back().container = container;
        data_->selectedArea = uint16_t(data_->areaList->entries.size());
    }
    // The tab list as the palette asks for it, after the panel set.
    std::vector<Read> ListTabs() {
        Get(kPanelSetProperty);
        EXPECT_EQ(List(kTabListProperty).status, kRequestAnswered);
        return ListItems();
    }
    PropertyRequest SetText(uint16_t id, const char *text) { return Set(id, reinterpret_cast<intptr_t>(text)); }
    std::string Measure(int32_t docUnits) {
        char text[64] = {};
        FormatMeasure(MulDiv(DocUnitsToPixels(docUnits), 1000, 1440), kUnitThousandthInch, ResolveMeasureUnit(0), text,
                      sizeof text);
        return text;
    }

    PanelContainer root_{};
    PanelContainer strips_[4]{};
    int (*savedBox_)(HWND, const char *, const char *, UINT) = nullptr;
    ADocumentFile *file_ = nullptr;
};

} // namespace

TEST_F(ViewHandlersTest, MarginsAreAnsweredAndSetAsMeasurements) {
    EXPECT_EQ(Get(kPanelSetProperty).value, 100);
    // One inch is 1000 thousandths.
    char inch[64] = {};
    FormatMeasure(1000, kUnitThousandthInch, ResolveMeasureUnit(0), inch, sizeof inch);
    EXPECT_EQ(Text(kPropMarginLeft), inch);
    EXPECT_EQ(Text(kPropMarginLeft + 1), Measure(kInch));
    EXPECT_EQ(Text(kPropMarginLeft + 2), Measure(kInch / 2));
    EXPECT_EQ(Text(kPropMarginBottom), Measure(kInch));
    // A new left margin as the palette's text; an empty text or one that
    // is no measurement changes nothing.
    const std::string two = Measure(2 * kInch);
    SetText(kPropMarginLeft, two.c_str());
    EXPECT_EQ(Text(kPropMarginLeft), two);
    for (const char *bad : {"", "   ", "wide"}) {
        SetText(kPropMarginLeft, bad);
        EXPECT_EQ(Text(kPropMarginLeft), two) << bad;
    }
}

TEST_F(ViewHandlersTest, TheBodysLineWidthAndStyle) {
    struct Case {
        int32_t style;
        uint16_t width;
        int16_t status;
        intptr_t value;
    } cases[] = {
        {0, 300, kRequestAnswered, LineWidthIndex(300)},
        {3, 300, kRequestNotAvailable, 0},
        {0, uint16_t(LineWidthEntry(kLineWidthCount - 1) + 1), kRequestMixed, -1},
    };
    for (const Case &c : cases) {
        root_.style.lineStyle = c.style;
        root_.style.lineWidth = c.width;
        const PropertyRequest r = Get(kPropLineWidth);
        EXPECT_EQ(r.status, c.status) << c.style << " " << c.width;
        EXPECT_EQ(r.value, c.value) << c.style << " " << c.width;
    }
    // Style 8 hides the body's four sides; 2 shows them again.
    root_.style.lineStyle = 0;
    root_.frameSides = 0x0F;
    Set(kPropLineStyle, kLineNone);
    EXPECT_EQ(root_.frameSides & 0x0F, 0);
    EXPECT_EQ(Get(kPropLineStyle).value, kLineNone);
    Set(kPropLineStyle, 2);
    EXPECT_EQ(root_.frameSides & 0x0F, 0x0F);
    EXPECT_EQ(Get(kPropLineStyle).value, 2);
    // A side switched off takes style 2 back to 0.
    Set(kPropFrameLeft + 1, 0);
    EXPECT_EQ(root_.frameSides & 0x0F, 0x0D);
    EXPECT_EQ(root_.style.lineStyle, 0);
    EXPECT_EQ(AnyFrameSideShown(0), 0x0D);
    root_.frameSides = 0x10; // bits above the four sides show no side
    EXPECT_EQ(AnyFrameSideShown(0), 0);
    // Flag 1 asks the shape handler, which answers from the palette's
    // summary of the selection's sides.
    SelectionSummary &m = PaletteStateBlock()->summary;
    m.sidesMask = 0x0F;
    for (const uint16_t sides : {0x0, 0x1, 0x8}) {
        m.sides = sides;
        EXPECT_EQ(AnyFrameSideShown(1), sides ? 1 : 0) << sides;
    }
}

TEST_F(ViewHandlersTest, RenamingAView) {
    HGLOBAL other = CreateViewData(file_->join, kViewKindForm, nullptr);
    ASSERT_TRUE(other);
    SetViewName(other, "Orders");
    // The current view's own block stands in the join as well.
    // The view's own name, a taken one and a blank one write nothing: the
    // rename service is never asked.
    static int renames;
    renames = 0;
    const ViewBarHooks kept = ViewBarServices();
    ViewBarServices().renameView = [](HGLOBAL, const char *) {
        ++renames;
        return 1; // no script object: the view takes the name itself
    };
    struct Case {
        const char *name;
        const char *after;
        int boxes;
        int renames;
    } cases[] = {
        {"Customers", "Customers", 0, 0},
        {"  Orders ", "Customers", 1, 0},
        {"   ", "Customers", 0, 0},
        {" Clients ", "Clients", 0, 1},
    };
    for (const Case &c : cases) {
        g_boxes.clear();
        renames = 0;
        SetText(kPropViewName, c.name);
        EXPECT_STREQ(data_->name, c.after) << c.name;
        EXPECT_EQ(int(g_boxes.size()), c.boxes) << c.name;
        EXPECT_EQ(renames, c.renames) << c.name;
        if (c.boxes && !g_boxes.empty()) {
            EXPECT_NE(g_boxes[0].find("Orders"), std::string::npos) << g_boxes[0];
        }
        testkit::ClearResponses();
        EXPECT_EQ(Text(kPropViewName), c.after);
    }
    ViewBarServices() = kept;
}

TEST_F(ViewHandlersTest, TheViewsDescriptionIsKeptTrimmed) {
    EXPECT_EQ(Text(kPropViewDescription), "");
    struct Case {
        const char *text;
        const char *after;
    } cases[] = {
        {"  Customers by town  ", "Customers by town"},
        {"Two\nlines", "Two\nlines"},
        {"   ", ""},
        {"Orders", "Orders"},
        {"", ""},
    };
    for (const Case &c : cases) {
        file_->join->changed = 0;
        SetText(kPropViewDescription, c.text);
        EXPECT_EQ(Text(kPropViewDescription), c.after) << c.text;
        // An empty text leaves the view without a description.
        EXPECT_EQ(data_->description != nullptr, *c.after != 0) << c.text;
        EXPECT_NE(file_->join->changed, 0) << c.text;
    }
    // A description longer than the answer buffer is refused as an answer,
    // not cut into it.
    const std::string longText(200, 'd');
    SetText(kPropViewDescription, longText.c_str());
    ASSERT_NE(data_->description, nullptr);
    EXPECT_EQ(*data_->description, longText);
    int16_t status = 0;
    EXPECT_NE(Text(kPropViewDescription, &status), longText);
    EXPECT_NE(status, kRequestAnswered);
}

TEST_F(ViewHandlersTest, ReportColumnsOutsideOneToTenAreRefused) {
    data_->viewFlags = kViewKindReport;
    EXPECT_EQ(Get(kPanelSetProperty).value, 101);
    Set(kPropViewColumns, 3);
    EXPECT_EQ(data_->columnLines, 2);
    EXPECT_EQ(Get(kPropViewColumns).value, 3);
    for (intptr_t bad : {0, 11}) {
        g_boxes.clear();
        Set(kPropViewColumns, bad);
        ASSERT_EQ(g_boxes.size(), 1u) << bad;
        EXPECT_NE(g_boxes[0].find("10"), std::string::npos) << g_boxes[0];
        EXPECT_EQ(data_->columnLines, 2) << bad;
    }
}

TEST_F(ViewHandlersTest, AFormsOptionBitsAndTheMixedAnswer) {
    EXPECT_EQ(Get(kPropViewFlag22).status, kRequestMixed);
    Set(kPropViewFlag20, 1);
    EXPECT_EQ(Get(kPropViewFlag20).value, 1);
    Set(kPropViewFlag22, 1);
    const PropertyRequest r = Get(kPropViewFlag22);
    EXPECT_EQ(r.status, kRequestAnswered);
    EXPECT_EQ(r.value, 1);
}

TEST_F(ViewHandlersTest, StripsAndPanelsAnswerTheirOwnProperties) {
    // The top strip: its container's name, with the record status 1.
    strips_[0].name = static_cast<char *>(std::malloc(8));
    std::strcpy(strips_[0].name, "Heading");
    SelectArea(1);
    EXPECT_EQ(Text(kPropName), "Heading");
    EXPECT_EQ(recordStatus_, kRequestNotAvailable);
    EXPECT_EQ(panelSet_, 50);
    FreeViewAreaList(data_);
    data_->selectedArea = 0;
    // A bound panel of the body.
    root_.panelCount = 1;
    root_.panels[0].code = 257;
    root_.panels[0].flags = 0x0002;
    SelectArea(257, &root_);
    EXPECT_EQ(Get(kPropPanelKind).value, 64);
    EXPECT_EQ(panelSet_, 52);
    Set(kPropPanelKind, 61);
    EXPECT_EQ(root_.panels[0].flags & 0x7, 0x1);
    EXPECT_EQ(root_.panels[0].breakKey, 5);
    EXPECT_EQ(Get(kPropPanelCount).value, 5);
    Set(kPropPanelCount, 0);
    EXPECT_EQ(root_.panels[0].breakKey, 5);
    Set(kPropPanelCount, 12);
    EXPECT_EQ(Get(kPropPanelCount).value, 12);
    SetText(kPropName, "Totals");
    EXPECT_EQ(Text(kPropName), "Totals");
}

TEST_F(ViewHandlersTest, TheBodyAreaHasNoContainerBit) {
    SelectArea(kAreaBody);
    const PropertyRequest r = Get(kPropContainerBit16);
    EXPECT_EQ(r.status, kRequestNotAvailable);
    EXPECT_EQ(panelSet_, 10);
}

TEST_F(ViewHandlersTest, SeveralObjectsKeepTheAlignmentChoiceAndAlign) {
    doc_->modeWord = kModeDesign;
    Add(kKindRectangle, true, RECT{100, 0, 200, 50});
    Add(kKindRectangle, true, RECT{400, 100, 500, 150});
    auto aligned = [] { return std::count(Sent().begin(), Sent().end(), uint16_t(ObjMsgAlign)); };
    Set(kPropAlignLeft, 0);
    PaletteState *s = PaletteStateBlock();
    EXPECT_EQ(s->wordFlags & 0x1FF8, 0x8);
    EXPECT_EQ(aligned(), 2);
    Set(kPropAlignSecond, 0);
    EXPECT_EQ(s->wordFlags & 0x1FF8, 0x800);
    EXPECT_EQ(aligned(), 4);
    // The choice of 275: 276 and 277 take turns; anything else leaves it.
    Set(kPropAlignChoice, 276);
    Set(kPropAlignChoice, 277);
    EXPECT_EQ(s->wordFlags & 0x6, 0x4);
    const uint16_t before = s->wordFlags;
    Set(kPropAlignChoice, 300);
    EXPECT_EQ(s->wordFlags, before);
}

TEST_F(ViewHandlersTest, TheViewsTabsKeepTheTabOfTheObjectLeftForIt) {
    InstallListHandlers();
    PaletteState *s = PaletteStateBlock();
    struct Case {
        uint16_t kind, object;
        std::vector<std::string> tabs;
        bool kept;
    } cases[] = {
        {kSelectOne, 3, {"Field NAME", "Form Customers"}, true},
        {kSelectSeveral, 3, {"Form Customers"}, false},
        {kSelectEdited, 3, {"Form Customers"}, false},
        {kSelectOne, 0, {"Form Customers"}, false},
    };
    for (const Case &c : cases) {
        s->rememberedKind = c.kind;
        s->rememberedObject = c.object;
        std::strcpy(s->firstItemCache, "Field NAME");
        const std::vector<Read> tabs = ListTabs();
        std::vector<std::string> texts;
        for (const Read &t : tabs)
            texts.push_back(t.text);
        EXPECT_EQ(texts, c.tabs) << c.kind << " " << c.object;
        EXPECT_EQ(tabs.back().value, 16u);
        EXPECT_EQ(s->rememberedKind != 0, c.kept) << c.kind << " " << c.object;
    }
    // A strip's tab.
    SelectArea(1);
    const std::vector<Read> tabs = ListTabs();
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0].text, "Heading");
    EXPECT_EQ(tabs[0].value, 8u);
}

TEST_F(ViewHandlersTest, TheViewsChosenViewAndItsTables) {
    InstallListHandlers();
    data_->viewFlags = kViewKindReport;
    for (const char *name : {"Orders", "Totals"}) {
        HGLOBAL view = CreateViewData(file_->join, kViewKindForm, nullptr);
        ASSERT_TRUE(view);
        SetViewName(view, name);
    }
    // The view list, then its entry chosen and answered.
    Get(kPanelSetProperty);
    ASSERT_EQ(List(kListViews).status, kRequestAnswered);
    EXPECT_EQ(Get(kPropViewList).value, -1);
    Set(kPropViewListSet, 1);
    ASSERT_NE(data_->secondText, nullptr);
    EXPECT_EQ(*data_->secondText, "Totals");
    EXPECT_EQ(Get(kPropViewList).value, 1);
    delete data_->secondText;
    data_->secondText = nullptr;
    // Tables: one table in the join, so the second table never equals the
    // first.
    root_.extraWord = 1;
    Get(kPanelSetProperty);
    List(kPropJoinTable);
    Set(kPropJoinTable, 0);
    EXPECT_EQ(root_.tableNumber, 1);
    EXPECT_EQ(root_.extraWord, 0);
}

TEST_F(ViewHandlersTest, TheViewsMenuListEntryIsChosenByItsText) {
    HWND combo = PaletteStateBlock()->hidden[0];
    ASSERT_TRUE(combo);
    for (const char *name : {"Standard", "Orders menu"})
        SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(name));
    data_->menuName = new std::string("Standard");
    EXPECT_EQ(Get(kPropViewMenu).value, 0);
    Set(kPropViewMenu, 1);
    ASSERT_NE(data_->menuName, nullptr);
    EXPECT_EQ(*data_->menuName, "Orders menu");
    EXPECT_EQ(Get(kPropViewMenu).value, 1);
    // An entry the combo does not hold leaves the view's choice.
    Set(kPropViewMenu, 7);
    EXPECT_EQ(*data_->menuName, "Orders menu");
    *data_->menuName = "Gone";
    EXPECT_EQ(Get(kPropViewMenu).value, -1);
    delete data_->menuName;
    data_->menuName = nullptr;
}

TEST_F(ViewHandlersTest, TheStyleTestOfTheViewAndOfAnArea) {
    struct Case {
        int16_t index, array;
        bool usable;
    } cases[] = {
        {3, 1, true}, {0, 2, true}, {-1, 1, false}, {3, -1, false}, {0, 1, false}, {112, 0, false}, {5, 0, false},
    };
    strips_[0].name = static_cast<char *>(std::malloc(8));
    std::strcpy(strips_[0].name, "Heading");
    for (const Case &c : cases) {
        const int32_t ref = StyleRefToLong(AStyleRef{c.index, c.array});
        // The view: its body's reference.
        root_.styleRef = ref;
        FreeViewAreaList(data_);
        data_->selectedArea = 0;
        Get(kPanelSetProperty);
        EXPECT_EQ(Get(kPropStyleTest).status, c.usable ? kRequestAnswered : kRequestNotAvailable)
            << c.index << "," << c.array;
        // A strip: its own container's; the body area: the body's.
        strips_[0].styleRef = ref;
        SelectArea(1);
        EXPECT_EQ(Get(kPropStyleTest).status, c.usable ? kRequestAnswered : kRequestNotAvailable)
            << c.index << "," << c.array;
        FreeViewAreaList(data_);
        SelectArea(kAreaBody);
        EXPECT_EQ(Get(kPropStyleTest).status, c.usable ? kRequestAnswered : kRequestNotAvailable)
            << c.index << "," << c.array;
    }
    // The Styles dialog closed at once changes no container's style.
    const int32_t before = strips_[0].styleRef;
    testkit::Respond("the styles", [] { testkit::PressButton(IDOK); });
    Set(kPropStyles, 0);
    EXPECT_EQ(testkit::PendingResponses(), 0u) << "the dialog ran";
    EXPECT_EQ(strips_[0].styleRef, before);
}

TEST_F(ViewHandlersTest, AnAreaTakesItsStyleReference) {
    const int32_t ref = StyleRefToLong(AStyleRef{2, 1});
    root_.panelCount = 1;
    root_.panels[0].code = 257;
    SelectArea(257, &root_);
    Set(kPropStyleRef, ref);
    EXPECT_EQ(root_.panels[0].styleRef, ref);
    EXPECT_EQ(Get(kPropStyleRef).value, ref);
    EXPECT_EQ(root_.styleRef, 0); // the container keeps its own
    Set(kPropStyleRef, -2);
    EXPECT_EQ(root_.panels[0].styleRef, -1);
    EXPECT_EQ(Get(kPropStyleRef).value, -2);
    FreeViewAreaList(data_);
    SelectArea(1);
    Set(kPropViewStyleRef, ref);
    EXPECT_EQ(strips_[0].styleRef, ref);
    EXPECT_EQ(Get(kPropStyleRef).value, ref);
}

TEST_F(ViewHandlersTest, APanelMovedBetweenBandAndSideGetsANewSize) {
    root_.panelCount = 1;
    root_.panels[0].code = 257;
    SelectArea(257, &root_);
    struct Case {
        uint16_t flags;
        uint16_t id;
        intptr_t value;
        uint16_t place; // bits 8-11 after
        int32_t size;
    } cases[] = {
        {0x0100, kPropPanelPlace, 0, 0x0800, 23040}, // a top band made a left panel
        {0x0800, kPropPanelPlace, 1, 0x0100, 11520}, // and back
        {0x0100, kPropPanelPlace, 1, 0x0100, 700},   // a band stays a band
        {0x0400, kPropPanelPlace, 0, 0x0800, 700},   // a side stays a side
        {0x0100, kPropPanelLayout, 67, 0x0200, 700}, // top to bottom
        {0x0400, kPropPanelPlace, 3, 0x0000, 700},   // no place
    };
    for (const Case &c : cases) {
        root_.panels[0].flags = c.flags;
        root_.panels[0].size = 700;
        Set(c.id, c.value);
        EXPECT_EQ(root_.panels[0].flags & 0x0F00, c.place) << c.flags << " " << c.id << " " << c.value;
        EXPECT_EQ(root_.panels[0].size, c.size) << c.flags << " " << c.id << " " << c.value;
    }
}

TEST_F(ViewHandlersTest, TheMenuListOffersTheProgramsListsThenTheDocuments) {
    InstallListHandlers();
    JoinDocumentPart *document = JoinDocument(file_->join);
    ASSERT_NE(document, nullptr);
    auto *own = CreateMenuListMap();
    for (const char *name : {"Clerks", "Auditors"}) {
        auto *list = new AMenuList;
        list->name = name;
        (*own)[name] = list;
    }
    document->menuListMap = own;
    Get(kPanelSetProperty);
    ASSERT_EQ(List(kListMenus).status, kRequestAnswered);
    std::vector<std::string> texts;
    for (const Read &item : ListItems())
        texts.push_back(item.text);
    // The program's two (in the order of their map), then the document's.
    const std::vector<std::string> program = {LoadTextString(IDS_MENU_ALTERNATE_NAME),
                                              LoadTextString(IDS_MENU_DEFAULT_NAME)};
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(std::set<std::string>(texts.begin(), texts.begin() + 2),
              std::set<std::string>(program.begin(), program.end()));
    EXPECT_EQ(texts[2], "Auditors");
    EXPECT_EQ(texts[3], "Clerks");
    // The view's menu list is then chosen among them.
    Set(kPropViewMenu, 3);
    ASSERT_NE(data_->menuName, nullptr);
    EXPECT_EQ(*data_->menuName, "Clerks");
    delete data_->menuName;
    data_->menuName = nullptr;
    document->menuListMap = nullptr;
    FreeMenuListMap(own);
    ExitMenuSystem();
}

TEST_F(ViewHandlersTest, AFieldChosenInTheFieldPanelBecomesTheBoundPanelsField) {
    FieldDescriptor fields[2]{};
    fields[0] = FieldDescriptor{0, 6, 0, "CUSTNO", 0, 0, 0, 0, 0};
    fields[1] = FieldDescriptor{1, 28, -1, "NAME", 1, 1, 0, 0, 0};
    ASSERT_EQ(JoinSetTableFields(JoinGetTable(file_->join, 1), fields, 2), 1);
    InstallListHandlers();
    root_.panelCount = 1;
    root_.panels[0].code = 257;
    root_.panels[0].flags = 0x0002;
    root_.panels[0].breakKey = 0x10001;
    SelectArea(257, &root_);
    HWND panel =
        CreateWindowExA(0, "PaletteTestWindow", "", WS_CHILD, 0, 0, 200, 120, frame_, HMENU(), HINSTANCE(), nullptr);
    Set(5, intptr_t(panel.Value()));
    List(kPropTable);
    SendMessageA(PaletteStateBlock()->hidden[2], LB_SETCURSEL, 0, 0);
    Get(5);
    HWND list = GetDlgItem(panel, kFieldListControl);
    ASSERT_TRUE(list);
    const auto count = int32_t(SendMessageA(list, LB_GETCOUNT, 0, 0));
    ASSERT_GE(count, 2);
    const auto field = int32_t(SendMessageA(list, LB_GETITEMDATA, 1, 0));
    ASSERT_NE(field, 0x10001);
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    SendMessageA(panel, WM_COMMAND, WPARAM(1u << 16 | kFieldListControl), LPARAM(list.Value()));
    EXPECT_EQ(root_.panels[0].breakKey, field);
    // No field of the join: the panel keeps its own.
    SendMessageA(list, LB_SETITEMDATA, 1, LPARAM(0x10099));
    SendMessageA(panel, WM_COMMAND, WPARAM(1u << 16 | kFieldListControl), LPARAM(list.Value()));
    EXPECT_EQ(root_.panels[0].breakKey, field);
    DestroyWindow(panel);
}

namespace {
AFoundSet *g_resorted = nullptr;
int g_resorts = 0;
} // namespace

// A container's sort key: 86 runs the field chooser on it for the
// container's table and keeps a different key (the found set sorts again);
// 85 with 0 deletes it; a cancelled or unchanged choice keeps it as it was.
TEST_F(ViewHandlersTest, AContainersSortKeyIsChosenAndDeleted) {
    // The data-access library compiles the key's parts.
    const DataLibrary library;
    ASSERT_EQ(library.started, 0);
    FieldDescriptor fields[2]{};
    fields[0] = FieldDescriptor{0, 6, 0, "CUSTNO", 0, 0, 0, 0, 0};
    fields[1] = FieldDescriptor{1, 28, -1, "NAME", 1, 1, 0, 0, 0};
    ASSERT_EQ(JoinSetTableFields(JoinGetTable(file_->join, 1), fields, 2), 1);
    const FieldID name = JoinFindFieldByName(file_->join, "NAME", 1);
    ASSERT_NE(name, 0u);
    const auto keptMark = DialogHooksTable().markSortChanged;
    DialogHooksTable().markSortChanged = [](AFoundSet *set) {
        g_resorted = set;
        ++g_resorts;
    };
    static int found = 0;
    doc_->foundSet = &found;
    g_resorts = 0;
    root_.panelCount = 1;
    root_.panels[0].code = 257;
    SelectArea(257, &root_);
    EXPECT_EQ(Get(kPropAreaSorted).value, 0);

    auto choose = [](const char *field) {
        testkit::Respond(std::string("choose ") + field + ", OK", [field] {
            if (*field) {
                testkit::ChooseItem(kChooserFields, field);
                testkit::PressButton(kChooserAdd);
            }
            testkit::PressButton(IDOK);
        });
    };
    choose("NAME");
    Set(kPropAreaSort, 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    ASSERT_TRUE(root_.rowKey) << "the chosen key is the container's";
    EXPECT_EQ(Get(kPropAreaSorted).value, 1);
    EXPECT_EQ(g_resorts, 1);
    EXPECT_EQ(g_resorted, static_cast<AFoundSet *>(doc_->foundSet));
    {
        const auto *bytes = static_cast<const uint8_t *>(GlobalLock(root_.rowKey));
        KeyExpression *key = nullptr;
        ASSERT_EQ(exprLoadS(bytes, uint32_t(GlobalSize(root_.rowKey)), &key), 0);
        GlobalUnlock(root_.rowKey);
        uint32_t field = 0;
        int32_t direction = 0;
        EXPECT_EQ(GetSortField(key, &field, &direction, 0), 0);
        EXPECT_EQ(FieldID(field), name);
        exprDelS(key);
    }
    // Cancelled, or the same key chosen again (85 with 1 runs the chooser
    // too): the key stays, the found set is not sorted again.
    const HGLOBAL chosen = root_.rowKey;
    testkit::Respond("cancel", [] { testkit::PressButton(IDCANCEL); });
    Set(kPropAreaSort, 1);
    choose("");
    Set(kPropAreaSorted, 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(root_.rowKey, chosen);
    EXPECT_EQ(g_resorts, 1);
    // 85 with 0 deletes the key; a second time there is nothing to delete.
    Set(kPropAreaSorted, 0);
    EXPECT_FALSE(root_.rowKey);
    EXPECT_EQ(Get(kPropAreaSorted).value, 0);
    EXPECT_EQ(g_resorts, 2);
    Set(kPropAreaSorted, 0);
    EXPECT_EQ(g_resorts, 2);
    doc_->foundSet = nullptr;
    DialogHooksTable().markSortChanged = keptMark;
}

namespace {
ViewData *g_laidOut = nullptr;
int g_layoutRuns = 0;
} // namespace

// A view in columns runs its layout dialog for 151 (the palette takes the
// view afresh); other kinds, and a program without the dialog, do not.
TEST_F(ViewHandlersTest, AViewInColumnsRunsItsLayoutDialog) {
    ViewHandlerServices().runViewLayoutDialog = [](ViewData *view) {
        g_laidOut = view;
        ++g_layoutRuns;
        return 1;
    };
    g_laidOut = nullptr;
    g_layoutRuns = 0;
    struct Case {
        uint16_t kind;
        int runs;
    } cases[] = {{kViewKindForm, 0}, {kViewKindReport, 0}, {kViewKindColumns, 1}};
    for (const Case &c : cases) {
        data_->viewFlags = c.kind;
        g_layoutRuns = 0;
        Get(kPanelSetProperty);
        Bridge().shown = 1;
        Set(kPropViewLayout, 1);
        EXPECT_EQ(g_layoutRuns, c.runs) << c.kind;
        EXPECT_EQ(Bridge().shown, c.runs ? 2 : 1) << c.kind;
    }
    EXPECT_EQ(g_laidOut, data_);
    // The other properties of such a view go on to the view's handler.
    SetText(kPropViewName, "Labels");
    EXPECT_STREQ(data_->name, "Labels");
    ViewHandlerServices().runViewLayoutDialog = nullptr;
    Set(kPropViewLayout, 1);
    EXPECT_EQ(g_layoutRuns, 1);
    Bridge().shown = 0;
}

// The document is marked changed only when the layout dialog applied its
// page; a cancelled dialog leaves the document and the palette as they were.
TEST_F(ViewHandlersTest, OnlyAnAppliedLayoutDialogMarksTheDocument) {
    data_->viewFlags = kViewKindColumns;
    static int applied = 0;
    ViewHandlerServices().runViewLayoutDialog = [](ViewData *) { return applied; };
    for (int outcome : {0, 1}) {
        applied = outcome;
        file_->join->changed = 0;
        Get(kPanelSetProperty);
        Bridge().shown = 1;
        Set(kPropViewLayout, 1);
        EXPECT_EQ(file_->join->changed, outcome) << outcome;
        EXPECT_EQ(Bridge().shown, outcome ? 2 : 1) << outcome;
    }
    ViewHandlerServices().runViewLayoutDialog = nullptr;
    Bridge().shown = 0;
}

// After a palette change the view is laid out and drawn again. With the
// flag, an area the palette shows stays the view's selected area while the
// objects selected beside it are let go; without the flag, or without an
// area, the objects stay selected. A grid view is only drawn again; while
// the design painter draws objects at once, or without a view, nothing is
// done and the answer is 1.
TEST_F(ViewHandlersTest, TheViewIsLaidOutAgainAfterAPaletteChange) {
    root_.panelCount = 1;
    root_.panels[0].code = 257;
    root_.panels[0].flags = 0x0002;
    const uint16_t a = Add(13, false), b = Add(13, false);
    struct Case {
        bool area;
        int keep;
        uint16_t selectedAfter;
    } cases[] = {{true, 1, 0}, {true, 0, 2}, {false, 1, 2}, {false, 0, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "area " << c.area << " keep " << c.keep);
        data_->objectTable->records[a].selected = 0;
        data_->objectTable->records[b].selected = 0;
        data_->selectionCount = 0;
        Select(a);
        Select(b);
        FreeViewAreaList(data_);
        PaletteStateBlock()->selectedArea = AreaRef{};
        if (c.area) {
            SelectArea(257, &root_);
            PaletteStateBlock()->selectedArea = AreaRef{257, &root_};
        }
        EXPECT_EQ(RefreshViewAfterPalette(c.keep), 0);
        EXPECT_EQ(data_->selectionCount, c.selectedAfter);
        EXPECT_EQ(data_->objectTable->records[a].selected + data_->objectTable->records[b].selected, c.selectedAfter);
        // The area list was made again from the view (the body, the strips,
        // the root's own space and its panel).
        ASSERT_NE(data_->areaList, nullptr);
        EXPECT_GT(data_->areaList->entries.size(), 2u);
        if (c.area && c.keep) {
            ASSERT_NE(data_->selectedArea, 0);
            const ViewAreaEntry *e = ViewAreaAt(data_, uint16_t(data_->selectedArea - 1));
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->code, 257);
            EXPECT_EQ(e->container, &root_);
        }
    }

    // A grid view: drawn again, its area list left as it was.
    FreeViewAreaList(data_);
    SelectArea(257, &root_);
    const size_t listed = data_->areaList->entries.size();
    data_->viewFlags = kViewKindWorksheet;
    EXPECT_EQ(RefreshViewAfterPalette(1), 0);
    EXPECT_EQ(data_->areaList->entries.size(), listed);
    EXPECT_EQ(data_->selectionCount, 2);
    data_->viewFlags = kViewKindForm;
    doc_->stateFlags |= kStateDesignDrawing;
    EXPECT_EQ(RefreshViewAfterPalette(1), 1);
    EXPECT_EQ(data_->areaList->entries.size(), listed);
    EXPECT_EQ(data_->selectionCount, 2);
    doc_->stateFlags = 0;
    AppState().currentViewData = nullptr;
    EXPECT_EQ(RefreshViewAfterPalette(1), 1);
    AppState().currentViewData = data_;
}

namespace {
// A stand-in object that answers its style reference.
ObjectResult StyledStandIn(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    if (message == ObjMsgStyleRef)
        return ObjectResult(uint32_t(o->styleRef));
    return StandInProc(o, message, flags, data);
}
} // namespace

// The selected objects' styles: one that has no style, the document's
// default or (112, 0) makes the selection's layout unusable, and so does a
// summary whose objects disagree; with nothing selected nothing is
// unusable, whatever the summary holds.
TEST_F(ViewHandlersTest, ASelectionWhoseStylesCannotBeRedefined) {
    const uint16_t a = Add(13, true), b = Add(13, true);
    for (uint16_t n : {a, b}) {
        data_->objectTable->records[n].proc = StyledStandIn;
        data_->objectTable->records[n].styleRef = StyleRefToLong(AStyleRef{3, 1});
    }
    PaletteStateBlock()->summary.styleRef = StyleRefToLong(AStyleRef{3, 1});
    EXPECT_EQ(SelectionHasUnusableLayout(), 0);
    struct Case {
        int16_t index, array;
        int unusable;
    } cases[] = {{4, 1, 0}, {0, 2, 0}, {5, 0, 0}, {-1, 1, 1}, {3, -1, 1}, {0, 1, 1}, {112, 0, 1}};
    for (const Case &c : cases) {
        data_->objectTable->records[b].styleRef = StyleRefToLong(AStyleRef{c.index, c.array});
        EXPECT_EQ(SelectionHasUnusableLayout(), c.unusable) << c.index << "," << c.array;
        // An object not selected does not count.
        data_->objectTable->records[b].selected = 0;
        --data_->selectionCount;
        EXPECT_EQ(SelectionHasUnusableLayout(), 0) << c.index << "," << c.array;
        Select(b);
    }
    data_->objectTable->records[b].styleRef = StyleRefToLong(AStyleRef{3, 1});
    PaletteStateBlock()->summary.styleRef = kNoStyle;
    EXPECT_EQ(SelectionHasUnusableLayout(), 1);
    for (uint16_t n : {a, b})
        data_->objectTable->records[n].selected = 0;
    data_->selectionCount = 0;
    EXPECT_EQ(SelectionHasUnusableLayout(), 0);
    // The view's style test with nothing selected follows its body alone.
    root_.styleRef = StyleRefToLong(AStyleRef{3, 1});
    Get(kPanelSetProperty);
    EXPECT_EQ(Get(kPropStyleTest).status, kRequestAnswered);
}

namespace {
// What the script-object lookups were asked, and the stand-in objects they
// answer: a design object stands for its own script object; a part answers
// g_partObject, the view g_viewObject.
std::vector<std::string> g_lookups;
int g_partObject = 0, g_viewObject = 0;

void InstallScriptLookups() {
    SelectionScriptServices().findObject = [](DesignObject *o) -> void * { return o; };
    SelectionScriptServices().findPart = [](HGLOBAL, const AreaRef &area) -> void * {
        g_lookups.push_back("part " + std::to_string(area.code));
        return &g_partObject;
    };
    SelectionScriptServices().findView = [](HGLOBAL view) -> void * {
        g_lookups.push_back(view == AppState().currentViewDataHandle ? "view" : "another view");
        return &g_viewObject;
    };
}
} // namespace

// The selection's script object: the one object's or the group's own; a
// strip's, a container's or a panel's part object; the view's with nothing
// selected. Several objects, the view's own body, a panel code its
// container does not hold and a missing palette state find none.
TEST_F(ViewHandlersTest, TheSelectionsScriptObjectFollowsItsKind) {
    InstallScriptLookups();
    const auto found = [] {
        g_lookups.clear();
        SyncPropertiesPalette(0);
        return GetSelectionScriptObject();
    };
    // Nothing selected: the view.
    EXPECT_EQ(found(), &g_viewObject);
    EXPECT_EQ(g_lookups, std::vector<std::string>{"view"});

    // Areas.
    root_.panelCount = 1;
    root_.panels[0].code = 257;
    const struct Case {
        uint16_t code;
        PanelContainer *container;
        bool hasObject;
    } areas[] = {
        {2, nullptr, true},
        {4, nullptr, true},
        {kAreaContainerBody, &root_, true},
        {kAreaRowBlock, &root_, true},
        {257, &root_, true},
        {258, &root_, false},
        {kAreaBody, nullptr, false},
        {kAreaContainerBody, nullptr, false},
    };
    for (const Case &c : areas) {
        SCOPED_TRACE(testing::Message() << "area " << c.code);
        FreeViewAreaList(data_);
        SelectArea(c.code, c.container);
        EXPECT_EQ(found(), c.hasObject ? &g_partObject : nullptr);
        EXPECT_EQ(g_lookups, c.hasObject ? std::vector<std::string>{"part " + std::to_string(c.code)}
                                         : std::vector<std::string>{});
    }
    // Strips are found through the view's strip containers.
    data_->areaContainers = nullptr;
    SelectArea(2);
    EXPECT_EQ(found(), nullptr);
    data_->areaContainers = strips_;
    FreeViewAreaList(data_);
    data_->selectedArea = 0;

    // Objects: the one selected, then a group, then several.
    const uint16_t a = Add(kKindRectangle, true);
    EXPECT_EQ(found(), &data_->objectTable->records[a]);
    const uint16_t b = Add(kKindRectangle, true);
    EXPECT_EQ(found(), nullptr);
    EXPECT_TRUE(g_lookups.empty());
    data_->selectionCount = 0;
    data_->objectTable->records[a].selected = data_->objectTable->records[b].selected = 0;
    const uint16_t g = Group({a, b});
    EXPECT_EQ(found(), &data_->objectTable->records[g]);

    // No palette state, or no lookup the program lent: none.
    FreePaletteState();
    EXPECT_EQ(found(), nullptr);
    ASSERT_TRUE(EnsurePaletteState());
    SelectionScriptServices() = SelectionScriptHooks{};
    EXPECT_EQ(found(), nullptr);
    root_.panelCount = 0;
}

namespace {

// A grid object as a worksheet view holds it: message 98 answers its flag
// word into the data and takes a new one as the message's value; message
// 99 answers and takes its title. Silent while g_gridAnswers is false.
bool g_gridAnswers = true;
uint16_t g_gridFlagWord = 0;
std::string g_gridTitleText;

ObjectResult GridStandInProc(DesignObject *, uint16_t message, uint32_t flags, uintptr_t data) {
    if (!g_gridAnswers)
        return 0;
    if (message == 98 && (flags & kMsgQuery)) {
        *reinterpret_cast<uint16_t *>(data) = g_gridFlagWord;
        return 1;
    }
    if (message == 98 && (flags & kMsgSet)) {
        g_gridFlagWord = uint16_t(data);
        return 1;
    }
    if (message == 99 && (flags & kMsgQuery)) {
        std::strcpy(reinterpret_cast<char *>(data), g_gridTitleText.c_str());
        return 1;
    }
    if (message == 99 && (flags & kMsgSet)) {
        g_gridTitleText = reinterpret_cast<const char *>(data);
        return 1;
    }
    return 0;
}

} // namespace

// A worksheet view's title and print parts live in its grid object: 180 is
// flag bit 0, 182-184 bits 1-3, 279 bit 8 and 280 bit 9 inverted.
TEST_F(ViewHandlersTest, AWorksheetsGridFlagsAndTitle) {
    data_->viewFlags = kViewKindWorksheet;
    const uint16_t grid = Add(kKindRectangle, false);
    data_->objectTable->records[grid].proc = GridStandInProc;
    g_gridAnswers = true;
    g_gridTitleText = "Sales";
    struct Case {
        uint16_t id;
        uint16_t bit;
        intptr_t on; // the value that sets the bit
    } cases[] = {{180, 0x1, 1}, {182, 0x2, 1}, {183, 0x4, 1}, {184, 0x8, 1}, {279, 0x100, 1}, {280, 0x200, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        g_gridFlagWord = 0x8000; // a bit no property touches
        Set(c.id, c.on);
        EXPECT_EQ(g_gridFlagWord, 0x8000 | c.bit);
        EXPECT_EQ(Get(c.id).value, c.on);
        Set(c.id, !c.on);
        EXPECT_EQ(g_gridFlagWord, 0x8000);
        EXPECT_EQ(Get(c.id).value, !c.on);
    }
    // A new title is written and turns the title on; the same one changes
    // nothing.
    g_gridFlagWord = 0;
    EXPECT_EQ(Text(181), "Sales");
    SetText(181, "Sales");
    EXPECT_EQ(g_gridFlagWord, 0);
    SetText(181, "Sales by town");
    EXPECT_EQ(g_gridTitleText, "Sales by town");
    EXPECT_EQ(g_gridFlagWord, 0x1);
    // A grid that does not answer: 279 and 280 are not available, the
    // flags silently keep.
    g_gridAnswers = false;
    EXPECT_EQ(Get(279).status, kRequestNotAvailable);
    EXPECT_EQ(Get(280).status, kRequestNotAvailable);
    Set(180, 1);
    EXPECT_EQ(g_gridFlagWord, 0x1);
    g_gridAnswers = true;
}

// Flags 161 and 162 are a panel's bits 12 and 13, or its container's bits
// 13 and 15 for a strip; 171 is the strip container's bit 12.
TEST_F(ViewHandlersTest, AreaFlagsGoToThePanelOrTheStripsContainer) {
    root_.panelCount = 1;
    root_.panels[0].code = 257;
    struct Case {
        bool panel;
        uint16_t id;
        uint32_t bit;
    } cases[] = {
        {true, 161, 0x1000}, {true, 162, 0x2000}, {false, 161, 0x2000}, {false, 162, 0x8000}, {false, 171, 0x1000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << (c.panel ? " panel" : " strip"));
        FreeViewAreaList(data_);
        data_->selectedArea = 0;
        root_.panels[0].flags = 0x0002;
        strips_[0].layout = 0;
        if (c.panel) {
            SelectArea(257, &root_);
        } else {
            SelectArea(1);
        }
        Get(kPanelSetProperty);
        auto word = [&]() -> uint32_t { return c.panel ? root_.panels[0].flags : strips_[0].layout; };
        const uint32_t before = word();
        EXPECT_EQ(Get(c.id).value, 0);
        Set(c.id, 1);
        EXPECT_EQ(word(), before | c.bit);
        EXPECT_EQ(Get(c.id).value, 1);
        Set(c.id, 0);
        EXPECT_EQ(word(), before);
    }
}

// A report with one table in the join has no second table to turn on: the
// toggle is not available and a 1 leaves the body without one.
TEST_F(ViewHandlersTest, ASecondTableNeedsASecondTableInTheJoin) {
    ASSERT_EQ(JoinGetTableCount(file_->join), 1);
    data_->viewFlags = kViewKindReport;
    root_.extraWord = 3; // a stale second table
    Get(kPanelSetProperty);
    const PropertyRequest r = Get(kPropSecondTableOn);
    EXPECT_EQ(r.value, 1);
    EXPECT_EQ(recordStatus_, kRequestNotAvailable);
    Set(kPropSecondTableOn, 1);
    EXPECT_EQ(root_.extraWord, 0);
    EXPECT_EQ(Get(kPropSecondTableOn).value, 0);
}
