// The macro model: steps and what they own, names, references, field
// markers; the stored records read back through a saved document.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/import_export.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/find/stored_find_stream.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/macro/model/macro_model.h"
#include "kestrane/macro/model/macro_records.h"
#include "kestrane/shell/resources.h"
#include "kstrexpr/key.h"
#include "platform/ole/storage.h"
#include "platform/testkit/testkit.h"

namespace {

struct DocumentDeleter {
    void operator()(ADocumentFile *doc) const { FreeDocumentFile(doc); }
};
using DocumentPtr = std::unique_ptr<ADocumentFile, DocumentDeleter>;

Macro30 *Named(AMacroArray *array, const char *name) {
    auto *m = new Macro30();
    SetMacroName(m, name);
    array->Append(m);
    return m;
}

MMSTEP Step(int16_t kind) {
    MMSTEP s;
    ResetMacroStep(&s, kind);
    return s;
}

MMSTEP RunStep(uint16_t macro) {
    MMSTEP s = Step(kStepRunMacro);
    s.word[0] = macro;
    s.word[1] = 0; // unconditional, no return
    return s;
}

KeyExpression *SomeKey() {
    KeyExpression *key = nullptr;
    EXPECT_EQ(exprCreateS(&key), 0);
    return key;
}

TEST(MacroModel, NewAndCompactedMacrosHoldOneEmptyStep) {
    Macro30 fresh;
    ASSERT_EQ(fresh.Count(), 1);
    EXPECT_EQ(fresh.steps[0].kind, kStepEmpty);
    EXPECT_EQ(fresh.key, 0);

    Macro30 m;
    SetMacroStepCount(&m, 4, 2);
    CompactMacroSteps(&m);
    ASSERT_EQ(m.Count(), 1);
    EXPECT_EQ(m.steps[0].kind, kStepEmpty);

    MMSTEP browse = Step(kStepBrowse);
    SetMacroStep(&m, 3, &browse);
    EXPECT_EQ(m.Count(), 4);
    CompactMacroSteps(&m);
    ASSERT_EQ(m.Count(), 1);
    EXPECT_EQ(m.steps[0].kind, kStepBrowse);
}

TEST(MacroModel, StepsOwnTheirDataAndCopyItDeeply) {
    MMSTEP message = Step(kStepMessage);
    message.SetText(0, "Title <<Name>>");
    message.SetText(1, "Body");
    message.buttons = new MACMSGEX();
    message.buttons->caption1.text = "Yes";
    message.buttons->target1 = 4;
    message.word[2] = 1;
    MMSTEP copy(message);
    ASSERT_NE(copy.text[0], message.text[0]);
    ASSERT_NE(copy.buttons, message.buttons);
    EXPECT_EQ(copy.Text(0), "Title <<Name>>");
    EXPECT_EQ(copy.buttons->caption1.text, "Yes");
    EXPECT_EQ(copy.buttons->target1, 4);
    EXPECT_EQ(copy.word[0], 1u) << "an owning word reads 1, not an address";

    EXPECT_EQ(SetMacroStepKind(&copy, kStepFind), kStepMessage);
    EXPECT_EQ(copy.text[0], nullptr);
    EXPECT_EQ(copy.buttons, nullptr);
    EXPECT_EQ(copy.Low(1), kFindAssistant);
    EXPECT_EQ(int16_t(copy.Low(2)), kMacroNone);

    // The older find with a sort key owns its key once, as Sort does.
    MMSTEP older = Step(kStepOlderFindSort);
    older.key = SomeKey();
    older.word[2] = 1;
    MMSTEP olderCopy(older);
    ASSERT_NE(olderCopy.key, nullptr);
    EXPECT_NE(olderCopy.key, older.key);
}

TEST(MacroModel, MovingStepsIntoTheirOwnBlockIsRefused) {
    Macro30 m;
    SetMacroStepCount(&m, 6, -1);
    for (int i = 0; i < 6; ++i)
        ResetMacroStep(&m.steps[size_t(i)], int16_t(i));
    EXPECT_EQ(MoveMacroSteps(&m, 1, 2, 3), 1);
    EXPECT_EQ(MoveMacroSteps(&m, 1, 6, 1), 1);
    EXPECT_EQ(MoveMacroSteps(&m, 4, 0, 3), 1) << "past the end";
    ASSERT_EQ(MoveMacroSteps(&m, 3, 1, 2), 0);
    std::vector<int> kinds;
    for (const MMSTEP &s : m.steps)
        kinds.push_back(s.kind);
    EXPECT_EQ(kinds, (std::vector<int>{0, 3, 4, 1, 2, 5}));
    ASSERT_EQ(MoveMacroSteps(&m, 0, 4, 2), 0);
    kinds.clear();
    for (const MMSTEP &s : m.steps)
        kinds.push_back(s.kind);
    EXPECT_EQ(kinds, (std::vector<int>{4, 1, 0, 3, 2, 5}));
}

TEST(MacroModel, NamesMatchWithoutCaseOnlyForTheEventNames) {
    auto *array = new AMacroArray();
    Named(array, "open");
    Named(array, "Sales");
    EXPECT_EQ(FindMacroInArray(array, "OPEN"), 0);
    EXPECT_EQ(FindMacroInArray(array, " Open "), 0);
    EXPECT_EQ(FindMacroInArray(array, "sales"), -2);
    EXPECT_EQ(FindMacroInArray(array, "Sales"), 1);
    EXPECT_EQ(FindMacroInArray(array, "   "), -6);
    DeleteMacroArray(array);
}

TEST(MacroModel, UniqueNames) {
    AMacroArray array;
    std::vector<std::unique_ptr<Macro30>> held;
    for (const char *n : {"Sales7", "Sales", "Sales8x"}) {
        held.emplace_back(new Macro30());
        SetMacroName(held.back().get(), n);
        array.macros.push_back(held.back().get());
    }
    std::string name;
    ASSERT_EQ(MakeUniqueMacroName(&array, &name, "Sales7"), 1);
    EXPECT_EQ(name, "Sales8");
    ASSERT_EQ(MakeUniqueMacroName(&array, &name, "Sales"), 1);
    EXPECT_EQ(name, "Sales1");
    ASSERT_EQ(MakeUniqueMacroName(&array, &name, "  Fresh  "), 1);
    EXPECT_EQ(name, "Fresh");
    const std::string thirty(30, 'A');
    ASSERT_EQ(MakeUniqueMacroName(&array, &name, thirty.c_str()), 1);
    EXPECT_EQ(name, std::string(24, 'A'));
    array.macros.clear();
}

TEST(MacroModel, EightThousandMacrosLeaveNoName) {
    AMacroArray array;
    std::vector<std::unique_ptr<Macro30>> held;
    for (int i = 0; i < kMacroLimit; ++i) {
        held.emplace_back(new Macro30());
        SetMacroName(held.back().get(), i == 0 ? "M" : ("M" + std::to_string(i)).c_str());
        array.macros.push_back(held.back().get());
    }
    std::string name = "x";
    EXPECT_EQ(MakeUniqueMacroName(&array, &name, "M"), 0);
    EXPECT_TRUE(name.empty());
    AMacroArray other;
    other.macros.push_back(held[0].get());
    EXPECT_EQ(AppendMacroCopies(&array, other), 32829) << "nothing copied past 7999";
    EXPECT_EQ(array.Count(), kMacroLimit);
    array.macros.clear();
    other.macros.clear();
}

TEST(MacroModel, RemovingAMacroRenumbersReferences) {
    auto *array = new AMacroArray();
    for (int i = 0; i < 5; ++i)
        Named(array, ("M" + std::to_string(i)).c_str());
    Macro30 *m = array->macros[0];
    SetMacroStepCount(m, 0, -1);
    const uint16_t targets[] = {3, 4, 7999, 8001, 2, uint16_t(kMacroNone)};
    for (uint16_t t : targets) {
        MMSTEP s = RunStep(t);
        InsertMacroSteps(m, m->Count(), &s, 1);
    }
    MMSTEP find = Step(kStepFind);
    find.SetLow(2, 3);
    InsertMacroSteps(m, m->Count(), &find, 1);
    MMSTEP message = Step(kStepMessage);
    message.buttons = new MACMSGEX();
    message.word[2] = 1;
    message.buttons->target1 = 3;
    message.buttons->target2 = kTargetContinue;
    InsertMacroSteps(m, m->Count(), &message, 1);
    message.buttons->target1 = 5;
    message.buttons->target2 = kTargetStop;
    InsertMacroSteps(m, m->Count(), &message, 1);
    // A conditional Run step: the failing macro counts only with a run action.
    MMSTEP conditional = Step(kStepRunMacro);
    conditional.SetLow(0, 4);
    conditional.SetHigh(0, 3);
    conditional.SetHigh(1, kRunAndReturn);
    conditional.SetLow(1, kRunStop);
    InsertMacroSteps(m, m->Count(), &conditional, 1);

    std::unique_ptr<Macro30> removed(RemoveMacroAt(array, 3));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(array->Count(), 4);
    EXPECT_EQ(array->macros[3]->number, 3) << "the macro after the removed one moves down";
    std::vector<int> runs;
    for (int i = 0; i < 6; ++i)
        runs.push_back(int16_t(m->steps[size_t(i)].Low(0)));
    EXPECT_EQ(runs, (std::vector<int>{-1, 3, 7998, 8001, 2, -1}));
    EXPECT_EQ(int16_t(m->steps[6].Low(2)), kMacroNone);
    EXPECT_EQ(m->steps[7].buttons->target1, kTargetStop);
    EXPECT_EQ(m->steps[7].buttons->target2, kTargetContinue);
    EXPECT_EQ(m->steps[8].buttons->target1, 4);
    EXPECT_EQ(m->steps[8].buttons->target2, kTargetStop);
    EXPECT_EQ(m->steps[9].Low(0), 3);
    EXPECT_EQ(m->steps[9].High(0), 3) << "no run action: the failing macro is no reference";
    DeleteMacroArray(array);
}

TEST(MacroModel, FieldMarkersWithoutAJoin) {
    std::string text = "a<<Name>>b<<open";
    EXPECT_EQ(SubstituteFieldMarkers(nullptr, &text, nullptr, 0), 1);
    EXPECT_EQ(text, "ab<<open") << "mode 0 drops whole markers only";
    text = "<<Name>>";
    EXPECT_EQ(SubstituteFieldMarkers(nullptr, &text, nullptr, 1), -1) << "no field can be resolved";
    EXPECT_EQ(text, "<<Name>>");
    text = "x<<1A>>y<<name>>";
    EXPECT_EQ(RemapFieldMarkers(
                  &text, [](FieldID id, void *) { return FieldID(id + 1); }, nullptr),
              1);
    EXPECT_EQ(text, "x<<1B>>y<<name>>");
}

TEST(MacroModel, ScriptIdentifiers) {
    EXPECT_EQ(MakeScriptIdentifier("Sales report"), "Sales~ report");
    EXPECT_EQ(MakeScriptIdentifier("1st_x"), "~1st_x");
}

// ---------------------------------------------------------------------------
// Stored records.

class MacroRecords : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        RegisterMacroRecords();
    }
    void TearDown() override {
        UnregisterMacroRecords();
        FreeLanguageModule();
    }

    // Writes the macro as a record and reads it back with version.
    std::vector<uint8_t> Stored(const Macro30 &m) {
        DocStream *w = DocStreamCreateWriter();
        EXPECT_EQ(WriteMacro(w, m), 0);
        EXPECT_EQ(DocStreamFinish(w), 0);
        size_t size = 0;
        const uint8_t *data = DocStreamData(w, &size);
        std::vector<uint8_t> bytes(data, data + size);
        DocStreamFree(w);
        return bytes;
    }
    int32_t Read(const std::vector<uint8_t> &bytes, uint32_t version, Macro30 *m) {
        DocStream *ds = DocStreamOpenMemory(bytes.data(), bytes.size());
        DocStreamSetVersion(ds, version);
        uint32_t length = 0;
        uint16_t tag = 0;
        int32_t rc = StreamReadRecordHeader(ds, &length, &tag);
        EXPECT_EQ(tag, kTagMacro);
        if (rc == 0)
            rc = ReadMacro(ds, m, version);
        DocStreamFree(ds);
        return rc;
    }
};

