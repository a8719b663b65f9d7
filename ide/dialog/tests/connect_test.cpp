// The editor's connection and its instance: ZSDLGConnect, the callback
// cells, the operation table and the requests of the IDE's callback chains.
#include <gtest/gtest.h>

#include <cstring>

#include "ide/dialog/control_types.h"
#include "ide/dialog/tests/dialog_fixture.h"
#include "platform/kernel/file.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/clipboard.h"

extern "C" int32_t ZSDLGConnect(void *context, IdeHost *host, IdeDocumentSite *site, EditorInstance **result,
                                uint32_t flags);

using namespace dialog_test;
using namespace zsdo;

namespace {

std::string LanguageFile(EditorInstance *e) { return e && e->language ? e->language->fileName().str() : ""; }

bool Contains(const std::string &s, const char *part) {
    std::string a = s, b = part;
    for (char &c : a)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char &c : b)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return a.find(b) != std::string::npos;
}

void Disconnect(EditorInstance *e) {
    if (e)
        EditorOps(e)->disconnect(e);
}

const std::string &Dir() { return testkit::ProgramDir(); }

TEST(Connect, ANullHostAnswers87AndNoMemoryServiceMinusOne) {
    FakeIde ide;
    static int context;
    EditorInstance *e = reinterpret_cast<EditorInstance *>(&context);
    EXPECT_EQ(ZSDLGConnect(&context, nullptr, &ide.site, &e, 0), IDE_CONNECT_NULL_HOST);
    EXPECT_EQ(e, reinterpret_cast<EditorInstance *>(&context));
    ide.memory_service = false;
    int32_t result = 0;
    EXPECT_EQ(Connect(ide, 0, &result), nullptr);
    EXPECT_EQ(result, IDE_CONNECT_FAILED);
    EXPECT_TRUE(ide.journal.has("provider 29 VKEMMBlkAlloc 16"));
    // The control-type table stays built.
    EXPECT_NE(findControlType(ZsClassId{}), nullptr);
    EXPECT_EQ(ide.host.primary, &FakeIde::IdeCallback);
}

TEST(Connect, TheLanguageLibraryFollowsTheEngineAndFallsBackToEnglish) {
    InstallLanguage();
    FakeIde ide;
    int32_t result = -5;
    // No library for the code nor for English (none is loaded yet: a
    // loaded library is found by its name).
    const std::string en = Dir() + "/zsdo31en.res", de = Dir() + "/zsdo31de.res";
    const std::string away = Dir() + "/zsdo31en.away";
    ASSERT_EQ(GetModuleHandleA("ZSDO31en"), HMODULE());
    ASSERT_TRUE(MoveFileA(en.c_str(), away.c_str()));
    std::strcpy(ide.engine.language, "fr");
    EditorInstance *e = reinterpret_cast<EditorInstance *>(&result);
    EXPECT_EQ(ZSDLGConnect(&result, &ide.host, &ide.site, &e, 0), IDE_CONNECT_NO_LANGUAGE);
    EXPECT_EQ(e, reinterpret_cast<EditorInstance *>(&result));
    EXPECT_EQ(ide.host.primary, &FakeIde::IdeCallback);
    ASSERT_TRUE(MoveFileA(away.c_str(), en.c_str()));

    // A code without a library of its own connects in English.
    std::strcpy(ide.engine.language, "de");
    e = Connect(ide, 0, &result);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(result, IDE_CONNECT_OK);
    EXPECT_TRUE(Contains(LanguageFile(e), "zsdo31en")) << LanguageFile(e);
    EXPECT_EQ(Narrow(std::u16string(reinterpret_cast<const char16_t *>(e->texts[kDefaultDialogName]))), "Dialog%d");
    EXPECT_TRUE(ide.journal.has("engine 11 ScriptDialogs"));
    EXPECT_TRUE(ide.journal.has("engine 11 ScriptDialogControls"));
    Disconnect(e);

    // A code whose library exists is taken as it is.
    ASSERT_TRUE(CopyFileA(en.c_str(), de.c_str(), FALSE));
    e = Connect(ide, 0, &result);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(Contains(LanguageFile(e), "zsdo31de")) << LanguageFile(e);
    Disconnect(e);
}

