// Scripts on the texts, fonts, labels and values of design objects: a
// field box added to the fixture form's body for the customers' Name, and
// a button and a text object whose kinds a recording procedure stands in
// for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/chrome/menu_list.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/formview/checkbox.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/design_arrange.h"
#include "kestrane/formview/design_paste.h"
#include "kestrane/formview/fieldboxedit.h"
#include "kestrane/formview/focusfield.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/taborder.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/group_objects.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/shape_objects.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/viewsvc/textbinding.h"
#include "kestrane/scriptobj/design_classes.h"
#include "kestrane/macro/scripthost/script_document.h"
#include "kestrane/macro/scripthost/script_events.h"
#include "kestrane/macro/scripthost/script_storage.h"
#include "kestrane/scriptobj/document_scripts.h"
#include "kestrane/scriptobj/event_queue.h"
#include "kestrane/scriptobj/view_classes.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/scriptobj/tests/script_source.h"
#include "kestrane/scriptobj/tests/view_fixture.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/field_list.h"
#include "kestrane/viewsvc/fonts.h"
#include "kestrane/viewsvc/zoom.h"
#include "kestrane/winmgr/app.h"
#include "platform/kernel/locked_block.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/window.h"

namespace scripthost_test {
namespace {

class DesignTextTest : public ViewClassesTest {
  protected:
    // Exactly the objects picked are selected.
    void SelectOnly(const std::vector<uint16_t> &picked) {
        for (uint16_t i = table_->firstObject; i; i = table_->records[i].nextObject)
            table_->records[i].selected = 0;
        for (uint16_t i : picked)
            table_->records[i].selected = 1;
        if (ViewData *v = View())
            v->selectionCount = uint16_t(picked.size());
    }
    // A new 100 x 100 rectangle in area; its index (0 when refused).
    uint16_t AddSquare(const AreaRef &area) {
        DesignObject templ{};
        SetObjectKindProc(ObjRect, &templ);
        templ.rect = RECT{0, 0, 100, 100};
        return AddDesignObject(templ, 0, area);
    }
    void SetUp() override {
        ViewClassesTest::SetUp();
        table_ = FormTable(&body_);
        ASSERT_TRUE(table_);
        DesignObject templ{};
        SetObjectKindProc(ObjField, &templ);
        FieldBoxCreateSpec spec;
        spec.field = MakeFieldID(1, 2);
        spec.text = "Last Name";
        spec.rect = RECT{0, 62000, 0, 62000};
        spec.labelBits = kFieldLabelShown | kFieldLabelLeft;
        ASSERT_EQ(SendObjectMessage(&templ, ObjMsgCreate, 10, reinterpret_cast<uintptr_t>(&spec)), 1);
        field_ = AddDesignObject(templ, 0, body_);
        ASSERT_NE(field_, 0);
        ASSERT_STREQ(Field().name, "Last Name");
    }
    DesignObject &Field() { return table_->records[field_]; }
    // An object of the kind over rect in the body; its index.
    uint16_t AddObject(uint16_t kind, const RECT &rect) {
        DesignObject templ{};
        SetObjectKindProc(kind, &templ);
        templ.rect = rect;
        return AddDesignObject(templ, 0, body_);
    }
    // A rectangle right of the form's fields; its index.
    uint16_t AddSquare() { return AddObject(ObjRect, RECT{72000, 1600, 88000, 6400}); }
    // A square filled red (for the end-to-end tests to find it on the
    // screen) whose module holds source, saved and opened again as path
    // (copied to the directory that fixture names, when set): the square
    // of the document opened again.
    void SaveScriptedSquare(const char *source, const std::string &path, const char *fixture, DesignObject **square) {
        const uint16_t rect = AddSquare();
        ASSERT_NE(rect, 0);
        table_->records[rect].style.fillColour = 0x0000FF;
        ScriptObjectNode *object = FindScriptObject(&table_->records[rect]);
        ASSERT_TRUE(object);
        WriteScriptSource(join_, object, source);
        ASSERT_NO_FATAL_FAILURE(SaveAndOpenAgain(path, fixture));
        table_ = CurrentObjectTable();
        ASSERT_TRUE(table_);
        *square = ObjectNamed("ObjRect");
        ASSERT_TRUE(*square);
    }
    DesignObject *ObjectNamed(const std::string &name) {
        for (uint16_t i = table_->firstObject; i; i = table_->records[i].nextObject)
            if (table_->records[i].name && table_->records[i].name == name)
                return &table_->records[i];
        return nullptr;
    }
    // The middle of the object in the view window's client pixels.
    static LPARAM MiddleOf(DesignObject *o) {
        SetAreaOriginFromRef(o->area);
        RECT r = DocRectToDevice(GetObjectRect(o));
        LPtoDP(AppState().viewDC, reinterpret_cast<POINT *>(&r), 2);
        return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // A press and release at the client point at.
    static void ClickAt(LPARAM at) {
        SendMessageA(AppState().currentViewWindow, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(AppState().currentViewWindow, WM_LBUTTONUP, 0, at);
    }
    static void ClickOn(DesignObject *o) { ClickAt(MiddleOf(o)); }
    // The texts of the boxes the queued events' handlers show (up to
    // boxes), in order of their text: the queue runs the newest first.
    std::vector<std::string> Deliver(int boxes) {
        texts_.clear();
        AnswerBoxes(boxes);
        for (int n = 0; n < 8 && int(texts_.size()) < boxes; ++n) {
            IdleHooks().scriptEvents();
            testkit::PumpUntilIdle();
        }
        testkit::ClearResponses();
        std::vector<std::string> shown = texts_;
        std::sort(shown.begin(), shown.end());
        return shown;
    }
    // The value of the current record's Name, as the fixture's own box
    // for it reads it.
    std::string NameInRecord() {
        for (uint16_t i = table_->firstObject; i; i = table_->records[i].nextObject) {
            DesignObject &o = table_->records[i];
            if (i == field_ || o.proc != FieldBoxObjectProc ||
                SendObjectMessage(&o, ObjMsgFieldRef, kMsgQuery, 0) != ObjectResult(MakeFieldID(1, 2)))
                continue;
            FieldTextRequest request{};
            request.record = CurrentRecord();
            if (!SendObjectMessage(&o, ObjMsgGetText, 0, reinterpret_cast<uintptr_t>(&request)))
                return "?";
            const std::string text = static_cast<const char *>(GlobalLock(request.text));
            GlobalUnlock(request.text);
            if (request.owned)
                GlobalFree(request.text);
            else
                ReleaseFieldValueHandle(request.text, MakeFieldID(1, 2), request.record);
            return text;
        }
        return "none";
    }

    // A press and release at the client point at, then the idle steps
    // until the current record's Name holds "Clicked" (four at most).
    void ClickAndDeliver(LPARAM at) {
        ClickAt(at);
        for (int n = 0; n < 4 && NameInRecord() != "Clicked"; ++n) {
            IdleHooks().scriptEvents();
            testkit::PumpUntilIdle();
        }
    }

    // The click handler of the click fixtures' objects.
    static constexpr const char *kClickedHandler = "Sub Click(x As Long, y As Long, keys As Long)\n"
                                                   "    CurrentApplication.ActiveView.Body.Last~ Name.Text = "
                                                   "\"Clicked\"\nEnd Sub\n";

    ObjectTableDescriptor *table_ = nullptr;
    AreaRef body_{};
    uint16_t field_ = 0;
};

// A field box's Text is the field's value in the current record, stored
// through the field's editing path; a read-only box refuses it (11017),
// and without a current record there is none (11018).
TEST_F(DesignTextTest, AFieldBoxsTextIsTheFieldsValue) {
    ASSERT_TRUE(CurrentRecord());
    auto texts = Run("On Error Resume Next\nSet b = CurrentApplication.ActiveView.Body\n"
                     "b.Last~ Name.Text = \"x\"\nMsgBox Err.Number & \" \" & b.Last~ Name.Text\n"
                     "b.Last~ Name.ReadOnly = -1\nb.Last~ Name.Text = \"y\"\n"
                     "MsgBox Err.Number & \" \" & b.Last~ Name.Text\n",
                     2);
    EXPECT_EQ(texts, (std::vector<std::string>{"0 x", "11017 x"}));
    EXPECT_EQ(NameInRecord(), "x");
    // A value shorter in its open editor than in the record is replaced
    // whole.
    Run("CurrentApplication.ActiveView.Body.Last~ Name.ReadOnly = 0\n"
        "CurrentApplication.ActiveView.Body.Last~ Name.SetFocus\n",
        0);
    ASSERT_TRUE(Doc() && Doc()->focusEditWindow);
    SetWindowTextA(Doc()->focusEditWindow, "");
    Run("CurrentApplication.ActiveView.Body.Last~ Name.Text = \"Zed\"\n", 0);
    EXPECT_EQ(NameInRecord(), "Zed");
    char shown[16] = {};
    GetWindowTextA(Doc()->focusEditWindow, shown, sizeof shown);
    EXPECT_STREQ(shown, "Zed");
    // Without a current record (an empty found set) there is no value.
    DocumentData *d = Doc();
    ASSERT_TRUE(d);
    void *record = d->editState.record;
    d->editState.record = nullptr;
    texts = Run("On Error Resume Next\nSet f = CurrentApplication.ActiveView.Body.Last~ Name\nf.ReadOnly = 0\n"
                "f.Text = \"z\"\nMsgBox Err.Number\nErr.Clear\nt = f.Text\nMsgBox Err.Number & \" [\" & t & \"]\"\n",
                2);
    d->editState.record = record;
    EXPECT_EQ(texts, (std::vector<std::string>{"11018", "11018 []"}));
    EXPECT_EQ(NameInRecord(), "Zed");
}

// The binding: the table's and the field's names; another field of the
// table by name (11016 for one it lacks), another table (11015 for an
// unknown one) binds its first field.
TEST_F(DesignTextTest, AFieldBoxsBinding) {
    auto texts = Run("On Error Resume Next\nSet f = CurrentApplication.ActiveView.Body.Last~ Name\n"
                     "MsgBox f.DataTable & \" \" & f.DataField\n"
                     "f.DataField = \"City\"\nMsgBox Err.Number & \" \" & f.DataField\n"
                     "f.DataField = \"Total\"\nMsgBox Err.Number & \" \" & f.DataField\nErr.Clear\n"
                     "f.DataTable = \"Nowhere\"\nMsgBox Err.Number & \" \" & f.DataTable\nErr.Clear\n"
                     "f.DataTable = \"Orders.dbf\"\nMsgBox Err.Number & \" \" & f.DataField\n",
                     5);
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0].substr(0, 9), "Customers") << texts[0];
    EXPECT_EQ(texts[0].substr(texts[0].size() - 5), " Name") << texts[0];
    EXPECT_EQ(texts[1], "0 City");
    EXPECT_EQ(texts[2], "11016 City");
    EXPECT_EQ(texts[3].substr(0, 15), "11015 Customers") << texts[3];
    EXPECT_EQ(texts[4], "0 Id");
    EXPECT_EQ(SendObjectMessage(&Field(), ObjMsgFieldRef, kMsgQuery, 0), ObjectResult(MakeFieldID(2, 1)));
}

// The label's text (256 characters and more ignored), position, alignment
// (173 for a constant outside the list, nothing changed) and the value's
// alignment in the font flags.
TEST_F(DesignTextTest, AFieldBoxsLabelAndAlignment) {
    const std::string longLabel(256, 'L');
    auto texts = Run("On Error Resume Next\nSet f = CurrentApplication.ActiveView.Body.Last~ Name\n"
                     "MsgBox f.LabelText & \" \" & f.LabelPosition & \" \" & f.LabelAlignment & \" \" & f.Alignment\n"
                     "f.LabelText = \"Surname\"\nf.LabelText = \"" +
                         longLabel +
                         "\"\n"
                         "f.LabelPosition = 1058013192\nf.LabelAlignment = 1056964611\nf.Alignment = 1056964610\n"
                         "MsgBox Err.Number & \" \" & f.LabelText & \" \" & f.LabelPosition & \" \" & "
                         "f.LabelAlignment & \" \" & f.Alignment\n"
                         "f.LabelAlignment = 1056964612\nMsgBox Err.Number & \" \" & f.LabelAlignment\nErr.Clear\n"
                         "f.LabelPosition = 1058013187\nMsgBox Err.Number & \" \" & f.LabelPosition\n",
                     4);
    const std::string left = std::to_string(0x3F100004), below = std::to_string(0x3F100008);
    const std::string alignLeft = std::to_string(0x3F000001), centre = std::to_string(0x3F000003),
                      right = std::to_string(0x3F000002);
    EXPECT_EQ(texts, (std::vector<std::string>{"Last Name " + left + " " + alignLeft + " " + alignLeft,
                                               "0 Surname " + below + " " + centre + " " + right, "173 " + centre,
                                               "173 " + below}));
    EXPECT_STREQ(FieldBoxLabel(&Field()), "Surname");
    EXPECT_EQ(Field().flags & (kFieldLabelShown | kFieldLabelPlace), kFieldLabelShown | kFieldLabelBelow);
    EXPECT_EQ(FieldLabelStyle(&Field()).font.fontFlags & 0x2070, 0x20);
    EXPECT_EQ(Field().style.font.fontFlags & 0x2070, 0x40);
}

// The value's and the label's fonts and text colours reach their own
// styles; a shape has no font to change.
TEST_F(DesignTextTest, FontsAndTextColoursOfValueAndLabel) {
    auto texts = Run("On Error Resume Next\nSet f = CurrentApplication.ActiveView.Body.Last~ Name\n"
                     "f.Font.Size = 10.5\nf.Font.Bold = -1\nf.LabelFont.Italic = -1\n"
                     "Set f.Font.Color = New Color(1, 2, 3)\nSet f.LabelFont.Color = New Color(4, 5, 6)\n"
                     "MsgBox f.Font.Size & \" \" & f.Font.Bold & \" \" & f.LabelFont.Italic & \" \" & "
                     "f.Font.Italic & \" \" & f.LabelFont.Color.Blue\n",
                     1);
    EXPECT_EQ(texts, std::vector<std::string>{"10.5 -1 -1 0 6"});
    const DesignObject &o = Field();
    EXPECT_EQ(o.style.font.height, 210);
    EXPECT_EQ((o.style.font.fontFlags >> 7) & 0x0F, 7);
    EXPECT_EQ(o.style.textColour, 1u | 2u << 8 | 3u << 16);
    const ObjectDrawStyle label = FieldLabelStyle(&o);
    EXPECT_TRUE(label.font.fontFlags & 0x02);
    EXPECT_FALSE(o.style.font.fontFlags & 0x02);
    EXPECT_EQ(label.textColour, 4u | 5u << 8 | 6u << 16);
}

// A font's FontName is a face of the platform's typeface list; a name the
// list lacks raises 11027 and leaves the face as it was.
TEST_F(DesignTextTest, AFontsFaceComesFromTheTypefaceList) {
    const uint16_t before = Field().style.font.typeface;
    ASSERT_TRUE(GetFaceName(before));
    int32_t other = 1;
    while (other < TypefaceTableCount() && (other == before || !GetFaceName(other)))
        ++other;
    ASSERT_LT(other, TypefaceTableCount());
    const std::string face = GetFaceName(other);
    auto texts = Run("On Error Resume Next\nSet f = CurrentApplication.ActiveView.Body.Last~ Name\n"
                     "MsgBox f.Font.FontName\nf.Font.FontName = \"" +
                         face +
                         "\"\nMsgBox Err.Number & \"|\" & f.Font.FontName\n"
                         "f.Font.FontName = \"No Such Face At All\"\nMsgBox Err.Number & \"|\" & f.Font.FontName\n",
                     3);
    EXPECT_EQ(texts, (std::vector<std::string>{GetFaceName(before), "0|" + face, "11027|" + face}));
    EXPECT_EQ(Field().style.font.typeface, FindFaceName(face.c_str()));
}

// Named styles: one made from the object (11029 for a name in use, 11030
// for one with a colon) and taken by name (11012 for an unknown one).
TEST_F(DesignTextTest, NamedStylesOfADesignObject) {
    auto texts = Run("On Error Resume Next\nSet f = CurrentApplication.ActiveView.Body.Last~ Name\n"
                     "MsgBox f.MakeNamedStyle(\"Plain\")\nx = f.MakeNamedStyle(\"Plain\")\nMsgBox Err.Number\n"
                     "Err.Clear\nx = f.MakeNamedStyle(\"a:b\")\nMsgBox Err.Number\nErr.Clear\n"
                     "f.NamedStyle = \"Plain\"\nMsgBox Err.Number & \" \" & f.NamedStyle\n"
                     "f.NamedStyle = \"Nothing Like It\"\nMsgBox Err.Number & \" \" & f.NamedStyle\n",
                     5);
    EXPECT_EQ(texts, (std::vector<std::string>{"-1", "11029", "11030", "0 Plain", "11012 Plain"}));
}

// An object set into another panel moves under that panel's object, named
// uniquely there; the panel it left no longer finds it.
TEST_F(DesignTextTest, AnObjectMovesIntoAnotherPanel) {
    RECT place{0, 0, 4000, 2000};
    PanelContainer *panel = CreateContainerObject(1, 1, body_.container, &place);
    ASSERT_TRUE(panel);
    const AreaRef inPanel{kAreaContainerBody, panel};
    CreatePartScriptObject(ViewAt(1), inPanel);
    ScriptObjectNode *panelObject = FindScriptObject(panel);
    ASSERT_TRUE(panelObject);
    uint16_t rects[2] = {};
    for (int n = 0; n < 2; ++n) {
        DesignObject templ{};
        SetObjectKindProc(ObjRect, &templ);
        templ.rect = RECT{0, 0, 100, 100};
        rects[n] = AddDesignObject(templ, 0, n == 0 ? body_ : inPanel);
        ASSERT_NE(rects[n], 0);
    }
    ScriptObjectNode *moving = FindScriptObject(&table_->records[rects[0]]);
    ASSERT_TRUE(moving && moving->parent);
    ScriptObjectNode *bodyObject = moving->parent;
    ASSERT_STREQ(table_->records[rects[1]].name, "ObjRect");
    AreaRef to = inPanel;
    SendObjectMessage(&table_->records[rects[0]], ObjMsgAreaRef, kMsgSet, reinterpret_cast<uintptr_t>(&to));
    EXPECT_EQ(moving->parent, panelObject);
    EXPECT_STREQ(table_->records[rects[0]].name, "ObjRect1");
    ScriptObjectNode *found = nullptr;
    EXPECT_TRUE(LookupUpperName(panelObject->NameMap(), "ObjRect1", &found));
    EXPECT_EQ(found, moving);
    EXPECT_FALSE(LookupUpperName(bodyObject->NameMap(), "ObjRect", &found) && found == moving);
}

// Copies of a panel's rectangle and of a group of two pasted into the
// body are members of the body's object: a script finds them there, and
// the panel does not keep them.
TEST_F(DesignTextTest, PastedObjectsJoinThePartTheyArePlacedIn) {
    RECT place{0, 0, 4000, 2000};
    PanelContainer *panel = CreateContainerObject(1, 1, body_.container, &place);
    ASSERT_TRUE(panel);
    const AreaRef inPanel{kAreaContainerBody, panel};
    CreatePartScriptObject(ViewAt(1), inPanel);
    ScriptObjectNode *panelObject = FindScriptObject(panel);
    ScriptObjectNode *bodyObject = FindPartScriptObject(ViewAt(1), body_);
    ASSERT_TRUE(panelObject && bodyObject);
    auto select = [this](const std::vector<uint16_t> &picked) { SelectOnly(picked); };
    uint16_t squares[3] = {};
    for (uint16_t &square : squares) {
        square = AddSquare(inPanel);
        ASSERT_NE(square, 0);
    }
    select({squares[1], squares[2]});
    GroupSelection();
    const uint16_t group = table_->lastObject;
    ASSERT_EQ(SendObjectMessage(&table_->records[group], ObjMsgGetKind, 0, 0), ObjectResult(ObjGroup));
    for (const uint16_t copied : {squares[0], group}) {
        select({copied});
        HGLOBAL block = CopyObjectsToClipboard(kCopySelection, false);
        select({});
        ASSERT_TRUE(block);
        const uint16_t before = table_->lastObject;
        ASSERT_EQ(PasteObjects(block, 0, kPasteAsNew, nullptr, &body_, HGLOBAL()), 1);
        GlobalFree(block);
        const uint16_t pasted = table_->lastObject;
        ASSERT_NE(pasted, before);
        std::vector<DesignObject *> records;
        if (copied == group)
            for (const GroupMember &m : GroupMembers(&table_->records[pasted]))
                records.push_back(m.object);
        else
            records.push_back(&table_->records[pasted]);
        ASSERT_FALSE(records.empty());
        for (DesignObject *record : records) {
            SCOPED_TRACE(record->name ? record->name : "");
            ASSERT_EQ(record->area.container, body_.container);
            ScriptObjectNode *object = FindScriptObject(record);
            ASSERT_TRUE(object);
            EXPECT_EQ(object->parent, bodyObject);
            ScriptObjectNode *found = nullptr;
            EXPECT_TRUE(LookupUpperName(bodyObject->NameMap(), record->name, &found));
            EXPECT_EQ(found, object);
            EXPECT_FALSE(LookupUpperName(panelObject->NameMap(), record->name, &found) && found == object);
        }
    }
}

namespace {

// The text of an object's source script (1) or compiled one (0); "" when
// it has none.
std::string ObjectScript(ScriptObjectNode *object, uint32_t kind) {
    ScriptStreamEntry *entry = nullptr;
    if (FAILED(OpenObjectScriptStream(object, kind, 0, &entry)) || !entry)
        return "";
    std::string text;
    char buffer[64];
    ULONG read = 0;
    while (SUCCEEDED(entry->stream->Read(buffer, sizeof buffer, &read)) && read > 0)
        text.append(buffer, read);
    DestroyStreamEntry(entry, true);
    return text;
}

void WriteObjectScript(ScriptObjectNode *object, const std::string &text) {
    ScriptStreamEntry *entry = nullptr;
    ASSERT_EQ(OpenObjectScriptStream(object, 1, 1, &entry), S_OK);
    ULONG written = 0;
    entry->stream->Write(text.data(), ULONG(text.size()), &written);
    DestroyStreamEntry(entry, true);
}

} // namespace

// A copied rectangle and a copied group of two take their scripts along
// through the script companion: each pasted object (each member) has the
// script of the object it copies, under its own new name.
TEST_F(DesignTextTest, PastedObjectsTakeTheScriptsTheyWereCopiedWith) {
    ASSERT_TRUE(DocumentScriptRoot(join_));
    auto select = [this](const std::vector<uint16_t> &picked) { SelectOnly(picked); };
    uint16_t squares[3] = {};
    for (uint16_t &square : squares) {
        square = AddSquare(body_);
        ASSERT_NE(square, 0);
        ScriptObjectNode *object = FindScriptObject(&table_->records[square]);
        ASSERT_TRUE(object);
        WriteObjectScript(object, std::string("Sub Click ' ") + table_->records[square].name);
    }
    const std::string scriptOf[3] = {ObjectScript(FindScriptObject(&table_->records[squares[0]]), 1),
                                     ObjectScript(FindScriptObject(&table_->records[squares[1]]), 1),
                                     ObjectScript(FindScriptObject(&table_->records[squares[2]]), 1)};
    ASSERT_NE(scriptOf[0], "");
    select({squares[1], squares[2]});
    GroupSelection();
    const uint16_t group = table_->lastObject;
    for (const uint16_t copied : {squares[0], group}) {
        select({copied});
        HGLOBAL block = CopyObjectsToClipboard(kCopySelection, false);
        HGLOBAL scripts = CopyObjectScripts(kCopySelection, false);
        select({});
        ASSERT_TRUE(block);
        ASSERT_TRUE(scripts);
        ASSERT_EQ(PasteObjects(block, 0, kPasteAsNew, nullptr, &body_, scripts), 1);
        GlobalFree(block);
        GlobalFree(scripts);
        const uint16_t pasted = table_->lastObject;
        std::vector<DesignObject *> records;
        std::vector<std::string> wanted;
        if (copied == group) {
            for (const GroupMember &m : GroupMembers(&table_->records[pasted]))
                records.push_back(m.object);
            wanted = {scriptOf[1], scriptOf[2]};
        } else {
            records.push_back(&table_->records[pasted]);
            wanted = {scriptOf[0]};
        }
        ASSERT_EQ(records.size(), wanted.size());
        for (size_t k = 0; k < records.size(); ++k) {
            SCOPED_TRACE(records[k]->name ? records[k]->name : "");
            ScriptObjectNode *object = FindScriptObject(records[k]);
            ASSERT_TRUE(object);
            EXPECT_EQ(ObjectScript(object, 1), wanted[k]);
        }
    }
}

// A stand-in for the kinds whose procedures come later: it keeps a text
// (messages 87 and 88), the enabled state (124) and the vertical option
// (103), and counts redraws.
struct Recorded {
    std::string text = "Go";
    int enabled = 1;
    int vertical = 0;
    int writes = 0;
    int redraws = 0;
    std::vector<uint32_t> enabledSets;
    std::vector<uint32_t> verticalSets;
};
Recorded &Record() {
    static Recorded r;
    return r;
}

// A flag the stand-in keeps: a set is noted and stored, a query answers it.
ObjectResult KeptFlag(int *value, std::vector<uint32_t> *sets, uint32_t flags, uintptr_t data) {
    if (!(flags & kMsgSet))
        return *value;
    sets->push_back(uint32_t(data));
    *value = int(data);
    return 0;
}

template <uint16_t Kind> ObjectResult RecordingProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    Recorded &r = Record();
    switch (message) {
    case ObjMsgGetKind:
        return Kind;
    case ObjMsgGetText: {
        auto *request = reinterpret_cast<FieldTextRequest *>(data);
        request->text = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, r.text.size() + 1);
        std::memcpy(GlobalLock(request->text), r.text.c_str(), r.text.size());
        GlobalUnlock(request->text);
        request->owned = 1;
        return 1;
    }
    case ObjMsgSetText: {
        const auto *request = reinterpret_cast<const FieldTextRequest *>(data);
        const size_t start = std::min(size_t(request->replaceStart), r.text.size());
        const size_t end = std::clamp(size_t(request->replaceEnd), start, r.text.size());
        r.text.replace(start, end - start, request->replacement);
        ++r.writes;
        return 1;
    }
    case ObjMsgEnabled:
        return KeptFlag(&r.enabled, &r.enabledSets, flags, data);
    case ObjMsgObjectOption2:
        return KeptFlag(&r.vertical, &r.verticalSets, flags, data);
    case ObjMsgInvalidate:
        ++r.redraws;
        return 0;
    default:
        return DefaultObjectProc(o, message, flags, data);
    }
}

