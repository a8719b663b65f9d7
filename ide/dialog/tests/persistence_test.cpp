// Stored dialogs: saving a document's dialogs into the IDE's stored objects
// and loading them back, the versions of the stored form, and damaged
// records. Runs with the stock-controls library loaded (after the
// connection tests, which need it absent).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "ide/dialog/control_types.h"
#include "ide/dialog/records.h"
#include "ide/dialog/som_calls.h"
#include "ide/dialog/storage.h"
#include "ide/dialog/design_nodes.h"
#include "ide/dialog/dialog_runs.h"
#include "ide/dialog/listeners.h"
#include "ide/dialog/tests/dialog_fixture.h"
#include "platform/kernel/file.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"

using namespace dialog_test;
using namespace zsdo;

namespace {

const ZsClassId kTextBox = {0x291338C8, 0x2EED, 0x1069, {0xBF, 0x5D, 0x00, 0xDD, 0x01, 0x11, 0x86, 0xB7}};
const ZsClassId kCommand = {0x291338A0, 0x2EED, 0x1069, {0xBF, 0x5D, 0x00, 0xDD, 0x01, 0x11, 0x86, 0xB7}};
const ZsClassId kFrame = {0x291338B4, 0x2EED, 0x1069, {0xBF, 0x5D, 0x00, 0xDD, 0x01, 0x11, 0x86, 0xB7}};

std::vector<uint8_t> Bytes(const char *text) { return std::vector<uint8_t>(text, text + std::strlen(text)); }

// A stream the test writes records into; its bytes as a stored object.
struct Writer {
    Writer() : s(newStorage()) {}
    ~Writer() { somFree(s); }
    Writer &word(uint32_t v) {
        writeWord(s, v);
        return *this;
    }
    Writer &header(uint32_t id, const char *name, const ZsClassId &guid) {
        writeItemHeader(s, id, U(name), guid);
        return *this;
    }
    Writer &guid(const ZsClassId &g) {
        writeGuid(s, g);
        return *this;
    }
    std::string bytes() const { return std::string(reinterpret_cast<const char *>(s->buffer()), s->size()); }
    StorageObject *s;
};

// One dialog in the index form of a version, its companion's first block
// known at position, with the given length.
Writer IndexOf(uint32_t version, uint32_t block_length = 0, uint32_t block_position = 0) {
    Writer w;
    w.word(version).word(0).guid(ZsClassId{}).word(1);
    w.header(1, "Dialog1", kDialogClassGuid).word(0).word(0).word(0).word(0).word(0).word(0);
    w.word(0).word(0); // state length and position
    if (version > 6)
        w.guid(ZsClassId{});
    w.header(kNoId, "Dialog1 Code", ZsClassId{}).word(0).word(0);
    w.word(block_length).word(block_position).word(0).word(0);
    w.word(0).word(0); // state 0, position
    w.word(0);         // the companion's members
    w.word(0);         // the dialog's controls
    return w;
}

class Stored : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char *f : {"zvscto31.so", "zsco31en.res"}) {
            if (GetFileAttributesA((testkit::ProgramDir() + "/" + f).c_str()) == INVALID_FILE_ATTRIBUTES)
                testkit::CopyFromBuild(f);
        }
        // The classes, made as the runtime's start makes them.
        HMODULE controls = LoadLibraryA("ZVSCTO31.DLL");
        ASSERT_NE(controls, HMODULE());
        using InitFn = SOMClass *(*)(int32_t, int32_t, const char *);
        if (auto init = reinterpret_cast<InitFn>(GetProcAddress(controls, "SOMInitModule")))
            init(1, 0, nullptr);
        editor = Connect(ide, IDE_CONNECT_LOAD_CONTROLS);
        ASSERT_NE(editor, nullptr);
    }
    void TearDown() override {
        if (editor)
            EditorOps(editor)->disconnect(editor);
    }
    DocumentContext *Open() {
        EXPECT_EQ(EditorOps(editor)->openDocument(editor, &doc), IDE_OK);
        return findDocument(editor, &doc);
    }
    void Close() { EXPECT_EQ(EditorOps(editor)->closeDocument(editor, &doc), IDE_OK); }
    FakeIde ide;
    EditorInstance *editor = nullptr;
    int doc = 0;
};

std::string Caption(EditorInstance *e, SOMObject *object) {
    char *text = nullptr;
    SomCall(object, e->environment, "_get_Caption", &text);
    std::string out = text ? text : "";
    return out;
}

