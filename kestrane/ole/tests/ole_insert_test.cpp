// Insert > Object in the running program (headless): the Insert Object
// dialog lists the sample class and never the program's own ones; OK
// places a sample object on the form, which the program's save keeps;
// Cancel places nothing. The verb entries of an object and of a control.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "kestrane/chrome/hooks.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/formview/design_command.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/macro/scripthost/tests/host_fixture.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/ole/ole_class_ids.h"
#include "kestrane/ole/ole_dialogs.h"
#include "kestrane/ole/ole_item.h"
#include "kestrane/ole/ole_links.h"
#include "kestrane/ole/ole_object_kind.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/frame.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/registry.h"
#include "platform/ole/hglobal.h"
#include "platform/ole/ole_api.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/clipboard.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/menu.h"

namespace scripthost_test {
namespace {

namespace fs = std::filesystem;

// One of the program's own classes, registered as insertable through the
// sample's module: the dialog must still leave it out.
constexpr char kOwnProgId[] = "Kestrane.OwnDocument.1";
constexpr char kOwnName[] = "Kestrane Own Document";

class OleInsertTest : public ScriptHostTest {
  protected:
    void SetUp() override {
        ScriptHostTest::SetUp();
        CopyModules();
        ASSERT_TRUE(testkit::CopyFromBuild("olesmpl.so"));
        ASSERT_TRUE(testkit::CopyFromBuild("zvouio14.so"));
        StartWith(false);
        ASSERT_EQ(RegisterSampleOleServer(), 1);
        OLECHAR wide[40] = {};
        ASSERT_GT(StringFromGUID2(OwnServerClass(0), wide, 40), 0);
        std::string id;
        for (OLECHAR *p = wide; *p; ++p)
            id.push_back(char(*p));
        const std::string key = "CLSID\\" + id;
        ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, kOwnName, 0), ERROR_SUCCESS);
        RegSetValueA(HKEY_CLASSES_ROOT, (key + "\\InprocServer32").c_str(), REG_SZ, "OLESMPL.DLL", 0);
        RegSetValueA(HKEY_CLASSES_ROOT, (key + "\\Insertable").c_str(), REG_SZ, "", 0);
        RegSetValueA(HKEY_CLASSES_ROOT, kOwnProgId, REG_SZ, kOwnName, 0);
        RegSetValueA(HKEY_CLASSES_ROOT, (std::string(kOwnProgId) + "\\CLSID").c_str(), REG_SZ, id.c_str(), 0);
        RegSetValueA(HKEY_CLASSES_ROOT, (std::string(kOwnProgId) + "\\Insertable").c_str(), REG_SZ, "", 0);

        dir_ = testkit::TempDir() + "/insert";
        fs::create_directories(dir_);
        for (const char *f : {"Customers.dbf", "Orders.dbf", "a.ksr"})
            fs::copy_file(fs::path(KST_OLE_DOCUMENTS) / f, fs::path(dir_) / f, fs::copy_options::overwrite_existing);
        ASSERT_TRUE(Open(dir_ + "/a.ksr"));
        SendMessageA(Doc()->window, WM_COMMAND, IDM_DESIGN_MODE, 0);
        testkit::PumpUntilIdle();
        ASSERT_TRUE(Doc()->modeWord & kModeDesign);
    }
    AJoin *Open(const std::string &path) {
        OpenDocumentRequest request{path.c_str(), 0, 1, nullptr};
        SendMessageA(AppState().mainFrame, kMsgOpenDocument, kOpenRequestCode, LPARAM(&request));
        testkit::PumpUntilIdle();
        return static_cast<AJoin *>(AppState().currentJoin);
    }
    std::vector<DesignObject *> OleObjects() {
        std::vector<DesignObject *> found;
        ObjectTableDescriptor *table = CurrentObjectTable();
        for (uint16_t i = table ? table->firstObject : 0; i && i < table->records.size();
             i = table->records[i].nextObject)
            if (DesignObject *o = &table->records[i]; o->proc && SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjOleObj)
                found.push_back(o);
        return found;
    }
    // The texts of the dialog's class list.
    static std::vector<std::string> ListedClasses() {
        std::vector<std::string> names;
        HWND list = GetDlgItem(testkit::ActiveDialog(), kInsertIdClassList);
        const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char text[256] = "";
            SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
            names.push_back(text);
        }
        return names;
    }
    // Insert > Object from the program's menu command; the dialog answered
    // by choose (with the list's texts seen).
    void InsertThroughMenu(std::function<void()> choose) {
        testkit::Respond("the Insert Object dialog", std::move(choose));
        SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_INSERT_OBJECT, 0);
        testkit::PumpUntilIdle();
    }
    std::string dir_;
};

