// The fixture documents of the form view's end-to-end cases: the members
// table opened in the program, its ACTIVE field box replaced by a check box
// at the same place, its TOWN box given a drop-down list of TOWN's own
// values, saved as members.ksr beside the table; the same form as a list
// box and over two pages with page buttons.
// Runs only when KST_FORMVIEW_WRITE_FIXTURE names the directory to write
// to (see kestrane/formview/tests/data/README.md).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/formview/checkbox.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/formpages.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/pictplus.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/picture_object.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "zvsqry01/join.h"

namespace {

namespace fs = std::filesystem;
using winmgr_test::ProgramTest;

// The program started on a copy of the fixtures' members table (empty when
// the fixtures are not to be written).
class FieldFixtureWriter : public ProgramTest {
  protected:
    bool StartOnCopy(const char *name, const char *table = "members", bool memos = false) {
        const char *out = std::getenv("KST_FORMVIEW_WRITE_FIXTURE");
        if (!out)
            return false;
        out_ = out;
        work_ = fs::path(testkit::TempDir()) / name;
        fs::create_directories(work_);
        const std::string base = table;
        for (const char *extension : {".dbf", ".dbt"})
            if (memos || std::string(extension) == ".dbf")
                fs::copy_file(out_ / (base + extension), work_ / (base + extension),
                              fs::copy_options::overwrite_existing);
        Start({(work_ / (base + ".dbf")).string()});
        return Doc() != nullptr;
    }
    FieldID Field(const char *name) { return JoinFindFieldByName(Doc()->join, name, 1); }
    // The index of the field box of field, 0 when none.
    static uint16_t BoxOf(FieldID field) {
        for (uint16_t i = 1; ObjectAt(i); ++i) {
            DesignObject *o = ObjectAt(i);
            if (o->proc && SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjField &&
                FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)) == field)
                return i;
        }
        return 0;
    }
    // TOWN's box given a list of TOWN's own values of list kind kind.
    void ListTownValues(uint16_t kind) {
        const FieldID town = Field("TOWN");
        ASSERT_NE(town, 0u);
        DesignObject *o = ObjectAt(BoxOf(town));
        ASSERT_NE(o, nullptr);
        SetFieldDataWord(o, kFbListFieldIds, town);
        o->flags = uint16_t((o->flags & ~kFieldListKind) | kind);
        ASSERT_EQ(GetFieldObjectListKind(o), uint32_t(kind));
    }
    void SaveAs(const char *name) {
        ADocumentFile *doc = FindOpenDocument(Doc()->join);
        ASSERT_NE(doc, nullptr);
        const fs::path saved = work_ / name;
        ASSERT_EQ(SaveDocumentFile(doc, saved.c_str()), 0);
        fs::copy_file(saved, out_ / name, fs::copy_options::overwrite_existing);
    }
    // The PHOTO box replaced by a picture field object (as the pictures
    // fixture below describes) with flags besides; saved as name.
    void ReplacePhotoBox(uint16_t flags, const char *name) {
        const FieldID photo = Field("PHOTO");
        ASSERT_NE(photo, 0u);
        const uint16_t boxIndex = BoxOf(photo);
        ASSERT_NE(boxIndex, 0u);
        DesignObject *box = ObjectAt(boxIndex);
        const AreaRef area = box->area;
        SetAreaOriginFromRef(area);
        const RECT at = GetObjectRect(box);
        constexpr int32_t kUnitsPerPixel = 240; // document units a pixel on the screen
        PicturePlusCreateSpec spec;
        spec.field = photo;
        spec.rect = RECT{at.left, at.top, at.left + 100 * kUnitsPerPixel, at.top + 75 * kUnitsPerPixel};
        spec.flags = uint16_t(kPictShrinkToFit | kPictStretchToFit | flags);
        DesignObject templ{};
        SetObjectKindProc(ObjPictPlus, &templ);
        ASSERT_EQ(SendObjectMessage(&templ, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&spec)), 1);
        // A black frame; no fill or shadow over the form's face.
        templ.style.fillColour = templ.style.shadowColour = kColourNone;
        DeleteDesignObject(boxIndex, 0, 1);
        // The body grown to hold the picture with room below it.
        RECT body = GetAreaRect(area);
        if (body.bottom < spec.rect.bottom + 16 * kUnitsPerPixel) {
            body.bottom = spec.rect.bottom + 16 * kUnitsPerPixel;
            SetAreaRect(area, body);
        }
        ASSERT_NE(AddDesignObject(templ, 0, area), 0);
        SaveAs(name);
    }
    fs::path out_, work_;
};

