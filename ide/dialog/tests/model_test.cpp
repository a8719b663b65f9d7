// The edited-dialog model: documents, dialogs, companions and controls.
#include <gtest/gtest.h>

#include <cstring>

#include "ide/dialog/control_types.h"
#include "ide/dialog/storage.h"
#include "ide/dialog/tests/dialog_fixture.h"

using namespace dialog_test;
using namespace zsdo;

namespace {

const ZsClassId kModelLabel = {0x291338B9, 0x2EED, 0x1069, {0xBF, 0x5D, 0x00, 0xDD, 0x01, 0x11, 0x86, 0xB7}};
const ZsClassId kModelFrame = {0x291338B4, 0x2EED, 0x1069, {0xBF, 0x5D, 0x00, 0xDD, 0x01, 0x11, 0x86, 0xB7}};

class Model : public ::testing::Test {
  protected:
    void SetUp() override {
        editor = Connect(ide);
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(EditorOps(editor)->openDocument(editor, &doc), IDE_OK);
        document = findDocument(editor, &doc);
        ASSERT_NE(document, nullptr);
    }
    void TearDown() override {
        if (editor)
            EditorOps(editor)->disconnect(editor);
    }
    FakeIde ide;
    EditorInstance *editor = nullptr;
    DocumentContext *document = nullptr;
    int doc = 0;
};

TEST_F(Model, ADocumentHoldsAt256Dialogs) {
    for (int i = 0; i < 256; ++i)
        ASSERT_NE(createDialog(document, kNoId, U("")), nullptr) << i;
    EXPECT_EQ(countDialogs(document), 256u);
    EXPECT_EQ(createDialog(document, kNoId, U("")), nullptr);
    EXPECT_EQ(countDialogs(document), 256u);
}

TEST_F(Model, NewDialogsTakeTheDefaultNameWithTheirId) {
    DialogItem *a = createDialog(document, kNoId, U(""));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->id(), 1u);
    EXPECT_EQ(Narrow(a->name()), "Dialog1");
    EXPECT_EQ(Narrow(a->companion()->name()), "Dialog1 Code");
    // A user gave the name a new dialog would get to another dialog.
    DialogItem *named = createDialog(document, kNoId, U("Dialog3"));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->id(), 2u);
    // The next free id (3) names a taken name: the retries go on from it.
    DialogItem *b = createDialog(document, kNoId, U(""));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->id(), 4u);
    EXPECT_EQ(Narrow(b->name()), "Dialog4");
    EXPECT_EQ(Narrow(named->name()), "Dialog3");
    // A taken id becomes the next free one; a taken name (as the IDE
    // compares names) is dropped for the default.
    DialogItem *c = createDialog(document, 1, U("dialog3"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->id(), 5u);
    EXPECT_EQ(Narrow(c->name()), "Dialog5");
    EXPECT_EQ(findDialogByName(document, U("DIALOG5")), c);
}

TEST_F(Model, GridSpacingsOutsideTheirRangeChangeNothing) {
    struct Case {
        int32_t h, v;
        int32_t expect_h, expect_v;
    };
    const Case cases[] = {{59, 481, 120, 120}, {60, 480, 60, 480}, {481, 59, 60, 480}, {480, 60, 480, 60}};
    for (const Case &c : cases) {
        GridSettings g = document->grid;
        g.horizontal = c.h;
        g.vertical = c.v;
        g.shown = 0;
        EXPECT_EQ(setGrid(document, g), 1);
        EXPECT_EQ(document->grid.horizontal, c.expect_h);
        EXPECT_EQ(document->grid.vertical, c.expect_v);
        EXPECT_EQ(document->grid.shown, 0);
    }
    EXPECT_EQ(setGrid(document, document->grid), 0);
}