TEST_F(OleInsertTest, InsertObjectPlacesASampleObjectThatTheSaveKeeps) {
    ASSERT_TRUE(OleObjects().empty());
    std::vector<std::string> listed;
    InsertThroughMenu([&listed] {
        listed = ListedClasses();
        HWND list = GetDlgItem(testkit::ActiveDialog(), kInsertIdClassList);
        SendMessageA(list, LB_SELECTSTRING, WPARAM(-1), LPARAM(OLESMPL_USER_TYPE));
        testkit::PressButton(IDOK);
    });
    EXPECT_NE(std::find(listed.begin(), listed.end(), OLESMPL_USER_TYPE), listed.end());
    EXPECT_EQ(std::find(listed.begin(), listed.end(), kOwnName), listed.end()) << "an own class is listed";

    std::vector<DesignObject *> objects = OleObjects();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_TRUE(objects[0]->selected);
    AOleItem *item = OleItemOfObject(objects[0]);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(OleItemIsLoaded(item));
    char type[64];
    OleItemUserType(item, USERCLASSTYPE_FULL, type, sizeof type);
    EXPECT_STREQ(type, OLESMPL_USER_TYPE);
    // In the body, as large as the sample's extent.
    const RECT r = GetObjectRect(objects[0]);
    EXPECT_LT(r.left, r.right);
    EXPECT_LT(r.top, r.bottom);

    // The context menu's verb entries (the selected object's), and Open
    // (7001) from the program's command: the sample's own window shows.
    ASSERT_TRUE(ChromeHooksTable().appendOleVerbEntries);
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, IDM_CLEAR, "Clear");
    ChromeHooksTable().appendOleVerbEntries(popup);
    ASSERT_EQ(GetMenuItemCount(popup), 3);
    HMENU verbs = GetSubMenu(popup, 2);
    ASSERT_TRUE(verbs);
    EXPECT_EQ(GetMenuItemID(verbs, 1), 7001u);
    DestroyMenu(popup);
    SendMessageA(AppState().mainFrame, WM_COMMAND, 7001, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(item->inPlaceState, kOleItemOpen);
    item->object->Close(OLECLOSE_SAVEIFDIRTY);
    testkit::PumpUntilIdle();
    EXPECT_EQ(item->inPlaceState, kOleItemInactive);

    ADocumentFile *doc = FindOpenDocument(static_cast<AJoin *>(AppState().currentJoin));
    ASSERT_NE(doc, nullptr);
    const std::string saved = dir_ + "/inserted.ksr";
    ASSERT_EQ(SaveDocumentFile(doc, saved.c_str()), 0);
    ASSERT_TRUE(Open(saved));
    objects = OleObjects();
    ASSERT_EQ(objects.size(), 1u);
    AOleItem *back = OleItemOfObject(objects[0]);
    ASSERT_TRUE(back && OleItemIsLoaded(back));
    OleItemUserType(back, USERCLASSTYPE_FULL, type, sizeof type);
    EXPECT_STREQ(type, OLESMPL_USER_TYPE);
}

TEST_F(OleInsertTest, CancelPlacesNothingAndShowsNoWarning) {
    InsertThroughMenu([] { testkit::PressButton(IDCANCEL); });
    // A warning box would be an unanswered modal loop and fail the test.
    EXPECT_TRUE(OleObjects().empty());
}

