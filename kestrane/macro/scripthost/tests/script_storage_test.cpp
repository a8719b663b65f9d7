// Scripts in a document's script storage: element names, the paths of
// nested objects, the streams the runtime opens, saving and reopening the
// "SCRIPT" storage with the document, and the runtime's requests that
// bracket runs and ask to stop.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/macro/scripthost/host_hooks.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/macro/scripthost/runtime_callback.h"
#include "kestrane/macro/scripthost/script_document.h"
#include "kestrane/macro/scripthost/script_events.h"
#include "kestrane/macro/scripthost/script_storage.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/macro/scripthost/tests/host_fixture.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/kernel/memory.h"
#include "platform/ole/hglobal.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/user_hooks.h"

namespace scripthost_test {
namespace {

TEST(StorageNames, EscapesAndDropsTheCharacterBefore) {
    struct Case {
        std::string name;
        std::string escaped;
        int32_t answer;
    };
    const std::string n80(80, 'n'), n79(79, 'n'), n85(85, 'n');
    const Case cases[] = {
        {"Form 1", "Form 1", 0},
        {"a:b/c", "A3Q470A3Q4711c", 2},
        {"(x", "A3Q473x", 1},
        {"ab:c", "aA3Q470c", 1},
        {"x^", "A3Q4710", 1},
        {n80, n80, 0},
        {n79 + ":", n79.substr(0, 78) + "A3Q470", -1},
        // Longer than 80 already: never -1.
        {n85 + "'", n85.substr(0, 84) + "A3Q472", 1},
    };
    for (const Case &c : cases) {
        std::string name = c.name;
        EXPECT_EQ(EscapeStorageName(&name), c.answer) << c.name;
        EXPECT_EQ(name, c.escaped) << c.name;
    }
}

// A script object of the test's own: a storage key of any length, a parent,
// the document it belongs to.
class Node : public ScriptObjectNode {
  public:
    Node(std::string key, void *join, Node *parentNode = nullptr)
        : key_(std::move(key)), join_(join), parentNode_(parentNode) {}
    int32_t GetName(char *buffer) override {
        std::snprintf(buffer, kScriptObjectNameBuffer, "%s", key_.c_str());
        return int32_t(std::strlen(buffer));
    }
    int32_t GetStorageKey(std::string *key) override {
        *key = key_;
        return int32_t(key_.size());
    }
    void *GetRuntimeKey() override { return join_; }
    void *GetNativeObject() override { return this; }
    void Describe(ScriptObjectDescription *out) override {
        *out = ScriptObjectDescription{};
        out->object = this;
        out->join = join_;
    }
    ScriptObjectNode *GetParent() override { return parentNode_; }
    uint16_t GetClassNumber() override { return 0; }
    int32_t AttachToParent() override { return 0; }
    int32_t Rename(char *, uint16_t) override { return 1; }
    void Detach() override {}
    void *RebaseObjectPointers(void *oldBlock, void *, uint32_t) override { return oldBlock; }

  private:
    std::string key_;
    void *join_;
    Node *parentNode_;
};

std::u16string Wide(const std::string &s) { return StorageElementName(s); }
const OLECHAR *Ole(const std::u16string &s) { return reinterpret_cast<const OLECHAR *>(s.c_str()); }

// The bytes of the stream at path (storages, then the stream) under root,
// or the failing status.
HRESULT ReadAt(IStorage *root, const std::vector<std::string> &path, std::string *out) {
    IStorage *storage = root;
    storage->AddRef();
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        IStorage *next = nullptr;
        HRESULT hr = storage->OpenStorage(Ole(Wide(path[i])), nullptr, kScriptStorageMode, nullptr, 0, &next);
        storage->Release();
        if (FAILED(hr))
            return hr;
        storage = next;
    }
    IStream *stream = nullptr;
    HRESULT hr = storage->OpenStream(Ole(Wide(path.back())), nullptr, kScriptStorageMode, 0, &stream);
    storage->Release();
    if (FAILED(hr))
        return hr;
    char buffer[256];
    ULONG read = 0;
    out->clear();
    while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &read)) && read > 0)
        out->append(buffer, read);
    stream->Release();
    return S_OK;
}