TEST_F(DesignTextTest, AButtonsTextAndEnabled) {
    SetObjectKindProcOverride(ObjButton, RecordingProc<ObjButton>);
    SetObjectKindProcOverride(ObjText, RecordingProc<ObjText>);
    Record() = Recorded{};
    for (uint16_t kind : {ObjButton, ObjText}) {
        DesignObject templ{};
        SetObjectKindProc(kind, &templ);
        templ.rect = RECT{0, 0, 1600, 480};
        ASSERT_NE(AddDesignObject(templ, 0, body_), 0);
    }
    auto texts = Run("On Error Resume Next\nSet b = CurrentApplication.ActiveView.Body\n"
                     "MsgBox b.ObjButton.Text & \" \" & b.ObjButton.Enabled & \" \" & b.ObjButton.Type\n"
                     "b.ObjButton.Text = \"Go\"\nb.ObjButton.Text = \"Stop\"\nb.ObjButton.Enabled = 0\n"
                     "MsgBox b.ObjButton.Text & \" \" & b.ObjButton.Enabled\n"
                     "b.ObjText.Alignment = 1056964611\nb.ObjText.Alignment = 1056964611\n"
                     "b.ObjText.Alignment = 1056964614\nMsgBox Err.Number & \" \" "
                     "& b.ObjText.Alignment\n",
                     3);
    SetObjectKindProcOverride(ObjButton, nullptr);
    SetObjectKindProcOverride(ObjText, nullptr);
    const std::string centre = std::to_string(0x3F000003);
    EXPECT_EQ(texts, (std::vector<std::string>{"Go -1 " + std::to_string(0x3F100101), "Stop 0", "173 " + centre}));
    // One write for the changed text; Enabled sets 0 and redraws once;
    // the text's alignment redraws once, set again nothing.
    EXPECT_EQ(Record().writes, 1);
    EXPECT_EQ(Record().enabledSets, std::vector<uint32_t>{0});
    EXPECT_EQ(Record().redraws, 3);
}

