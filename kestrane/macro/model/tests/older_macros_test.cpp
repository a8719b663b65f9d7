// The macro tables of older documents: the table, its records, the
// conversion into macros, and an older document opened by the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/chrome/hooks.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/find/stored_find_stream.h"
#include "kestrane/macro/model/macro_queue.h"
#include "kestrane/macro/model/macro_records.h"
#include "kestrane/macro/model/older_macros.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "kstrexpr/key.h"
#include "platform/ole/storage.h"
#include "platform/testkit/testkit.h"

namespace {

struct OlderDocumentDeleter {
    void operator()(ADocumentFile *doc) const { FreeDocumentFile(doc); }
};

std::vector<uint32_t> g_messages;
int RecordMessage(HWND, const char *, const char *, UINT, uint32_t id) {
    g_messages.push_back(id);
    return IDOK;
}

class OlderMacros : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        RegisterMacroRecords();
        doc_.reset(NewDocumentFile());
        ASSERT_NE(doc_, nullptr);
        join_ = doc_->join;
        g_messages.clear();
        MessageHooks().messageBoxWithHelp = RecordMessage;
    }
    void TearDown() override {
        MessageHooks().messageBoxWithHelp = nullptr;
        doc_.reset();
        UnregisterMacroRecords();
        FreeLanguageModule();
    }
    // A new named entry of the table.
    OlderMacroEntry *Entry(const char *name, uint16_t flags) {
        const int32_t i = AllocMacroEntry(join_);
        EXPECT_GE(i, 0);
        OlderMacroEntry *e = JoinOlderMacros(join_)->entries[size_t(i)].get();
        std::strncpy(e->name, name, sizeof e->name - 1);
        e->flags = flags;
        e->savedIndex = uint16_t(i);
        return e;
    }
    // Records written by write, read back with version.
    int32_t Reread(int32_t (*write)(DocStream *, void *, uint16_t), void *context, uint16_t tag, uint32_t version,
                   std::vector<uint8_t> *kept = nullptr, size_t cut = 0) {
        DocStream *w = DocStreamCreateWriter();
        EXPECT_EQ(write(w, context, tag), 0);
        EXPECT_EQ(DocStreamFinish(w), 0);
        size_t size = 0;
        const uint8_t *data = DocStreamData(w, &size);
        std::vector<uint8_t> bytes(data, data + size);
        DocStreamFree(w);
        // The record's length word says what is held (a cut shortens both).
        bytes.resize(bytes.size() - cut);
        const uint32_t total = uint32_t(bytes.size());
        std::memcpy(bytes.data(), &total, 4);
        if (kept)
            *kept = bytes;
        DocStream *ds = DocStreamOpenMemory(bytes.data(), bytes.size());
        // Keys and expressions as this program writes them (documents of
        // the older formats hold them in their older layouts).
        DocStreamSetVersion(ds, kDocFormatCurrent);
        uint32_t length = 0;
        uint16_t read = 0;
        int32_t rc = StreamReadRecordHeader(ds, &length, &read);
        if (rc == 0)
            rc = ReadOlderMacroRecord(ds, join_, read, version);
        DocStreamFree(ds);
        return rc;
    }
    std::unique_ptr<ADocumentFile, OlderDocumentDeleter> doc_;
    AJoin *join_ = nullptr;
};

TEST_F(OlderMacros, TheTableGrowsTo255ThenAnswersMinus9) {
    EXPECT_EQ(CountUsedMacros(join_), 0);
    for (int i = 0; i < 254; ++i)
        Entry("M", 0);
    EXPECT_EQ(CountUsedMacros(join_), 254);
    EXPECT_EQ(AllocMacroEntry(join_), 254) << "a 254-entry table grows";
    JoinOlderMacros(join_)->entries[254]->name[0] = 'L';
    EXPECT_EQ(AllocMacroEntry(join_), kOlderTableFull);
    // A freed entry is taken again.
    FreeMacroEntryData(join_, JoinOlderMacros(join_)->entries[7].get());
    EXPECT_EQ(AllocMacroEntry(join_), 7);
    FreeOldMacroTable(join_);
    EXPECT_EQ(JoinOlderMacros(join_), nullptr);
}