bool HasElement(IStorage *storage, const std::string &name) {
    IStorage *sub = nullptr;
    if (FAILED(storage->OpenStorage(Ole(Wide(name)), nullptr, kScriptStorageMode, nullptr, 0, &sub)))
        return false;
    sub->Release();
    return true;
}

class ScriptStorageTest : public ScriptHostTest {
  protected:
    void SetUp() override {
        ScriptHostTest::SetUp();
        CopyModules();
        StartWith(false);
        doc_ = NewDocumentFile();
        ASSERT_TRUE(doc_);
        join_ = doc_->join;
        ASSERT_TRUE(DocumentScriptRoot(join_));
    }
    void TearDown() override {
        for (Node *n : nodes_)
            UnregisterScriptObject(n, 1);
        for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
            delete *it;
        nodes_.clear();
        FreeDocumentFile(doc_);
        ScriptHostTest::TearDown();
    }
    Node *Make(const std::string &key, Node *parentNode = nullptr, void *join = nullptr) {
        auto *n = new Node(key, join ? join : join_, parentNode);
        RegisterScriptObject(n, 1);
        nodes_.push_back(n);
        return n;
    }
    HRESULT Write(Node *n, uint32_t kind, const std::string &text) {
        ScriptStreamEntry *entry = nullptr;
        HRESULT hr = OpenObjectScriptStream(n, kind, 1, &entry);
        if (FAILED(hr))
            return hr;
        ULONG written = 0;
        hr = entry->stream->Write(text.data(), ULONG(text.size()), &written);
        DestroyStreamEntry(entry, true);
        return hr;
    }
    IStorage *Root() { return DocumentScriptRoot(join_); }

    ADocumentFile *doc_ = nullptr;
    AJoin *join_ = nullptr;
    std::vector<Node *> nodes_;
};

TEST_F(ScriptStorageTest, ObjectStreamsNestAlongTheAncestorKeys) {
    Node *document = Make("Doc");
    Node *form = Make("Form 1", document);
    Node *field = Make("a:b", form);
    EXPECT_EQ(BuildObjectStoragePath(field), (std::vector<std::string>{"A3Q470b", "Form 1", "Doc"}));

    ASSERT_EQ(Write(field, 1, "Sub Main\nEnd Sub\n"), S_OK);
    ASSERT_EQ(Write(field, 0, "compiled"), S_OK);
    ASSERT_EQ(Write(document, 1, "' the document"), S_OK);
    std::string text;
    ASSERT_EQ(ReadAt(Root(), {"Doc", "Form 1", "A3Q470b.s"}, &text), S_OK);
    EXPECT_EQ(text, "Sub Main\nEnd Sub\n");
    ASSERT_EQ(ReadAt(Root(), {"Doc", "Form 1", "A3Q470b.o"}, &text), S_OK);
    EXPECT_EQ(text, "compiled");
    // An object without ancestors keeps its streams in the root.
    ASSERT_EQ(ReadAt(Root(), {"Doc.s"}, &text), S_OK);
    EXPECT_EQ(text, "' the document");
    EXPECT_EQ(CachedStorageCount(), 0u);
    EXPECT_EQ(OpenStreamEntryCount(), 0u);
}

TEST_F(ScriptStorageTest, MissingScriptsAreNotFoundAndNothingIsMade) {
    Node *document = Make("Doc");
    Node *form = Make("Form 1", document);
    for (Node *n : {document, form}) {
        ScriptStreamEntry *entry = nullptr;
        EXPECT_EQ(OpenObjectScriptStream(n, 1, 0, &entry), kStorageNotFound);
        EXPECT_EQ(entry, nullptr);
    }
    EXPECT_FALSE(HasElement(Root(), "Doc"));
    // Deleting makes the storages along the path and finds nothing.
    EXPECT_EQ(DeleteObjectScripts(form), S_OK);
    EXPECT_TRUE(HasElement(Root(), "Doc"));
    std::string text;
    EXPECT_EQ(ReadAt(Root(), {"Doc", "Form 1.s"}, &text), kStorageNotFound);

    ASSERT_EQ(Write(form, 1, "x"), S_OK);
    ASSERT_EQ(ReadAt(Root(), {"Doc", "Form 1.s"}, &text), S_OK);
    EXPECT_EQ(DeleteObjectScripts(form), S_OK);
    EXPECT_EQ(ReadAt(Root(), {"Doc", "Form 1.s"}, &text), kStorageNotFound);
}

