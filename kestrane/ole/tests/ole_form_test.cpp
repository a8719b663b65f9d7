// A sample object on a form in the running program (headless): placed on
// the form of a document, saved through the program's own save, opened
// again; the object comes back loaded with its caption, and a double click
// on it in browse edits it in place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/macro/scripthost/tests/host_fixture.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/ole/ole_class_ids.h"
#include "kestrane/ole/ole_inplace_frame.h"
#include "kestrane/ole/ole_item.h"
#include "kestrane/ole/ole_object_kind.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/zoom.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/frame.h"
#include "platform/kernel/memory.h"
#include "platform/ole/ole_api.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/input.h"

namespace scripthost_test {
namespace {

namespace fs = std::filesystem;

// Where the object stands in its area, in document units (23,040 an inch).
constexpr LONG kObjectLeft = 4 * 23040;
constexpr LONG kObjectTop = 23040 / 4;

class OleFormTest : public ScriptHostTest {
  protected:
    void SetUp() override {
        ScriptHostTest::SetUp();
        CopyModules();
        ASSERT_TRUE(testkit::CopyFromBuild("olesmpl.so"));
        StartWith(false);
        // The program registers the sample server at start; this test's
        // settings are its own, so it does so here as well.
        ASSERT_EQ(RegisterSampleOleServer(), 1);
    }
    AJoin *Open(const std::string &path) {
        OpenDocumentRequest request{path.c_str(), 0, 1, nullptr};
        SendMessageA(AppState().mainFrame, kMsgOpenDocument, kOpenRequestCode, LPARAM(&request));
        testkit::PumpUntilIdle();
        return static_cast<AJoin *>(AppState().currentJoin);
    }
    // The form's kind-101 objects.
    std::vector<DesignObject *> OleObjects() {
        std::vector<DesignObject *> found;
        ObjectTableDescriptor *table = CurrentObjectTable();
        for (uint16_t i = table ? table->firstObject : 0; i && i < table->records.size();
             i = table->records[i].nextObject)
            if (DesignObject *o = &table->records[i]; o->proc && SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjOleObj)
                found.push_back(o);
        return found;
    }
};

TEST_F(OleFormTest, SampleObjectOnAFormIsSavedOpensAgainAndIsEditedInPlace) {
    const std::string dir = testkit::TempDir() + "/form";
    fs::create_directories(dir);
    for (const char *f : {"Customers.dbf", "Orders.dbf"})
        fs::copy_file(fs::path(KST_OLE_DOCUMENTS) / f, fs::path(dir) / f, fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(KST_OLE_DOCUMENTS) / "a.ksr", fs::path(dir) / "a.ksr", fs::copy_options::overwrite_existing);
    ASSERT_TRUE(Open(dir + "/a.ksr"));
    ASSERT_TRUE(Doc() && View() && View()->rootContainer);
    EXPECT_TRUE(OleObjects().empty());

    // The object, made from a ".kso" file holding its caption.
    const std::string kso = dir + "/caption.kso";
    std::ofstream(kso) << "Before\n";
    AOleItem *item = NewOleItemOnMemory(Doc(), nullptr, HGLOBAL{});
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(OleItemInsertFromFile(item, kso.c_str()), 1);
    const AreaRef body{kAreaContainerBody, static_cast<PanelContainer *>(View()->rootContainer)};
    SetAreaOriginFromRef(body);
    DesignObject templ{};
    ASSERT_TRUE(SetObjectKindProc(ObjOleObj, &templ));
    ASSERT_EQ(templ.proc, &OleObjectProc);
    ASSERT_EQ(SendObjectMessage(&templ, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(item)), 1);
    // Right of the form's fields.
    const RECT made = GetObjectRect(&templ);
    const POINT *origin = GetAreaOrigin();
    const LONG left = origin->x + kObjectLeft, top = origin->y + kObjectTop;
    SetObjectRect(&templ, RECT{left, top, left + made.right - made.left, top + made.bottom - made.top});
    templ.area = body;
    const uint16_t index = AddDesignObject(templ, kAddPaint, body);
    ASSERT_NE(index, 0);
    OleItemAttachToObject(item, ObjectAt(index));

    ADocumentFile *doc = FindOpenDocument(static_cast<AJoin *>(AppState().currentJoin));
    ASSERT_NE(doc, nullptr);
    const std::string saved = dir + "/ole_form.ksr";
    ASSERT_EQ(SaveDocumentFile(doc, saved.c_str()), 0);

    // Opened again (a second window on the saved file): the object is
    // there, loaded, with its caption.
    ASSERT_TRUE(Open(saved));
    std::vector<DesignObject *> objects = OleObjects();
    ASSERT_EQ(objects.size(), 1u);
    AOleItem *back = OleItemOfObject(objects[0]);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(OleItemIsLoaded(back));
    char type[64];
    OleItemUserType(back, USERCLASSTYPE_FULL, type, sizeof type);
    EXPECT_STREQ(type, OLESMPL_USER_TYPE);
    IDataObject *data = nullptr;
    ASSERT_EQ(back->object->QueryInterface(IID_IDataObject, reinterpret_cast<void **>(&data)), S_OK);
    FORMATETC format = {1, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    ASSERT_EQ(data->GetData(&format, &medium), S_OK);
    EXPECT_STREQ(static_cast<const char *>(GlobalLock(medium.hGlobal)), "Before");
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);

    // A double click on it in browse opens its edit control in place;
    // "After" and Return change the caption and leave the in-place state.
    HWND view = OleItemDocumentWindow(back);
    ASSERT_TRUE(view);
    RECT at{};
    OleItemPositionRect(back, &at);
    ASSERT_LT(at.left, at.right);
    testkit::DoubleClick(view, (at.left + at.right) / 2, (at.top + at.bottom) / 2);
    testkit::PumpUntilIdle();
    EXPECT_EQ(back->inPlaceState, kOleItemUIActive);
    HWND edit = OleItemInPlaceWindow(back);
    ASSERT_TRUE(edit);
    EXPECT_EQ(GetFocus(), edit);
    testkit::TypeText("After");
    testkit::KeyPress(VK_RETURN);
    testkit::PumpUntilIdle();
    EXPECT_EQ(back->inPlaceState, kOleItemInactive);
    EXPECT_FALSE(IsWindow(edit));
    medium = STGMEDIUM{};
    ASSERT_EQ(data->GetData(&format, &medium), S_OK);
    EXPECT_STREQ(static_cast<const char *>(GlobalLock(medium.hGlobal)), "After");
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    data->Release();
    // The frame's in-place record goes with the frame; here at once.
    RemoveWindowInPlaceRecord(AppState().mainFrame);
    RemoveDocWindowInPlaceRecord(view);
}

} // namespace
} // namespace scripthost_test