TEST_F(Stored, ADialogSavedComesBackWithItsControlsCaptionAndModule) {
    DocumentContext *d = Open();
    ASSERT_NE(d, nullptr);
    DialogItem *dialog = createDialog(d, kNoId, U("Dialog1"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->somObject(), nullptr);
    const char *caption = "Enter a name";
    SomCall(dialog->somObject(), editor->environment, "_set_Caption", nullptr, {{tk_string, &caption}});
    ControlItem *text = dialog->createMember(kNoId, U("Text1"), kTextBox);
    ControlItem *frame = dialog->createMember(kNoId, U("Frame1"), kFrame);
    ASSERT_TRUE(text && frame);
    ControlItem *ok = frame->createMember(kNoId, U("OK"), kCommand);
    ASSERT_NE(ok, nullptr);
    const char *ok_caption = "OK";
    SomCall(ok->somObject(), editor->environment, "_set_Caption", nullptr, {{tk_string, &ok_caption}});
    const char *source = "Sub OK_Click()\r\nEnd Sub\r\n";
    setItemBlock(dialog->companion(), 0, Bytes(source));
    dialog->markChanged();

    EXPECT_EQ(EditorOps(editor)->save(editor, &doc, 0), IDE_OK);
    ASSERT_TRUE(ide.stored.count(0));
    ASSERT_TRUE(ide.stored.count(dialog->id()));
    // Saved blocks leave memory: the module is read back from the record.
    std::vector<uint8_t> block;
    EXPECT_TRUE(itemBlock(dialog->companion(), 0, &block));
    EXPECT_EQ(block, Bytes(source));
    const std::string index = ide.stored[0];
    ASSERT_GE(index.size(), 28u);
    EXPECT_EQ(index[0], 8);
    EXPECT_EQ(static_cast<uint8_t>(index[4]) | static_cast<uint8_t>(index[5]) << 8, index.size());
    EXPECT_EQ(index[24], 1);
    Close();

    d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(countDialogs(d), 1u);
    DialogItem *back = findDialogByName(d, U("Dialog1"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(d->version, 8);
    EXPECT_FALSE(back->isChanged());
    EXPECT_EQ(dialogControls(back).size(), 3u);
    EXPECT_EQ(back->moduleName(), "*Dialog1");
    EXPECT_EQ(reloadDialog(back), kRecordOk);
    const std::vector<ControlItem *> controls = dialogControls(back);
    ASSERT_EQ(controls.size(), 3u);
    EXPECT_EQ(Narrow(controls[0]->name()), "Text1");
    EXPECT_EQ(Narrow(controls[1]->name()), "Frame1");
    EXPECT_EQ(Narrow(controls[2]->name()), "OK");
    EXPECT_EQ(controls[2]->containingItem(), controls[1]);
    EXPECT_EQ(Caption(editor, back->somObject()), caption);
    EXPECT_EQ(Caption(editor, controls[2]->somObject()), "OK");
    EXPECT_TRUE(itemBlock(back->companion(), 0, &block));
    EXPECT_EQ(block, Bytes(source));
}

TEST_F(Stored, SavingWithNothingChangedWritesNothingAndTheAllFlagWritesEverything) {
    DocumentContext *d = Open();
    ASSERT_NE(d, nullptr);
    ASSERT_NE(createDialog(d, kNoId, U("")), nullptr);
    ASSERT_NE(createDialog(d, kNoId, U("")), nullptr);
    d->first_dialog->markChanged();
    EXPECT_EQ(EditorOps(editor)->save(editor, &doc, 0), IDE_OK);
    EXPECT_EQ(ide.stored.size(), 3u);
    ide.stored.clear();
    EXPECT_EQ(EditorOps(editor)->save(editor, &doc, 0), IDE_OK);
    EXPECT_TRUE(ide.stored.empty());
    EXPECT_EQ(EditorOps(editor)->save(editor, &doc, 1), IDE_OK);
    EXPECT_EQ(ide.stored.size(), 3u);
    EXPECT_TRUE(ide.stored.count(0) && ide.stored.count(1) && ide.stored.count(2));
}

TEST_F(Stored, VersionsFiveToEightLoadOthersAreRefused) {
    struct Case {
        uint32_t version;
        int32_t status;
        size_t dialogs;
    };
    const Case cases[] = {{4, kRecordMalformed, 0}, {5, kRecordOk, 1}, {6, kRecordOk, 1},
                          {7, kRecordOk, 1},        {8, kRecordOk, 1}, {9, kRecordMalformed, 0}};
    for (const Case &c : cases) {
        ide.stored[0] = IndexOf(c.version).bytes();
        DocumentContext *d = createDocument(editor, const_cast<Case *>(&c));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(loadDocument(d), c.status) << c.version;
        EXPECT_EQ(countDialogs(d), c.dialogs) << c.version;
        // An older form is marked for writing in the current one.
        if (c.dialogs)
            EXPECT_EQ(d->first_dialog->isChanged(), c.version < 8) << c.version;
        destroyDocument(d);
    }
}

TEST_F(Stored, EmptyAndDamagedStoredObjects) {
    // An empty stored object 0: an empty document.
    ide.stored[0] = "";
    DocumentContext *d = createDocument(editor, &doc);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(loadDocument(d), kRecordOk);
    EXPECT_EQ(countDialogs(d), 0u);
    // A stored object of size 0 reads as an empty stream.
    ide.stored[7] = "";
    StorageObject *s = nullptr;
    ASSERT_EQ(readStoredObject(d, 7, &s), 1);
    EXPECT_EQ(s->size(), 0u);
    somFree(s);

    // Two dialogs announced, the second cut short: the first stays.
    std::string two = IndexOf(8).bytes();
    two[24] = 2;
    std::string second = IndexOf(8).bytes().substr(28);
    second[0] = 2; // its id
    two += second.substr(0, second.size() - 6);
    ide.stored[0] = two;
    EXPECT_EQ(loadDocument(d), kRecordMalformed);
    EXPECT_EQ(countDialogs(d), 1u);
    destroyDocument(d);

    // A count larger than the bytes could hold is refused before anything
    // is made.
    Writer huge;
    huge.word(8).word(0).guid(ZsClassId{}).word(0x10000000);
    ide.stored[0] = huge.bytes();
    d = createDocument(editor, &doc);
    EXPECT_EQ(loadDocument(d), kRecordMalformed);
    EXPECT_EQ(countDialogs(d), 0u);
    destroyDocument(d);
}

TEST_F(Stored, ABlockWhoseLengthDisagreesWithTheIndexIsForgotten) {
    // The dialog record holds a 6-byte module; the index says 5.
    Writer record;
    record.word(8).word(0).header(1, "Dialog1", kDialogClassGuid).word(0).word(0).word(0).word(0).word(0);
    record.word(0); // no state
    record.header(kNoId, "Dialog1 Code", ZsClassId{}).word(0).word(0).word(6);
    const uint32_t at = record.s->position() - 4;
    uint32_t written = 0;
    record.s->write("Sub A\n", 6, &written);
    record.word(0).word(0).word(0).word(0).word(0);
    ide.stored[1] = record.bytes();
    for (uint32_t length : {6u, 5u}) {
        ide.stored[0] = IndexOf(8, length, at).bytes();
        DocumentContext *d = createDocument(editor, &doc);
        ASSERT_EQ(loadDocument(d), kRecordOk);
        ASSERT_EQ(countDialogs(d), 1u);
        EXPECT_EQ(reloadDialog(d->first_dialog), kRecordOk);
        std::vector<uint8_t> block;
        EXPECT_TRUE(itemBlock(d->first_dialog->companion(), 0, &block));
        EXPECT_EQ(block, length == 6 ? Bytes("Sub A\n") : std::vector<uint8_t>()) << length;
        EXPECT_EQ(itemBlockLength(d->first_dialog->companion(), 0), length == 6 ? 6u : 0u);
        destroyDocument(d);
    }
}

TEST_F(Stored, MembersNestAtMost32Levels) {
    for (int levels : {32, 33}) {
        Writer record;
        record.word(8).word(0).header(1, "Dialog1", kDialogClassGuid);
        record.word(0).word(0).word(0).word(0).word(0); // body with its references
        record.word(0);                                 // no state
        record.header(kNoId, "Dialog1 Code", ZsClassId{}).word(0).word(0).word(0).word(0).word(0);
        record.word(0).word(0); // no state, no members
        // Frames in frames.
        for (int i = 0; i < levels; ++i) {
            record.word(1).header(static_cast<uint32_t>(i + 1), ("F" + std::to_string(i)).c_str(), kFrame);
            record.word(0).word(0).word(0).word(0).word(0).word(0);
        }
        record.word(0);
        ide.stored[1] = record.bytes();
        DocumentContext *d = createDocument(editor, &doc);
        DialogItem *dialog = createDialog(d, 1, U("Dialog1"));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(reloadDialog(dialog), levels <= 32 ? kRecordOk : kRecordMalformed) << levels;
        destroyDocument(d);
    }
}

// The runtime reads and writes an item's module through the host's stream
// requests, which the editor answers for its own items.
TEST_F(Stored, TheIdeReadsAndWritesADialogsModuleThroughItsStreams) {
    DocumentContext *d = Open();
    DialogItem *dialog = createDialog(d, kNoId, U("Dialog1"));
    ASSERT_NE(dialog, nullptr);
    CompanionItem *companion = dialog->companion();
    IdeHostCallback cell = IdeHostCell(&ide.host);
    auto open = [&](uint32_t kind, uint32_t write) {
        ZsrtStreamRequest r{kind, write, companion, nullptr};
        cell(&ide.host, &doc, ZSRT_REQ_OPEN_STREAM, 0, &r);
        return r.entry;
    };
    // An empty block gives no stream.
    EXPECT_EQ(open(ZSRT_STREAM_SOURCE, 0), nullptr);
    setItemBlock(companion, 1, Bytes("compiled"));
    void *w = open(ZSRT_STREAM_SOURCE, 1);
    ASSERT_NE(w, nullptr);
    char text[] = "Sub OK_Click()\r\nEnd Sub\r\n";
    ZsrtTransfer t{text, static_cast<uint32_t>(std::strlen(text)), 0};
    cell(&ide.host, &doc, ZSRT_REQ_WRITE, reinterpret_cast<intptr_t>(w), &t);
    EXPECT_EQ(t.result, std::strlen(text));
    cell(&ide.host, &doc, ZSRT_REQ_CLOSE_STREAM, reinterpret_cast<intptr_t>(w), nullptr);
    // New source: the dialog changed, its compiled form went.
    EXPECT_TRUE(dialog->isChanged());
    EXPECT_EQ(itemBlockLength(companion, 1), 0u);
    void *r = open(ZSRT_STREAM_SOURCE, 0);
    ASSERT_NE(r, nullptr);
    uint32_t size = 0;
    cell(&ide.host, &doc, ZSRT_REQ_STREAM_SIZE, reinterpret_cast<intptr_t>(r), &size);
    EXPECT_EQ(size, std::strlen(text));
    char back[64] = {};
    ZsrtTransfer in{back, 10, 0};
    cell(&ide.host, &doc, ZSRT_REQ_READ, reinterpret_cast<intptr_t>(r), &in);
    in.buffer = back + 10;
    in.count = 50;
    cell(&ide.host, &doc, ZSRT_REQ_READ, reinterpret_cast<intptr_t>(r), &in);
    EXPECT_STREQ(back, text);
    cell(&ide.host, &doc, ZSRT_REQ_CLOSE_STREAM, reinterpret_cast<intptr_t>(r), nullptr);
    // Another object's streams go on to the IDE.
    ZsrtStreamRequest theirs{ZSRT_STREAM_SOURCE, 0, &ide, nullptr};
    cell(&ide.host, &doc, ZSRT_REQ_OPEN_STREAM, 0, &theirs);
    EXPECT_EQ(theirs.entry, nullptr);
    EXPECT_TRUE(ide.journal.has("ide 12"));
}

TEST(StoredResults, StatusesMapToTheIdesCodes) {
    const int32_t table[][2] = {{1, 0},  {2, -1}, {4, -1}, {14, -1}, {3, 88},  {5, 14},  {6, 87},
                                {8, 87}, {7, 5},  {9, 1},  {10, 13}, {11, 29}, {13, 29}, {99, 89}};
    for (const auto &row : table)
        EXPECT_EQ(mapResultCode(row[0]), row[1]) << row[0];
}

} // namespace

namespace {

// A running dialog's objects report their events to the IDE by name.
TEST_F(Stored, ARunningDialogsEventsReachTheIdeByName) {
    DocumentContext *d = Open();
    DialogItem *dialog = createDialog(d, kNoId, U("Dialog1"));
    ControlItem *text = dialog->createMember(kNoId, U("Text1"), kTextBox);
    ControlItem *ok = dialog->createMember(kNoId, U("OK"), kCommand);
    ASSERT_TRUE(text && ok);
    DesignDialog *node = DesignDialog::getOrCreate(dialog, HWND(), HWND(), true, 1);
    ASSERT_NE(node, nullptr);
    node->buildControls();
    EXPECT_EQ(node->countControls(), 2u);
    attachRunListeners(node);
    node->enableEvents(true);
    dialog->fireEvent(kEventDialogStarts, 0, 0, 0, 0);
    SomCall(ok->somObject(), editor->environment, "ButtonClicked", nullptr);
    EXPECT_EQ(ide.journal.count("site 5 0 click"), 1u);
    detachRunListeners(node);
    delete node;
}

} // namespace

namespace {

const ZsClassId kCombo = {0x291338C3, 0x2EED, 0x1069, {0xBF, 0x5D, 0x00, 0xDD, 0x01, 0x11, 0x86, 0xB7}};

TEST_F(Stored, NamesAreLettersAndDigitsUniqueInTheirDialog) {
    DocumentContext *d = Open();
    DialogItem *a = createDialog(d, kNoId, U("A"));
    DialogItem *b = createDialog(d, kNoId, U("B"));
    ControlItem *a1 = a->createMember(kNoId, U("Text1"), kTextBox);
    ControlItem *a2 = a->createMember(kNoId, U("Text2"), kTextBox);
    ControlItem *b1 = b->createMember(kNoId, U("Other"), kTextBox);
    ASSERT_TRUE(a1 && a2 && b1);
    struct Case {
        std::string name;
        bool valid;
    };
    const Case cases[] = {{"Name7", true},
                          {"two words", false},
                          {"a-b", false},
                          {"a.b", false},
                          {"", false},
                          {std::string(39, 'x'), true},
                          {std::string(40, 'x'), false}};
    for (const Case &c : cases)
        EXPECT_EQ(checkItemName(a1, U(c.name.c_str())) == 0, c.valid) << c.name;
    // Another dialog's control may bear the name, one of its own may not.
    EXPECT_EQ(checkItemName(b1, U("Text1")), 0u);
    EXPECT_EQ(checkItemName(a2, U("text1")), kTextBadName);
    EXPECT_EQ(checkItemName(b, U("a")), kTextBadName);
    // A refused name leaves the item's name as it was.
    EXPECT_EQ(validateNameChange(a1, a1->somObject(), "bad name"), 0);
    EXPECT_EQ(Narrow(a1->name()), "Text1");
    EXPECT_EQ(validateNameChange(a1, a1->somObject(), "Good1"), 1);
    EXPECT_EQ(Narrow(a1->name()), "Good1");
}

TEST_F(Stored, DesignNodesStepNameAndTraverse) {
    DocumentContext *d = Open();
    DialogItem *dialog = createDialog(d, kNoId, U("Dialog1"));
    DesignDialog *node = DesignDialog::getOrCreate(dialog, HWND(), HWND(), false, 0);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->hasListener());
    // The first combo box is Combo1.
    DesignControl *c1 = nullptr;
    ASSERT_EQ(placeControl(node, kCombo, nullptr, &c1, kDefaultGeometry, kDefaultGeometry, kDefaultGeometry,
                           kDefaultGeometry),
              0);
    EXPECT_EQ(Narrow(c1->item()->name()), "Combo1");
    EXPECT_EQ(node->navigate(1), 0); // selects the only control
    EXPECT_EQ(node->navigate(1), 2); // one control: nothing to step to
    // A frame's children come right after it.
    DesignControl *frame = nullptr, *inner = nullptr, *last = nullptr;
    ASSERT_EQ(placeControl(node, kFrame, nullptr, &frame, 100, 100, 2000, 2000), 0);
    ASSERT_EQ(placeControl(node, kTextBox, frame, &inner, 200, 200, 500, 300), 0);
    ASSERT_EQ(placeControl(node, kTextBox, nullptr, &last, 3000, 3000, 500, 300), 0);
    std::vector<DesignControl *> all;
    collectAll(node, &all);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[1], frame);
    EXPECT_EQ(all[2], inner);
    // With another container's control added, the first goes.
    node->select(c1, false);
    node->select(inner, true);
    EXPECT_FALSE(c1->selected());
    EXPECT_TRUE(inner->selected());
    // Deleting a frame deletes its controls.
    delete frame->item();
    collectAll(node, &all);
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(dialogControls(dialog).size(), 2u);
    delete node;
}

TEST_F(Stored, ClosingTheLastModalWindowEnablesTheIde) {
    DocumentContext *d = Open();
    DialogItem *dialog = createDialog(d, kNoId, U("Dialog1"));
    DesignDialog *node = DesignDialog::getOrCreate(dialog, HWND(), HWND(), true, 1);
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->hasListener());
    windowOpened(node);
    EXPECT_TRUE(ide.journal.has("host 13 0"));
    EXPECT_EQ(EditorOps(editor)->countWindows(editor, &doc), 1);
    windowClosed(node);
    EXPECT_TRUE(ide.journal.has("host 13 1"));
    EXPECT_EQ(EditorOps(editor)->countWindows(editor, &doc), 0);
    delete node;
}

} // namespace