TEST_F(OleInsertTest, AFileThatNoClassReadsGivesTheWarning) {
    const std::string file = dir_ + "/nothing.xyz";
    { std::ofstream(file) << "x"; }
    std::string warning;
    InsertThroughMenu([&file, &warning] {
        HWND dialog = testkit::ActiveDialog();
        SendMessageA(GetDlgItem(dialog, kInsertIdCreateFromFile), BM_CLICK, 0, 0);
        SetDlgItemTextA(dialog, kInsertIdFile, file.c_str());
        testkit::Respond("the warning", [&warning] {
            warning = testkit::ControlText(0xFFFF);
            testkit::PressButton(IDOK);
        });
        testkit::PressButton(IDOK);
    });
    char expected[256] = "";
    LoadResString(kMsgObjectNotInserted, expected, sizeof expected);
    EXPECT_EQ(warning, expected);
    EXPECT_TRUE(OleObjects().empty());
}

// The bytes of the metafile picture an object gives (its texts stand in
// them as they were drawn).
std::string PictureBytes(IUnknown *object) {
    IDataObject *data = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_IDataObject, reinterpret_cast<void **>(&data))))
        return "";
    FORMATETC fe{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
    STGMEDIUM medium{};
    std::string bytes;
    if (SUCCEEDED(data->GetData(&fe, &medium))) {
        const auto *pict = static_cast<const METAFILEPICT *>(GlobalLock(medium.hGlobal));
        bytes.resize(GetMetaFileBitsEx(pict->hMF, 0, nullptr));
        GetMetaFileBitsEx(pict->hMF, UINT(bytes.size()), bytes.data());
        GlobalUnlock(medium.hGlobal);
        ReleaseStgMedium(&medium);
    }
    data->Release();
    return bytes;
}