// A text's Vertical is its vertical option (message 103): each set sends
// 1 or 0 and redraws; a button has no such member.
TEST_F(DesignTextTest, ATextsVerticalOption) {
    SetObjectKindProcOverride(ObjButton, RecordingProc<ObjButton>);
    SetObjectKindProcOverride(ObjText, RecordingProc<ObjText>);
    Record() = Recorded{};
    ASSERT_NE(AddObject(ObjText, RECT{0, 0, 1600, 480}), 0);
    ASSERT_NE(AddObject(ObjButton, RECT{0, 800, 1600, 1280}), 0);
    auto texts = Run("On Error Resume Next\nSet b = CurrentApplication.ActiveView.Body\n"
                     "MsgBox b.ObjText.Vertical\nb.ObjText.Vertical = -1\nMsgBox b.ObjText.Vertical\n"
                     "b.ObjText.Vertical = 5\nb.ObjText.Vertical = 0\nMsgBox b.ObjText.Vertical\n"
                     "x = b.ObjButton.Vertical\nMsgBox Err.Number\n",
                     4);
    SetObjectKindProcOverride(ObjButton, nullptr);
    SetObjectKindProcOverride(ObjText, nullptr);
    EXPECT_EQ(texts, (std::vector<std::string>{"0", "-1", "0", "11026"}));
    EXPECT_EQ(Record().verticalSets, (std::vector<uint32_t>{1, 1, 0}));
    EXPECT_EQ(Record().redraws, 3);
}

// A click on a rectangle runs its script's click handler, which puts a
// text into the Last Name field of the current record; the document, saved
// with the handler and opened again, is the end-to-end test's.
TEST_F(DesignTextTest, AClickRunsTheObjectsHandler) {
    DesignObject *square = nullptr;
    // The end-to-end test's document (its data directory's README).
    ASSERT_NO_FATAL_FAILURE(
        SaveScriptedSquare(kClickedHandler, dir_ + "/click.ksr", "KST_SCRIPTOBJ_WRITE_CLICK_FIXTURE", &square));
    DesignObject *field = ObjectNamed("Last Name");
    ASSERT_TRUE(field);
    field_ = uint16_t(field - table_->records.data());
    const std::string before = NameInRecord();
    ASSERT_NE(before, "Clicked");
    ClickAndDeliver(MiddleOf(square));
    EXPECT_EQ(NameInRecord(), "Clicked");
}

// A rectangle whose click handler names a menu bar of the document's own:
// saved before the document has that bar (the menu bars' end-to-end test
// makes it in the menu lists dialog; the chrome's tests/data README), the
// click gives the view the bar once the document holds it.
TEST_F(DesignTextTest, AClickHandlerGivesTheViewADocumentMenuBar) {
    EnsureMenuListMap();
    // The document's menu map goes with its join.
    RegisterDocumentMenuRecords();
    DesignObject *square = nullptr;
    ASSERT_NO_FATAL_FAILURE(SaveScriptedSquare("Sub Click(x As Long, y As Long, keys As Long)\n"
                                               "    CurrentApplication.ActiveView.MenuBar = \"Menu 1\"\n"
                                               "End Sub\n",
                                               dir_ + "/menubar.ksr", "KST_CHROME_WRITE_MENUBAR_FIXTURE", &square));
    JoinDocumentPart *document = JoinDocument(static_cast<AJoin *>(AppState().currentJoin));
    ASSERT_TRUE(document);
    if (!document->menuListMap)
        document->menuListMap = CreateMenuListMap();
    auto *own = new AMenuList(*FindMenuList(GetMenuListMap(), DefaultMenuName()));
    own->name = "Menu 1";
    (*static_cast<AMenuListMap *>(document->menuListMap))["Menu 1"] = own;
    auto menuName = [] {
        kst::Locked<ViewData> v(AppState().currentViewDataHandle);
        return v && v->menuName ? *v->menuName : std::string();
    };
    ASSERT_EQ(menuName(), DefaultMenuName());
    ASSERT_NO_FATAL_FAILURE(ClickOn(square));
    for (int n = 0; n < 4 && menuName() != "Menu 1"; ++n) {
        IdleHooks().scriptEvents();
        testkit::PumpUntilIdle();
    }
    EXPECT_EQ(menuName(), "Menu 1");
    EXPECT_EQ(GetViewMenuList(), own);
    FreeMenuListMap(static_cast<AMenuListMap *>(document->menuListMap));
    document->menuListMap = nullptr;
    UnregisterDocumentMenuRecords();
    ExitMenuSystem();
}