TEST_F(ScriptStorageTest, ReadersShareOneStreamAndItsStorages) {
    Node *document = Make("Doc");
    Node *form = Make("Form 1", document);
    ASSERT_EQ(Write(form, 1, "shared text"), S_OK);
    ScriptStreamEntry *first = nullptr, *second = nullptr;
    ASSERT_EQ(OpenObjectScriptStream(form, 1, 0, &first), S_OK);
    ASSERT_EQ(OpenObjectScriptStream(form, 1, 0, &second), S_OK);
    ASSERT_NE(first, second);
    EXPECT_EQ(first->holders, second->holders);
    EXPECT_EQ(OpenStreamEntryCount(), 2u);
    DestroyStreamEntry(first, true);
    // The clone reads from its own start after the first is gone.
    char buffer[32] = {};
    ULONG read = 0;
    ASSERT_EQ(second->stream->Read(buffer, sizeof buffer, &read), S_OK);
    EXPECT_EQ(std::string(buffer, read), "shared text");
    EXPECT_EQ(CachedStorageCount(), 1u);
    DestroyStreamEntry(second, true);
    EXPECT_EQ(CachedStorageCount(), 0u);
    EXPECT_EQ(OpenStreamEntryCount(), 0u);
}

TEST_F(ScriptStorageTest, AKeyTooLongAfterEscapingHasNoPath) {
    Node *document = Make("Doc");
    Node *field = Make(std::string(79, 'k') + "/", document);
    winmgr_test::Boxes().clear();
    EXPECT_TRUE(BuildObjectStoragePath(field).empty());
    ScriptStreamEntry *entry = nullptr;
    EXPECT_EQ(OpenObjectScriptStream(field, 1, 1, &entry), kScriptGeneralFailure);
    ASSERT_EQ(winmgr_test::Boxes().size(), 2u);
    EXPECT_EQ(winmgr_test::Boxes()[0], LoadTextString(IDS_STORAGE_KEY_TOO_LONG));
    EXPECT_FALSE(HasElement(Root(), "Doc"));
    // 80 characters after escaping still pass.
    Node *fits = Make(std::string(74, 'k') + "/", document);
    EXPECT_EQ(BuildObjectStoragePath(fits).size(), 2u);
}

TEST_F(ScriptStorageTest, ARenameOntoASiblingsKeyIsRefused) {
    Node *form = Make("Form 1");
    Node *first = Make("a:b", form);
    Node *second = Make("x", form);
    form->firstChild = first;
    first->nextSibling = second;
    first->parent = second->parent = form;
    winmgr_test::Boxes().clear();
    // "c:b" escapes as "a:b" does.
    EXPECT_EQ(NotifyScriptObjectRenamed(second, "c:B", 0), 0);
    ASSERT_EQ(winmgr_test::Boxes().size(), 1u);
    EXPECT_EQ(winmgr_test::Boxes()[0], LoadTextString(IDS_STORAGE_KEY_TOO_LONG));
    EXPECT_EQ(NotifyScriptObjectRenamed(second, "other", 0), 1);
    EXPECT_EQ(NotifyScriptObjectRenamed(first, "a:b", 0), 1) << "its own key";
    form->firstChild = nullptr;
    first->nextSibling = nullptr;
}