// Every kind, with and without what it owns, through a saved document.
TEST_F(MacroRecords, EveryKindRoundTripsThroughSaveAndReopen) {
    DocumentPtr doc(NewDocumentFile());
    ASSERT_NE(doc, nullptr);
    AMacroArray *array = JoinMacroArray(doc->join);
    ASSERT_NE(array, nullptr) << "every document has its macro array";
    Macro30 *m = Named(array, "Open");
    m->key = 3;
    m->options = kMacroFlagged;
    SetMacroStepCount(m, 0, -1);
    for (int16_t kind = kStepEmpty; kind <= kStepInternetTools; ++kind) {
        if (kind == kStepFillField)
            continue;
        MMSTEP plain = Step(kind);
        plain.word[3] = 0x1234u + uint32_t(kind);
        InsertMacroSteps(m, m->Count(), &plain, 1);
        MMSTEP owned = Step(kind);
        owned.join = doc->join;
        const uint32_t texts = StepTextWords(kind);
        if (texts & 1)
            owned.SetText(0, ("text of " + std::to_string(kind)).c_str());
        if (texts & 2)
            owned.SetText(1, "second");
        if (kind == kStepMessage) {
            owned.buttons = new MACMSGEX();
            owned.buttons->caption2.text.clear();
            owned.buttons->target1 = 2;
            owned.word[2] = 1;
        }
        if (kind == kStepPrint) {
            owned.print = NewPrintSetupBlock();
            owned.print->flags |= kPrintToFile;
            owned.print->fileName = "/tmp/out.prn";
            owned.print->devMode = {1, 2, 3};
            owned.word[1] = 1;
            owned.word[2] = 1;
        }
        if (kind == kStepSort || kind == kStepOlderFindSort) {
            owned.key = SomeKey();
            owned.word[1] = 1;
            owned.word[2] = 1;
        }
        if (kind == kStepExport) {
            owned.exportSpec = NewExportSpec();
            owned.exportSpec->targetName = "out.csv";
            owned.word[1] = 1;
            owned.word[2] = 1;
        }
        if (kind == kStepImport) {
            owned.importSpec = NewImportSpec();
            owned.importSpec->sourceName = "in.csv";
            owned.word[1] = 1;
            owned.word[2] = 1;
        }
        InsertMacroSteps(m, m->Count(), &owned, 1);
    }
    Macro30 *second = Named(array, "Zw\xE9i"); // a name outside ASCII
    (void)second;

    const std::string path = testkit::TempDir() + "/macros.kdoc";
    ASSERT_EQ(SaveDocumentFile(doc.get(), path.c_str()), 0);
    // The older find becomes a stored find when read: the find table is
    // the find code's, freed with the document as in the program.
    InstallStoredFinds();
    ADocumentFile *raw = nullptr;
    ASSERT_EQ(LoadDocumentFile(path.c_str(), &raw), 0);
    DocumentPtr back(raw);
    AMacroArray *read = JoinMacroArray(back->join);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->Count(), 2);
    const Macro30 &r = *read->macros[0];
    EXPECT_STREQ(r.name, "Open");
    EXPECT_STREQ(read->macros[1]->name, "Zw\xE9i");
    EXPECT_EQ(r.key, 3);
    EXPECT_EQ(r.options, kMacroFlagged);
    ASSERT_EQ(r.Count(), m->Count());
    for (int i = 0; i < m->Count(); ++i) {
        const MMSTEP &a = m->steps[size_t(i)], &b = r.steps[size_t(i)];
        SCOPED_TRACE("step " + std::to_string(i) + " kind " + std::to_string(a.kind));
        if (a.kind == kStepOlderFindSort) {
            // Read back, an older find with a key is a named find of a new
            // stored find sorting by the key, with four uses; without a key
            // it runs the find assistant.
            ASSERT_EQ(b.kind, kStepFind);
            EXPECT_EQ(b.Low(2), 0xFFFF);
            if (!a.key) {
                EXPECT_EQ(b.word[1], uint32_t(kFindAssistant));
                continue;
            }
            EXPECT_EQ(b.Low(1), kFindNamed);
            const StoredFind *f = JoinStoredFind(back->join, b.High(1));
            ASSERT_NE(f, nullptr);
            EXPECT_NE(f->sortKey, nullptr);
            EXPECT_EQ(f->useCount, kConvertedFindUses);
            EXPECT_EQ(std::string(f->name), "find" + std::to_string(b.High(1)));
            continue;
        }
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(std::vector<uint32_t>(a.word, a.word + 4), std::vector<uint32_t>(b.word, b.word + 4));
        EXPECT_EQ(a.Text(0), b.Text(0));
        EXPECT_EQ(a.Text(1), b.Text(1));
        EXPECT_EQ(a.buttons != nullptr, b.buttons != nullptr);
        if (a.buttons && b.buttons) {
            EXPECT_EQ(b.buttons->caption1.text, a.buttons->caption1.text);
            EXPECT_EQ(b.buttons->caption2.text, "");
            EXPECT_EQ(b.buttons->target1, 2);
            EXPECT_EQ(b.buttons->target2, kMacroNone);
        }
        EXPECT_EQ(a.print != nullptr, b.print != nullptr);
        if (a.print && b.print) {
            EXPECT_EQ(b.print->fileName, "/tmp/out.prn");
            EXPECT_EQ(b.print->devMode, a.print->devMode);
            EXPECT_EQ(b.print->printTemplate, 32706u);
        }
        EXPECT_EQ(a.key != nullptr, b.key != nullptr);
        EXPECT_EQ(a.exportSpec != nullptr, b.exportSpec != nullptr);
        if (b.exportSpec)
            EXPECT_EQ(b.exportSpec->targetName, "out.csv");
        EXPECT_EQ(a.importSpec != nullptr, b.importSpec != nullptr);
        if (b.importSpec)
            EXPECT_EQ(b.importSpec->sourceName, "in.csv");
        EXPECT_EQ(MacroStepStoredSize(a), MacroStepStoredSize(b));
    }
}

