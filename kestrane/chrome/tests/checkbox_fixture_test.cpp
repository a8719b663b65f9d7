// The fixture document of the form view's end-to-end cases: the members
// table opened in the program, its ACTIVE field box replaced by a check box
// at the same place, its TOWN box given a drop-down list of TOWN's own
// values, saved as members.ksr beside the table.
// Runs only when KST_FORMVIEW_WRITE_FIXTURE names the directory to write
// to (see kestrane/formview/tests/data/README.md).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/formview/checkbox.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "zvsqry01/join.h"

namespace {

namespace fs = std::filesystem;
using winmgr_test::ProgramTest;

TEST_F(ProgramTest, WritesTheCheckBoxFixture) {
    const char *out = std::getenv("KST_FORMVIEW_WRITE_FIXTURE");
    if (!out)
        GTEST_SKIP() << "KST_FORMVIEW_WRITE_FIXTURE not set";
    const fs::path work = fs::path(testkit::TempDir()) / "members";
    fs::create_directories(work);
    fs::copy_file(fs::path(out) / "members.dbf", work / "members.dbf", fs::copy_options::overwrite_existing);
    Start({(work / "members.dbf").string()});
    DocumentData *d = Doc();
    ASSERT_NE(d, nullptr);
    AJoin *join = d->join;
    const FieldID active = JoinFindFieldByName(join, "ACTIVE", 1);
    ASSERT_NE(active, 0u);
    uint16_t boxIndex = 0;
    for (uint16_t i = 1; ObjectAt(i); ++i) {
        DesignObject *o = ObjectAt(i);
        if (o->proc && SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjField &&
            FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)) == active)
            boxIndex = i;
    }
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
    const FieldID town = JoinFindFieldByName(join, "TOWN", 1);
    ASSERT_NE(town, 0u);
    for (uint16_t i = 1; ObjectAt(i); ++i) {
        DesignObject *o = ObjectAt(i);
        if (!o->proc || SendObjectMessage(o, ObjMsgGetKind, 0, 0) != ObjField ||
            FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)) != town)
            continue;
        SetFieldDataWord(o, kFbListFieldIds, town);
        o->flags = uint16_t((o->flags & ~kFieldListKind) | kFieldListCombo);
        ASSERT_EQ(GetFieldObjectListKind(o), uint32_t(kFieldListCombo));
    }
    ADocumentFile *doc = FindOpenDocument(join);
    ASSERT_NE(doc, nullptr);
    const fs::path saved = work / "members.ksr";
    ASSERT_EQ(SaveDocumentFile(doc, saved.c_str()), 0);
    fs::copy_file(saved, fs::path(out) / "members.ksr", fs::copy_options::overwrite_existing);
}

// The same table with TOWN's box a list kept on the view (list kind
// 0x0200 of TOWN's own values), four rows high, saved as members_list.ksr.
TEST_F(ProgramTest, WritesTheListBoxFixture) {
    const char *out = std::getenv("KST_FORMVIEW_WRITE_FIXTURE");
    if (!out)
        GTEST_SKIP() << "KST_FORMVIEW_WRITE_FIXTURE not set";
    const fs::path work = fs::path(testkit::TempDir()) / "members_list";
    fs::create_directories(work);
    fs::copy_file(fs::path(out) / "members.dbf", work / "members.dbf", fs::copy_options::overwrite_existing);
    Start({(work / "members.dbf").string()});
    DocumentData *d = Doc();
    ASSERT_NE(d, nullptr);
    AJoin *join = d->join;
    const FieldID town = JoinFindFieldByName(join, "TOWN", 1);
    ASSERT_NE(town, 0u);
    bool made = false;
    for (uint16_t i = 1; ObjectAt(i); ++i) {
        DesignObject *o = ObjectAt(i);
        if (!o->proc || SendObjectMessage(o, ObjMsgGetKind, 0, 0) != ObjField ||
            FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)) != town)
            continue;
        SetFieldDataWord(o, kFbListFieldIds, town);
        o->flags = uint16_t((o->flags & ~kFieldListKind) | kFieldListBox);
        o->rect.bottom = o->rect.top + 4 * (o->rect.bottom - o->rect.top);
        ASSERT_EQ(GetFieldObjectListKind(o), uint32_t(kFieldListBox));
        made = true;
    }
    ASSERT_TRUE(made);
    ADocumentFile *doc = FindOpenDocument(join);
    ASSERT_NE(doc, nullptr);
    const fs::path saved = work / "members_list.ksr";
    ASSERT_EQ(SaveDocumentFile(doc, saved.c_str()), 0);
    fs::copy_file(saved, fs::path(out) / "members_list.ksr", fs::copy_options::overwrite_existing);
}

} // namespace