TEST_F(ScriptStorageTest, ObjectScriptsCopyIntoAnotherDocument) {
    Node *document = Make("Doc");
    Node *form = Make("Form 1", document);
    Node *field = Make("Field", form);
    ASSERT_EQ(Write(form, 1, "form source"), S_OK);
    ASSERT_EQ(Write(form, 0, "form compiled"), S_OK);
    ASSERT_EQ(Write(field, 1, "field source"), S_OK);
    ADocumentFile *other = NewDocumentFile();
    IStorage *target = DocumentScriptRoot(other->join);
    ASSERT_TRUE(target);
    CopyObjectScripts(Root(), target, form, nullptr);
    std::string text;
    EXPECT_EQ(ReadAt(target, {"Doc", "Form 1.s"}, &text), S_OK);
    EXPECT_EQ(text, "form source");
    EXPECT_EQ(ReadAt(target, {"Doc", "Form 1.o"}, &text), S_OK);
    EXPECT_EQ(text, "form compiled");
    // The object's children come along in its storage.
    EXPECT_EQ(ReadAt(target, {"Doc", "Form 1", "Field.s"}, &text), S_OK);
    EXPECT_EQ(text, "field source");
    EXPECT_EQ(CachedStorageCount(), 0u);
    FreeDocumentFile(other);
}

// Scripts carried outside a document: exported into a compound file over a
// memory block, each object under its own key at the root, then imported
// into another document under an object of another name and place. An
// object without scripts carries nothing; a key the companion lacks
// imports nothing.
TEST_F(ScriptStorageTest, ObjectScriptsTravelThroughACompanionBlock) {
    Node *document = Make("Doc");
    Node *form = Make("Form 1", document);
    Node *field = Make("Field", form);
    Node *bare = Make("Bare", document);
    ASSERT_EQ(Write(form, 1, "form source"), S_OK);
    ASSERT_EQ(Write(form, 0, "form compiled"), S_OK);
    ASSERT_EQ(Write(field, 1, "field source"), S_OK);

    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_TRUE(block);
    ILockBytes *bytes = nullptr;
    ASSERT_EQ(CreateILockBytesOnHGlobal(block, FALSE, &bytes), S_OK);
    IStorage *companion = nullptr;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes, kScriptCreateMode, 0, &companion), S_OK);
    ExportObjectScripts(form, companion);
    ExportObjectScripts(bare, companion);
    ExportObjectScripts(nullptr, companion);
    std::string text;
    EXPECT_EQ(ReadAt(companion, {"Form 1.s"}, &text), S_OK);
    EXPECT_EQ(text, "form source");
    EXPECT_EQ(ReadAt(companion, {"Form 1", "Field.s"}, &text), S_OK);
    EXPECT_EQ(text, "field source");
    EXPECT_FALSE(HasElement(companion, "Doc")) << "the companion keeps no ancestors";
    EXPECT_NE(ReadAt(companion, {"Bare.s"}, &text), S_OK);
    companion->Commit(0);
    companion->Release();
    bytes->Release();

    // Read back from the block alone, into another document.
    ADocumentFile *other = NewDocumentFile();
    ASSERT_TRUE(other);
    Node otherForm("Letters", other->join);
    Node pastedNode("Form 2", other->join, &otherForm), lackingNode("Nothing", other->join, &otherForm);
    Node *pasted = &pastedNode, *lacking = &lackingNode;
    for (Node *n : {&otherForm, pasted, lacking})
        RegisterScriptObject(n, 1);
    bytes = nullptr;
    ASSERT_EQ(CreateILockBytesOnHGlobal(block, FALSE, &bytes), S_OK);
    ASSERT_EQ(StgOpenStorageOnILockBytes(bytes, nullptr, kScriptStorageMode, nullptr, 0, &companion), S_OK);
    ImportObjectScripts(pasted, companion, "Form 1");
    ImportObjectScripts(lacking, companion, "Missing");
    ImportObjectScripts(lacking, companion, "");
    companion->Release();
    bytes->Release();
    IStorage *target = DocumentScriptRoot(other->join);
    ASSERT_TRUE(target);
    EXPECT_EQ(ReadAt(target, {"Letters", "Form 2.s"}, &text), S_OK);
    EXPECT_EQ(text, "form source");
    EXPECT_EQ(ReadAt(target, {"Letters", "Form 2.o"}, &text), S_OK);
    EXPECT_EQ(text, "form compiled");
    EXPECT_EQ(ReadAt(target, {"Letters", "Form 2", "Field.s"}, &text), S_OK);
    EXPECT_EQ(text, "field source");
    EXPECT_NE(ReadAt(target, {"Letters", "Nothing.s"}, &text), S_OK);
    EXPECT_EQ(CachedStorageCount(), 0u);
    for (Node *n : {lacking, pasted, &otherForm})
        UnregisterScriptObject(n, 1);
    FreeDocumentFile(other);
    GlobalFree(block);
}