TEST(Connect, TheEditorStandsInFrontOfTheIdesCallbacksAndStepsBackAtTheEnd) {
    FakeIde ide;
    EditorInstance *e = Connect(ide);
    ASSERT_NE(e, nullptr);
    // The secondary cell was empty: the primary one takes the editor's.
    EXPECT_EQ(ide.host.primary, &EditorHostCallback);
    EXPECT_EQ(ide.host.saved, &FakeIde::IdeCallback);
    EXPECT_EQ(ide.host.secondary, nullptr);
    EXPECT_EQ(ide.host.editor, e);
    EXPECT_EQ(ide.engine.callback, &EditorEngineCallback);
    EXPECT_EQ(ide.engine.saved, &FakeIde::IdeEngineCallback);
    EXPECT_EQ(ide.references, 1);
    // Two documents with dialogs go with the disconnection.
    static int doc1, doc2;
    ASSERT_EQ(EditorOps(e)->openDocument(e, &doc1), IDE_OK);
    ASSERT_EQ(EditorOps(e)->openDocument(e, &doc2), IDE_OK);
    ASSERT_NE(createDialog(findDocument(e, &doc1), kNoId, U("")), nullptr);
    ASSERT_NE(createDialog(findDocument(e, &doc2), kNoId, U("")), nullptr);
    const size_t removed = ide.journal.count("host 55");
    EXPECT_EQ(EditorOps(e)->disconnect(e), IDE_OK);
    EXPECT_EQ(ide.journal.count("host 55"), removed + 4); // two dialogs, two companions
    EXPECT_EQ(ide.host.primary, &FakeIde::IdeCallback);
    EXPECT_EQ(ide.host.secondary, nullptr);
    EXPECT_EQ(ide.host.saved, nullptr);
    EXPECT_EQ(ide.host.editor, nullptr);
    EXPECT_EQ(ide.engine.callback, &FakeIde::IdeEngineCallback);
    EXPECT_EQ(ide.engine.editor, nullptr);
    EXPECT_EQ(ide.references, 0);

    // A secondary cell in use takes the editor's callback itself.
    ide.host.secondary = &FakeIde::IdeCallback;
    ide.host.primary = nullptr;
    e = Connect(ide);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(ide.host.secondary, &EditorHostCallback);
    EXPECT_EQ(ide.host.primary, nullptr);
    Disconnect(e);
    EXPECT_EQ(ide.host.secondary, &FakeIde::IdeCallback);
    EXPECT_EQ(ide.host.primary, nullptr);
}

TEST(Connect, ClipboardFormatsAreRegisteredOncePerProcess) {
    FakeIde ide;
    EditorInstance *a = Connect(ide);
    ASSERT_NE(a, nullptr);
    const uint32_t controls = Module().clipboard_controls, dialog = Module().clipboard_dialog;
    EXPECT_NE(controls, 0u);
    EXPECT_NE(dialog, 0u);
    EXPECT_NE(controls, dialog);
    Disconnect(a);
    EditorInstance *b = Connect(ide);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Module().clipboard_controls, controls);
    EXPECT_EQ(Module().clipboard_dialog, dialog);
    EXPECT_EQ(RegisterClipboardFormatA("CF_ZSDLGDIALOG"), dialog);
    Disconnect(b);
}