// A check box bound to Last Name: its values and label, its state read
// and set by script with the record's value following, Change heard once
// for a state that changes; a radio button (kind 14 without the check-box
// flag) is a RadioButton storing its clicked value.
TEST_F(DesignTextTest, CheckBoxesAndRadioButtonsFromScripts) {
    uint16_t added[2] = {};
    for (int i = 0; i < 2; ++i) {
        DesignObject templ{};
        SetObjectKindProc(ObjCheckBox, &templ);
        CheckBoxCreateSpec spec;
        spec.field = MakeFieldID(1, 2);
        spec.text = i == 0 ? "Agreed" : "Chosen";
        spec.rect = RECT{0, 64000 + 1600 * i, 0, 64000 + 1600 * i};
        spec.flags = i == 0 ? kCheckBoxFlag : 0;
        ASSERT_EQ(SendObjectMessage(&templ, ObjMsgCreate, 10, reinterpret_cast<uintptr_t>(&spec)), 1);
        added[i] = AddDesignObject(templ, 0, body_);
        ASSERT_NE(added[i], 0);
    }
    ScriptObjectNode *box = FindScriptObject(&table_->records[added[0]]);
    ScriptObjectNode *radio = FindScriptObject(&table_->records[added[1]]);
    ASSERT_TRUE(box);
    ASSERT_TRUE(radio);
    ASSERT_STREQ(table_->records[added[0]].name, "ObjCheckBox");
    ASSERT_STREQ(table_->records[added[1]].name, "ObjCheckBox1");
    const std::string longText(256, 'x');
    WriteScriptSource(join_, box, "Sub Change()\n    MsgBox \"changed\"\nEnd Sub\n");
    auto texts = Run("On Error Resume Next\nSet c = CurrentApplication.ActiveView.Body.ObjCheckBox\n"
                     "c.CheckedValue = \"Yes\"\nc.UncheckedValue = \"No\"\nc.LabelText = \"" +
                         longText + "\"\nc.CheckedValue = \"" + longText +
                         "\"\n"
                         "c.SetState 0\n"
                         "MsgBox c.Type & \" \" & c.LabelText & \" \" & c.CheckedValue & \" \" & c.UncheckedValue "
                         "& \" \" & c.IsChecked & \" \" & c.Value & \" \" & c.DataField\n",
                     1);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], std::to_string(0x3F100109) + " Agreed Yes No 0 No Name");
    EXPECT_EQ(NameInRecord(), "No");
    texts = Run("On Error Resume Next\nSet c = CurrentApplication.ActiveView.Body.ObjCheckBox\n"
                "r = c.SetState(1)\nc.SetState 1\nMsgBox r & \" \" & c.IsChecked & \" \" & c.Value\n",
                1);
    EXPECT_EQ(texts, std::vector<std::string>{"-1 -1 Yes"});
    EXPECT_EQ(NameInRecord(), "Yes");
    // One state change, one Change.
    EXPECT_EQ(Deliver(2), std::vector<std::string>{"changed"});
    texts = Run("On Error Resume Next\nSet c = CurrentApplication.ActiveView.Body.ObjCheckBox\n"
                "c.Relief = 1058013202\nMsgBox Err.Number & \" \" & c.Relief\nErr.Clear\n"
                "c.Relief = 1058013203\nMsgBox Err.Number & \" \" & c.Relief\nErr.Clear\n"
                "c.LabelAlignment = 1056964612\nMsgBox Err.Number\n"
                "Set r = CurrentApplication.ActiveView.Body.ObjCheckBox1\nr.ClickedValue = \"Picked\"\n"
                "r.SetState 1\nMsgBox r.Type & \" \" & r.IsClicked & \" \" & r.Value & \" \" & c.IsChecked\n",
                4);
    EXPECT_EQ(texts, (std::vector<std::string>{"0 " + std::to_string(0x3F100012), "173 " + std::to_string(0x3F100012),
                                               "173", std::to_string(0x3F10010B) + " -1 Picked 0"}));
    EXPECT_EQ(NameInRecord(), "Picked");
}

} // namespace
} // namespace scripthost_test

namespace scripthost_test {
namespace {

// A picture kind's stand-in: "wide.bmp" is a picture 3200 x 320 units,
// "small.bmp" 1600 x 960; any other file is not read.
ObjectResult PictureProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    if (message == ObjMsgGetKind)
        return ObjPicture;
    if (message != ObjMsgImportPicture)
        return DefaultObjectProc(o, message, flags, data);
    const auto *import = reinterpret_cast<const PictureImport *>(data);
    const std::string path = import->path;
    if (path != "wide.bmp" && path != "small.bmp")
        return 0;
    const bool wide = path == "wide.bmp";
    o->rect = RECT{import->left, import->top, import->left + (wide ? 3200 : 1600), import->top + (wide ? 320 : 960)};
    return 1;
}

// NEW Picture takes its size from the file's picture and makes nothing for
// a file that is not read; SetPicture keeps the top left corner, answers
// false and changes nothing for an unreadable file; NEW TextBox and NEW
// Button are named after their kinds.
TEST_F(DesignTextTest, PicturesTextsAndButtonsFromScripts) {
    SetObjectKindProcOverride(ObjPicture, PictureProc);
    auto texts =
        Run("On Error Resume Next\nSet b = CurrentApplication.ActiveView.Body\n"
            "Set p = New Picture(b, \"small.bmp\")\nMsgBox p.Name & \" \" & p.Width & \" \" & p.Height\n"
            "Set q = Nothing\nSet q = New Picture(b, \"missing.bmp\")\nMsgBox Err.Number & \" \" & (q Is Nothing)\n"
            "Err.Clear\np.Left = 10\nMsgBox p.SetPicture(\"missing.bmp\") & \" \" & p.Width\n"
            "MsgBox p.SetPicture(\"wide.bmp\") & \" \" & p.Left & \" \" & p.Width & \" \" & p.Height\n"
            "Set t = New TextBox(b)\nSet u = New Button(b, \"Go\")\nMsgBox t.Name & \" \" & u.Name\n",
            5);
    SetObjectKindProcOverride(ObjPicture, nullptr);
    EXPECT_EQ(texts,
              (std::vector<std::string>{"ObjPicture 100 60", "429 -1", "0 100", "-1 10 200 20", "ObjText ObjButton"}));
}

} // namespace
} // namespace scripthost_test

namespace scripthost_test {
namespace {

// Each macro property keeps its own slot of the record: an unknown name
// keeps the macro and the other slots, "" clears only its own slot, and a
// stored macro reads "" while the document has no macro list.
TEST_F(DesignTextTest, EachMacroPropertyKeepsItsSlot) {
    struct Row {
        const char *member;
        int slot;
    };
    for (const Row &row : {Row{"MacroTabIn", 0}, Row{"MacroTabOut", 1}, Row{"MacroDataChange", 2}}) {
        SCOPED_TRACE(row.member);
        const std::string member = std::string("f.") + row.member;
        Field().macroSlot[0] = 3;
        Field().macroSlot[1] = 4;
        Field().macroSlot[2] = 5;
        auto texts = Run("On Error Resume Next\nSet f = CurrentApplication.ActiveView.Body.Last~ Name\n" + member +
                             " = \"Nowhere\"\nMsgBox Err.Number & \" [\" & " + member + " & \"]\"\n",
                         1);
        EXPECT_EQ(texts, std::vector<std::string>{"0 []"});
        EXPECT_EQ(std::vector<uint16_t>(Field().macroSlot, Field().macroSlot + 3), (std::vector<uint16_t>{3, 4, 5}));
        Run("Set f = CurrentApplication.ActiveView.Body.Last~ Name\n" + member + " = \"\"\n", 0);
        std::vector<uint16_t> expected{3, 4, 5};
        expected[size_t(row.slot)] = 0;
        EXPECT_EQ(std::vector<uint16_t>(Field().macroSlot, Field().macroSlot + 3), expected);
    }
}

// NEW names a text and a button after their kinds, unique in the panel.
TEST_F(DesignTextTest, NewTextsAndButtonsAreNamedUniquely) {
    auto texts =
        Run("Set b = CurrentApplication.ActiveView.Body\nSet t = New TextBox(b)\nSet t1 = New TextBox(b, \"x\")\n"
            "Set u = New Button(b)\nSet u1 = New Button(b, \"Go\")\n"
            "MsgBox t.Name & \" \" & t1.Name & \" \" & u.Name & \" \" & u1.Name & \" \" & (b.ObjButton1 Is u1)\n",
            1);
    EXPECT_EQ(texts, std::vector<std::string>{"ObjText ObjText1 ObjButton ObjButton1 -1"});
}

// The tab order from scripts: out (0) and back at a place; a field box of
// a calculated field is refused (11040). ShowInPreview keeps its bit; a
// macro property takes "" (clearing the slot) but keeps its macro for an
// unknown name; SetFocus gives a field box the focus and refuses an object
// of a view not shown (11031) or of another page (11032).
TEST_F(DesignTextTest, TabOrderPreviewMacrosAndFocus) {
    ASSERT_TRUE(IsInTabOrder(field_));
    Field().macroSlot[2] = 5;
    auto texts = Run("On Error Resume Next\nSet v = CurrentApplication.ActiveView\nSet f = v.Body.Last~ Name\n"
                     "f.TabStop = 0\nMsgBox f.TabStop & \" \" & f.TabOrder\n"
                     "f.TabOrder = 1\nMsgBox f.TabStop & \" \" & f.TabOrder\n"
                     "v.Body.Mixed.TabStop = 0\nv.Body.Mixed.TabStop = -1\nMsgBox Err.Number & \" \" & "
                     "v.Body.Mixed.TabStop\nErr.Clear\n"
                     "f.ShowInPreview = -1\nf.MacroDataChange = \"Nowhere\"\nMsgBox f.ShowInPreview & \" [\" & "
                     "f.MacroDataChange & \"]\"\n",
                     4);
    EXPECT_EQ(texts, (std::vector<std::string>{"0 0", "-1 1", "11040 0", "-1 []"}));
    EXPECT_EQ(GetTabOrderNumber(field_), 1);
    EXPECT_TRUE(Field().flags2 & kObj2PreviewShown);
    EXPECT_EQ(Field().macroSlot[2], 5);
    Run("CurrentApplication.ActiveView.Body.Last~ Name.MacroDataChange = \"\"\n", 0);
    EXPECT_EQ(Field().macroSlot[2], 0);

    texts = Run("On Error Resume Next\nCurrentApplication.ActiveView.Body.Last~ Name.SetFocus\nMsgBox Err.Number\n", 1);
    EXPECT_EQ(texts, std::vector<std::string>{"0"});
    ASSERT_TRUE(Doc());
    EXPECT_EQ(Doc()->focusObject, field_);
    // Another view shown: 11031.
    texts = Run("On Error Resume Next\nSet f = CurrentApplication.ActiveView.Body.Last~ Name\n"
                "Set form = CurrentApplication.ActiveView\n"
                "For Each v In d.Views\nIf v.Name = \"Entry\" Then Set CurrentApplication.ActiveView = v\nNext v\n"
                "f.SetFocus\nMsgBox Err.Number\nSet CurrentApplication.ActiveView = form\n",
                1);
    EXPECT_EQ(texts, std::vector<std::string>{"11031"});
    texts = Run("On Error Resume Next\nSet v = CurrentApplication.ActiveView\nv.NewPage\nv.CurrentPageNum = 1\n"
                "Set q = New Rectangle(v.Body, 2)\nq.SetFocus\nMsgBox Err.Number\n",
                1);
    EXPECT_EQ(texts, std::vector<std::string>{"11032"});
}

// Back into the tab order from a script, an object goes to the place it
// left (before the button added after it), not to the end; when that place
// is gone (its neighbours are no longer next to each other) it is appended.
TEST_F(DesignTextTest, TabStopPutsAnObjectBackAtItsPlace) {
    const uint16_t button = AddObject(ObjButton, RECT{0, 70000, 1600, 70480});
    ASSERT_TRUE(IsInTabOrder(button));
    const uint16_t fieldAt = GetTabOrderNumber(field_), buttonAt = GetTabOrderNumber(button);
    ASSERT_EQ(buttonAt, fieldAt + 1);
    Run("Set f = CurrentApplication.ActiveView.Body.Last~ Name\nf.TabStop = 0\nf.TabStop = -1\n", 0);
    EXPECT_EQ(GetTabOrderNumber(field_), fieldAt);
    EXPECT_EQ(GetTabOrderNumber(button), buttonAt);
    // Out, and the button moved to the front: the place is gone.
    Run("Set f = CurrentApplication.ActiveView.Body.Last~ Name\nf.TabStop = 0\n", 0);
    SetTabOrderNumber(button, 1);
    Run("Set f = CurrentApplication.ActiveView.Body.Last~ Name\nf.TabStop = -1\n", 0);
    EXPECT_EQ(GetTabOrderNumber(button), 1);
    EXPECT_EQ(GetTabOrderNumber(field_), buttonAt);
    EXPECT_EQ(CurrentObjectTable()->tabLast, field_);
}

} // namespace
} // namespace scripthost_test