TEST_F(MacroRecords, StoredSizesMatchTheBytesWritten) {
    Macro30 m;
    SetMacroStepCount(&m, 0, -1);
    MMSTEP print = Step(kStepPrint);
    InsertMacroSteps(&m, 0, &print, 1);
    EXPECT_EQ(MacroStepStoredSize(m.steps[0]), 22u) << "a Print step without a set-up";
    m.steps[0].print = NewPrintSetupBlock();
    m.steps[0].print->flags |= kPrintToFile;
    m.steps[0].print->fileName = std::string(300, 'p');
    m.steps[0].print->devNames = {9, 9};
    MMSTEP message = Step(kStepMessage);
    message.buttons = new MACMSGEX();
    InsertMacroSteps(&m, 1, &message, 1);
    const std::vector<uint8_t> bytes = Stored(m);
    EXPECT_EQ(bytes.size(), 6 + MacroStoredSize(m));
    uint32_t declared = 0;
    std::memcpy(&declared, bytes.data(), 4);
    EXPECT_EQ(declared, bytes.size());
    Macro30 back;
    ASSERT_EQ(Read(bytes, kDocFormatCurrent, &back), 0);
    ASSERT_NE(back.steps[0].print, nullptr);
    EXPECT_EQ(back.steps[0].print->fileName.size(), 259u) << "a print file name is cut to 259 characters";
}