TEST(Instance, SlotsOfLaterPartsAnswerBusyOrNotFound) {
    FakeIde ide;
    EditorInstance *e = Connect(ide);
    ASSERT_NE(e, nullptr);
    static int doc, other;
    const EditorOperations *ops = EditorOps(e);
    EXPECT_EQ(ops->openDocument(e, &doc), IDE_OK);
    EXPECT_EQ(ops->openDocument(e, &doc), IDE_BUSY);
    EXPECT_EQ(ops->resetDocument(e, &doc), IDE_BUSY);
    EXPECT_EQ(ops->resetDocument(e, &other), IDE_NOT_FOUND);
    EXPECT_EQ(ops->showEditor(e, &doc, HWND(), 1), -1);
    EXPECT_EQ(ops->showEditor(e, &other, HWND(), 1), IDE_NOT_FOUND);
    EXPECT_EQ(ops->testRun(e, &other, 1), IDE_NOT_FOUND);
    EXPECT_EQ(ops->nothing8(e), IDE_OK);
    EXPECT_EQ(ops->countWindows(e, &doc), 0);
    EXPECT_EQ(ops->documentState(e, &doc), 0);
    e->modal_count = 1;
    EXPECT_EQ(ops->showDialogs(e, &doc, 0), IDE_MODAL_OPEN);
    EXPECT_EQ(ops->enableDialogs(e, &doc, 0), IDE_MODAL_OPEN);
    e->modal_count = 0;
    EXPECT_EQ(ops->closeDocument(e, &other), IDE_NOT_FOUND);
    EXPECT_EQ(ops->closeDocument(e, &doc), IDE_OK);
    EXPECT_EQ(findDocument(e, &doc), nullptr);
    Disconnect(e);
}

TEST(Instance, TheTreeRequestsRunOnIntoTheEditorsDialogs) {
    FakeIde ide;
    EditorInstance *e = Connect(ide);
    ASSERT_NE(e, nullptr);
    static int doc;
    ASSERT_EQ(EditorOps(e)->openDocument(e, &doc), IDE_OK);
    DocumentContext *d = findDocument(e, &doc);
    DialogItem *first = createDialog(d, kNoId, U("Order"));
    DialogItem *second = createDialog(d, kNoId, U(""));
    ASSERT_TRUE(first && second);
    ControlItem *label = first->createMember(
        kNoId, U("Label1"), ZsClassId{0x291338B9, 0x2EED, 0x1069, {0xBF, 0x5D, 0, 0xDD, 1, 0x11, 0x86, 0xB7}});
    ASSERT_NE(label, nullptr);
    IdeHostCallback cell = IdeHostCell(&ide.host);
    auto ask = [&](uint32_t request, void *argument, ItemInfo *info) {
        std::memset(info, 0, sizeof *info);
        return cell(&ide.host, &doc, request, reinterpret_cast<intptr_t>(argument), info);
    };
    ItemInfo info;
    // Next of the IDE's last object: the document's first dialog.
    EXPECT_EQ(ask(2, ide.objects.back(), &info), 0);
    EXPECT_EQ(info.object, first);
    // Next of another IDE object: the IDE's own answer.
    ask(2, ide.objects.front(), &info);
    EXPECT_EQ(info.object, ide.objects[1]);
    ask(2, first, &info);
    EXPECT_EQ(info.object, second);
    ask(0, first, &info);
    EXPECT_EQ(info.object, first->companion());
    ask(1, first, &info);
    EXPECT_EQ(info.object, label);
    ask(1, nullptr, &info);
    EXPECT_EQ(info.object, second);
    ask(3, label, &info);
    EXPECT_EQ(info.object, first->companion());
    ask(3, first, &info); // a dialog without a previous one: the IDE's last object
    EXPECT_EQ(info.object, ide.objects.back());
    ask(4, label, &info);
    EXPECT_EQ(info.object, first);
    // The information of request 5.
    ask(5, label, &info);
    EXPECT_EQ(info.object, label);
    EXPECT_EQ(info.key, &doc);
    EXPECT_STREQ(info.name, "Label1");
    EXPECT_EQ(info.class_id.data1, 0x291338B9u);
    EXPECT_EQ(info.zero, 12u);
    ask(5, first->companion(), &info);
    EXPECT_STREQ(info.name, "Order Code");
    EXPECT_EQ(info.zero, 1u);
    ask(5, second, &info);
    EXPECT_STREQ(info.name, "Dialog2");
    EXPECT_EQ(info.class_id.data1, 0x29133415u);
    EXPECT_EQ(info.kind, 2074u);
    // Request 49 on our own item is answered here; the IDE's goes on.
    const size_t passed = ide.journal.count("ide 49");
    EXPECT_EQ(cell(&ide.host, &doc, 49, reinterpret_cast<intptr_t>(first), nullptr), 0);
    EXPECT_EQ(ide.journal.count("ide 49"), passed);
    EXPECT_EQ(cell(&ide.host, &doc, 49, reinterpret_cast<intptr_t>(ide.objects[0]), nullptr), 5);
    // The reference text names the object by a number, never an address.
    char text[64] = {};
    EXPECT_EQ(cell(&ide.host, &doc, 6, reinterpret_cast<intptr_t>(second), text), 0);
    EXPECT_EQ(std::string(text).compare(0, 10, "SOMObject:"), 0);
    EXPECT_EQ(std::strlen(text), 18u);
    Disconnect(e);
}