TEST_F(Model, ControlsLinkIntoTheirContainerAndDialog) {
    clearControlTypes();
    registerStockTypes();
    DialogItem *dialog = createDialog(document, kNoId, U("Order"));
    ASSERT_NE(dialog, nullptr);
    ControlItem *first = dialog->createMember(kNoId, U("Label1"), kModelLabel);
    ControlItem *frame = dialog->createMember(kNoId, U("Frame1"), kModelFrame);
    ASSERT_TRUE(first && frame);
    ControlItem *inner = frame->createMember(kNoId, U("Label2"), kModelLabel);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(first->id(), 1u);
    EXPECT_EQ(frame->id(), 2u);
    EXPECT_EQ(inner->id(), 3u);
    EXPECT_EQ(first->previousMember(), dialog->companion());
    EXPECT_EQ(inner->previousMember(), nullptr);
    EXPECT_EQ(dialog->companion()->nextMember(), first);
    EXPECT_EQ(first->nextMember(), frame);
    EXPECT_EQ(inner->container(), frame);
    EXPECT_EQ(inner->dialogId(), dialog->id());
    EXPECT_EQ(dialog->countMembers(), 2u);
    EXPECT_EQ(dialogControls(dialog).size(), 3u);
    EXPECT_EQ(dialogControls(dialog)[2], inner);

    // Clashes: the id and the name of an item of the dialog are not given
    // twice.
    ControlItem *clash = dialog->createMember(3, U("label1"), kModelLabel);
    ASSERT_NE(clash, nullptr);
    EXPECT_EQ(clash->id(), 4u);
    EXPECT_TRUE(clash->name().empty());
    // While a document loads, an identical member of the container is the
    // one read again.
    document->state |= kDocBusy;
    EXPECT_EQ(frame->createMember(3, U("Label2"), kModelLabel), inner);
    ControlItem *again = dialog->createMember(3, U("Label2"), kModelLabel);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, inner);
    document->state &= ~kDocBusy;

    // A type the table does not know gives a control without a type.
    const ZsClassId unknown{0x55555555, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    ControlItem *odd = dialog->createMember(kNoId, U("Odd"), unknown);
    ASSERT_NE(odd, nullptr);
    EXPECT_TRUE(isNilGuid(odd->classId()));
    EXPECT_EQ(odd->somObject(), nullptr);

    // A control goes with its members, which leave the live-item set.
    EXPECT_TRUE(isLive(editor, inner));
    delete frame;
    EXPECT_FALSE(isLive(editor, inner));
    EXPECT_EQ(dialog->countMembers(), 4u);
    EXPECT_EQ(first->nextMember(), clash);
}

TEST_F(Model, TheSiteHearsOfTheDialogsOnTheFirstChange) {
    // Made as a load makes them: nothing is marked while the document is busy.
    document->state |= kDocBusy;
    DialogItem *a = createDialog(document, kNoId, U(""));
    DialogItem *b = createDialog(document, kNoId, U(""));
    document->state &= ~kDocBusy;
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(document->announced);
    EXPECT_EQ(ide.journal.count("site 14"), 0u);
    b->markChanged();
    EXPECT_TRUE(document->announced);
    EXPECT_TRUE(ide.journal.has("site 14 1 Dialog1"));
    EXPECT_TRUE(ide.journal.has("site 14 2 Dialog2"));
    EXPECT_TRUE(ide.journal.has("site 16 2"));
    // A new name reaches the companion and the site.
    a->setName(U("Order"));
    a->changed();
    EXPECT_EQ(Narrow(a->companion()->name()), "Order Code");
    EXPECT_TRUE(ide.journal.has("site 17 1 Order"));
    // Nothing is marked while the document is busy.
    const size_t before = ide.journal.count("site 16");
    document->state |= kDocBusy;
    a->markChanged();
    document->state &= ~kDocBusy;
    EXPECT_EQ(ide.journal.count("site 16"), before);
}

TEST_F(Model, EventsReachTheSiteOnlyWhileTheDialogRuns) {
    DialogItem *dialog = createDialog(document, kNoId, U(""));
    ASSERT_NE(dialog, nullptr);
    ControlItem *label = dialog->createMember(kNoId, U(""), kModelLabel);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->fireEvent(1, 0, 0, 0, 0), IDE_REFUSED);
    EXPECT_EQ(ide.journal.count("site 5"), 0u);
    EXPECT_EQ(dialog->fireEvent(kEventDialogStarts, 0, 0, 0, 0), 7);
    EXPECT_TRUE(dialog->running());
    EXPECT_EQ(label->fireEvent(1, 0, 0, 0, 0), 7);
    EXPECT_EQ(dialog->fireEvent(kEventDialogEnds, 0, 0, 0, 0), 7);
    EXPECT_FALSE(dialog->running());
    EXPECT_EQ(ide.journal.count("site 5"), 3u);
    EXPECT_EQ(label->inUse(), 0);
}