// Entry flags and fields, and the steps their macro gets.
TEST_F(OlderMacros, EntriesConvertIntoMacroSteps) {
    struct Case {
        const char *what;
        uint16_t flags;
        uint16_t find, reference1, reference2;
        std::vector<uint32_t> commands;
        std::vector<int16_t> kinds; // the converted steps, the trailing empty one included
    } cases[] = {
        {"refresh", kOlderFind, 0xFFFF, 0, 0, {}, {kStepFind, kStepEmpty}},
        {"find all", kOlderFind, 0, 0, 0, {}, {kStepFind, kStepEmpty}},
        {"condition with else 255", kOlderConditional | kOlderElseMacro, 0, 255, 0, {}, {kStepRunMacro, kStepEmpty}},
        {"condition with else 4", kOlderConditional | kOlderElseMacro, 0, 4, 0, {}, {kStepRunMacro, kStepEmpty}},
        {"run macro 3", kOlderRunMacro, 0, 0, 3, {}, {kStepRunMacro, kStepEmpty}},
        {"commands",
         kOlderCommands,
         0,
         0,
         0,
         {IDM_BROWSE_MODE, 9999, IDM_FILE_PRINT_2},
         {kStepBrowse, kStepPrint, kStepEmpty}},
        {"view then records", kOlderSwitchView | kOlderRefresh, 0, 0, 0, {}, {kStepView, kStepRecords, kStepEmpty}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FreeOldMacroTable(join_);
        OlderMacroEntry *e = Entry("Old", c.flags);
        e->find = c.find;
        e->reference1 = c.reference1;
        e->reference2 = c.reference2;
        e->commands = c.commands;
        std::strcpy(e->viewName, "Form 2");
        const int32_t n = ConvertOldMacro(join_, 0);
        ASSERT_GE(n, 0);
        const Macro30 *m = JoinMacroArray(join_)->At(n);
        ASSERT_NE(m, nullptr);
        EXPECT_STREQ(m->name, "Old");
        EXPECT_EQ(m->number, n);
        ASSERT_EQ(m->steps.size(), c.kinds.size());
        for (size_t i = 0; i < c.kinds.size(); ++i)
            EXPECT_EQ(m->steps[i].kind, c.kinds[i]) << i;
        const MMSTEP &s = m->steps[0];
        if (c.flags == kOlderFind)
            EXPECT_EQ(s.Low(1), c.find == 0xFFFF ? kFindRefresh : kFindAll);
        if (c.flags & kOlderElseMacro) {
            EXPECT_EQ(s.High(1), kRunContinue);
            EXPECT_EQ(s.Low(1), kRunAndLeave);
            EXPECT_EQ(int16_t(s.High(0)), c.reference1 == 255 ? kMacroNone : int16_t(c.reference1));
        }
        if (c.flags == kOlderRunMacro)
            EXPECT_EQ(s.Low(0), 3);
        if (c.flags == kOlderCommands) {
            const MMSTEP &print = m->steps[1];
            EXPECT_EQ(print.word[1], 3u) << "print without its dialog";
            ASSERT_NE(print.print, nullptr);
            EXPECT_EQ(print.print->flags & 1u, 1u);
        }
        if (c.flags & kOlderSwitchView) {
            EXPECT_EQ(s.Text(0), "Form 2");
            EXPECT_EQ(s.word[1], 650u);
            EXPECT_EQ(m->steps[1].word[1], uint32_t(kFindAll));
        }
    }
    FreeOldMacroTable(join_);
    Entry("", 0);
    EXPECT_EQ(ConvertOldMacro(join_, 0), -1) << "a free entry";
    EXPECT_EQ(ConvertOldMacro(join_, 5), -3);
}

int32_t WriteEntry(DocStream *ds, void *context, uint16_t tag) {
    return WriteMacroEntryRecord(ds, *static_cast<OlderMacroEntry *>(context), tag);
}

// Command ids of the older formats are renamed as they are read.
TEST_F(OlderMacros, CommandIdsOfOlderFormatsAreRenamed) {
    struct Case {
        uint32_t version;
        uint32_t first, second;
    } cases[] = {
        {0x80000009, 4500, 4334},
        {0x8000000C, 3500, 4349},
        {0x80000010, 3500, 4334},
    };
    for (const Case &c : cases) {
        FreeOldMacroTable(join_);
        OlderMacroEntry e;
        std::strcpy(e.name, "  Cmds ");
        e.flags = kOlderCommands;
        e.commands = {3500, 4334};
        ASSERT_EQ(Reread(WriteEntry, &e, kTagMacroOld14, c.version), 0) << std::hex << c.version;
        const OlderMacroEntry &back = *JoinOlderMacros(join_)->entries[0];
        EXPECT_STREQ(back.name, "Cmds") << "blanks at both ends dropped";
        ASSERT_EQ(back.commands.size(), 2u);
        EXPECT_EQ(back.commands[0], c.first) << std::hex << c.version;
        EXPECT_EQ(back.commands[1], c.second) << std::hex << c.version;
    }
}

// Both one-entry forms carry what the entry owns; tag 12 has no key.
TEST_F(OlderMacros, EntryRecordsRoundTripAndStopWhereTheRecordEnds) {
    OlderMacroEntry e;
    std::strcpy(e.name, "Sorted");
    std::strcpy(e.viewName, "Main");
    e.flags = kOlderSort | kOlderCommands | kOlderFind;
    e.find = 0xFFFF;
    e.key = 5;
    ASSERT_EQ(exprCreateS(&e.sortKey), 0);
    e.commands = {IDM_BROWSE_MODE};
    std::vector<uint8_t> bytes;
    ASSERT_EQ(Reread(WriteEntry, &e, kTagMacroOld14, 0x80000020, &bytes), 0);
    const OlderMacroEntry &back = *JoinOlderMacros(join_)->entries[0];
    EXPECT_STREQ(back.viewName, "Main");
    EXPECT_EQ(back.key, 5);
    EXPECT_NE(back.sortKey, nullptr);
    EXPECT_EQ(back.commands, e.commands);
    FreeOldMacroTable(join_);
    ASSERT_EQ(Reread(WriteEntry, &e, kTagMacroOld12, 0x80000020), 0); // 124 bytes, no key
    EXPECT_EQ(JoinOlderMacros(join_)->entries[0]->key, 0);
    EXPECT_NE(JoinOlderMacros(join_)->entries[0]->sortKey, nullptr);
    // Every record cut short ends the read with a status, never past it.
    for (size_t cut = 1; cut + 6 < bytes.size(); cut += 7) {
        FreeOldMacroTable(join_);
        EXPECT_NE(Reread(WriteEntry, &e, kTagMacroOld14, 0x80000020, nullptr, cut), 0) << cut;
    }
}

int32_t WriteTable(DocStream *ds, void *context, uint16_t tag) {
    return WriteOldMacrosRecord(ds, *static_cast<OlderMacroTable *>(context), tag);
}

TEST_F(OlderMacros, TheOldestTableReadsWholeAndFormat7IsRefused) {
    OlderMacroTable table;
    for (const char *name : {"First", "Second"}) {
        auto *e = new OlderMacroEntry();
        std::strcpy(e->name, name);
        e->flags = kOlderCommands | kOlderRunMacro | 0x0200;
        e->commands = {IDM_FILE_SAVE};
        e->reference2 = 1;
        table.entries.emplace_back(e);
    }
    ASSERT_EQ(Reread(WriteTable, &table, kTagMacroOld12, 0x80000002), 0);
    const OlderMacroTable *read = JoinOlderMacros(join_);
    ASSERT_EQ(read->Count(), 2);
    EXPECT_STREQ(read->entries[1]->name, "Second");
    EXPECT_EQ(read->entries[1]->savedIndex, 1);
    EXPECT_EQ(read->entries[1]->flags, kOlderCommands | kOlderRunMacro) << "0x0700 cleared, commands from the word";
    EXPECT_EQ(read->entries[1]->commands, std::vector<uint32_t>{IDM_FILE_SAVE});
    EXPECT_TRUE(g_messages.empty());

    ASSERT_EQ(Reread(WriteTable, &table, kTagMacroOld12, kOlderFormatUnreadable), 0);
    EXPECT_EQ(g_messages, std::vector<uint32_t>{32804});
    EXPECT_EQ(JoinOlderMacros(join_)->Count(), 1);
    EXPECT_EQ(CountUsedMacros(join_), 0);

    // A count the block does not hold is damage.
    std::vector<uint8_t> bytes;
    ASSERT_EQ(Reread(WriteTable, &table, kTagMacroOld12, 0x80000002, &bytes), 0);
    bytes[6] = 3;
    DocStream *ds = DocStreamOpenMemory(bytes.data(), bytes.size());
    uint32_t length = 0;
    uint16_t tag = 0;
    ASSERT_EQ(StreamReadRecordHeader(ds, &length, &tag), 0);
    EXPECT_EQ(ReadOlderMacroRecord(ds, join_, tag, 0x80000002), kDocFormatError);
    DocStreamFree(ds);
}

// Entries saved under other indices: references follow them.
TEST_F(OlderMacros, CompactionMakesReferencesNameTheEntriesAsRead) {
    OlderMacroEntry *a = Entry("A", kOlderRunMacro);
    OlderMacroEntry *b = Entry("B", kOlderRunMacro);
    OlderMacroEntry *c = Entry("C", 0);
    a->savedIndex = 4; // A was saved as entry 4, C as entry 7
    c->savedIndex = 7;
    a->reference2 = 7; // A runs C
    b->reference2 = 4; // B runs A
    CompactMacroRefs(join_);
    EXPECT_EQ(a->reference2, 2);
    EXPECT_EQ(b->reference2, 0);
    EXPECT_EQ(c->reference2, 0);
}

// With KESTRANE_OLDER_MACRO_SEEDS naming a folder, writes the fuzz
// target's seeds there: a version byte (0 oldest, 1 0x80000009, 4
// 0x80000020), a tag byte (0 tag 12, 1 tag 14) and our writer's body.
TEST_F(OlderMacros, OlderSeeds) {
    const char *folder = std::getenv("KESTRANE_OLDER_MACRO_SEEDS");
    if (!folder)
        GTEST_SKIP();
    OlderMacroTable table;
    for (uint16_t flags :
         {uint16_t(kOlderCommands | kOlderRunMacro), uint16_t(kOlderSort | kOlderFind | kOlderSwitchView)}) {
        auto *e = new OlderMacroEntry();
        std::strcpy(e->name, flags & kOlderSort ? "Sorted" : "Commands");
        std::strcpy(e->viewName, "Main");
        e->flags = flags;
        e->find = 0xFFFF;
        e->reference2 = 1;
        e->commands = {3500, IDM_BROWSE_MODE, IDM_FILE_PRINT_2};
        if (flags & kOlderSort)
            EXPECT_EQ(exprCreateS(&e->sortKey), 0);
        table.entries.emplace_back(e);
    }
    struct Seed {
        const char *name;
        uint8_t version, tag;
        int entry; // -1: the whole table in the oldest form
    } seeds[] = {{"oldest", 0, 0, -1}, {"entry-12", 1, 0, 0}, {"entry-14-key", 4, 1, 1}};
    for (const Seed &seed : seeds) {
        DocStream *w = DocStreamCreateWriter();
        const uint16_t tag = seed.tag ? kTagMacroOld14 : kTagMacroOld12;
        ASSERT_EQ(seed.entry < 0 ? WriteOldMacrosRecord(w, table, tag)
                                 : WriteMacroEntryRecord(w, *table.entries[size_t(seed.entry)], tag),
                  0);
        ASSERT_EQ(DocStreamFinish(w), 0);
        size_t size = 0;
        const uint8_t *data = DocStreamData(w, &size);
        const std::string path = std::string(folder) + "/" + seed.name;
        FILE *f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputc(seed.version, f);
        std::fputc(seed.tag, f);
        std::fwrite(data + 6, 1, size - 6, f);
        std::fclose(f);
        DocStreamFree(w);
    }
}

// With KESTRANE_OLDER_MACRO_FIXTURE naming a copy of a document file,
// marks it as written in format 0x80000020 and appends to its "DOCUMENT"
// stream two older entries: "Report" (tag 14, key F2: Browse, then Print
// without its dialog) and "Refresh" (tag 12: find refresh, then run
// "Report").
TEST_F(OlderMacros, WritesTheOlderFixture) {
    const char *path = std::getenv("KESTRANE_OLDER_MACRO_FIXTURE");
    if (!path)
        GTEST_SKIP();
    OlderMacroEntry report;
    std::strcpy(report.name, "Report");
    report.key = 2;
    report.flags = kOlderCommands;
    report.commands = {IDM_BROWSE_MODE, IDM_FILE_PRINT_2};
    OlderMacroEntry refresh;
    std::strcpy(refresh.name, "Refresh");
    refresh.savedIndex = 1;
    refresh.flags = kOlderFind | kOlderRunMacro;
    refresh.find = 0xFFFF;
    refresh.reference2 = 0;
    DocStream *w = DocStreamCreateWriter();
    ASSERT_EQ(WriteMacroEntryRecord(w, report, kTagMacroOld14), 0);
    ASSERT_EQ(WriteMacroEntryRecord(w, refresh, kTagMacroOld12), 0);
    ASSERT_EQ(DocStreamFinish(w), 0);
    size_t size = 0;
    const uint8_t *data = DocStreamData(w, &size);
    std::vector<uint8_t> records(data, data + size);
    DocStreamFree(w);

    std::u16string wide;
    for (const char *c = path; *c; ++c)
        wide += char16_t(static_cast<unsigned char>(*c));
    IStorage *root = nullptr;
    ASSERT_EQ(StgOpenStorage(reinterpret_cast<const OLECHAR *>(wide.c_str()), nullptr,
                             STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root),
              S_OK);
    for (const char16_t *name : {u"DOCUMENT", u"VERSION"}) {
        IStream *stream = nullptr;
        ASSERT_EQ(root->OpenStream(reinterpret_cast<const OLECHAR *>(name), nullptr,
                                   STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stream),
                  S_OK);
        LARGE_INTEGER offset{};
        ULARGE_INTEGER at{};
        ULONG written = 0;
        if (name[0] == u'D') {
            ASSERT_EQ(stream->Seek(offset, STREAM_SEEK_END, &at), S_OK);
            ASSERT_EQ(stream->Write(records.data(), ULONG(records.size()), &written), S_OK);
        } else {
            const uint32_t version = kOlderFormatLast;
            ASSERT_EQ(stream->Seek(offset, STREAM_SEEK_SET, &at), S_OK);
            ASSERT_EQ(stream->Write(&version, 4, &written), S_OK);
        }
        stream->Release();
    }
    EXPECT_EQ(root->Commit(0), S_OK);
    root->Release();
}

// The program opens an older document (File > Open's path): its older
// entries are macros then, listed in the Macros menu.
class OlderDocumentOpen : public winmgr_test::ProgramTest {};

TEST_F(OlderDocumentOpen, AnOlderDocumentsMacrosAreMacrosAfterItOpens) {
    ASSERT_NO_FATAL_FAILURE(Start({}));
    // What the program's start installs (the fixture starts it without its
    // menu system's hook).
    RegisterMacroRecords();
    InstallMacroServices();
    struct Unregister {
        ~Unregister() { UnregisterMacroRecords(); }
    } unregister;
    const std::string dir = testkit::TempDir();
    const std::filesystem::path data = std::filesystem::path(KST_MACRO_MODEL_DATA);
    for (const char *f : {"older.ksr", "Customers.dbf", "Orders.dbf"})
        std::filesystem::copy_file(data / f, std::filesystem::path(dir) / f,
                                   std::filesystem::copy_options::overwrite_existing);
    HWND frame = OpenDocumentFile((dir + "/older.ksr").c_str());
    ASSERT_TRUE(frame);
    testkit::PumpUntilIdle();
    ASSERT_EQ(OpenDocumentCount(), 1);
    AJoin *join = OpenDocumentAt(0)->join;
    const AMacroArray *array = JoinMacroArray(join);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->older, nullptr) << "the older table is released after the conversion";
    ASSERT_EQ(array->Count(), 2);
    const Macro30 *report = array->At(0);
    EXPECT_STREQ(report->name, "Report");
    EXPECT_EQ(report->key, 2);
    ASSERT_EQ(report->Count(), 3);
    EXPECT_EQ(report->steps[0].kind, kStepBrowse);
    EXPECT_EQ(report->steps[1].kind, kStepPrint);
    const Macro30 *refresh = array->At(1);
    EXPECT_STREQ(refresh->name, "Refresh");
    ASSERT_EQ(refresh->Count(), 3);
    EXPECT_EQ(refresh->steps[0].Low(1), kFindRefresh);
    EXPECT_EQ(refresh->steps[1].kind, kStepRunMacro);
    EXPECT_EQ(refresh->steps[1].Low(0), 0) << "runs Report";
    // Found by name as every macro is (the Macros dialog's lookup), and
    // listed in the Macros submenu: keyed ones first.
    EXPECT_EQ(FindMacroInArray(array, "Refresh"), 1);
    ASSERT_NE(ChromeHooksTable().macroMenuEntries, nullptr);
    std::vector<ChromeHooks::MacroMenuEntry> entries;
    ChromeHooksTable().macroMenuEntries(&entries);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Report");
    EXPECT_EQ(entries[0].keyCode, 113) << "F2";
    EXPECT_EQ(entries[1].name, "Refresh");
}

} // namespace
