// Command 5544 in design: the selected field boxes' common display format
// and field types go to the format editor, and its answer is stored on the
// boxes whose field type it still holds.
#include <gtest/gtest.h>

#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/tests/design_view_fixture.h"
#include "kestrane/res/kestrane_commands.h"
#include "zvsqry01/join.h"

namespace {

using namespace design_fixture;

const FieldID kTownField = MakeFieldID(1, 1), kAmountField = MakeFieldID(1, 3);

struct FormatCall {
    uint16_t format, kindIn;
};
std::vector<FormatCall> g_calls;
uint16_t g_answerKind = 0, g_answerNumber = 0;
int32_t g_formatAnswer = 0;

class DesignFormatTest : public DesignViewTest {
  protected:
    void SetUp() override {
        DesignViewTest::SetUp();
        file_ = NewTownNameAmountDocument();
        ASSERT_NE(file_, nullptr);
        g_calls.clear();
        FormViewServices().editDisplayFormat = [](uint16_t *number, uint16_t format, uint16_t *kind) {
            g_calls.push_back(FormatCall{format, *kind});
            *kind = g_answerKind;
            *number = g_answerNumber;
            return g_formatAnswer;
        };
    }
    void TearDown() override {
        FormViewServices().editDisplayFormat = nullptr;
        AppState().currentJoin = nullptr;
        DesignViewTest::TearDown();
        FreeDocumentFile(file_);
    }
    // A field box of field with display-format word format, selected too.
    DesignObject *AddBox(FieldID field, int top, uint16_t format) {
        DesignObject templ{};
        SetObjectKindProc(ObjField, &templ);
        templ.area = AreaRef{kAreaContainerBody, root_};
        SetAreaOriginFromRef(templ.area);
        FieldBoxCreateSpec spec;
        spec.field = field;
        spec.text = "box";
        spec.rect = RECT{320, top * 16, 1600, top * 16 + 320};
        EXPECT_TRUE(SendObjectMessage(&templ, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&spec)));
        const uint16_t index = AddDesignObject(templ, 0, templ.area);
        SelectDesignObject(index, kSelectAdd);
        DesignObject *o = ObjectAt(index);
        SendObjectMessage(o, ObjMsgDisplayFormat, kMsgSet | (format & 0x8000 ? 0x0008u : uint32_t(kMsgClear)),
                          format & 0x7FFF);
        return o;
    }
    static uint16_t Format(DesignObject *o) {
        return uint16_t(SendObjectMessage(o, ObjMsgDisplayFormat, kMsgQuery | 0x0008, 0));
    }
    ADocumentFile *file_ = nullptr;
};

} // namespace

TEST_F(DesignFormatTest, TheSelectedBoxesShareOneFormat) {
    struct Case {
        const char *what;
        uint16_t townFormat, amountFormat;
        int32_t answer;
        uint16_t answerKind, answerNumber;
        uint16_t format, kindIn;         // what the editor was given
        uint16_t townAfter, amountAfter; // the boxes' formats afterwards
    };
    const Case cases[] = {
        {"equal formats, own", 0x8003, 0x8003, 1, 3 | 0x4000, 5, 3, 0x0003 | 0xC000, 0x8005, 0x8005},
        {"different formats", 2, 0x8003, 1, 3, 5, 0, 0x0003 | 0x8000, 5, 5},
        {"only numbers kept", 2, 2, 1, 1, 7, 2, 0x0003 | 0x8000, 2, 7},
        {"cancelled", 2, 2, 0, 0xFFFF, 7, 2, 0x0003 | 0x8000, 2, 2},
    };
    for (const Case &c : cases) {
        DeselectAllObjects();
        DesignObject *town = AddBox(kTownField, 20, c.townFormat);
        DesignObject *amount = AddBox(kAmountField, 60, c.amountFormat);
        g_calls.clear();
        g_formatAnswer = c.answer;
        g_answerKind = c.answerKind;
        g_answerNumber = c.answerNumber;
        SendMessageA(window_, WM_COMMAND, IDM_DISPLAY_FORMAT, 0);
        ASSERT_EQ(g_calls.size(), 1u) << c.what;
        EXPECT_EQ(g_calls[0].format, c.format) << c.what;
        EXPECT_EQ(g_calls[0].kindIn, c.kindIn) << c.what;
        EXPECT_EQ(Format(town), c.townAfter) << c.what;
        EXPECT_EQ(Format(amount), c.amountAfter) << c.what;
    }
}

namespace {

// An object being edited that takes command 5544 when told to (the text of
// a text object with its field markers selected).
bool g_editedTakes = false;
std::vector<uint32_t> g_editedCommands;
ObjectProc g_rectProc = nullptr;
ObjectResult EditedProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    if (message == 24) {
        g_editedCommands.push_back(flags);
        return g_editedTakes && data == reinterpret_cast<uintptr_t>(&Doc()->editState) ? 1 : 0;
    }
    return g_rectProc(o, message, flags, data);
}
int g_joinMarked = 0;

} // namespace

// With nothing selected the object being edited has the command first;
// when it takes it the dialog does not show and the document is changed;
// when it does not, the dialog shows for texts and no object changes. A
// selection with an object of no field type offers only the common format.
TEST_F(DesignFormatTest, NothingSelectedGoesToTheEditedObjectFirst) {
    const uint16_t edited = Add(10, 200, 60, 230);
    g_rectProc = ObjectAt(edited)->proc;
    ObjectAt(edited)->proc = EditedProc;
    g_joinMarked = 0;
    FormViewServices().markJoinChanged = [] { ++g_joinMarked; };
    struct Case {
        bool takes;
        size_t dialogs;
        int marked;
    };
    for (const Case c : {Case{true, 0, 1}, Case{false, 1, 0}}) {
        DeselectAllObjects(); // ends an edit: the object is edited again
        doc_.editState.editObjectIndex = edited;
        g_editedTakes = c.takes;
        g_editedCommands.clear();
        g_calls.clear();
        g_joinMarked = 0;
        g_formatAnswer = 1;
        g_answerKind = 0x0002;
        g_answerNumber = 4;
        SendMessageA(window_, WM_COMMAND, IDM_DISPLAY_FORMAT, 0);
        EXPECT_EQ(g_editedCommands, std::vector<uint32_t>{IDM_DISPLAY_FORMAT}) << c.takes;
        ASSERT_EQ(g_calls.size(), c.dialogs) << c.takes;
        if (!g_calls.empty()) {
            EXPECT_EQ(g_calls[0].format, 0);
            EXPECT_EQ(g_calls[0].kindIn, 0xC002);
        }
        EXPECT_EQ(g_joinMarked, c.marked) << c.takes;
    }
    doc_.editState.editObjectIndex = 0;

    // A rectangle beside a box of its own format: no common format, no flag.
    DeselectAllObjects();
    DesignObject *amount = AddBox(kAmountField, 60, 0x8003);
    SelectDesignObject(edited, kSelectAdd);
    g_calls.clear();
    g_formatAnswer = 0;
    SendMessageA(window_, WM_COMMAND, IDM_DISPLAY_FORMAT, 0);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].format, 0);
    EXPECT_EQ(g_calls[0].kindIn, 0x0001 | 0x8000);
    EXPECT_EQ(Format(amount), 0x8003) << "cancelled: unchanged";
}
