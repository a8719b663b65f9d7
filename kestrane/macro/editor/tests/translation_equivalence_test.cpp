// A macro and its translation do the same: the macro runs on one copy of
// the five customers, its script text becomes a Sub of another copy
// (runtime entry 407) which then runs (406); both end on the same record
// with the same found set and the same changed name on disk.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/find/find_mode.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/macro/editor/macro_dialogs.h"
#include "kestrane/macro/model/macro_queue.h"
#include "kestrane/macro/model/macro_records.h"
#include "kestrane/macro/model/macro_runner.h"
#include "kestrane/macro/model/macro_translate.h"
#include "kestrane/macro/scripthost/script_events.h"
#include "kestrane/macro/scripthost/host_hooks.h"
#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/macro/scripthost/script_document.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/macro/scripthost/tests/host_fixture.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/frame.h"
#include "kstrexpr/key.h"
#include "platform/testkit/user_kit.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kButtonClickSlot = 2; // the macro slot a button's click runs

// The NAME column of a dBASE table of the fixture's layout (ID, NAME,
// CITY), read from the file (header length at 8, record length at 10).
std::vector<std::string> NamesOnDisk(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> names;
    if (bytes.size() < 32)
        return names;
    const size_t header = uint8_t(bytes[8]) | uint8_t(bytes[9]) << 8;
    const size_t length = uint8_t(bytes[10]) | uint8_t(bytes[11]) << 8;
    // The second field descriptor (at 64) gives NAME's width; it follows
    // the deletion flag and the first field.
    const size_t idWidth = uint8_t(bytes[32 + 16]);
    const size_t nameWidth = uint8_t(bytes[64 + 16]);
    for (size_t at = header; at + length <= bytes.size() && bytes[at] != 0x1A; at += length) {
        std::string name(&bytes[at + 1 + idWidth], nameWidth);
        name.erase(name.find_last_not_of(' ') + 1);
        names.push_back(name);
    }
    return names;
}

