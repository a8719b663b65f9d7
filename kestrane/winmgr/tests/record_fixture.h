// The running program with the document core's sample document open (its
// password and privileges taken off) and five customers in its table, all
// shown: what the tests of the record display, field editing, find mode and
// the sort dialog share.
#pragma once

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/privileges.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dbcore/records/record_hooks.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_view_ids.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "zvsqry01/xapi.h"

namespace winmgr_test {

inline const char *const kNames[] = {"Ada", "Bob", "Cy", "Dee", "Eve"};
inline constexpr int kCustomerCount = 5;

inline uint32_t g_chosenNumber = 0;

// Message boxes by their message id (the help context a box is given) and
// style, answered from g_answers in turn (OK once they run out).
struct Box {
    int32_t id;
    UINT style;
};
inline std::vector<Box> g_boxes;
inline std::vector<int> g_answers;
inline int AnswerBox(HWND, const char *, const char *, UINT style, uint32_t help) {
    g_boxes.push_back({int32_t(help), style});
    if (g_answers.empty())
        return IDOK;
    const int answer = g_answers.front();
    g_answers.erase(g_answers.begin());
    return answer;
}
inline int32_t g_refuseWrite = 0;

class RecordViewTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Start({});
        const std::string dir = testkit::TempDir();
        for (const char *f : {"Sales.ksr", "Customers.dbf", "Orders.dbf"})
            std::filesystem::copy_file(std::filesystem::path(KST_DOCUMENT_CORE_DATA) / f,
                                       std::filesystem::path(dir) / f,
                                       std::filesystem::copy_options::overwrite_existing);
        ADocumentFile *doc = nullptr;
        ASSERT_EQ(LoadDocumentFile((dir + "/Sales.ksr").c_str(), &doc), 0);
        // Without its password and privilege set (they ask before opening).
        JoinDocumentPart *part = JoinDocument(doc->join);
        part->password = JoinPasswordHash{};
        ClearPrivilegeSet(part->privileges, 1);
        part->privileges = nullptr;
        dir_ = dir;
        path_ = dir + "/r.ksr";
        ASSERT_EQ(SaveDocumentFile(doc, path_.c_str()), 0);
        FreeDocumentFile(doc);
        frame_ = OpenDocumentFile(path_.c_str());
        ASSERT_TRUE(frame_);
        testkit::PumpUntilIdle();
        view_ = GetDlgItem(frame_, kViewWindowId);
        ASSERT_TRUE(view_);
        g_chosenNumber = 0;
        g_refuseWrite = 0;
        RecordViewServices().runNumberDialog = [](uint32_t, uint16_t) { return g_chosenNumber; };
        RecordHooksTable().beforeWrite = [](AJoinRecord *, TableID, bool) { return g_refuseWrite; };
        // The fixture's tables are empty: five customers, then all shown.
        TableHandle *t = Table();
        ASSERT_TRUE(t);
        for (int i = 0; i < kCustomerCount; ++i)
            ASSERT_NO_FATAL_FAILURE(Insert(t, i + 1, kNames[i]));
        Command(IDM_SHOW_ALL_RECORDS);
    }
    void TearDown() override {
        RecordHooksTable().beforeWrite = nullptr;
        RecordViewServices().runNumberDialog = nullptr;
        ProgramTest::TearDown();
    }

    DocumentData *Doc() {
        ActivateDocumentWindow(view_);
        return ::Doc();
    }
    TableHandle *Table() {
        ATableDescriptor *d = JoinGetTable(Doc()->join, 1);
        return d ? d->handle : nullptr;
    }
    void Insert(TableHandle *t, double id, const char *name) {
        std::vector<uint8_t> buf(t->recordSize);
        DataBuffInit(static_cast<int32_t>(t->fieldCount), t->recordIdSize, buf.data());
        DataBuffSetValue(&t->fields[0], buf.data(), t->recordSize, &id);
        DataBuffSetValue(&t->fields[1], buf.data(), t->recordSize, name);
        ASSERT_EQ(XInsertRecord(t, buf.data(), 0), 0);
    }
    void Command(UINT id) {
        SendMessageA(AppState().mainFrame, WM_COMMAND, id, 0);
        testkit::PumpUntilIdle();
    }
    FieldID Field(const char *name) { return JoinFindFieldByName(Doc()->join, name, 1); }
    // The Name shown (empty without a record).
    std::string Shown() {
        AJoinRecord *r = static_cast<AJoinRecord *>(Doc()->editState.record);
        char buf[64] = "";
        if (!r || GetFieldText(buf, sizeof buf, Field("Name"), 0, r) < 0)
            return "";
        return buf;
    }
    // The Names of the found set, in its order.
    std::vector<std::string> Found() {
        std::vector<std::string> names;
        auto *set = static_cast<AFoundSet *>(Doc()->foundSet);
        AJoinRecord *r = AllocJoinRecord(Doc()->join, kJoinRecordFull);
        JoinRecordSetFoundSet(r, set);
        for (bool ok = ReadFirstRecordForObject(r, 1); ok; ok = ReadNextRecordForObject(r, 1)) {
            char buf[64] = "";
            GetFieldText(buf, sizeof buf, Field("Name"), 0, r);
            names.push_back(buf);
        }
        FreeIfSet(r);
        return names;
    }
    // Find mode with one request holding these conditions, then Enter.
    void FindBy(const std::vector<std::pair<FieldID, const char *>> &conditions) {
        Command(IDM_FIND);
        ASSERT_TRUE(Doc()->modeWord & kModeFind);
        AJoinRecord *r = CurrentRecord();
        ASSERT_TRUE(r && r->findMode);
        for (const auto &[field, text] : conditions) {
            FieldConversion conversion{};
            ASSERT_EQ(SetRecordFieldValue(r, field, text, &conversion, 0), 0) << text;
        }
        Command(IDM_ENTER_RECORD);
    }
    int32_t Number() {
        Doc();
        return GetShownRecordNumber();
    }
    // Changes the Name of the record on screen (a pending change).
    void Edit(const char *text) {
        auto *r = static_cast<AJoinRecord *>(Doc()->editState.record);
        ASSERT_TRUE(r);
        int32_t status = 0;
        ASSERT_TRUE(PrepareFieldChange(r, Field("Name"), nullptr, nullptr, &status));
        FieldConversion conv{};
        ASSERT_EQ(SetRecordFieldValue(r, Field("Name"), text, &conv, 0), 0);
    }

    // The index of the current page's field box of field (0 none).
    static uint16_t BoxOf(FieldID field) {
        ObjectTableDescriptor *t = CurrentObjectTable();
        for (uint16_t i = 1; t && i <= t->highestIndex; ++i)
            if (DesignObject *o = ObjectAt(i);
                o && o->proc && FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)) == field)
                return i;
        return 0;
    }

    std::string dir_, path_;
    HWND frame_ = HWND(), view_ = HWND();
};

} // namespace winmgr_test