TEST_F(ScriptStorageTest, NameListsForTheRuntimesDropDowns) {
    Node *form = Make("Form 1");
    auto ask = [&](uint32_t request, intptr_t argument, void *record) {
        return ScriptRuntimeCallback(ScriptRuntime(), join_, request, argument, record);
    };
    void *list = nullptr;
    ask(kRuntimeNameList, intptr_t(form), &list);
    ASSERT_TRUE(list);
    RuntimeNameRecord skipped{0, 1, "skipped"}, taken{1, 1, "Click"};
    ask(kRuntimeInsertName, intptr_t(list), &skipped);
    ask(kRuntimeInsertName, intptr_t(list), &taken);
    std::vector<std::string> names;
    for (const char *name = nullptr;;) {
        ask(kRuntimeNextName, intptr_t(list), &name);
        if (!name)
            break;
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"(Globals)", "Click"}));
    ask(kRuntimeDestroyNames, intptr_t(list), nullptr);
}

TEST_F(ScriptStorageTest, SavedDocumentsKeepTheScriptStorage) {
    Node *document = Make("Doc");
    Node *form = Make("Form 1", document);
    ASSERT_EQ(Write(form, 1, "kept"), S_OK);
    const std::string path = testkit::TempDir() + "/scripts.ksr";
    ASSERT_EQ(SaveDocumentFile(doc_, path.c_str()), 0);

    ADocumentFile *reopened = nullptr;
    ASSERT_EQ(LoadDocumentFile(path.c_str(), &reopened), 0);
    std::string text;
    EXPECT_EQ(ReadAt(DocumentScriptRoot(reopened->join), {"Doc", "Form 1.s"}, &text), S_OK);
    EXPECT_EQ(text, "kept");
    FreeDocumentFile(reopened);
}

TEST_F(ScriptStorageTest, EmptyAndMissingScriptStorages) {
    // A document without scripts still saves an (empty) "SCRIPT".
    const std::string path = testkit::TempDir() + "/empty.ksr";
    ASSERT_EQ(SaveDocumentFile(doc_, path.c_str()), 0);
    IStorage *file = nullptr;
    ASSERT_EQ(StgOpenStorage(Ole(Wide(path)), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &file), S_OK);
    IStorage *scripts = nullptr;
    EXPECT_EQ(file->OpenStorage(Ole(Wide(kScriptStorageName)), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                &scripts),
              S_OK);
    if (scripts)
        scripts->Release();
    file->Release();

    // A file written without one opens with an empty script storage.
    DocumentFileHooks saved = DocumentHooks();
    DocumentFileHooks without = saved;
    without.saveScriptStorage = nullptr;
    SetDocumentFileHooks(&without);
    const std::string bare = testkit::TempDir() + "/bare.ksr";
    int32_t status = SaveDocumentFile(doc_, bare.c_str());
    SetDocumentFileHooks(&saved);
    ASSERT_EQ(status, 0);
    ADocumentFile *reopened = nullptr;
    ASSERT_EQ(LoadDocumentFile(bare.c_str(), &reopened), 0);
    IStorage *root = DocumentScriptRoot(reopened->join);
    ASSERT_TRUE(root);
    IEnumSTATSTG *elements = nullptr;
    ASSERT_EQ(root->EnumElements(0, nullptr, 0, &elements), S_OK);
    STATSTG stat{};
    ULONG fetched = 0;
    EXPECT_NE(elements->Next(1, &stat, &fetched), S_OK);
    EXPECT_EQ(fetched, 0u);
    elements->Release();
    FreeDocumentFile(reopened);
}