// Create from File with Link: the object shows its source's picture, an
// update after the file changed takes the new one, the saved link is
// loaded as a link and, automatic, takes the file's newest picture; a
// static copy of it keeps the picture and is no link.
TEST_F(OleInsertTest, ALinkedFileUpdatesAfterTheFileChanged) {
    const std::string file = dir_ + "/note.kso";
    auto write = [&file](const char *text, int seconds) {
        { std::ofstream(file, std::ios::binary | std::ios::trunc) << text; }
        fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
    };
    write("Before", 0);
    InsertThroughMenu([&file] {
        HWND dialog = testkit::ActiveDialog();
        SendMessageA(GetDlgItem(dialog, kInsertIdCreateFromFile), BM_CLICK, 0, 0);
        SetDlgItemTextA(dialog, kInsertIdFile, file.c_str());
        SendMessageA(GetDlgItem(dialog, kInsertIdLink), BM_CLICK, 0, 0);
        testkit::PressButton(IDOK);
    });
    std::vector<DesignObject *> objects = OleObjects();
    ASSERT_EQ(objects.size(), 1u);
    AOleItem *item = OleItemOfObject(objects[0]);
    ASSERT_TRUE(item && item->object);
    IOleLink *link = nullptr;
    ASSERT_EQ(item->object->QueryInterface(IID_IOleLink, reinterpret_cast<void **>(&link)), S_OK);
    LPOLESTR name = nullptr;
    ASSERT_EQ(link->GetSourceDisplayName(&name), S_OK);
    std::string source;
    for (LPOLESTR p = name; *p; ++p)
        source.push_back(char(*p));
    CoTaskMemFree(name);
    EXPECT_EQ(source, file);
    link->Release();
    EXPECT_NE(PictureBytes(item->object).find("Before"), std::string::npos);
    char type[64];
    OleItemUserType(item, USERCLASSTYPE_FULL, type, sizeof type);
    EXPECT_STREQ(type, OLESMPL_USER_TYPE);

    ADocumentFile *doc = FindOpenDocument(static_cast<AJoin *>(AppState().currentJoin));
    ASSERT_NE(doc, nullptr);
    const std::string saved = dir_ + "/linked.ksr";
    ASSERT_EQ(SaveDocumentFile(doc, saved.c_str()), 0);

    write("After", 2);
    EXPECT_EQ(item->object->IsUpToDate(), S_FALSE);
    EXPECT_EQ(item->object->Update(), S_OK);
    EXPECT_EQ(item->object->IsUpToDate(), S_OK);
    EXPECT_NE(PictureBytes(item->object).find("After"), std::string::npos);

    write("Third", 4);
    ASSERT_TRUE(Open(saved));
    objects = OleObjects();
    ASSERT_EQ(objects.size(), 1u);
    AOleItem *back = OleItemOfObject(objects[0]);
    ASSERT_TRUE(back && OleItemIsLoaded(back));
    ASSERT_EQ(back->object->QueryInterface(IID_IOleLink, reinterpret_cast<void **>(&link)), S_OK);
    link->Release();
    EXPECT_NE(PictureBytes(back->object).find("Third"), std::string::npos);

    // The static copy a broken link leaves.
    IDataObject *data = nullptr;
    ASSERT_EQ(back->object->QueryInterface(IID_IDataObject, reinterpret_cast<void **>(&data)), S_OK);
    ILockBytes *bytes = nullptr;
    IStorage *storage = nullptr;
    ASSERT_EQ(CreateILockBytesOnHGlobal(HGLOBAL(), TRUE, &bytes), S_OK);
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage),
              S_OK);
    IOleObject *copy = nullptr;
    ASSERT_EQ(OleCreateStaticFromData(data, IID_IOleObject, OLERENDER_DRAW, nullptr, nullptr, storage,
                                      reinterpret_cast<void **>(&copy)),
              S_OK);
    data->Release();
    EXPECT_EQ(copy->QueryInterface(IID_IOleLink, reinterpret_cast<void **>(&link)), E_NOINTERFACE);
    CLSID clsid{};
    EXPECT_EQ(copy->GetUserClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_StaticMetafile);
    EXPECT_NE(PictureBytes(copy).find("Third"), std::string::npos);
    copy->Release();
    // Loaded again from its storage, it is a static picture still.
    ASSERT_EQ(OleLoad(storage, IID_IOleObject, nullptr, reinterpret_cast<void **>(&copy)), S_OK);
    EXPECT_NE(PictureBytes(copy).find("Third"), std::string::npos);
    copy->Release();
    storage->Release();
    bytes->Release();
}