namespace scripthost_test {
namespace {

// NEW FieldBox: a box on a new text variable of the document, in the
// panel given (11037 for what is no panel), whose Text keeps a value.
TEST_F(DesignTextTest, ScriptsMakeFieldBoxes) {
    auto texts =
        Run("On Error Resume Next\nSet b = CurrentApplication.ActiveView.Body\nSet f = New FieldBox(b)\n"
            "f.Text = \"kept\"\nMsgBox Err.Number & \" \" & f.Type & \" \" & (f.Parent Is b) & \" \" & f.Text\n"
            "Set g = Nothing\nSet g = New FieldBox(CurrentApplication.ActiveView)\n"
            "MsgBox Err.Number & \" \" & (g Is Nothing)\n",
            2);
    EXPECT_EQ(texts, (std::vector<std::string>{"0 " + std::to_string(0x3F100107) + " -1 kept", "11037 -1"}));
}

// NEW CheckBox and NEW RadioButton: objects on new variables, of their
// class, whose state a script sets and reads back; 11037 without a panel.
TEST_F(DesignTextTest, ScriptsMakeCheckBoxesAndRadioButtons) {
    auto texts = Run("On Error Resume Next\nSet b = CurrentApplication.ActiveView.Body\nSet c = New CheckBox(b)\n"
                     "c.CheckedValue = \"on\"\nc.SetState 1\n"
                     "MsgBox Err.Number & \" \" & c.Type & \" \" & (c.Parent Is b) & \" \" & c.IsChecked\n"
                     "Set r = New RadioButton(b)\nr.ClickedValue = \"one\"\nr.SetState 1\n"
                     "MsgBox Err.Number & \" \" & r.Type & \" \" & r.Value\n"
                     "Set g = Nothing\nSet g = New CheckBox(CurrentApplication.ActiveView)\n"
                     "MsgBox Err.Number & \" \" & (g Is Nothing)\n",
                     3);
    EXPECT_EQ(texts, (std::vector<std::string>{"0 " + std::to_string(0x3F100109) + " -1 -1",
                                               "0 " + std::to_string(0x3F10010B) + " one", "11037 -1"}));
}

} // namespace
} // namespace scripthost_test

namespace scripthost_test {
namespace {

// A picture field's stand-in keeps its drawing options (messages 80 to
// 83) and counts its redraws.
struct PictureOptions {
    uint32_t values[4] = {};
    int redraws = 0;
};
PictureOptions &Options() {
    static PictureOptions o;
    return o;
}
ObjectResult PictPlusProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    if (message == ObjMsgGetKind)
        return ObjPictPlus;
    if (message == ObjMsgInvalidate)
        ++Options().redraws;
    if (message < ObjMsgPicture || message > ObjMsgOption4)
        return DefaultObjectProc(o, message, flags, data);
    uint32_t &value = Options().values[message - ObjMsgPicture];
    if (flags & kMsgSet)
        value = uint32_t(data);
    return value;
}

// Display, Position, Stretch and AllowDrawing of a picture field: its
// options by their constants (173 outside the lists, nothing written), a
// Position set to the one it has draws nothing.
TEST_F(DesignTextTest, APictureFieldsDrawingOptions) {
    SetObjectKindProcOverride(ObjPictPlus, PictPlusProc);
    Options() = PictureOptions{};
    DesignObject templ{};
    SetObjectKindProc(ObjPictPlus, &templ);
    templ.rect = RECT{0, 0, 1600, 1600};
    ASSERT_NE(AddDesignObject(templ, 0, body_), 0);
    const int before = Options().redraws;
    auto texts = Run("On Error Resume Next\nSet p = CurrentApplication.ActiveView.Body.ObjPictPlus\n"
                     "p.Position = 1058013189\np.Position = 1058013189\np.Display = 1058013217\n"
                     "p.Stretch = -1\np.AllowDrawing = -1\n"
                     "MsgBox p.Position & \" \" & p.Display & \" \" & p.Stretch & \" \" & p.AllowDrawing\n"
                     "p.Position = 1058013194\nMsgBox Err.Number & \" \" & p.Position\nErr.Clear\n"
                     "p.Display = 1058013218\nMsgBox Err.Number & \" \" & p.Display\n",
                     3);
    SetObjectKindProcOverride(ObjPictPlus, nullptr);
    const std::string position = std::to_string(0x3F100005), display = std::to_string(0x3F100021);
    EXPECT_EQ(texts,
              (std::vector<std::string>{position + " " + display + " -1 -1", "173 " + position, "173 " + display}));
    EXPECT_EQ(Options().values[0], 80u);
    EXPECT_EQ(Options().redraws - before, 1);
}

} // namespace
} // namespace scripthost_test

namespace scripthost_test {
namespace {

// The mouse over a rectangle raises mousemove, a press mousedown, the
// release mouseup and click, each with the point from the rectangle's
// corner; a click into the field box raises its gotfocus, a double click
// its doubleclick, a click into another field its Change (when typing
// changed the value) and lostfocus.
TEST_F(DesignTextTest, TheMouseRaisesTheObjectsEvents) {
    const uint16_t rect = AddSquare();
    ASSERT_NE(rect, 0);
    const std::string point = "(x As Long, y As Long, keys As Long)\n    MsgBox \"";
    WriteScriptSource(join_, FindScriptObject(&table_->records[rect]),
                      "Sub mousemove" + point + "move\"\nEnd Sub\nSub mousedown" + point +
                          "down \" & (x > 0) & \" \" & (y > 0)\nEnd Sub\nSub mouseup" + point +
                          "up\"\nEnd Sub\nSub click" + point + "click\"\nEnd Sub\n");
    WriteScriptSource(join_, FindScriptObject(&Field()),
                      "Sub gotfocus()\n    MsgBox \"focus\"\nEnd Sub\nSub lostfocus()\n    MsgBox \"lost\"\nEnd Sub\n"
                      "Sub Change()\n    MsgBox \"changed\"\nEnd Sub\n"
                      "Sub doubleclick" +
                          point + "double\"\nEnd Sub\n");
    const HWND window = AppState().currentViewWindow;
    ASSERT_TRUE(window && AppState().viewDC);
    const LPARAM square = MiddleOf(&table_->records[rect]);
    SendMessageA(window, WM_MOUSEMOVE, 0, square);
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, square);
    SendMessageA(window, WM_LBUTTONUP, 0, square);
    EXPECT_EQ(Deliver(4), (std::vector<std::string>{"click", "down -1 -1", "move", "up"}));
    const LPARAM field = MiddleOf(&Field());
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, field);
    SendMessageA(window, WM_LBUTTONUP, 0, field);
    SendMessageA(window, WM_LBUTTONDBLCLK, MK_LBUTTON, field);
    EXPECT_EQ(Deliver(2), (std::vector<std::string>{"double", "focus"}));
    // A click into another field takes the focus from it; the text typed
    // into it changed its value.
    ASSERT_TRUE(Doc() && Doc()->focusEditWindow);
    SetWindowTextA(Doc()->focusEditWindow, "Typed");
    SendMessageA(Doc()->focusEditWindow, EM_SETMODIFY, TRUE, 0);
    DesignObject *other = nullptr;
    for (uint16_t i = table_->firstObject; i; i = table_->records[i].nextObject)
        if (i != field_ && table_->records[i].proc == FieldBoxObjectProc && !other &&
            SendObjectMessage(&table_->records[i], ObjMsgFieldRef, kMsgQuery, 0) == ObjectResult(MakeFieldID(1, 3)))
            other = &table_->records[i];
    ASSERT_TRUE(other);
    const LPARAM city = MiddleOf(other);
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, city);
    SendMessageA(window, WM_LBUTTONUP, 0, city);
    EXPECT_EQ(Deliver(2), (std::vector<std::string>{"changed", "lost"}));
    EXPECT_EQ(NameInRecord(), "Typed");
    // Into the field and out again without typing: no change.
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, field);
    SendMessageA(window, WM_LBUTTONUP, 0, field);
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, city);
    SendMessageA(window, WM_LBUTTONUP, 0, city);
    EXPECT_EQ(Deliver(2), (std::vector<std::string>{"focus", "lost"}));
}

} // namespace
} // namespace scripthost_test