TEST(Instance, RunStateRequestsSetTheirFlagsAndPassOn) {
    FakeIde ide;
    EditorInstance *e = Connect(ide);
    ASSERT_NE(e, nullptr);
    IdeHostCallback cell = IdeHostCell(&ide.host);
    static int doc;
    auto send = [&](uint32_t request) {
        const size_t before = ide.journal.count("ide " + std::to_string(request));
        cell(&ide.host, &doc, request | 0x1200, 0, nullptr);
        EXPECT_EQ(ide.journal.count("ide " + std::to_string(request)), before + 1) << request;
    };
    send(17);
    EXPECT_TRUE(e->stop_requested);
    send(19);
    EXPECT_TRUE(e->disabled_by_19);
    send(26);
    EXPECT_TRUE(e->disabled_by_26);
    send(25);
    EXPECT_TRUE(e->released_by_25);
    send(27);
    EXPECT_FALSE(e->released_by_25);
    send(25);
    send(29);
    EXPECT_FALSE(e->disabled_by_19);
    EXPECT_FALSE(e->disabled_by_26);
    EXPECT_FALSE(e->released_by_25);
    // Without the pass-through switch, 17 stays here.
    e->pass_through = 0;
    const size_t before = ide.journal.count("ide 17");
    EXPECT_EQ(cell(&ide.host, &doc, 17, 0, nullptr), 0);
    EXPECT_EQ(ide.journal.count("ide 17"), before);
    Disconnect(e);
}

TEST(Instance, EngineObjectNumbersOfUnknownDialogsAreRefused) {
    FakeIde ide;
    EditorInstance *e = Connect(ide);
    ASSERT_NE(e, nullptr);
    static int doc;
    EditorOps(e)->openDocument(e, &doc);
    DocumentContext *d = findDocument(e, &doc);
    d->module = 77;
    DialogItem *dialog = createDialog(d, kNoId, U(""));
    ASSERT_NE(dialog, nullptr);
    IdeEngineCallback cell = ide.engine.callback;
    ZsValue value{};
    IdeEngineRequest r{IDE_EDITOR_OBJECTS, &value, 77, {0, 0}, nullptr};
    EXPECT_EQ(cell(&ide.engine, 14, 0, &r), IDE_REFUSED);
    ASSERT_EQ(ide.errors.size(), 1u);
    EXPECT_EQ(ide.errors[0], 13004);
    r.object_number = IDE_EDITOR_OBJECTS | dialog->id();
    EXPECT_EQ(cell(&ide.engine, 15, 0, &r), IDE_REFUSED);
    EXPECT_EQ(ide.errors.back(), 190);
    EXPECT_EQ(cell(&ide.engine, 16, 0, &r), 0);
    r.module = 78;
    EXPECT_EQ(cell(&ide.engine, 16, 0, &r), IDE_REFUSED);
    EXPECT_EQ(ide.errors.back(), 13004);
    // Numbers below the editor's go to the IDE.
    r.object_number = 5;
    EXPECT_EQ(cell(&ide.engine, 14, 9, &r), 3);
    EXPECT_TRUE(ide.journal.has("ide engine 14"));
    // An item of ours in requests 22 and 39 is cleared before they go on.
    r.item = dialog;
    EXPECT_EQ(cell(&ide.engine, 22, 0, &r), 3);
    EXPECT_EQ(r.item, nullptr);
    r.item = ide.objects[0];
    cell(&ide.engine, 39, 0, &r);
    EXPECT_EQ(r.item, ide.objects[0]);
    Disconnect(e);
}