// With KESTRANE_MACRO_SEEDS set to a folder, writes the fuzz target's seeds
// there (a version byte, then a record body): our writer's records.
TEST_F(MacroRecords, FuzzSeeds) {
    const char *folder = std::getenv("KESTRANE_MACRO_SEEDS");
    if (!folder)
        GTEST_SKIP();
    Macro30 m;
    SetMacroName(&m, "Open");
    SetMacroStepCount(&m, 0, -1);
    for (int16_t kind : {kStepKeys, kStepMessage, kStepPrint, kStepRunMacro, kStepOlderFindSort, kStepExport}) {
        MMSTEP s = Step(kind);
        if (kind == kStepKeys)
            s.SetText(0, "abc");
        if (kind == kStepMessage) {
            s.buttons = new MACMSGEX();
            s.SetText(1, "Hello");
        }
        if (kind == kStepPrint) {
            s.print = NewPrintSetupBlock();
            s.print->flags |= kPrintToFile;
            s.print->fileName = "out.prn";
        }
        if (kind == kStepOlderFindSort)
            s.key = SomeKey();
        if (kind == kStepExport)
            s.exportSpec = NewExportSpec();
        InsertMacroSteps(&m, m.Count(), &s, 1);
    }
    const std::vector<uint8_t> bytes = Stored(m);
    // Version choices: 5 the current format, 1 the older Run options.
    for (uint8_t version : {uint8_t(5), uint8_t(1)}) {
        const std::string path = std::string(folder) + "/steps-" + std::to_string(version);
        FILE *f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputc(version, f);
        std::fwrite(bytes.data() + 6, 1, bytes.size() - 6, f);
        std::fclose(f);
    }
}

