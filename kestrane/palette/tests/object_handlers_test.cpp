// The handlers of pictures, OLE objects, lines and table objects, and the
// changes of buttons, check boxes and picture fields, through the
// dispatchers as the palette sends them.
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/formview/checkbox.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/palette/dispatch.h"
#include "kestrane/palette/field_handlers.h"
#include "kestrane/palette/field_panel.h"
#include "kestrane/palette/object_handlers.h"
#include "kestrane/palette/shape_handlers.h"
#include "kestrane/palette/state.h"
#include "kestrane/palette/tests/palette_fixture.h"
#include "kestrane/shell/resources.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"
#include "zvsqry01/services.h"

using namespace palette_fixture;

namespace {

// A table object: message 102 answers kindWords[3] (0xFF: not at all)
// widened to a word with kindWords[4] in the high half of its low 16 bits;
// message 92 answers kindWords[1].
ObjectResult TableProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    switch (message) {
    case ObjMsgGetKind:
        return kKindTableObject;
    case 92:
        return o->kindWords[1];
    case 102:
        if (o->kindWords[3] == 0xFF)
            return 0;
        if (flags & kMsgQuery) {
            *reinterpret_cast<uint32_t *>(data) = o->kindWords[4] ? 0xFFFFu : o->kindWords[3];
            return 1;
        }
        o->kindWords[3] = uint8_t(data);
        return 1;
    default:
        return 0;
    }
}

// A shape of the kind in kindWords[0], drawn by the default layer.
ObjectResult KindProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    if (message == ObjMsgGetKind)
        return o->kindWords[0];
    return DefaultObjectProc(o, message, flags, data);
}

class ObjectHandlersTest : public PaletteTest {
  protected:
    void SetUp() override {
        PaletteTest::SetUp();
        InstallShapeHandlers();
        InstallFieldHandlers();
        InstallObjectHandlers();
        file_ = OpenJoinFile();
        ASSERT_NE(file_, nullptr);
        ASSERT_TRUE(EnsurePaletteState());
    }
    void TearDown() override {
        PaletteTest::TearDown();
        CloseJoinFile(file_);
    }
    DesignObject &Object(uint16_t n) { return data_->objectTable->records[n]; }
    uint16_t Shape(uint16_t kind) {
        const uint16_t n = Add(kind, true);
        Object(n).proc = KindProc;
        return n;
    }
    void Deselect() {
        for (uint16_t i = data_->objectTable->firstObject; i; i = Object(i).nextObject)
            Object(i).selected = 0;
        data_->selectionCount = 0;
    }

    ADocumentFile *file_ = nullptr;
};

} // namespace

TEST_F(ObjectHandlersTest, PicturesOleObjectsAndLinesHaveTheirPanelSets) {
    struct Case {
        uint16_t kind;
        intptr_t panelSet;
    } cases[] = {{kKindPicture, 70}, {kKindLine, 72}, {kKindOleControl, 71}, {kKindOleObject, 71}};
    for (const Case &c : cases) {
        Deselect();
        Shape(c.kind);
        Get(kPanelSetProperty);
        EXPECT_EQ(panelSet_, c.panelSet) << c.kind;
    }
    // The last, an OLE object: its caption is the format with no user type
    // in it; its other properties wait for OLE items.
    char caption[128] = "unchanged";
    Get(kPropOleCaption, caption, sizeof caption);
    std::string expected = LoadTextString(9020);
    expected.erase(expected.find("%s"), 2);
    EXPECT_EQ(caption, expected);
    EXPECT_EQ(Get(kPropLineColour).status, kRequestNotAvailable);
}

TEST_F(ObjectHandlersTest, TableObjectRowsAndHeadings) {
    const uint16_t n = Add(kKindTableObject, true);
    Object(n).proc = TableProc;
    struct Case {
        uint8_t value;
        bool differ;
        intptr_t rows;
        int16_t status;
    } cases[] = {{9, false, 1, kRequestAnswered},
                 {3, false, 3, kRequestAnswered},
                 {0, true, -1, kRequestMixed},
                 {0xFF, false, 0, kRequestNotAvailable}};
    for (const Case &c : cases) {
        Object(n).kindWords[3] = c.value;
        Object(n).kindWords[4] = c.differ;
        const PropertyRequest r = Get(kPropTableRows);
        EXPECT_EQ(r.value, c.rows) << int(c.value);
        EXPECT_EQ(r.status, c.status) << int(c.value);
    }
    Object(n).kindWords[4] = 0;
    Object(n).kindWords[1] = 0x40;
    for (uint8_t value : {0, 5}) {
        Object(n).kindWords[3] = value;
        EXPECT_EQ(Get(kPropTableHeadings).value, value == 0 ? 285 : 284) << int(value);
    }
    Object(n).kindWords[1] = 0;
    EXPECT_EQ(Get(kPropTableHeadings).status, kRequestNotAvailable);
    // Rows 10 are stored as 10 and leave 2 in the request.
    EXPECT_EQ(Set(kPropTableRows, 10).value, 2);
    EXPECT_EQ(Object(n).kindWords[3], 10);
}