namespace scripthost_test {
namespace {

// A counted value block of texts: count, stride (the longest + 1), then
// the texts padded to the stride.
HGLOBAL CountedBlock(const std::vector<std::string> &texts) {
    size_t stride = 1;
    for (const std::string &t : texts)
        stride = std::max(stride, t.size() + 1);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4 + texts.size() * stride);
    auto *p = static_cast<uint8_t *>(GlobalLock(block));
    p[0] = uint8_t(texts.size()), p[1] = uint8_t(texts.size() >> 8);
    p[2] = uint8_t(stride), p[3] = uint8_t(stride >> 8);
    for (size_t i = 0; i < texts.size(); ++i)
        std::memcpy(p + 4 + i * stride, texts[i].data(), texts[i].size());
    GlobalUnlock(block);
    return block;
}

// The texts of a box's own counted value block ("none" without one).
std::vector<std::string> OwnListOf(const DesignObject &o) {
    HGLOBAL block = HGLOBAL::FromValue(FieldDataWord(&o, kFbValueList));
    const auto *p = block ? static_cast<const uint8_t *>(GlobalLock(block)) : nullptr;
    if (!p)
        return {"none"};
    std::vector<std::string> texts;
    const size_t count = size_t(p[0] | p[1] << 8), stride = size_t(p[2] | p[3] << 8);
    for (size_t i = 0; i < count; ++i)
        texts.emplace_back(reinterpret_cast<const char *>(p + 4 + i * stride));
    GlobalUnlock(block);
    return texts;
}

class ListBoxTest : public DesignTextTest {
  protected:
    void SetUp() override {
        DesignTextTest::SetUp();
        // Town: a drop-down of the customers' names; Towns: a list box of
        // its own three towns. Both show City.
        const char *labels[2] = {"Town", "Towns"};
        for (int n = 0; n < 2; ++n) {
            DesignObject templ{};
            SetObjectKindProc(ObjField, &templ);
            FieldBoxCreateSpec spec;
            spec.field = kCity;
            spec.text = labels[n];
            spec.rect = RECT{0, 70000 + 8000 * n, 0, 70000 + 8000 * n};
            ASSERT_EQ(SendObjectMessage(&templ, ObjMsgCreate, 10, reinterpret_cast<uintptr_t>(&spec)), 1);
            templ.flags = uint16_t((templ.flags & ~kFieldListKind) | (n == 0 ? kFieldListCombo : kFieldListBox));
            if (n == 0) {
                SetFieldDataWord(&templ, kFbListFieldIds, MakeFieldID(1, 2));
            } else {
                SetFieldDataWord(&templ, kFbValueList, CountedBlock({"Oslo", "Bergen", "Tromso"}).Value());
                // Tall enough to show every row.
                templ.rect.bottom = templ.rect.top + 16000;
            }
            boxes_[n] = AddDesignObject(templ, 0, body_);
            ASSERT_NE(boxes_[n], 0);
        }
    }
    DesignObject &Town() { return table_->records[boxes_[0]]; }
    DesignObject &Towns() { return table_->records[boxes_[1]]; }
    std::string CityInRecord() {
        char text[64] = "";
        GetFieldText(text, sizeof text, kCity, 0, CurrentRecord());
        return text;
    }
    // The list box the Towns box keeps on the view.
    HWND KeptListBox() {
        InvalidateRect(AppState().currentViewWindow, nullptr, TRUE);
        UpdateWindow(AppState().currentViewWindow);
        return FieldListBoxWindow(&Towns());
    }

    static constexpr FieldID kCity = MakeFieldID(1, 3);
    uint16_t boxes_[2] = {};
};

// A FieldBox's Expand is its growth bit, on from its creation, and apart
// from Reduce; the list classes have neither.
TEST_F(ListBoxTest, AFieldBoxsExpandAndReduce) {
    auto texts = Run("On Error Resume Next\nSet b = CurrentApplication.ActiveView.Body\n"
                     "MsgBox b.Last~ Name.Expand & \" \" & b.Last~ Name.Reduce\n"
                     "b.Last~ Name.Expand = 0\nb.Last~ Name.Reduce = -1\n"
                     "MsgBox b.Last~ Name.Expand & \" \" & b.Last~ Name.Reduce\n"
                     "x = b.Town.Expand\nMsgBox Err.Number\nErr.Clear\nx = b.Towns.Reduce\nMsgBox Err.Number\n",
                     4);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "-1 0");
    EXPECT_EQ(texts[1], "0 -1");
    EXPECT_NE(texts[2], "0");
    EXPECT_EQ(texts[3], texts[2]);
    EXPECT_FALSE(Field().flags2 & kObj2FieldBound);
    EXPECT_TRUE(Field().flags & 0x1000);
    EXPECT_TRUE(Town().flags2 & kObj2FieldBound);
    Run("CurrentApplication.ActiveView.Body.Last~ Name.Expand = 1\n", 0);
    EXPECT_TRUE(Field().flags2 & kObj2FieldBound);
}

// A field box whose values come from a list is a DropdownBox (list kind
// 256 or 768) or a ListBox (512): their Type; a drop-down's Editable is
// the list kind, its ShowArrow the arrow bit.
TEST_F(ListBoxTest, DropDownsAndListBoxes) {
    auto texts = Run("On Error Resume Next\nSet b = CurrentApplication.ActiveView.Body\n"
                     "MsgBox b.Town.Type & \" \" & b.Town.Editable & \" \" & b.Towns.Type\n"
                     "b.Town.Editable = 0\nb.Town.ShowArrow = -1\nMsgBox b.Town.Editable & \" \" & b.Town.ShowArrow\n",
                     2);
    EXPECT_EQ(texts,
              (std::vector<std::string>{std::to_string(0x3F10010A) + " -1 " + std::to_string(0x3F100108), "0 -1"}));
    EXPECT_EQ(Town().flags & kFieldListKind, kFieldListCombo | kFieldListBox);
    EXPECT_TRUE(Town().flags2 & kField2DropDown);
    // The description's kind word: 105 for the field classes, 100 else.
    ScriptObjectDescription description{};
    static_cast<AScriptObject *>(FindScriptObject(&Towns()))->Describe(&description);
    EXPECT_EQ(description.kind, 105u);
    const uint16_t rect = AddSquare();
    ASSERT_NE(rect, 0);
    static_cast<AScriptObject *>(FindScriptObject(&table_->records[rect]))->Describe(&description);
    EXPECT_EQ(description.kind, 100u);
}

// A list box's CurrentSelection is the place of the record's value in its
// list: set, the entry's text goes into the record (-1 a blank; an index
// at or past Count, or below -1, changes nothing) and the list box kept on
// the view shows it.
TEST_F(ListBoxTest, CurrentSelectionIsTheRecordsValue) {
    struct Case {
        const char *set;
        const char *shown; // Count, CurrentSelection, [Text]
        const char *record;
    };
    const Case cases[] = {
        {"", "3 -1 []", ""},
        {"1", "3 1 [Bergen]", "Bergen"},
        {"3", "3 1 [Bergen]", "Bergen"},
        {"-2", "3 1 [Bergen]", "Bergen"},
        {"0", "3 0 [Oslo]", "Oslo"},
        {"-1", "3 -1 [ ]", " "},
        {"2", "3 2 [Tromso]", "Tromso"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        const std::string set = *c.set ? std::string("l.CurrentSelection = ") + c.set + "\n" : "";
        auto texts = Run("Set l = CurrentApplication.ActiveView.Body.Towns\n" + set +
                             "MsgBox l.Count & \" \" & l.CurrentSelection & \" [\" & l.Text & \"]\"\n",
                         1);
        EXPECT_EQ(texts, (std::vector<std::string>{c.shown}));
        EXPECT_EQ(CityInRecord(), c.record);
    }
    HWND kept = KeptListBox();
    ASSERT_TRUE(kept);
    const LRESULT row = SendMessageA(kept, LB_GETCURSEL, 0, 0);
    char text[64] = "";
    SendMessageA(kept, LB_GETTEXT, WPARAM(row), reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Tromso");
    // Without a current record nothing is chosen.
    DocumentData *d = Doc();
    void *record = d->editState.record;
    d->editState.record = nullptr;
    const auto none = Run("MsgBox CurrentApplication.ActiveView.Body.Towns.CurrentSelection\n", 1);
    d->editState.record = record;
    EXPECT_EQ(none, (std::vector<std::string>{"-1"}));
}

// The value-list methods replace the box's own list: AddListItem at a
// place or at the end, RemoveListItem by place or text (false and the list
// as it was for one not there), SetList from an array, SetFieldList from a
// field's values (11016 for a name no field has).
TEST_F(ListBoxTest, TheValueListMethodsReplaceTheList) {
    struct Case {
        const char *call;
        const char *answer;
        std::vector<std::string> list;
    };
    const Case cases[] = {
        {"Towns.AddListItem(\"Narvik\", 0)", "-1", {"Narvik", "Oslo", "Bergen", "Tromso"}},
        {"Towns.AddListItem(\"Alta\", 9)", "-1", {"Narvik", "Oslo", "Bergen", "Tromso", "Alta"}},
        {"Towns.AddListItem(\"\")", "0", {"Narvik", "Oslo", "Bergen", "Tromso", "Alta"}},
        {"Towns.RemoveListItem(\"Nowhere\")", "0", {"Narvik", "Oslo", "Bergen", "Tromso", "Alta"}},
        {"Towns.RemoveListItem(9)", "0", {"Narvik", "Oslo", "Bergen", "Tromso", "Alta"}},
        {"Towns.RemoveListItem(1)", "-1", {"Narvik", "Bergen", "Tromso", "Alta"}},
        {"Towns.RemoveListItem(\"Tromso\")", "-1", {"Narvik", "Bergen", "Alta"}},
        {"Towns.SetFieldList(\"Nope\")", "11016", {"Narvik", "Bergen", "Alta"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.call);
        auto texts = Run(std::string("On Error Resume Next\nSet b = CurrentApplication.ActiveView.Body\nx = b.") +
                             c.call + "\nIf Err.Number Then x = Err.Number\nMsgBox x\n",
                         1);
        EXPECT_EQ(texts, (std::vector<std::string>{c.answer}));
        EXPECT_EQ(OwnListOf(Towns()), c.list);
        EXPECT_EQ(Towns().flags & kFieldListKind, kFieldListBox);
    }
    // SetList makes the drop-down's list its own; it stays a drop-down.
    auto texts = Run("Dim a(2) As String\na(0) = \"Red\"\na(1) = \"Green\"\na(2) = \"Blue\"\n"
                     "Set b = CurrentApplication.ActiveView.Body\nMsgBox b.Town.SetList(a) & \" \" & b.Town.Type\n",
                     1);
    EXPECT_EQ(texts, (std::vector<std::string>{"-1 " + std::to_string(0x3F10010A)}));
    EXPECT_EQ(OwnListOf(Town()), (std::vector<std::string>{"Red", "Green", "Blue"}));
    EXPECT_EQ(FieldDataWord(&Town(), kFbListFieldIds), kNoField);
    // SetFieldList makes the list box's list the customers' names.
    texts = Run("Set l = CurrentApplication.ActiveView.Body.Towns\nMsgBox l.SetFieldList(\"Name\") & \" \" & "
                "l.Count & \" \" & l.Type\nl.CurrentSelection = 1\n",
                1);
    EXPECT_EQ(texts, (std::vector<std::string>{"-1 5 " + std::to_string(0x3F100108)}));
    EXPECT_EQ(OwnListOf(Towns()), (std::vector<std::string>{"none"}));
    EXPECT_EQ(FieldDataWord(&Towns(), kFbListFieldIds), MakeFieldID(1, 2));
    EXPECT_EQ(CityInRecord(), "Bob");
}

// NEW ListBox and NEW DropdownBox: objects on new variables, of their
// class, with the one entry "0" a script can choose; 11037 without a
// panel.
TEST_F(ListBoxTest, ScriptsMakeListBoxesAndDropDowns) {
    auto texts = Run("On Error Resume Next\nSet b = CurrentApplication.ActiveView.Body\nSet l = New ListBox(b)\n"
                     "MsgBox Err.Number & \" \" & l.Type & \" \" & l.Count & \" \" & (l.Parent Is b)\n"
                     "l.CurrentSelection = 0\nMsgBox l.CurrentSelection & \" \" & l.Text\n"
                     "Set c = New DropdownBox(b)\nMsgBox Err.Number & \" \" & c.Type & \" \" & c.Editable\n"
                     "Set g = Nothing\nSet g = New ListBox(CurrentApplication.ActiveView)\n"
                     "MsgBox Err.Number & \" \" & (g Is Nothing)\n",
                     4);
    EXPECT_EQ(texts, (std::vector<std::string>{"0 " + std::to_string(0x3F100108) + " 1 -1", "0 0",
                                               "0 " + std::to_string(0x3F10010A) + " -1", "11037 -1"}));
}

// A press on another row of the list box kept on the view raises the
// ListBox's SelectionChange; the record takes the row's value.
TEST_F(ListBoxTest, APressOnARowRaisesSelectionChange) {
    WriteScriptSource(join_, FindScriptObject(&Towns()),
                      "Sub SelectionChange()\n    MsgBox \"chose \" & "
                      "CurrentApplication.ActiveView.Body.Towns.CurrentSelection\nEnd Sub\n");
    HWND kept = KeptListBox();
    ASSERT_TRUE(kept);
    const LRESULT height = SendMessageA(kept, LB_GETITEMHEIGHT, 0, 0);
    const LPARAM second = MAKELPARAM(5, int(height + height / 2));
    SendMessageA(kept, WM_LBUTTONDOWN, MK_LBUTTON, second);
    SendMessageA(kept, WM_LBUTTONUP, 0, second);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Deliver(1), (std::vector<std::string>{"chose 1"}));
    EXPECT_EQ(CityInRecord(), "Bergen");
}

} // namespace
} // namespace scripthost_test