TEST_F(FieldFixtureWriter, WritesTheCheckBoxFixture) {
    if (!StartOnCopy("members"))
        GTEST_SKIP() << "KST_FORMVIEW_WRITE_FIXTURE not set";
    const FieldID active = Field("ACTIVE");
    ASSERT_NE(active, 0u);
    const uint16_t boxIndex = BoxOf(active);
    ASSERT_NE(boxIndex, 0u);
    DesignObject *box = ObjectAt(boxIndex);
    const AreaRef area = box->area;
    SetAreaOriginFromRef(area);
    CheckBoxCreateSpec spec;
    spec.field = active;
    spec.text = "Active";
    spec.rect = GetObjectRect(box);
    spec.flags = kCheckBoxFlag | kFieldLabelShown | kFieldLabelRight;
    DesignObject templ{};
    SetObjectKindProc(ObjCheckBox, &templ);
    ASSERT_EQ(SendObjectMessage(&templ, ObjMsgCreate, 1, reinterpret_cast<uintptr_t>(&spec)), 1);
    ASSERT_NE(FieldData(&templ), nullptr);
    DeleteDesignObject(boxIndex, 0, 1);
    ASSERT_NE(AddDesignObject(templ, 0, area), 0);
    // TOWN: an editable combo box of the field's distinct values.
    ListTownValues(kFieldListCombo);
    SaveAs("members.ksr");
}

// The same table with TOWN's box a list kept on the view (list kind
// 0x0200 of TOWN's own values), four rows high, saved as members_list.ksr.
TEST_F(FieldFixtureWriter, WritesTheListBoxFixture) {
    if (!StartOnCopy("members_list"))
        GTEST_SKIP() << "KST_FORMVIEW_WRITE_FIXTURE not set";
    ListTownValues(kFieldListBox);
    DesignObject *o = ObjectAt(BoxOf(Field("TOWN")));
    o->rect.bottom = o->rect.top + 4 * (o->rect.bottom - o->rect.top);
    SaveAs("members_list.ksr");
}

// The same table's form over two pages, a page button on each, right of
// NAME's box on page 1 (page 2 holds only its button), saved as
// members_pages.ksr.
TEST_F(FieldFixtureWriter, WritesThePageButtonFixture) {
    if (!StartOnCopy("members_pages"))
        GTEST_SKIP() << "KST_FORMVIEW_WRITE_FIXTURE not set";
    DesignObject *name = ObjectAt(BoxOf(Field("NAME")));
    ASSERT_NE(name, nullptr);
    const AreaRef area = name->area;
    SetAreaOriginFromRef(area);
    const RECT box = GetObjectRect(name);
    ASSERT_EQ(InsertFormPage(), 1);
    for (uint16_t page : {2, 1}) {
        ASSERT_EQ(GoToFormPage(page), 1);
        DesignObject templ{};
        SetObjectKindProc(ObjPageButton, &templ);
        CreateRecord record{};
        ASSERT_EQ(SendObjectMessage(&templ, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&record)), 1);
        // Its own size, moved to the right of NAME's box.
        SetAreaOriginFromRef(area);
        const RECT made = GetObjectRect(&templ);
        const int32_t gap = (made.right - made.left) / 2;
        SetObjectRect(&templ, RECT{box.right + gap, box.top, box.right + gap + made.right - made.left,
                                   box.top + made.bottom - made.top});
        ASSERT_NE(AddDesignObject(templ, 0, area), 0);
    }
    SaveAs("members_pages.ksr");
}

// The pictures table (NAME and the picture field PHOTO, two people, made
// by tests/data/make_pictures.py) with PHOTO's box replaced by a picture
// field object of 24000 x 18000 document units (100 x 75 pixels on the
// screen) at the box's place, its picture fitted to the frame in its
// proportions; saved as pictures.ksr.
TEST_F(FieldFixtureWriter, WritesThePictureFieldFixture) {
    if (!StartOnCopy("pictures", "pictures", true))
        GTEST_SKIP() << "KST_FORMVIEW_WRITE_FIXTURE not set";
    ReplacePhotoBox(0, "pictures.ksr");
}

// The same with drawing over the picture allowed; saved as drawing.ksr.
TEST_F(FieldFixtureWriter, WritesTheDrawingFieldFixture) {
    if (!StartOnCopy("drawing", "pictures", true))
        GTEST_SKIP() << "KST_FORMVIEW_WRITE_FIXTURE not set";
    ReplacePhotoBox(kPictDrawingAllowed, "drawing.ksr");
}

} // namespace