// Edit > Links in design: the dialog lists the link with its source and
// update option, Manual and Update Now act on it, Break Link leaves a
// static picture of what it showed. The container answers S_OK after an
// update and refuses a source of the program's own classes.
TEST_F(OleInsertTest, EditLinksUpdatesAndBreaksALink) {
    const std::string file = dir_ + "/note.kso";
    auto write = [&file](const char *text, int seconds) {
        { std::ofstream(file, std::ios::binary | std::ios::trunc) << text; }
        fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
    };
    write("Before", 0);
    InsertThroughMenu([&file] {
        HWND dialog = testkit::ActiveDialog();
        SendMessageA(GetDlgItem(dialog, kInsertIdCreateFromFile), BM_CLICK, 0, 0);
        SetDlgItemTextA(dialog, kInsertIdFile, file.c_str());
        SendMessageA(GetDlgItem(dialog, kInsertIdLink), BM_CLICK, 0, 0);
        testkit::PressButton(IDOK);
    });
    ASSERT_EQ(OleObjects().size(), 1u);
    AOleItem *item = OleItemOfObject(OleObjects()[0]);
    ASSERT_TRUE(item && item->object);

    // The container: an update answers S_OK; a source of an own class is
    // refused and the link keeps its source.
    IOleUILinkContainerA *links = CreateDocumentLinkContainer(Doc());
    ASSERT_TRUE(links);
    const DWORD key = links->GetNextLink(0);
    ASSERT_NE(key, 0u);
    EXPECT_EQ(links->GetNextLink(key), 0u);
    EXPECT_EQ(links->UpdateLink(key, TRUE, FALSE), S_OK);
    const std::string own = dir_ + "/mine.own";
    { std::ofstream(own) << "x"; }
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, ".own", REG_SZ, kOwnProgId, 0), ERROR_SUCCESS);
    std::string ownName = own;
    EXPECT_EQ(links->SetLinkSource(key, ownName.data(), ULONG(own.size()), nullptr, FALSE), E_FAIL);
    LPSTR name = nullptr;
    ULONG fileLength = 0;
    ASSERT_EQ(links->GetLinkSource(key, &name, &fileLength, nullptr, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(std::string(name), file);
    EXPECT_EQ(fileLength, file.size());
    CoTaskMemFree(name);
    links->Release();

    write("After", 2);
    std::vector<std::string> lines;
    int after = -1;
    testkit::Respond("the Links dialog", [&lines, &after] {
        HWND dialog = testkit::ActiveDialog();
        HWND list = GetDlgItem(dialog, kLinksIdList);
        auto text = [list] {
            char line[512] = "";
            SendMessageA(list, LB_GETTEXT, 0, LPARAM(line));
            return std::string(line);
        };
        auto click = [dialog](int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); };
        lines.push_back(text());
        click(kLinksIdManual);
        lines.push_back(text());
        click(kLinksIdUpdateNow);
        click(kLinksIdBreakLink);
        after = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
        testkit::PressButton(IDOK);
    });
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_EDIT_LINKS, 0);
    testkit::PumpUntilIdle();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(file), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("Automatic"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("Manual"), std::string::npos) << lines[1];
    EXPECT_EQ(after, 0);
    ASSERT_TRUE(item->object);
    IOleLink *link = nullptr;
    EXPECT_EQ(item->object->QueryInterface(IID_IOleLink, reinterpret_cast<void **>(&link)), E_NOINTERFACE);
    CLSID clsid{};
    item->object->GetUserClassID(&clsid);
    EXPECT_EQ(clsid, CLSID_StaticMetafile);
    EXPECT_NE(PictureBytes(item->object).find("After"), std::string::npos);
    EXPECT_FALSE(HasOleLinks());
}