namespace scripthost_test {
namespace {

int &LineRedraws() {
    static int n = 0;
    return n;
}
ObjectResult CountingLineProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    if (message == ObjMsgInvalidate)
        ++LineRedraws();
    return LineObjectProc(o, message, flags, data);
}

// A line's Orientation switched redraws it once; set to what it is, not.
TEST_F(DesignTextTest, ALinesOrientationRedrawsOnce) {
    SetObjectKindProcOverride(ObjLine, CountingLineProc);
    DesignObject templ{};
    SetObjectKindProc(ObjLine, &templ);
    templ.rect = RECT{0, 0, 1600, 1600};
    templ.flags = 1;
    const uint16_t line = AddDesignObject(templ, 0, body_);
    ASSERT_NE(line, 0);
    table_->records[line].flags |= 1;
    LineRedraws() = 0;
    auto texts = Run("Set l = CurrentApplication.ActiveView.Body.ObjLine\nMsgBox l.Orientation\n"
                     "l.Orientation = 1058013233\nl.Orientation = 1058013233\nMsgBox l.Orientation\n",
                     2);
    SetObjectKindProcOverride(ObjLine, nullptr);
    EXPECT_EQ(texts, (std::vector<std::string>{std::to_string(0x3F100030), std::to_string(0x3F100031)}));
    EXPECT_EQ(LineRedraws(), 1);
    EXPECT_EQ(table_->records[line].flags & 1, 0);
}

} // namespace
} // namespace scripthost_test

namespace scripthost_test {
namespace {

// Keys typed into a field box's edit raise its KeyDown, KeyPress and KeyUp
// at once, in that order, with the code and the repeat count.
TEST_F(DesignTextTest, KeysRaiseAFieldBoxsEvents) {
    const std::string arguments =
        "(charCode As Long, repeats As Integer, flags As Integer, overrideDefault As Integer)\n"
        "    MsgBox \"";
    WriteScriptSource(join_, FindScriptObject(&Field()),
                      "Sub KeyDown" + arguments + "down \" & charCode & \" \" & repeats\nEnd Sub\nSub KeyPress" +
                          arguments + "press \" & charCode\nEnd Sub\nSub KeyUp" + arguments +
                          "up \" & charCode\nEnd Sub\n");
    Run("CurrentApplication.ActiveView.Body.Last~ Name.SetFocus\n", 0);
    ASSERT_TRUE(Doc() && Doc()->focusEditWindow);
    const HWND edit = Doc()->focusEditWindow;
    texts_.clear();
    AnswerBoxes(3);
    SendMessageA(edit, WM_KEYDOWN, 'A', 1);
    SendMessageA(edit, WM_CHAR, 'a', 1);
    SendMessageA(edit, WM_KEYUP, 'A', 1);
    EXPECT_EQ(texts_, (std::vector<std::string>{"down 65 1", "press 97", "up 65"}));
    EXPECT_EQ(QueuedScriptEventCount(), 0);
    testkit::ClearResponses();
}

// Keys with Alt raise the same events: the system key-down KeyDown, the
// system character KeyPress, the system key-up KeyUp.
TEST_F(DesignTextTest, SystemKeysRaiseTheKeyEventsToo) {
    const std::string arguments =
        "(charCode As Long, repeats As Integer, flags As Integer, overrideDefault As Integer)\n"
        "    MsgBox \"";
    WriteScriptSource(join_, FindScriptObject(&Field()),
                      "Sub KeyDown" + arguments + "down \" & charCode\nEnd Sub\nSub KeyPress" + arguments +
                          "press \" & charCode\nEnd Sub\nSub KeyUp" + arguments + "up \" & charCode\nEnd Sub\n");
    Run("CurrentApplication.ActiveView.Body.Last~ Name.SetFocus\n", 0);
    ASSERT_TRUE(Doc() && Doc()->focusEditWindow);
    const HWND edit = Doc()->focusEditWindow;
    texts_.clear();
    AnswerBoxes(3);
    constexpr LPARAM kAltDown = 0x20000001;
    SendMessageA(edit, WM_SYSKEYDOWN, 'K', kAltDown);
    SendMessageA(edit, WM_SYSCHAR, 'k', kAltDown);
    SendMessageA(edit, WM_SYSKEYUP, 'K', kAltDown);
    EXPECT_EQ(texts_, (std::vector<std::string>{"down 75", "press 107", "up 75"}));
    testkit::ClearResponses();
}

// A field box's KeyPress handler that stops the x keeps doing so in the
// document saved and opened again (the end-to-end test's document: the
// box filled red for it to be found on the screen).
TEST_F(DesignTextTest, AKeyHandlerKeepsStoppingItsKeyAfterSaving) {
    Field().style.fillColour = 0x0000FF;
    WriteScriptSource(join_, FindScriptObject(&Field()),
                      "Sub KeyPress(charCode As Long, repeats As Integer, flags As Integer, "
                      "overrideDefault As Integer)\n    If charCode = 120 Then overrideDefault = 1\nEnd Sub\n");
    ASSERT_NO_FATAL_FAILURE(SaveAndOpenAgain(dir_ + "/keys.ksr", "KST_SCRIPTOBJ_WRITE_KEYS_FIXTURE"));
    table_ = CurrentObjectTable();
    ASSERT_TRUE(table_);
    DesignObject *field = ObjectNamed("Last Name");
    ASSERT_TRUE(field);
    field_ = uint16_t(field - table_->records.data());
    Run("CurrentApplication.ActiveView.Body.Last~ Name.SetFocus\n", 0);
    ASSERT_TRUE(Doc() && Doc()->focusEditWindow);
    const HWND edit = Doc()->focusEditWindow;
    SetWindowTextA(edit, "");
    for (WPARAM c : {WPARAM('Q'), WPARAM('x'), WPARAM('Q')})
        SendMessageA(edit, WM_CHAR, c, 1);
    char shown[16] = {};
    GetWindowTextA(edit, shown, sizeof shown);
    EXPECT_STREQ(shown, "QQ");
}

// A key handler that sets overrideDefault stops its key: a character
// stopped by KeyPress is not typed, a Delete stopped by KeyDown deletes
// nothing; the keys it lets pass reach the field. While the engine is busy
// the key waits in the queue and goes on.
TEST_F(DesignTextTest, AKeyHandlerCanStopTheKey) {
    const std::string arguments =
        "(charCode As Long, repeats As Integer, flags As Integer, overrideDefault As Integer)\n";
    WriteScriptSource(join_, FindScriptObject(&Field()),
                      "Sub KeyDown" + arguments + "    If charCode = 46 Then overrideDefault = 1\nEnd Sub\n" +
                          "Sub KeyPress" + arguments + "    If charCode = 120 Then overrideDefault = -1\nEnd Sub\n");
    Run("CurrentApplication.ActiveView.Body.Last~ Name.SetFocus\n", 0);
    ASSERT_TRUE(Doc() && Doc()->focusEditWindow);
    const HWND edit = Doc()->focusEditWindow;
    SetWindowTextA(edit, "ab");
    auto text = [edit] {
        char shown[32] = {};
        GetWindowTextA(edit, shown, sizeof shown);
        return std::string(shown);
    };
    struct Case {
        UINT message;
        WPARAM key;
        const char *after;
    };
    // The caret at the end: characters append, Delete after Home removes
    // the first one.
    const Case cases[] = {{WM_CHAR, 'x', "ab"},           {WM_CHAR, 'y', "aby"}, {WM_KEYDOWN, VK_HOME, "aby"},
                          {WM_KEYDOWN, VK_DELETE, "aby"}, {WM_CHAR, 'x', "aby"}, {WM_KEYDOWN, VK_END, "aby"}};
    SendMessageA(edit, EM_SETSEL, 2, 2);
    for (const Case &c : cases) {
        SendMessageA(edit, c.message, c.key, 1);
        EXPECT_EQ(text(), c.after) << c.key;
        EXPECT_EQ(GetFocus(), edit) << "the handler's run keeps the field's focus";
    }
    EXPECT_EQ(QueuedScriptEventCount(), 0);
    // Typed while a procedure of the document runs (the engine busy): the
    // x is queued and typed.
    DocumentScriptObjects *scripts = FindDocumentScriptObjects(join_);
    ASSERT_TRUE(scripts && scripts->globals);
    WriteScriptSource(join_, scripts->globals, "Sub Hold\n    MsgBox \"hold\"\nEnd Sub\n");
    int32_t queued = -1;
    testkit::Respond("the procedure's box", [&] {
        GetApplication()->SetScriptState(ZSRT_BUSY_CHECKING);
        SendMessageA(edit, WM_CHAR, 'x', 1);
        queued = QueuedScriptEventCount();
        testkit::KeyPress(VK_RETURN);
    });
    EXPECT_EQ(RunScriptProcedure(join_, "Hold"), 0);
    EXPECT_EQ(text(), "abyx");
    EXPECT_EQ(queued, 1);
    ClearScriptEventQueue();
}

} // namespace
} // namespace scripthost_test