TEST_F(ObjectHandlersTest, ACheckBoxsLabelAndValuesAreReplaced) {
    FieldDescriptor fields[1]{};
    fields[0] = FieldDescriptor{1, 10, -1, "ACTIVE", 0, 0, 0, 0, 0};
    ASSERT_EQ(JoinSetTableFields(JoinGetTable(file_->join, 1), fields, 1), 1);
    const uint16_t n = Add(kKindCheckBox, true);
    DesignObject &o = Object(n);
    SetObjectKindProc(ObjCheckBox, &o);
    CheckBoxCreateSpec spec;
    spec.field = 0x00010001;
    spec.text = "Active";
    spec.rect = RECT{1440, 1440, 1440, 1440};
    spec.flags = kCheckBoxFlag;
    ASSERT_EQ(SendObjectMessage(&o, ObjMsgCreate, 1, reinterpret_cast<uintptr_t>(&spec)), 1);
    struct Case {
        uint16_t id;
        const char *text;
        const char *label, *on;
    } cases[] = {
        {kPropButtonLabel, "Member", "Member", nullptr},
        {kPropCheckedText, "Y", "Member", "Y"},
        {kPropCheckedText, nullptr, "Member", ""},
    };
    for (const Case &c : cases) {
        Set(c.id, reinterpret_cast<intptr_t>(c.text));
        EXPECT_STREQ(CheckBoxText(&o, kCbLabelOffset), c.label) << c.id;
        if (c.on) {
            EXPECT_STREQ(CheckBoxText(&o, kCbOnTextOffset), c.on) << c.id;
        }
    }
    // Looks 0-2 are taken; 3 changes nothing.
    Set(kPropLook, 2);
    EXPECT_EQ(o.style.lineStyle, 2);
    Set(kPropLookAgain, 3);
    EXPECT_EQ(o.style.lineStyle, 2);
}

TEST_F(ObjectHandlersTest, ButtonLabelsChangeOnlyForOneButton) {
    const uint16_t a = Shape(kKindButton);
    void *block = SubAlloc(kSubZeroFill, 8, file_->join->subHeap);
    ASSERT_NE(block, nullptr);
    std::strcpy(static_cast<char *>(block), "Go");
    Object(a).kindData = reinterpret_cast<uintptr_t>(block);
    Set(kPropButtonLabel, reinterpret_cast<intptr_t>("Print the list"));
    EXPECT_STREQ(reinterpret_cast<const char *>(Object(a).kindData), "Print the list");
    Shape(kKindButton);
    Set(kPropButtonLabel, reinterpret_cast<intptr_t>("Other"));
    EXPECT_STREQ(reinterpret_cast<const char *>(Object(a).kindData), "Print the list");
}

namespace {

// What the picture-alignment button is sent, seen by the procedure the
// palette state puts in place of the button's own.
struct Sent2347 {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Sent2347> g_buttonSeen;

LRESULT CALLBACK AlignButtonRecorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND || message == 1044)
        g_buttonSeen.push_back({message, wParam, lParam});
    return CallWindowProcA(PictureAlignButtonOwnProc(), window, message, wParam, lParam);
}

} // namespace

// The picture-options page handed over once gets one alignment button,
// shown the positions (bits 4-5, 6-7) and the fitted icon; several picture
// fields disable it.
TEST_F(ObjectHandlersTest, ThePictureOptionsPageGetsItsAlignmentButton) {
    const uint16_t a = Shape(kKindPictureField);
    Object(a).flags = 0x20 | 0x40 | 0x4 | 0x1; // positions 2 and 1, fitted
    HWND page =
        CreateWindowExA(0, "PaletteTestWindow", "", WS_CHILD, 0, 0, 200, 120, frame_, HMENU(), HINSTANCE(), nullptr);
    PaletteState *s = PaletteStateBlock();
    s->secondPanelProc = AlignButtonRecorder;
    g_buttonSeen.clear();
    // Without a page, property 36 does nothing.
    Get(36);
    EXPECT_TRUE(g_buttonSeen.empty());

    Set(36, intptr_t(page.Value()));
    HWND button = GetDlgItem(page, kPictureAlignControl);
    ASSERT_TRUE(button);
    char cls[16] = {};
    GetClassNameA(button, cls, sizeof cls);
    EXPECT_STRCASEEQ(cls, "BUTTON");
    EXPECT_EQ(uint32_t(GetWindowLongPtrA(button, GWL_STYLE)), 0x5001000Bu);
    RECT r{};
    GetClientRect(button, &r);
    EXPECT_EQ(r.right, 200 - 6);
    EXPECT_EQ(r.bottom, 120 - 6);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(page, GWLP_WNDPROC)), FieldPanelWindowProc);
    ASSERT_EQ(g_buttonSeen.size(), 1u);
    EXPECT_EQ(g_buttonSeen[0].message, UINT(WM_COMMAND));
    EXPECT_EQ(g_buttonSeen[0].wParam, WPARAM(-1));
    EXPECT_EQ(g_buttonSeen[0].lParam, LPARAM(1 << 16 | 2));
    // A second hand-over keeps the one button and its own procedure.
    const WNDPROC own = PictureAlignButtonOwnProc();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, AlignButtonRecorder);
    Set(36, intptr_t(page.Value()));
    EXPECT_EQ(GetDlgItem(page, kPictureAlignControl), button);
    EXPECT_EQ(PictureAlignButtonOwnProc(), own);

    g_buttonSeen.clear();
    Get(36);
    ASSERT_EQ(g_buttonSeen.size(), 2u);
    EXPECT_EQ(g_buttonSeen[0].message, 1044u);
    EXPECT_EQ(g_buttonSeen[0].wParam, WPARAM(2));
    EXPECT_EQ(g_buttonSeen[0].lParam, LPARAM(1));
    EXPECT_EQ(g_buttonSeen[1].lParam, LPARAM(30002));
    EXPECT_TRUE(IsWindowEnabled(button));

    // Not fitted any more: the icon follows and the object loses the bit.
    g_buttonSeen.clear();
    Set(80, 83);
    ASSERT_FALSE(g_buttonSeen.empty());
    EXPECT_EQ(g_buttonSeen[0].lParam, LPARAM(29993));
    EXPECT_EQ(Object(a).flags & 0x4, 0);
    g_buttonSeen.clear();
    Set(80, 82);
    ASSERT_FALSE(g_buttonSeen.empty());
    EXPECT_EQ(g_buttonSeen[0].lParam, LPARAM(29994));
    EXPECT_EQ(Object(a).flags & 0x4, 0x4);

    // Two picture fields: the button is disabled and told nothing.
    Shape(kKindPictureField);
    Get(kPanelSetProperty);
    g_buttonSeen.clear();
    Get(36);
    EXPECT_TRUE(g_buttonSeen.empty());
    EXPECT_FALSE(IsWindowEnabled(button));
    s->secondPanelProc = nullptr;
}