// With KESTRANE_MACRO_WRITE_FIXTURE naming a copy of a document file,
// appends to its "DOCUMENT" stream the macros the end-to-end test opens:
// "Open" (a Keys step, a Run step and an older find with a key) and
// "Report" on key F3.
TEST_F(MacroRecords, WritesTheEndToEndFixture) {
    const char *path = std::getenv("KESTRANE_MACRO_WRITE_FIXTURE");
    if (!path)
        GTEST_SKIP();
    Macro30 open;
    SetMacroName(&open, "Open");
    SetMacroStepCount(&open, 0, -1);
    MMSTEP keys = Step(kStepKeys);
    keys.SetText(0, "abc");
    MMSTEP run = RunStep(1);
    MMSTEP older = Step(kStepOlderFindSort);
    older.key = SomeKey();
    older.SetLow(0, uint16_t(kMacroNone));
    for (const MMSTEP *s : {&keys, &run, &older})
        InsertMacroSteps(&open, open.Count(), s, 1);
    Macro30 report;
    SetMacroName(&report, "Report");
    report.number = 1;
    report.key = 3;
    std::vector<uint8_t> records;
    for (const Macro30 *m : {&open, &report}) {
        const std::vector<uint8_t> bytes = Stored(*m);
        records.insert(records.end(), bytes.begin(), bytes.end());
    }
    std::u16string wide;
    for (const char *c = path; *c; ++c)
        wide += char16_t(static_cast<unsigned char>(*c));
    IStorage *root = nullptr;
    ASSERT_EQ(StgOpenStorage(reinterpret_cast<const OLECHAR *>(wide.c_str()), nullptr,
                             STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root),
              S_OK);
    IStream *stream = nullptr;
    ASSERT_EQ(root->OpenStream(reinterpret_cast<const OLECHAR *>(u"DOCUMENT"), nullptr,
                               STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stream),
              S_OK);
    LARGE_INTEGER end{};
    ULARGE_INTEGER at{};
    ASSERT_EQ(stream->Seek(end, STREAM_SEEK_END, &at), S_OK);
    ULONG written = 0;
    ASSERT_EQ(stream->Write(records.data(), ULONG(records.size()), &written), S_OK);
    EXPECT_EQ(written, records.size());
    stream->Release();
    EXPECT_EQ(root->Commit(0), S_OK);
    root->Release();
}