// The verb entries of a sample object placed as kind 101 or 110, with the
// class's two registered verbs or with one.
TEST_F(OleInsertTest, VerbMenusOfObjectsAndControls) {
    char open[64] = "", popupTitle[64] = "";
    LoadResString(kStrControlOpenVerb, open, sizeof open);
    LoadResString(kStrControlVerbPopup, popupTitle, sizeof popupTitle);
    OLECHAR wide[40] = {};
    StringFromGUID2(CLSID_KestraneSampleObject, wide, 40);
    std::string verbKey = "CLSID\\";
    for (OLECHAR *p = wide; *p; ++p)
        verbKey.push_back(char(*p));
    verbKey += "\\Verb\\1";

    struct Case {
        uint16_t kind;
        bool twoVerbs;
        std::vector<std::pair<UINT, std::string>> entries; // of the popup at position 1; 0: separator
        std::string title;                                 // the item's text at position 1
    };
    const std::string objectText = std::string(OLESMPL_USER_TYPE) + " &Object";
    const Case cases[] = {
        {ObjOleObj, true, {{7000, "&Edit"}, {7001, "&Open"}}, objectText},
        {ObjOleObj, false, {}, "&Edit " + objectText},
        {ObjOleCtl, true, {{7000, "&Edit"}, {7001, "&Open"}, {0, ""}, {4621, open}}, objectText},
        {ObjOleCtl, false, {{7000, "&Edit " + objectText}, {0, ""}, {4621, open}}, popupTitle},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.twoVerbs ? " two verbs" : " one verb"));
        if (c.twoVerbs)
            RegSetValueA(HKEY_CLASSES_ROOT, verbKey.c_str(), REG_SZ, "&Open,0,2", 0);
        else
            RegDeleteKeyA(HKEY_CLASSES_ROOT, verbKey.c_str());
        AOleItem *item = NewOleItemOnMemory(Doc(), nullptr, HGLOBAL{});
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(InsertOleObject(item, OLESMPL_PROGID), 1);
        DesignObject templ{};
        ASSERT_TRUE(SetObjectKindProc(c.kind, &templ));
        const AreaRef body{kAreaContainerBody, static_cast<PanelContainer *>(View()->rootContainer)};
        SetAreaOriginFromRef(body);
        ASSERT_EQ(SendObjectMessage(&templ, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(item)), 1);
        templ.area = body;
        const uint16_t index = AddDesignObject(templ, 0, body);
        ASSERT_NE(index, 0);

        HMENU menu = CreatePopupMenu();
        AppendMenuA(menu, MF_STRING, 100, "Before");
        AppendMenuA(menu, MF_STRING, 101, "Placeholder");
        ASSERT_EQ(BuildOleItemVerbMenu(Doc()->window, menu, 1, index), 1);
        EXPECT_EQ(CurrentVerbItem(), item);
        char text[256] = "";
        GetMenuStringA(menu, 1, text, sizeof text, MF_BYPOSITION);
        EXPECT_EQ(text, c.title);
        HMENU popup = GetSubMenu(menu, 1);
        if (c.entries.empty()) {
            EXPECT_FALSE(popup);
            EXPECT_EQ(GetMenuItemID(menu, 1), 7000u);
        } else {
            ASSERT_TRUE(popup);
            ASSERT_EQ(GetMenuItemCount(popup), int(c.entries.size()));
            for (size_t i = 0; i < c.entries.size(); ++i) {
                GetMenuStringA(popup, UINT(i), text, sizeof text, MF_BYPOSITION);
                EXPECT_EQ(GetMenuItemID(popup, int(i)), c.entries[i].first ? c.entries[i].first : 0u) << i;
                EXPECT_EQ(text, c.entries[i].second) << i;
            }
        }
        DestroyMenu(menu);
        DeleteDesignObject(index, 0, 1);
        EXPECT_EQ(CurrentVerbItem(), nullptr) << "the verb item went with its object";
    }
}

} // namespace
} // namespace scripthost_test