TEST(Instance, ADeferredTestRunAsksTheSiteFromTheMessageLoop) {
    FakeIde ide;
    EditorInstance *e = Connect(ide);
    ASSERT_NE(e, nullptr);
    static int doc;
    EditorOps(e)->openDocument(e, &doc);
    DialogItem *dialog = createDialog(findDocument(e, &doc), 4, U(""));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(postTestRun(e, dialog), 0);
    EXPECT_FALSE(ide.journal.has("site 11 4"));
    testkit::PumpUntilIdle();
    EXPECT_TRUE(ide.journal.has("site 11 4"));
    Disconnect(e);
}

// Last: once the stock-controls library is in the process it stays.
TEST(Connect, OnlyFlagBit0LoadsTheStockControlsLibrary) {
    for (const char *f : {"zvscto31.so", "zsco31en.res"}) {
        if (GetFileAttributesA((Dir() + "/" + f).c_str()) == INVALID_FILE_ATTRIBUTES)
            testkit::CopyFromBuild(f);
    }
    FakeIde ide;
    ASSERT_EQ(GetModuleHandleA("ZVSCTO31.DLL"), HMODULE());
    EditorInstance *e = Connect(ide, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(GetModuleHandleA("ZVSCTO31.DLL"), HMODULE());
    Disconnect(e);
    e = Connect(ide, IDE_CONNECT_LOAD_CONTROLS);
    ASSERT_NE(e, nullptr);
    EXPECT_NE(GetModuleHandleA("ZVSCTO31.DLL"), HMODULE());
    Disconnect(e);
}

TEST(Connect, TheBuiltLibraryExportsItsEntryByNameAndOrdinal) {
    InstallLanguage();
    if (GetFileAttributesA((Dir() + "/zvsdo31.so").c_str()) == INVALID_FILE_ATTRIBUTES)
        testkit::CopyFromBuild("zvsdo31.so");
    HMODULE h = LoadLibraryA("ZVSDO31.DLL");
    ASSERT_NE(h, HMODULE());
    auto by_name = reinterpret_cast<IdeConnectFn>(GetProcAddress(h, "ZSDLGConnect"));
    auto by_ordinal = reinterpret_cast<IdeConnectFn>(GetProcAddress(h, MAKEINTRESOURCEA(IDE_CONNECT_ORDINAL)));
    ASSERT_NE(by_name, nullptr);
    EXPECT_EQ(by_name, by_ordinal);
    FakeIde ide;
    static int context;
    EditorInstance *e = nullptr;
    EXPECT_EQ(by_name(&context, &ide.host, &ide.site, &e, 0), IDE_CONNECT_OK);
    ASSERT_NE(e, nullptr);
    EXPECT_NE(ide.host.primary, &FakeIde::IdeCallback);
    EXPECT_EQ(EditorOps(e)->disconnect(e), IDE_OK);
    EXPECT_EQ(ide.host.primary, &FakeIde::IdeCallback);
    FreeLibrary(h);
}

} // namespace
