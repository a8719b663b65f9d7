// The documents' automation side in the running program (headless): the
// modal-state counter, finding a document by its path, and the life of a
// document object held by a script after its document went.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "kestrane/dbcore/join_views.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/macro/scripthost/tests/host_fixture.h"
#include "kestrane/ole/ole_document.h"
#include "kestrane/scriptobj/view_classes.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/frame.h"
#include "platform/testkit/user_kit.h"

namespace scripthost_test {
namespace {

namespace fs = std::filesystem;

TEST(OleModalState, CountsStayAtZeroOrAboveAndRetryWhileADialogRuns) {
    AOleApp app;
    struct Step {
        bool entering;
        int32_t count, answer;
    };
    // Leaving with none open, then two dialogs closing one after the other.
    const Step steps[] = {{false, 0, 0}, {true, 1, 2}, {true, 2, 2}, {false, 1, 2}, {false, 0, 0}, {false, 0, 0}};
    for (const Step &s : steps) {
        app.SetModalState(s.entering);
        EXPECT_EQ(app.modalCount, s.count);
        EXPECT_EQ(app.filterAnswer, s.answer);
    }
}

class OleDocumentTest : public ScriptHostTest {
  protected:
    void SetUp() override {
        ScriptHostTest::SetUp();
        CopyModules();
        StartWith(false);
        ASSERT_EQ(ScriptHostState(), kScriptHostRunning);
    }
    // Opens a copy of the program's sample document in folder (made).
    AJoin *OpenCopy(const std::string &folder, const std::string &name) {
        const std::string dir = testkit::TempDir() + "/" + folder;
        fs::create_directories(dir);
        for (const char *f : {"Customers.dbf", "Orders.dbf"})
            fs::copy_file(fs::path(KST_OLE_DOCUMENTS) / f, fs::path(dir) / f, fs::copy_options::overwrite_existing);
        fs::copy_file(fs::path(KST_OLE_DOCUMENTS) / "a.ksr", fs::path(dir) / name,
                      fs::copy_options::overwrite_existing);
        const std::string path = dir + "/" + name;
        OpenDocumentRequest request{path.c_str(), 0, 1, nullptr};
        SendMessageA(AppState().mainFrame, kMsgOpenDocument, kOpenRequestCode, LPARAM(&request));
        testkit::PumpUntilIdle();
        return static_cast<AJoin *>(AppState().currentJoin);
    }
};

TEST_F(OleDocumentTest, DocumentsAreFoundByPathThenByFileName) {
    AJoin *first = OpenCopy("one", "Sales.ksr");
    AJoin *second = OpenCopy("two", "sales.ksr");
    AJoin *other = OpenCopy("three", "Other.ksr");
    ASSERT_TRUE(first && second && other);
    ASSERT_NE(first, second);
    const OleDocumentMap &map = OleApplication().map;
    struct Case {
        std::string path;
        AJoin *join;
    };
    const Case cases[] = {
        {testkit::TempDir() + "/two/SALES.KSR", second},
        // No open document has the path: the first of the same name.
        {"/elsewhere/SALES.old", first},
        {"other", other},
        {"/elsewhere/missing.ksr", nullptr},
    };
    for (const Case &c : cases) {
        AOleDocument *found = map.FindDocumentByPath(c.path);
        EXPECT_EQ(found ? found->Join() : nullptr, c.join) << c.path;
    }
    EXPECT_EQ(map.documents.size(), 3u);
    EXPECT_EQ(FindScriptObject(first), FindOleDocument(first)) << "registered under the join";
}

TEST_F(OleDocumentTest, AHeldDocumentObjectOutlivesItsDocumentDetached) {
    AJoin *held = OpenCopy("held", "Held.ksr");
    AJoin *loose = OpenCopy("loose", "Loose.ksr");
    AOleDocument *document = FindOleDocument(held);
    ASSERT_TRUE(document);
    char name[kScriptObjectNameBuffer] = {};
    EXPECT_EQ(document->GetName(name), 4);
    EXPECT_STREQ(name, "Held");
    // A script's reference, then the document closes.
    document->HandleEngineMessage(nullptr, ZS_MSG_ADD_REF, nullptr, nullptr);
    RemoveOleDocument(held);
    EXPECT_FALSE(FindOleDocument(held));
    EXPECT_FALSE(FindScriptObject(held));
    EXPECT_TRUE(document->flags & kScriptObjectDetached);
    EXPECT_EQ(document->GetName(name), 0) << "dying: no name";
    EXPECT_EQ(document->Join(), nullptr);
    // The script lets go: the object frees itself.
    document->HandleEngineMessage(nullptr, ZS_MSG_DROP_REF, nullptr, nullptr);

    // Not held: gone at once.
    RemoveOleDocument(loose);
    EXPECT_FALSE(FindScriptObject(loose));
    EXPECT_EQ(OleApplication().map.documents.size(), 0u);
}

// A document's view list: class name "Views", no script class, the document
// as its parent and owner of its OLE references; its views counted and
// found by name (any case); nothing once the document went.
TEST_F(OleDocumentTest, ADocumentsViewList) {
    AJoin *join = OpenCopy("views", "Views.ksr");
    AOleDocument *document = FindOleDocument(join);
    ASSERT_TRUE(document);
    AViewObjectList *views = document->Views();
    EXPECT_EQ(views->GetClassName(), "Views");
    EXPECT_EQ(views->GetClassNumber(), 0);
    EXPECT_EQ(views->GetParent(), document);
    EXPECT_EQ(views->ViewCount(), JoinGetViewCount(join));
    const std::vector<AViewScriptObject *> objects = ViewScriptObjects(join);
    ASSERT_FALSE(objects.empty());
    char name[kScriptObjectNameBuffer] = {};
    objects[0]->GetName(name);
    std::string upper(name);
    for (char &c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(views->FindByName(upper.c_str()), objects[0]);
    EXPECT_EQ(views->FindByName(nullptr), nullptr);
    const int32_t references = document->OleReferences();
    void *out = nullptr;
    EXPECT_EQ(views->QueryInterface(IID_IUnknown, &out), S_OK);
    EXPECT_EQ(out, views);
    EXPECT_EQ(document->OleReferences(), references + 1);
    views->Release();
    EXPECT_EQ(document->OleReferences(), references);
    // Held by a script while the document closes: no views any more.
    document->HandleEngineMessage(nullptr, ZS_MSG_ADD_REF, nullptr, nullptr);
    RemoveOleDocument(join);
    EXPECT_EQ(views->ViewCount(), 0);
    EXPECT_EQ(views->FindByName(upper.c_str()), nullptr);
    document->HandleEngineMessage(nullptr, ZS_MSG_DROP_REF, nullptr, nullptr);
}

} // namespace
} // namespace scripthost_test