namespace scripthost_test {
namespace {

// The text kind's procedure, counting the character formats applied
// (message 57) and the redraws.
struct SpacingCounts {
    int applied = 0;
    int redraws = 0;
};
SpacingCounts &Spacing() {
    static SpacingCounts c;
    return c;
}
ObjectResult CountingTextProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    if (message == 57)
        ++Spacing().applied;
    if (message == ObjMsgInvalidate)
        ++Spacing().redraws;
    return TextObjectProc(o, message, flags, data);
}

// A text's LineSpacing: single, one and a half and double by their
// constants, any other spacing reading as single; a constant outside the
// list is 173 and changes nothing; the spacing it has already writes and
// redraws nothing.
TEST_F(DesignTextTest, ATextsLineSpacing) {
    // Spacing makes a text rich, which takes the text control.
    ASSERT_TRUE(testkit::CopyFromBuild(TextControlLibraryFile()));
    ASSERT_TRUE(testkit::CopyFromBuild("kstrchfm.so"));
    SetObjectKindProcOverride(ObjText, CountingTextProc);
    Spacing() = SpacingCounts{};
    auto texts = Run("On Error Resume Next\nSet t = New TextBox(CurrentApplication.ActiveView.Body, \"Hello\")\n"
                     "MsgBox t.LineSpacing\nt.LineSpacing = 1058013250\nMsgBox t.LineSpacing\n"
                     "t.LineSpacing = 1058013250\nt.LineSpacing = 1058013249\nMsgBox t.LineSpacing\n"
                     "t.LineSpacing = 1058013251\nMsgBox Err.Number & \" \" & t.LineSpacing & \" \" & t.Text\n",
                     4);
    const std::string single = std::to_string(0x3F100040), half = std::to_string(0x3F100041),
                      twice = std::to_string(0x3F100042);
    EXPECT_EQ(texts, (std::vector<std::string>{single, twice, half, "173 " + half + " Hello"}));
    // Two changes, each applied and redrawn once (the NEW's own drawing
    // aside).
    EXPECT_EQ(Spacing().applied, 2);
    ObjectTableDescriptor *table = FormTable(&body_);
    ASSERT_TRUE(table);
    DesignObject *text = &table->records[table->lastObject];
    ASSERT_EQ(text->proc, CountingTextProc);
    const int redraws = Spacing().redraws;
    // A spacing outside the three reads as single.
    TextCharFormat format;
    format.lineSpacing = 120;
    SendObjectMessage(text, 57, 0, reinterpret_cast<uintptr_t>(&format));
    texts = Run("MsgBox CurrentApplication.ActiveView.Body.ObjText.LineSpacing\n", 1);
    SetObjectKindProcOverride(ObjText, nullptr);
    EXPECT_EQ(texts, std::vector<std::string>{single});
    EXPECT_EQ(Spacing().redraws, redraws);
    UnbindTextControlLibrary();
}

// NEW PicturePlus: a picture field of the field named in the table named
// (a table name none has means the view's main one), at its default size;
// a field the table lacks makes nothing (11016) and puts the view back.
TEST_F(DesignTextTest, ScriptsMakePictureFields) {
    const HGLOBAL view = AppState().currentViewDataHandle;
    const UINT locks = GlobalFlags(view) & GMEM_LOCKCOUNT;
    auto texts = Run("On Error Resume Next\nSet b = CurrentApplication.ActiveView.Body\n"
                     "Set p = New PicturePlus(b, \"Orders.dbf\", \"Id\")\n"
                     "MsgBox Err.Number & \" \" & p.Name & \" \" & p.Type & \" \" & (p.Parent Is b) & \" \" & "
                     "p.Height & \" \" & p.DataField & \" \" & p.DataTable\n"
                     "Set q = New PicturePlus(b, \"Nowhere\", \"City\")\n"
                     "MsgBox Err.Number & \" \" & q.Name & \" \" & q.DataField & \" \" & q.DataTable\n"
                     "Set g = Nothing\nSet g = New PicturePlus(b, \"Orders.dbf\", \"City\")\n"
                     "MsgBox Err.Number & \" \" & (g Is Nothing)\nErr.Clear\n"
                     "Set g = New PicturePlus(CurrentApplication.ActiveView, \"Orders.dbf\", \"Id\")\n"
                     "MsgBox Err.Number & \" \" & (g Is Nothing)\n",
                     4);
    ASSERT_EQ(texts.size(), 4u);
    const std::string first = "0 ObjPictPlus " + std::to_string(0x3F100100) + " -1 1800 Id Orders";
    EXPECT_EQ(texts[0].substr(0, first.size()), first) << texts[0];
    const std::string second = "0 ObjPictPlus1 City Customers";
    EXPECT_EQ(texts[1].substr(0, second.size()), second) << texts[1];
    EXPECT_EQ(texts[2], "11016 -1");
    EXPECT_EQ(texts[3], "11037 -1");
    EXPECT_EQ(AppState().currentViewDataHandle, view);
    // The failed NEW unlocked the view data as the others did.
    EXPECT_EQ(GlobalFlags(view) & GMEM_LOCKCOUNT, locks);
}

} // namespace
} // namespace scripthost_test

namespace scripthost_test {
namespace {

// SetState ends the focus field's edit before it stores its state: text
// typed into the field box of the same field is stored first and cannot
// overwrite the check box's value when the edit would end later.
TEST_F(DesignTextTest, SetStateEndsTheFocusFieldsEditFirst) {
    DesignObject templ{};
    SetObjectKindProc(ObjCheckBox, &templ);
    CheckBoxCreateSpec spec;
    spec.field = MakeFieldID(1, 2);
    spec.text = "Agreed";
    spec.rect = RECT{0, 64000, 0, 64000};
    spec.flags = kCheckBoxFlag;
    ASSERT_EQ(SendObjectMessage(&templ, ObjMsgCreate, 10, reinterpret_cast<uintptr_t>(&spec)), 1);
    ASSERT_NE(AddDesignObject(templ, 0, body_), 0);
    Run("CurrentApplication.ActiveView.Body.Last~ Name.SetFocus\n", 0);
    ASSERT_TRUE(Doc() && Doc()->focusEditWindow);
    SetWindowTextA(Doc()->focusEditWindow, "typed");
    SendMessageA(Doc()->focusEditWindow, EM_SETMODIFY, TRUE, 0);
    auto texts = Run("Set c = CurrentApplication.ActiveView.Body.ObjCheckBox\nc.CheckedValue = \"Yes\"\n"
                     "MsgBox c.SetState(1) & \" \" & c.IsChecked\n",
                     1);
    EXPECT_EQ(texts, std::vector<std::string>{"-1 -1"});
    EndFocusFieldEdit(0);
    EXPECT_EQ(NameInRecord(), "Yes");
}

} // namespace
} // namespace scripthost_test

namespace scripthost_test {
namespace {

// A click on a button runs its script's Click handler, which puts a text
// into the Last Name field of the current record; the document, saved with
// the handler and opened again, is the end-to-end test's.
TEST_F(DesignTextTest, AClickOnAButtonRunsItsHandler) {
    // The button lies in the middle of a red rectangle behind it, for the
    // end-to-end test to find it on the screen.
    Run("Set b = CurrentApplication.ActiveView.Body\nSet r = New Rectangle(b)\nr.Left = 4400\nr.Top = 0\n"
        "r.Width = 800\nr.Height = 200\nSet u = New Button(b, \"Go\")\nu.Left = 4500\nu.Top = 20\n"
        "u.Width = 600\nu.Height = 160\n",
        0);
    auto named = [this](const char *name) -> DesignObject * {
        for (uint16_t i = table_->firstObject; i; i = table_->records[i].nextObject)
            if (table_->records[i].name && std::string(table_->records[i].name) == name)
                return &table_->records[i];
        return nullptr;
    };
    DesignObject *button = named("ObjButton");
    ASSERT_TRUE(button);
    ASSERT_TRUE(named("ObjRect"));
    named("ObjRect")->style.fillColour = 0x0000FF;
    ScriptObjectNode *object = FindScriptObject(button);
    ASSERT_TRUE(object);
    WriteScriptSource(join_, object, kClickedHandler);
    // The end-to-end test's document (its data directory's README).
    ASSERT_NO_FATAL_FAILURE(SaveAndOpenAgain(dir_ + "/button.ksr", "KST_SCRIPTOBJ_WRITE_BUTTON_FIXTURE"));
    table_ = CurrentObjectTable();
    ASSERT_TRUE(table_);
    button = named("ObjButton");
    ASSERT_TRUE(button);
    DesignObject *field = named("Last Name");
    ASSERT_TRUE(field);
    field_ = uint16_t(field - table_->records.data());
    ASSERT_NE(NameInRecord(), "Clicked");
    ClickAndDeliver(MiddleOf(button));
    EXPECT_EQ(NameInRecord(), "Clicked");
}

} // namespace
} // namespace scripthost_test

namespace scripthost_test {
namespace {

std::vector<uint32_t> &OleVerbs() {
    static std::vector<uint32_t> verbs;
    return verbs;
}
// An embedded object's kind that records the verbs it is asked to run.
ObjectResult VerbRecordingProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    if (message == 60 && flags == 600) {
        OleVerbs().push_back(uint32_t(data));
        return 1;
    }
    if (message == ObjMsgGetKind)
        return ObjOleObj;
    return DefaultObjectProc(o, message, flags, data);
}

// An embedded object is an OleObject: without a contained object its
// Dispatch is empty and its LPObject 0; DoVerb hands the verb to the
// record and answers 0; MacroClick and the Display members work as on any
// object.
TEST_F(DesignTextTest, AnEmbeddedObjectsMembers) {
    SetObjectKindProcOverride(ObjOleObj, VerbRecordingProc);
    const uint16_t index = AddObject(ObjOleObj, RECT{72000, 1600, 88000, 6400});
    SetObjectKindProcOverride(ObjOleObj, nullptr);
    ASSERT_NE(index, 0);
    OleVerbs().clear();
    auto texts = Run("On Error Resume Next\nSet o = CurrentApplication.ActiveView.Body.ObjOleObj\n"
                     "MsgBox o.Type & \" \" & o.LPObject & \" [\" & o.Dispatch & \"] \" & o.Width\n"
                     "MsgBox o.DoVerb(-3) & \" \" & o.DoVerb(2) & \" \" & Err.Number\n"
                     "o.MacroClick = \"\"\nMsgBox Err.Number & \" [\" & o.MacroClick & \"]\"\n",
                     3);
    EXPECT_EQ(texts, (std::vector<std::string>{std::to_string(0x3F100106) + " 0 [] 1000", "0 0 0", "0 []"}));
    EXPECT_EQ(OleVerbs(), (std::vector<uint32_t>{uint32_t(-3), 2}));
}

} // namespace
} // namespace scripthost_test