TEST_F(ScriptStorageTest, RunsDisableTheFrameAndStopRequestsFollowTheBusyState) {
    HWND frame = AppState().mainFrame;
    ASSERT_TRUE(IsWindowEnabled(frame));
    for (uint32_t start : {uint32_t(ZSRT_REQ_RUN_STARTS), uint32_t(ZSRT_REQ_DEBUG_RUN)}) {
        SetScriptBreakFlag();
        EXPECT_EQ(ScriptRuntimeCallback(ScriptRuntime(), join_, start, 0, nullptr), 0);
        EXPECT_FALSE(IsWindowEnabled(frame));
        EXPECT_FALSE(ScriptBreakFlag());
        EXPECT_EQ(ScriptRuntimeCallback(ScriptRuntime(), join_, ZSRT_REQ_RUN_ENDS, 0, nullptr), 0);
        EXPECT_TRUE(IsWindowEnabled(frame));
        EXPECT_FALSE(ScriptRunActive());
    }

    struct Case {
        int32_t state;
        int32_t answer;
        int32_t after;
        int beeps;
    };
    const Case cases[] = {
        {kScriptProcedureRuns, 1, kScriptStopRequested, 1},
        {kScriptIdle, 1, kScriptIdle, 0},
        {kScriptStopRefused, 0, kScriptStopRefused, 1},
    };
    for (const Case &c : cases) {
        ScriptBusyState() = c.state;
        int before = KstUserBeeps(nullptr);
        int32_t answer = -1;
        ScriptRuntimeCallback(ScriptRuntime(), join_, kRuntimeStopRequest, 0, &answer);
        EXPECT_EQ(answer, c.answer) << c.state;
        EXPECT_EQ(ScriptBusyState(), c.after) << c.state;
        EXPECT_EQ(KstUserBeeps(nullptr) - before, c.beeps) << c.state;
    }
    ScriptBusyState() = kScriptIdle;
}

// A panel's children are listed after every page of its view is loaded; the
// page current before is current again. The current view is loaded so only
// when it is a form.
TEST_F(ScriptStorageTest, APanelsChildrenComeFromAllPagesOfItsView) {
    HGLOBAL handle = CreateViewData(join_, kViewKindMultiPage, nullptr, ViewListing::Unlisted);
    ASSERT_TRUE(handle);
    auto *view = static_cast<ViewData *>(GlobalLock(handle));
    view->pageCount = 3;
    view->currentPage = 0;
    static HGLOBAL panelView;
    panelView = handle;
    Node *panel = Make("Panel");
    ScriptHooks().panelView = [](ScriptObjectNode *object) { return object->firstChild ? HGLOBAL() : panelView; };
    ZsrtObjectInfo info{};
    ScriptRuntimeCallback(ScriptRuntime(), join_, ZSRT_REQ_FIRST_CHILD, intptr_t(panel), &info);
    ScriptHooks().panelView = nullptr;
    for (int page = 0; page < 3; ++page)
        EXPECT_TRUE(view->pageTables[page]) << page;
    EXPECT_FALSE(view->pageTables[3]);
    EXPECT_EQ(view->currentPage, 0);

    struct Case {
        uint16_t kind;
        bool loads;
    };
    const HGLOBAL current = AppState().currentViewDataHandle;
    AppState().currentViewDataHandle = handle;
    for (const Case c : {Case{kViewKindReport, false}, Case{kViewKindForm, true}}) {
        view->viewFlags = c.kind;
        view->pageCount = 4;
        view->currentPage = 2;
        LoadAllViewPages(handle);
        EXPECT_EQ(view->pageTables[3] != nullptr, c.loads) << c.kind;
        EXPECT_EQ(view->currentPage, 2);
    }
    AppState().currentViewDataHandle = current;
    GlobalUnlock(handle);
    DestroyViewData(handle);
}