class TranslationEquivalence : public scripthost_test::ScriptHostTest {
  protected:
    void SetUp() override {
        ScriptHostTest::SetUp();
        // The program's menu system registers the stored grids' classes;
        // the tests start without it.
        RegisterGridDataRecords();
        CopyModules();
        for (const char *copy : {"/run", "/script"}) {
            const std::string dir = testkit::TempDir() + copy;
            fs::create_directories(dir);
            for (const char *f : {"sheet.ksr", "Customers.dbf", "Orders.dbf"})
                fs::copy_file(fs::path(KST_MACRO_SHEET_DATA) / f, fs::path(dir) / f,
                              fs::copy_options::overwrite_existing);
        }
        StartWith(false);
        ASSERT_EQ(ScriptHostState(), kScriptHostRunning);
        // What the program's assembly installs of the macros.
        RegisterMacroRecords();
        InstallMacroServices();
        SetMacroRunner(nullptr);
        InstallMacroRunner();
    }
    void TearDown() override {
        SetMacroRunner(nullptr);
        ScriptHostTest::TearDown();
        UnregisterMacroRecords();
    }
    // Opens the copy. Its form gets, in each copy alike, a box for Name
    // labelled "Name" in its body: the script's Set field on a form names
    // the field's box there, and the fixture's form names none.
    static AJoin *Open(const std::string &path) {
        OpenDocumentRequest request{path.c_str(), 0, 1, nullptr};
        SendMessageA(AppState().mainFrame, kMsgOpenDocument, kOpenRequestCode, LPARAM(&request));
        testkit::PumpUntilIdle();
        auto *join = static_cast<AJoin *>(AppState().currentJoin);
        ViewData *form = View();
        EXPECT_TRUE(join && form && form->objectTable && form->rootContainer);
        if (!join || !form || !form->rootContainer)
            return nullptr;
        const AreaRef body{kAreaContainerBody, static_cast<PanelContainer *>(form->rootContainer)};
        DesignObject templ{};
        SetObjectKindProc(ObjField, &templ);
        FieldBoxCreateSpec spec;
        spec.field = Name(join);
        spec.text = "Name";
        spec.rect = RECT{0, 62000, 0, 62000};
        EXPECT_EQ(SendObjectMessage(&templ, ObjMsgCreate, 10, reinterpret_cast<uintptr_t>(&spec)), 1);
        EXPECT_NE(AddDesignObject(templ, 0, body), 0);
        testkit::PumpUntilIdle();
        return join;
    }
    static FieldID Name(AJoin *join) { return JoinFindFieldByName(join, "Name", 1); }
    // The named find "Not Bob" of join: its number.
    static uint16_t NotBob(AJoin *join) {
        const uint16_t n = FindAllocate(join, true);
        StoredFind *f = JoinStoredFind(join, n);
        EXPECT_TRUE(f && f->requestGrid);
        if (!f || !f->requestGrid)
            return 0;
        SetRequestCell(f->requestGrid, Name(join), 0, "<>Bob");
        EXPECT_TRUE(FindCompileRequests(join, f, 0));
        std::snprintf(f->name, sizeof f->name, "%s", "Not Bob");
        JoinFindAddRef(join, n);
        return n;
    }
    // Named find, sort by name (falling), first record, Name = 'seen', next record.
    static Macro30 *Tour(AJoin *join, uint16_t find) {
        auto *m = new Macro30();
        SetMacroName(m, "Same Tour");
        m->steps.clear();
        MMSTEP s;
        ResetMacroStep(&s, kStepFind);
        s.SetLow(1, kFindNamed);
        s.SetHigh(1, find);
        s.SetLow(2, uint16_t(kMacroNone));
        m->steps.push_back(s);
        ResetMacroStep(&s, kStepSort);
        EXPECT_EQ(exprCreateS(&s.key), 0);
        CompiledExpressionRecord *code = JoinCompileFieldExpression(join, Name(join), 0);
        EXPECT_TRUE(code);
        if (code) {
            EXPECT_EQ(exprAddS(code->code, int32_t(code->codeLength), code->resultType, code->resultSize, 0, &s.key),
                      0);
            FreeCompiledExpression(code);
        }
        s.word[1] = 1;
        s.word[2] = 1;
        m->steps.push_back(s);
        FreeMacroStepData(&s);
        ResetMacroStep(&s, kStepRecords);
        s.word[1] = 550;
        m->steps.push_back(s);
        ResetMacroStep(&s, kStepSetField);
        s.word[0] = Name(join);
        EXPECT_EQ(JoinCompileExpression(join, "'seen'", 1, 0, &s.expression), 0);
        s.word[2] = 1;
        m->steps.push_back(s);
        FreeMacroStepData(&s);
        ResetMacroStep(&s, kStepRecords);
        s.word[1] = 510;
        m->steps.push_back(s);
        return m;
    }
    // Where the document stands: the current record's name and the found
    // count.
    static std::pair<std::string, int32_t> Place(AJoin *join) {
        char name[64] = "";
        AJoinRecord *r = CurrentRecord();
        if (r)
            GetFieldText(name, sizeof name, Name(join), 0, r);
        AFoundSet *set = DocumentFoundSet(join, 1);
        return {name, set ? FoundSetRecordCount(set) : -1};
    }
};

TEST_F(TranslationEquivalence, AMacroAndItsScriptSubEndAlike) {
    const std::string run = testkit::TempDir() + "/run", script = testkit::TempDir() + "/script";
    AJoin *first = Open(run + "/sheet.ksr");
    ASSERT_TRUE(first);
    const uint16_t find = NotBob(first);
    ASSERT_NE(find, 0);
    AMacroArray *array = JoinMacroArrayMade(first);
    ASSERT_TRUE(array);
    Macro30 *tour = Tour(first, find);
    const Macro30 kept(*tour);
    const int32_t index = array->Append(tour);
    EXPECT_EQ(RunMacroByIndex(first, index, nullptr), 0);
    testkit::PumpUntilIdle();
    const auto ran = Place(first);

    AJoin *second = Open(script + "/sheet.ksr");
    ASSERT_TRUE(second);
    ASSERT_NE(second, first);
    ASSERT_EQ(NotBob(second), find) << "the same find number in the second copy";
    ScriptTranslation context{second, {1, 1, 1, 1, 1}};
    const std::string text = TranslateMacroToScript(&context, kept)->text;
    ASSERT_EQ(ConvertMacroToProcedure(second, kept, kept.name), 0) << text;
    // The Sub is listed under the macro's name (its identifier "Same~ Tour"
    // escapes the blank), as procedure 8001 + i of the document.
    RefreshScriptProcedureNames(second);
    const std::vector<std::string> &procedures = GetDocumentScripts(second, false)->procedures;
    ASSERT_EQ(procedures, std::vector<std::string>{kept.name});
    EXPECT_EQ(RunScriptProcedure(second, procedures[0].c_str()), 0) << text;
    testkit::PumpUntilIdle();
    const auto scripted = Place(second);

    EXPECT_EQ(ran.second, 4) << "Bob is not found";
    EXPECT_EQ(ran.first, "Dee") << "sorted by name, falling: Eve (now seen), then Dee";
    EXPECT_EQ(scripted, ran) << text;
    const std::vector<std::string> names = NamesOnDisk(run + "/Customers.dbf");
    EXPECT_EQ(names, (std::vector<std::string>{"Ada", "Bob", "Cy", "Dee", "seen"}));
    EXPECT_EQ(NamesOnDisk(script + "/Customers.dbf"), names);
}