namespace scripthost_test {
namespace {

// Text (and an object format's name) on the clipboard.
void PutOnClipboard(const char *text, bool withObjectFormat) {
    ASSERT_TRUE(OpenClipboard(AppState().mainFrame));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
    std::strcpy(static_cast<char *>(GlobalLock(block)), text);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, HANDLE(block.Value()));
    if (withObjectFormat) {
        HGLOBAL object = GlobalAlloc(GMEM_MOVEABLE, 4);
        SetClipboardData(RegisterClipboardFormatA("Embedded Object"), HANDLE(object.Value()));
    }
    CloseClipboard();
}

uint16_t ObjectCount() {
    uint16_t n = 0;
    ObjectTableDescriptor *table = CurrentObjectTable();
    for (uint16_t i = table ? table->firstObject : 0; i && i < table->records.size(); i = table->records[i].nextObject)
        ++n;
    return n;
}

uint16_t FirstOfKind(uint16_t kind) {
    ObjectTableDescriptor *table = CurrentObjectTable();
    for (uint16_t i = table ? table->firstObject : 0; i && i < table->records.size(); i = table->records[i].nextObject)
        if (DesignObject *o = &table->records[i]; o->proc && SendObjectMessage(o, ObjMsgGetKind, 0, 0) == kind)
            return i;
    return 0;
}

// Edit > Paste Special in design: the entries the clipboard's formats and
// the selected object allow.
TEST_F(OleInsertTest, PasteSpecialOffersWhatTheSelectionTakes) {
    PutOnClipboard("Pasted", true);
    struct Case {
        uint16_t selectKind; // 0: nothing selected
        std::vector<std::string> offered;
    };
    const Case cases[] = {
        {0, {"Object", "Unformatted Text"}},
        // A field box takes no OLE objects.
        {ObjField, {"Unformatted Text"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "selected kind " << c.selectKind);
        DeselectAllObjects();
        if (c.selectKind) {
            const uint16_t index = FirstOfKind(c.selectKind);
            ASSERT_NE(index, 0);
            SelectDesignObject(index, kSelectAdd);
        }
        std::vector<std::string> listed;
        testkit::Respond("the Paste Special dialog", [&listed] {
            HWND list = GetDlgItem(testkit::ActiveDialog(), kPasteIdList);
            for (LRESULT i = 0, n = SendMessageA(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
                char text[256] = "";
                SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
                listed.push_back(text);
            }
            testkit::PressButton(IDCANCEL);
        });
        SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_PASTE_SPECIAL, 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(listed, c.offered);
    }

    // The text chosen: the design view pastes it as a new text object.
    DeselectAllObjects();
    const uint16_t before = ObjectCount();
    testkit::Respond("the Paste Special dialog", [] {
        SendDlgItemMessageA(testkit::ActiveDialog(), kPasteIdList, LB_SELECTSTRING, WPARAM(-1),
                            LPARAM("Unformatted Text"));
        testkit::PressButton(IDOK);
    });
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_PASTE_SPECIAL, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(ObjectCount(), before + 1);
}

// The bytes of a compound file holding a sample object captioned caption.
HGLOBAL SampleObjectBytes(const std::string &caption) {
    ILockBytes *bytes = nullptr;
    IStorage *storage = nullptr;
    if (FAILED(CreateILockBytesOnHGlobal(HGLOBAL(), FALSE, &bytes)))
        return HGLOBAL();
    HGLOBAL block{};
    if (SUCCEEDED(
            StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage))) {
        WriteClassStg(storage, CLSID_KestraneSampleObject);
        IStream *stream = nullptr;
        storage->CreateStream(OLESTR("Caption"), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream);
        const uint32_t n = uint32_t(caption.size());
        const uint8_t head[4] = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
        stream->Write(head, 4, nullptr);
        stream->Write(caption.data(), n, nullptr);
        stream->Release();
        storage->Commit(STGC_DEFAULT);
        storage->Release();
        GetHGlobalFromILockBytes(bytes, &block);
    }
    bytes->Release();
    return block;
}

// Paste Special's Object entry makes the clipboard's embedded object (its
// compound file's bytes) a new object on the form; bytes that are no
// compound file make none.
TEST_F(OleInsertTest, PasteSpecialObjectMakesTheClipboardsObject) {
    struct Case {
        const char *name;
        bool whole;
        size_t placed;
    } cases[] = {{"no compound file", false, 0}, {"a sample object", true, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenClipboard(AppState().mainFrame));
        EmptyClipboard();
        HGLOBAL object = c.whole ? SampleObjectBytes("Clipped") : GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 600);
        ASSERT_TRUE(object);
        SetClipboardData(RegisterClipboardFormatA("Embedded Object"), HANDLE(object.Value()));
        CloseClipboard();
        DeselectAllObjects();
        testkit::Respond("the Paste Special dialog", [] {
            SendDlgItemMessageA(testkit::ActiveDialog(), kPasteIdList, LB_SELECTSTRING, WPARAM(-1), LPARAM("Object"));
            testkit::PressButton(IDOK);
        });
        SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_PASTE_SPECIAL, 0);
        testkit::PumpUntilIdle();
        std::vector<DesignObject *> objects = OleObjects();
        ASSERT_EQ(objects.size(), c.placed);
    }
    AOleItem *item = OleItemOfObject(OleObjects()[0]);
    ASSERT_TRUE(item && item->object);
    IDataObject *data = nullptr;
    ASSERT_EQ(item->object->QueryInterface(IID_IDataObject, reinterpret_cast<void **>(&data)), S_OK);
    FORMATETC fe{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    ASSERT_EQ(data->GetData(&fe, &medium), S_OK);
    EXPECT_STREQ(static_cast<const char *>(GlobalLock(medium.hGlobal)), "Clipped");
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    data->Release();
}

} // namespace
} // namespace scripthost_test