TEST_F(ScriptStorageTest, NewProcedureNamesAndMissingProcedures) {
    const std::string base = LoadTextString(IDS_SCRIPT_NEW_PROCEDURE);
    char name[64] = {};
    DocumentScripts *scripts = GetDocumentScripts(join_, false);
    ASSERT_TRUE(scripts);
    for (int i = 1; i <= 5; ++i)
        scripts->procedures.push_back(base + std::to_string(i));
    EXPECT_EQ(NewScriptProcedureName(join_, name, sizeof name), 2);
    EXPECT_EQ(std::string(name), base + "6");
    for (int i = 6; i <= 99; ++i)
        scripts->procedures.push_back(base + std::to_string(i));
    EXPECT_EQ(NewScriptProcedureName(join_, name, sizeof name), 0);
    // Without a Globals object nothing runs.
    EXPECT_EQ(RunScriptProcedure(join_, "Missing"), -2);
    EXPECT_EQ(RunScriptProcedure(join_, nullptr), -2);
}

} // namespace

// The dialog editor's stored objects: streams ".d<number>" beside the
// Globals object's own, opened only for the asking document's Globals.
TEST_F(ScriptStorageTest, StoredObjectsLieBesideTheGlobalsOfTheAskingDocument) {
    static Node *theGlobals;
    theGlobals = Make("A007KstrGlobObj897");
    Node *form = Make("Form 1");
    const ScriptHostHooks saved = ScriptHooks();
    ScriptHooks().globalsObject = [](void *) -> ScriptObjectNode * { return theGlobals; };
    auto ask = [&](void *module, uint32_t request, intptr_t argument, void *record) {
        return ScriptRuntimeCallback(ScriptRuntime(), module, request, argument, record);
    };
    ZsrtStreamRequest write{ZSRT_STREAM_STORED, 1, theGlobals, nullptr, 7};
    ask(join_, ZSRT_REQ_OPEN_STREAM, 0, &write);
    ASSERT_TRUE(write.entry);
    char record[] = "dialog record";
    ZsrtTransfer t{record, 13, 0};
    EXPECT_EQ(ask(join_, ZSRT_REQ_WRITE, intptr_t(write.entry), &t), 0);
    EXPECT_EQ(t.result, 13u);
    ask(join_, ZSRT_REQ_CLOSE_STREAM, intptr_t(write.entry), nullptr);
    std::string text;
    ASSERT_EQ(ReadAt(Root(), {"A007KstrGlobObj897.d7"}, &text), S_OK);
    EXPECT_EQ(text, "dialog record");

    ZsrtStreamRequest read{ZSRT_STREAM_STORED, 0, theGlobals, nullptr, 7};
    ask(join_, ZSRT_REQ_OPEN_STREAM, 0, &read);
    ASSERT_TRUE(read.entry);
    uint32_t size = 0;
    ask(join_, ZSRT_REQ_STREAM_SIZE, intptr_t(read.entry), &size);
    EXPECT_EQ(size, 13u);
    ask(join_, ZSRT_REQ_CLOSE_STREAM, intptr_t(read.entry), nullptr);

    // Not another object's, not another document's, not a number never
    // written.
    for (auto [module, object, number] : {std::tuple<void *, Node *, uint32_t>{join_, form, 7},
                                          std::tuple<void *, Node *, uint32_t>{&size, theGlobals, 7},
                                          std::tuple<void *, Node *, uint32_t>{join_, theGlobals, 8}}) {
        ZsrtStreamRequest r{ZSRT_STREAM_STORED, 0, object, nullptr, number};
        ask(module, ZSRT_REQ_OPEN_STREAM, 0, &r);
        EXPECT_EQ(r.entry, nullptr) << number;
    }
    EXPECT_EQ(OpenStreamEntryCount(), 0u);
    ScriptHooks() = saved;
}

} // namespace scripthost_test