// With KESTRANE_MACRO_BUTTON_FIXTURE set to a folder, writes visit.ksr
// there: the worksheet fixture's document whose form has a button lying in
// the middle of a red rectangle; a click on the button runs the macro
// "Visit": the named find "Bonn" (City = Bonn), Name = 'seen', Records
// next. The end-to-end test (e2e_button_test.py) clicks it.
TEST_F(TranslationEquivalence, WritesTheButtonFixture) {
    const char *folder = std::getenv("KESTRANE_MACRO_BUTTON_FIXTURE");
    if (!folder)
        GTEST_SKIP();
    AJoin *join = Open(testkit::TempDir() + "/run/sheet.ksr");
    ASSERT_TRUE(join);
    const uint16_t find = FindAllocate(join, true);
    StoredFind *f = JoinStoredFind(join, find);
    ASSERT_TRUE(f && f->requestGrid);
    SetRequestCell(f->requestGrid, JoinFindFieldByName(join, "City", 1), 0, "Bonn");
    ASSERT_TRUE(FindCompileRequests(join, f, 0));
    std::snprintf(f->name, sizeof f->name, "%s", "Bonn");
    JoinFindAddRef(join, find);
    auto *visit = new Macro30();
    SetMacroName(visit, "Visit");
    visit->steps.clear();
    MMSTEP s;
    ResetMacroStep(&s, kStepFind);
    s.SetLow(1, kFindNamed);
    s.SetHigh(1, find);
    s.SetLow(2, uint16_t(kMacroNone));
    visit->steps.push_back(s);
    ResetMacroStep(&s, kStepSetField);
    s.word[0] = Name(join);
    ASSERT_EQ(JoinCompileExpression(join, "'seen'", 1, 0, &s.expression), 0);
    s.word[2] = 1;
    visit->steps.push_back(s);
    FreeMacroStepData(&s);
    ResetMacroStep(&s, kStepRecords);
    s.word[1] = 510;
    visit->steps.push_back(s);
    const int32_t macro = JoinMacroArrayMade(join)->Append(visit);

    // The objects are made as a script makes them; the rectangle is filled
    // red for the end-to-end test to find the button on the screen.
    const std::string main = testkit::TempDir() + "/objects.zss";
    ASSERT_TRUE(testkit::WriteFile(
        main, "Sub Main\nSet b = CurrentApplication.ActiveView.Body\nSet r = New Rectangle(b)\nr.Left = 4400\n"
              "r.Top = 0\nr.Width = 800\nr.Height = 200\nSet u = New Button(b, \"Visit\")\nu.Left = 4500\n"
              "u.Top = 20\nu.Width = 600\nu.Height = 160\nEnd Sub\n"));
    ASSERT_TRUE(RunScriptFileMain(main.c_str()));
    testkit::PumpUntilIdle();
    ObjectTableDescriptor *table = CurrentObjectTable();
    ASSERT_TRUE(table);
    bool red = false, button = false;
    for (uint16_t i = table->firstObject; i; i = table->records[i].nextObject) {
        DesignObject &o = table->records[i];
        const std::string name = o.name ? o.name : "";
        if (name == "ObjRect") {
            o.style.fillColour = 0x0000FF;
            red = true;
        } else if (name == "ObjButton") {
            o.macroSlot[kButtonClickSlot] = uint16_t(macro + 1);
            button = true;
        }
    }
    ASSERT_TRUE(red && button);
    const std::string path = std::string(folder) + "/visit.ksr";
    ASSERT_EQ(SaveDocumentFile(FindOpenDocument(join), path.c_str()), 0);
}

} // namespace