TEST_F(MacroRecords, OlderFormatsReadWithTheirGates) {
    Macro30 m;
    SetMacroStepCount(&m, 0, -1);
    MMSTEP message = Step(kStepMessage);
    message.buttons = new MACMSGEX();
    message.SetText(0, "T");
    message.SetText(1, "B");
    InsertMacroSteps(&m, 0, &message, 1);
    // Before 0x80000107 a Message step stores no buttons: build that form by
    // writing a step without them and marking word 2.
    Macro30 old;
    SetMacroStepCount(&old, 0, -1);
    MMSTEP plain = Step(kStepMessage);
    plain.SetText(0, "T");
    plain.SetText(1, "B");
    InsertMacroSteps(&old, 0, &plain, 1);
    std::vector<uint8_t> bytes = Stored(old);
    bytes[6 + 128 + 2 + 8] = 1; // word 2 of the step
    Macro30 back;
    ASSERT_EQ(Read(bytes, 0x80000106, &back), 0);
    EXPECT_EQ(back.steps[0].buttons, nullptr);
    EXPECT_EQ(back.steps[0].word[2], 0u);
    EXPECT_EQ(back.steps[0].Text(1), "B");

    // A Run step of 0x80000044 with flags 0x07: a condition, continue when
    // it holds, run-and-return the old macro when it fails.
    Macro30 run;
    SetMacroStepCount(&run, 0, -1);
    MMSTEP r = Step(kStepRunMacro);
    r.word[0] = 5;
    r.word[1] = 0x07;
    InsertMacroSteps(&run, 0, &r, 1);
    Macro30 converted;
    ASSERT_EQ(Read(Stored(run), 0x80000044, &converted), 0);
    const MMSTEP &c = converted.steps[0];
    EXPECT_EQ(int16_t(c.Low(0)), kMacroNone);
    EXPECT_EQ(c.High(0), 5);
    EXPECT_EQ(c.High(1), kRunContinue);
    EXPECT_EQ(c.Low(1), kRunAndReturn);
    Macro30 notConverted;
    ASSERT_EQ(Read(Stored(run), 0x80000045, &notConverted), 0);
    EXPECT_EQ(notConverted.steps[0].word[1], 7u);

    // A kind outside -1 .. 31 empties the step and ends with 2.
    std::vector<uint8_t> bad = Stored(run);
    bad[6 + 128] = 40;
    Macro30 broken;
    EXPECT_EQ(Read(bad, kDocFormatCurrent, &broken), kDocFormatError);
    EXPECT_EQ(broken.steps[0].kind, kStepEmpty);
}