TEST_F(Model, AGoneItemThatWasTheIdesCurrentObjectHandsItBack) {
    DialogItem *dialog = createDialog(document, kNoId, U(""));
    ASSERT_NE(dialog, nullptr);
    ide.current = dialog;
    const size_t created = ide.journal.count("host 43");
    EXPECT_EQ(created, 2u); // the dialog and its companion
    delete dialog;
    EXPECT_EQ(ide.current, ide.objects.front());
    EXPECT_TRUE(ide.journal.has("host 41"));
    EXPECT_EQ(ide.journal.count("host 55"), 2u);
    EXPECT_EQ(ide.journal.count("host 67"), 2u);
    EXPECT_EQ(document->first_dialog, nullptr);
}

TEST_F(Model, StoredObjectsGoThroughTheSite) {
    StorageObject *out = newStorage();
    ASSERT_NE(out, nullptr);
    out->write("record", 6, nullptr);
    EXPECT_EQ(writeStoredObject(document, 5, out), 1);
    somFree(out);
    EXPECT_EQ(ide.stored[5], "record");
    StorageObject *in = nullptr;
    ASSERT_EQ(readStoredObject(document, 5, &in), 1);
    EXPECT_EQ(in->size(), 6u);
    EXPECT_EQ(in->position(), 0u);
    EXPECT_EQ(std::memcmp(in->buffer(), "record", 6), 0);
    somFree(in);
    EXPECT_EQ(readStoredObject(document, 9, &in), 7);
    EXPECT_EQ(in, nullptr);
    // A dialog's record is read once and shared while it is held.
    DialogItem *dialog = createDialog(document, 5, U(""));
    ASSERT_NE(dialog, nullptr);
    StorageObject *r1 = dialog->acquireRecord();
    StorageObject *r2 = dialog->acquireRecord();
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(r1, r2);
    dialog->releaseRecord();
    dialog->releaseRecord();
    EXPECT_FALSE(somIsObj(r1));
}

} // namespace

namespace {

TEST_F(Model, CommandsAddAndDeleteDialogsAndTellTheSiteOnceAnnounced) {
    DialogItem *first = addDialogByCommand(document);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Narrow(first->name()), "Dialog1");
    first->markChanged();
    ASSERT_TRUE(document->announced);
    DialogItem *second = addDialogByCommand(document);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(document->changed);
    EXPECT_EQ(ide.journal.count("site 14 2 Dialog2"), 1u);
    deleteDialogByCommand(second);
    EXPECT_TRUE(ide.journal.has("site 15 2"));
    EXPECT_EQ(countDialogs(document), 1u);
    EXPECT_FALSE(isLive(editor, second));
}

TEST_F(Model, AnActiveDesignWindowMakesItsDocumentCurrent) {
    DialogItem *dialog = createDialog(document, kNoId, U(""));
    ASSERT_NE(dialog, nullptr);
    const HWND window = HWND::FromValue(77);
    designWindowActivated(dialog, window, true);
    EXPECT_EQ(editor->current_document, document);
    EXPECT_EQ(editor->current_window, window);
    EXPECT_TRUE(ide.journal.has("site 18"));
    designWindowActivated(dialog, window, false);
    EXPECT_EQ(editor->current_document, nullptr);
    EXPECT_EQ(editor->current_window, HWND());
    // A document that goes takes the current fields with it.
    designWindowActivated(dialog, window, true);
    EditorOps(editor)->closeDocument(editor, &doc);
    EXPECT_EQ(editor->current_document, nullptr);
    EXPECT_EQ(editor->current_window, HWND());
    document = nullptr;
}

} // namespace

namespace {

TEST_F(Model, ModuleNamesOfDocumentsAndDialogs) {
    static int other;
    ASSERT_EQ(EditorOps(editor)->openDocument(editor, &other), IDE_OK);
    DocumentContext *second = findDocument(editor, &other);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(document->module_name.size(), 9u);
    EXPECT_EQ(document->module_name[0], '*');
    EXPECT_NE(document->module_name, second->module_name);
    EXPECT_EQ(document->registry_module_name, "* Dialog Registry Module *");
    EXPECT_EQ(second->registry_module_name, document->registry_module_name);
    // Fewer than 40 characters: a star in front; 40: the name itself.
    DialogItem *dialog = createDialog(document, kNoId, U(""));
    ASSERT_NE(dialog, nullptr);
    const std::string n39(39, 'a'), n40(40, 'b');
    dialog->setName(U(n39.c_str()));
    dialog->changed();
    EXPECT_EQ(dialog->moduleName(), "*" + n39);
    dialog->setName(U(n40.c_str()));
    dialog->changed();
    EXPECT_EQ(dialog->moduleName(), n40);
    DialogItem *added = addDialogByCommand(document);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->moduleName(), "*Dialog2");
}

} // namespace