namespace {

// The form view's stand-ins for the check-box values dialog and for
// turning buttons back into a field box (which takes the selection).
int g_valuesStyle = 0;
int g_converted = 0;
uint16_t g_replacement = 0;

} // namespace

// The list kind of a check box: 125 and 124 run the values dialog for
// check boxes or radio buttons; 121-123 and any other value turn the
// buttons into a field box of that entry style; several objects take none.
TEST_F(ObjectHandlersTest, ACheckBoxsListKindRunsItsDialogOrMakesAFieldBox) {
    const FormViewHooks kept = FormViewServices();
    FormViewServices().editButtonValues = [](DesignObject *, int style) {
        g_valuesStyle = style;
        return 0;
    };
    FormViewServices().convertButtonsToField = [](DesignObject *o) {
        ++g_converted;
        o->selected = 0;
        ObjectAt(g_replacement)->selected = 1;
        return 1;
    };
    struct Case {
        intptr_t value;
        int style;     // values dialog style, 0: not run
        int converted; // field boxes made
        uint16_t entry;
    } cases[] = {
        {125, 1, 0, 0}, {124, 2, 0, 0}, {121, 0, 1, 0x300}, {122, 0, 1, 0x100}, {123, 0, 1, 0x200}, {120, 0, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        Deselect();
        g_replacement = Add(kKindFieldBox, false);
        Object(g_replacement).proc = KindProc;
        Object(g_replacement).kindWords[0] = kKindFieldBox;
        Object(g_replacement).flags = 0x300;
        Shape(kKindCheckBox);
        g_valuesStyle = g_converted = 0;
        Set(kPropListKind, c.value);
        EXPECT_EQ(g_valuesStyle, c.style);
        EXPECT_EQ(g_converted, c.converted);
        if (c.converted) {
            EXPECT_EQ(Object(g_replacement).flags & 0x300, c.entry);
        } else {
            EXPECT_EQ(Object(g_replacement).flags & 0x300, 0x300) << "untouched";
        }
    }
    // Two check boxes: neither the dialog nor a conversion.
    Deselect();
    Shape(kKindCheckBox);
    Shape(kKindCheckBox);
    g_valuesStyle = g_converted = 0;
    Set(kPropListKind, 125);
    Set(kPropListKind, 122);
    EXPECT_EQ(g_valuesStyle, 0);
    EXPECT_EQ(g_converted, 0);
    FormViewServices() = kept;
}

// The picture field's option bits: 80 (82 fits) bit 2, 81 bit 3, 93 bit 0,
// each set and cleared alone on the selected picture field.
TEST_F(ObjectHandlersTest, PictureFieldOptionBitsReachTheObject) {
    const uint16_t a = Shape(kKindPictureField);
    struct Case {
        uint16_t id;
        intptr_t on, off;
        uint16_t bit;
    } cases[] = {{80, 82, 83, 0x4}, {81, 1, 0, 0x8}, {93, 1, 0, 0x1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        Object(a).flags = 0x0020; // a position bit no option touches
        Get(kPanelSetProperty);
        Set(c.id, c.on);
        EXPECT_EQ(Object(a).flags, 0x0020 | c.bit);
        Set(c.id, c.off);
        EXPECT_EQ(Object(a).flags, 0x0020);
    }
}