TEST_F(MacroRecords, DamagedCountsAndLengthsStopAtTheRecord) {
    Macro30 m;
    SetMacroStepCount(&m, 0, -1);
    MMSTEP keys = Step(kStepKeys);
    keys.SetText(0, "abc");
    InsertMacroSteps(&m, 0, &keys, 1);
    const std::vector<uint8_t> good = Stored(m);
    struct Case {
        const char *what;
        size_t at;
        uint8_t value;
    } cases[] = {
        {"a step count past the record", 6 + 126, 0xFF},
        {"a text length past the record", 6 + 128 + 18, 0xF0},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bytes = good;
        bytes[c.at] = c.value;
        Macro30 back;
        EXPECT_NE(Read(bytes, kDocFormatCurrent, &back), 0) << c.what;
    }
}

TEST_F(MacroRecords, DocumentsOfTheRefusedFormatsDoNotLoad) {
    DocumentPtr doc(NewDocumentFile());
    Macro30 m;
    SetMacroName(&m, "A");
    const std::vector<uint8_t> bytes = Stored(m);
    for (uint32_t version : {0x80000100u, 0x80000101u, 0x80000102u, 0x80000103u, 0x800000FFu}) {
        DocStream *ds = DocStreamOpenMemory(bytes.data(), bytes.size());
        uint32_t length = 0;
        uint16_t tag = 0;
        ASSERT_EQ(StreamReadRecordHeader(ds, &length, &tag), 0);
        const bool refused = version >= 0x80000100u && version <= 0x80000102u;
        EXPECT_EQ(ReadDocumentMacro(ds, doc->join, version), refused ? kDocFormatError : 0) << std::hex << version;
        DocStreamFree(ds);
    }
    EXPECT_EQ(JoinMacroArray(doc->join)->Count(), 2);
}

TEST_F(MacroRecords, AStoredMailRoutingRecordIsAnUnreadPart) {
    DocumentPtr doc(NewDocumentFile());
    Macro30 m;
    SetMacroStepCount(&m, 0, -1);
    MMSTEP mail = Step(kStepMail);
    InsertMacroSteps(&m, 0, &mail, 1);
    std::vector<uint8_t> bytes = Stored(m);
    bytes[6 + 128 + 2 + 8] = 1; // word 2: a routing record follows
    bytes.insert(bytes.end(), 196, 0);
    const uint32_t total = uint32_t(bytes.size());
    std::memcpy(bytes.data(), &total, 4);
    DocStream *ds = DocStreamOpenMemory(bytes.data(), bytes.size());
    uint32_t length = 0;
    uint16_t tag = 0;
    ASSERT_EQ(StreamReadRecordHeader(ds, &length, &tag), 0);
    EXPECT_EQ(ReadDocumentMacro(ds, doc->join, kDocFormatCurrent), 0);
    DocStreamFree(ds);
    EXPECT_EQ(JoinDocument(doc->join)->unreadParts, 1u);
    EXPECT_EQ(SaveDocumentFile(doc.get(), (testkit::TempDir() + "/mail.kdoc").c_str()), kDocFileIncomplete);
    JoinDocument(doc->join)->unreadParts = 0;
}

} // namespace
