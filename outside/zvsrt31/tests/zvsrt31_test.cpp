// The runtime module as the program drives it, with the service manager and
// the interpreter module, from a test program directory: binding its 89
// entries, a document's modules read through the host's streams, event
// handlers, named Subs, procedures by name, compiled streams and files, the
// script library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "outside/zscript/tools/module_host.h"
#include "outside/zvsrt31/zso.h"
#include "platform/testkit/testkit.h"

namespace {

constexpr int32_t kClick = 100;

const ZsClassId kClassIds[2] = {{0, 0, 0, {0}}, {0x1AAF7001, 0x41E9, 0x11CE, {1, 2, 3, 4, 5, 6, 7, 8}}};
const ZsEventEntry kEvents[] = {{"Click", kClick, nullptr, nullptr, 0}, {"DoubleClick", 101, nullptr, nullptr, 0}};
const ZsClassDescriptor kButton = {0, "Button", 1, 9, 2, nullptr, 0, nullptr, 2, kEvents, 0, 0, nullptr, 0};

// One object of the document: its description and its two script streams.
struct Object {
    explicit Object(const char *n, const ZsClassId &id = ZsClassId{}) : name(n), class_id(id) {}
    std::string name;
    ZsClassId class_id;
    std::map<uint32_t, std::string> streams; // by kind; missing: none
    std::vector<Object *> children;
};

struct Stream {
    Object *object;
    uint32_t kind;
    bool write;
    size_t pos = 0;
};

// The document the tests' host answers for.
struct Document {
    Object globals{"(Globals)"};
    Object form{"Form1"};
    Object button{"Button1", kClassIds[1]};
    std::vector<std::string> journal;
    std::vector<std::string> shown;
    std::vector<std::unique_ptr<Stream>> open;
} *doc = nullptr;

void *Key() { return doc; }

int32_t RuntimeHost(ZsRuntime *, void *key, uint32_t request, intptr_t argument, void *record) {
    EXPECT_EQ(key, Key());
    auto *object = reinterpret_cast<Object *>(argument);
    auto describe = [](Object *o, void *rec) {
        auto *info = static_cast<ZsrtObjectInfo *>(rec);
        if (!o)
            return;
        info->object = o;
        info->key = Key();
        info->class_id = o->class_id;
        std::strncpy(info->name, o->name.c_str(), sizeof info->name - 1);
    };
    switch (request) {
    case ZSRT_REQ_FIRST_CHILD:
        describe(!object ? &doc->globals : object->children.empty() ? nullptr : object->children.front(), record);
        return 0;
    case ZSRT_REQ_NEXT:
        describe(object == &doc->globals ? &doc->form : nullptr, record);
        return 0;
    case ZSRT_REQ_ITSELF:
        describe(object, record);
        return 0;
    case ZSRT_REQ_HANDLER: {
        auto *rec = static_cast<ZsrtHandlerRecord *>(record);
        doc->journal.push_back("7 " + static_cast<Object *>(rec->object)->name + " " + std::to_string(rec->event_id) +
                               " " + std::to_string(rec->add));
        return 0;
    }
    case ZSRT_REQ_OPEN_STREAM: {
        auto *rec = static_cast<ZsrtStreamRequest *>(record);
        auto *o = static_cast<Object *>(rec->module_key);
        doc->journal.push_back("12 " + o->name + " " + std::to_string(rec->kind) + (rec->write ? " write" : ""));
        if (!rec->write && !o->streams.count(rec->kind))
            return 0;
        if (rec->write)
            o->streams[rec->kind].clear();
        doc->open.push_back(std::make_unique<Stream>(Stream{o, rec->kind, rec->write != 0}));
        rec->entry = doc->open.back().get();
        return 0;
    }
    case ZSRT_REQ_STREAM_SIZE: {
        auto *s = reinterpret_cast<Stream *>(argument);
        *static_cast<uint32_t *>(record) = static_cast<uint32_t>(s->object->streams[s->kind].size());
        return 0;
    }
    case ZSRT_REQ_READ:
    case ZSRT_REQ_WRITE: {
        auto *s = reinterpret_cast<Stream *>(argument);
        auto *t = static_cast<ZsrtTransfer *>(record);
        std::string &bytes = s->object->streams[s->kind];
        if (request == ZSRT_REQ_WRITE) {
            bytes.append(static_cast<const char *>(t->buffer), t->count);
            t->result = t->count;
        } else {
            size_t n = std::min<size_t>(t->count, bytes.size() - s->pos);
            std::memcpy(t->buffer, bytes.data() + s->pos, n);
            s->pos += n;
            t->result = static_cast<uint32_t>(n);
        }
        return 0;
    }
    case ZSRT_REQ_CLOSE_STREAM: {
        auto it = std::find_if(doc->open.begin(), doc->open.end(), [&](const std::unique_ptr<Stream> &s) {
            return s.get() == reinterpret_cast<Stream *>(argument);
        });
        EXPECT_NE(it, doc->open.end());
        if (it != doc->open.end())
            doc->open.erase(it);
        return 0;
    }
    case ZSRT_REQ_MESSAGE:
        doc->journal.push_back(std::string("20 ") + static_cast<ZsrtMessageRecord *>(record)->text);
        return 0;
    case ZSRT_REQ_RUN_STARTS:
    case ZSRT_REQ_RUN_ENDS:
        doc->journal.push_back(std::to_string(request));
        return 0;
    default:
        return 0;
    }
}

int32_t InterpreterHost(ZsInstance *, uint16_t request, intptr_t, void *record) {
    if (request == ZS_REQ_MESSAGE_BOX) {
        doc->shown.push_back(ZsStringText(static_cast<ZsMessageBoxRequest *>(record)->text));
        doc->journal.push_back("26 message box");
    }
    return 0;
}

class RuntimeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        doc = &document_;
        document_.form.children.push_back(&document_.button);
        for (const char *f : {"zvsso31.so", "zvsio31.so", "zvsrt31.so", "zvsrt31x.so", "zsxtest1.zsx.so"})
            ASSERT_TRUE(testkit::CopyFromBuild(f)) << f;
    }
    void TearDown() override {
        if (rt_)
            Call<ZsrtDestroyFn>(201)(rt_);
        zshost::UnbindScriptEngineEntries(m_);
        if (m_.instance)
            zshost::ReleaseScriptInterpreter(m_);
        doc = nullptr;
    }

    template <class Fn> Fn Call(uint16_t ordinal) { return reinterpret_cast<Fn>(zshost::Entry(m_, ordinal)); }

    // The interpreter, the runtime's entries and a started runtime with a
    // script library of one constant and one extension.
    void Start() {
        ZsInstance *in = nullptr;
        ASSERT_EQ(zshost::CreateScriptInterpreter(m_, &InterpreterHost, &in), 0);
        ASSERT_EQ(ZsRegisterClass(in->engine, "kestrane.exe", kClassIds, &kButton, nullptr, nullptr), 0);
        ASSERT_TRUE(zshost::BindScriptEngineEntries(m_, "zvsrt31.dll"));
        std::string library = testkit::ProgramDir() + "/ZVSP31.ZSL";
        ASSERT_TRUE(testkit::WriteFile(library, "' test library\nLibAnswer = 21\nExtension zsxtest1.zsx\n"));
        ASSERT_EQ(
            Call<ZsrtCreateFn>(212)(nullptr, nullptr, &RuntimeHost, in, 0, library.c_str(), 0, "Zorva Kestrane", &rt_),
            0);
        ASSERT_EQ(Call<ZsrtStartFn>(203)(rt_, 1), 0);
    }

    std::vector<std::string> Lines(const std::string &prefix) const {
        std::vector<std::string> out;
        for (const std::string &l : document_.journal) {
            if (l.compare(0, prefix.size(), prefix) == 0)
                out.push_back(l);
        }
        return out;
    }

    Document document_;
    zshost::Modules m_;
    ZsRuntime *rt_ = nullptr;
};

TEST_F(RuntimeTest, BindingNeedsEveryOneOfThe89Entries) {
    ASSERT_TRUE(zshost::BindScriptEngineEntries(m_, "zvsrt31.dll"));
    auto not_yet = reinterpret_cast<int32_t (*)(ZsRuntime *, void *, intptr_t)>(zshost::Entry(m_, 500));
    EXPECT_EQ(not_yet(nullptr, nullptr, 0), ZSRT_NOT_AVAILABLE);
    zshost::UnbindScriptEngineEntries(m_);
    EXPECT_FALSE(zshost::BindScriptEngineEntries(m_, "zvsrt31x.dll")) << "the module without its entry 505";
    EXPECT_EQ(zshost::Entry(m_, 505), nullptr);
    EXPECT_NE(zshost::Entry(m_, 212), nullptr) << "the entries before the missing one stay bound";
    EXPECT_EQ(zshost::Entry(m_, 506), nullptr) << "and the binding stopped there";
    zshost::UnbindScriptEngineEntries(m_);
}

// The document's modules come through the host's streams; the button's
// Click handler is told to the host, and raising Click runs it between the
// run requests, calling a procedure of the Globals module and using the
// library's constant and the extension's class.
TEST_F(RuntimeTest, EventsRunTheirHandlers) {
    document_.globals.streams[ZSRT_STREAM_SOURCE] = "Function Twice(n)\nTwice = n * 2\nEnd Function\n";
    document_.button.streams[ZSRT_STREAM_SOURCE] =
        "Sub Click()\nDim c As New Counter\nMsgBox Twice(LibAnswer) & \" \" & c.Value\nEnd Sub\n";
    Start();
    EXPECT_EQ(Call<ZsrtDocumentEventFn>(403)(rt_, Key(), ZSRT_LOAD_SOURCES), ZSRT_IDLE);
    EXPECT_EQ(Lines("7 "), std::vector<std::string>{"7 Button1 100 1"});
    EXPECT_TRUE(Lines("12 Form1 1").size() == 1) << "every object is asked for its source";
    document_.journal.clear();
    EXPECT_EQ(Call<ZsrtRaiseEventFn>(404)(rt_, Key(), nullptr, &document_.button, kClick, 0, nullptr, 0, 0, 0),
              ZSRT_IDLE);
    EXPECT_EQ(document_.shown, std::vector<std::string>{"42 40"});
    EXPECT_EQ(document_.journal, (std::vector<std::string>{"26", "26 message box", "27"}));
    // An event without a handler runs nothing; a failing handler is shown
    // and still ends its run.
    document_.journal.clear();
    Call<ZsrtRaiseEventFn>(404)(rt_, Key(), nullptr, &document_.button, 101, 0, nullptr, 0, 0, 0);
    EXPECT_TRUE(document_.journal.empty());
    document_.button.streams[ZSRT_STREAM_SOURCE] = "Sub Click()\nx = 1 / 0\nEnd Sub\n";
    Call<ZsrtSyncFn>(402)(rt_, Key(), &document_.button, ZSRT_SYNC_CHANGED);
    document_.journal.clear();
    Call<ZsrtRaiseEventFn>(404)(rt_, Key(), nullptr, &document_.button, kClick, 0, nullptr, 0, 0, 0);
    ASSERT_EQ(document_.journal.size(), 3u);
    EXPECT_EQ(document_.journal[0], "26");
    EXPECT_EQ(document_.journal[1], "27");
    EXPECT_NE(document_.journal[2].find("error 11"), std::string::npos);
}

struct Listed {
    std::vector<std::string> names;
};

int32_t ListProcedure(const ZsrtProcedureRecord *r, void *context) {
    static_cast<Listed *>(context)->names.push_back(std::string(r->name) + " " + std::to_string(r->kind) + " " +
                                                    std::to_string(r->flag));
    return 0;
}

TEST_F(RuntimeTest, NamedSubsAreAddedListedAndCalled) {
    document_.globals.streams[ZSRT_STREAM_SOURCE] = "Sub Greet(who As String)\nMsgBox \"Hello \" & who\nEnd Sub\n"
                                                    "Private Sub Helper\nEnd Sub\n";
    Start();
    Call<ZsrtDocumentEventFn>(403)(rt_, Key(), ZSRT_LOAD_SOURCES);
    EXPECT_EQ(Call<ZsrtAddSubFn>(407)(rt_, Key(), &document_.globals, 1, 0, "Sub1", 0, "MsgBox \"recorded\"\n", 1), 0);
    Listed listed;
    EXPECT_EQ(
        Call<ZsrtEnumerateFn>(409)(rt_, Key(), &document_.globals, ZSRT_ENUMERATE_PROCEDURES, &ListProcedure, &listed),
        0);
    EXPECT_EQ(listed.names, (std::vector<std::string>{"Greet 1 0", "Helper 1 1", "Sub1 1 0"}));
    ZsValue arg{};
    arg.type = ZS_TYPE_STRING;
    arg.value.text = ZsStringCreate("World", -1);
    EXPECT_EQ(Call<ZsrtCallByNameFn>(406)(rt_, Key(), &document_.globals, "greet", 1, &arg, 0), ZSRT_IDLE);
    ZsValueClear(&arg);
    EXPECT_EQ(Call<ZsrtCallByNameFn>(406)(rt_, Key(), nullptr, "Sub1", 0, nullptr, 0), ZSRT_IDLE);
    EXPECT_EQ(document_.shown, (std::vector<std::string>{"Hello World", "recorded"}));
    // Adding it again replaces it; the source and the compiled form went back
    // to the document.
    Call<ZsrtAddSubFn>(407)(rt_, Key(), &document_.globals, 1, 0, "Sub1", 0, "MsgBox \"again\"", 1);
    const std::string &source = document_.globals.streams[ZSRT_STREAM_SOURCE];
    EXPECT_EQ(source.find("recorded"), std::string::npos);
    EXPECT_NE(source.find("Sub Sub1\nMsgBox \"again\"\nEnd Sub\n"), std::string::npos);
    EXPECT_FALSE(document_.globals.streams[ZSRT_STREAM_COMPILED].empty());
}

// With the compiled streams first: a sound one gives the module; one whose
// source differs from the source stream, or that is damaged, gives way to
// the source.
TEST_F(RuntimeTest, CompiledStreamsAreCheckedAndRecompiled) {
    document_.globals.streams[ZSRT_STREAM_SOURCE] = "Sub Main\nMsgBox \"source\"\nEnd Sub\n";
    Start();
    Call<ZsrtDocumentEventFn>(403)(rt_, Key(), ZSRT_LOAD_SOURCES);
    Call<ZsrtAddSubFn>(407)(rt_, Key(), &document_.globals, 1, 0, "Main", 0, "MsgBox \"compiled\"", 1);
    std::string compiled = document_.globals.streams[ZSRT_STREAM_COMPILED];
    struct Case {
        const char *what;
        std::string source, compiled, shown;
    } cases[] = {
        {"sound", document_.globals.streams[ZSRT_STREAM_SOURCE], compiled, "compiled"},
        {"stale", "Sub Main\nMsgBox \"newer\"\nEnd Sub\n", compiled, "newer"},
        {"damaged", "Sub Main\nMsgBox \"fallback\"\nEnd Sub\n", compiled.substr(0, compiled.size() - 1), "fallback"},
        {"compiled only", "", compiled, "compiled"},
    };
    for (const Case &c : cases) {
        document_.globals.streams.clear();
        if (!c.source.empty())
            document_.globals.streams[ZSRT_STREAM_SOURCE] = c.source;
        document_.globals.streams[ZSRT_STREAM_COMPILED] = c.compiled;
        document_.shown.clear();
        Call<ZsrtDocumentEventFn>(403)(rt_, Key(), ZSRT_LOAD_COMPILED);
        Call<ZsrtCallByNameFn>(406)(rt_, Key(), nullptr, "Main", 0, nullptr, 0);
        EXPECT_EQ(document_.shown, std::vector<std::string>{c.shown}) << c.what;
    }
}

TEST_F(RuntimeTest, CompiledFilesLoadAsModulesOfTheirOwn) {
    Start();
    ZsModule *module = nullptr;
    const std::string source = "Function FromFile()\nFromFile = \"file\"\nEnd Function\n";
    ASSERT_EQ(ZsCompile(m_.instance->engine, "f", source.data(), static_cast<uint32_t>(source.size()), 0, 0, nullptr,
                        nullptr, &module),
              0);
    std::vector<uint8_t> image = zvsrt31::ZsoEncode(source, module);
    ZsModuleRelease(module);
    std::string good = testkit::TempDir() + "/lib.zso", bad = testkit::TempDir() + "/bad.zso";
    ASSERT_TRUE(testkit::WriteFile(good, std::string(image.begin(), image.end())));
    ASSERT_TRUE(testkit::WriteFile(bad, std::string(image.begin(), image.end() - 2)));
    EXPECT_EQ(Call<ZsrtLoadCompiledFn>(701)(rt_, bad.c_str(), 0, nullptr), ZS_ERR_INVALID_VALUE);
    EXPECT_EQ(Call<ZsrtLoadCompiledFn>(701)(rt_, (good + ".missing").c_str(), 0, nullptr), ZS_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(Call<ZsrtLoadCompiledFn>(701)(rt_, good.c_str(), 0, nullptr), 0);
    document_.globals.streams[ZSRT_STREAM_SOURCE] = "Sub Main\nMsgBox FromFile()\nEnd Sub\n";
    Call<ZsrtDocumentEventFn>(403)(rt_, Key(), ZSRT_LOAD_SOURCES);
    Call<ZsrtCallByNameFn>(406)(rt_, Key(), nullptr, "Main", 0, nullptr, 0);
    EXPECT_EQ(document_.shown, std::vector<std::string>{"file"});
}

TEST_F(RuntimeTest, CurrentObjectsAreKeptPerDocument) {
    Start();
    EXPECT_EQ(Call<ZsrtAddObjectFn>(325)(rt_, Key(), &document_.button), 0);
    EXPECT_EQ(Call<ZsrtSetCurrentFn>(323)(rt_, Key(), &document_.button), 0);
    EXPECT_EQ(Call<ZsrtFindCurrentFn>(324)(rt_, Key()), &document_.button);
    EXPECT_EQ(Call<ZsrtCurrentKeyFn>(505)(rt_), Key());
    EXPECT_EQ(Call<ZsrtCurrentObjectFn>(506)(rt_), &document_.button);
    EXPECT_EQ(Call<ZsrtRemoveObjectFn>(400)(rt_, Key(), &document_.button), 0);
    EXPECT_EQ(Call<ZsrtFindCurrentFn>(324)(rt_, Key()), nullptr);
    EXPECT_EQ(Call<ZsrtPollFn>(202)(rt_), ZSRT_IDLE);
}

// What the runtime holds of a document, and an object taken out of a loaded
// document and added again: its script is read afresh.
TEST_F(RuntimeTest, ObjectsAddedToALoadedDocumentAreReadAgain) {
    document_.button.streams[ZSRT_STREAM_SOURCE] = "Sub Click()\nMsgBox \"one\"\nEnd Sub\n";
    Start();
    auto state = Call<ZsrtDocumentStateFn>(313);
    EXPECT_EQ(state(rt_, Key()), ZSRT_DOCUMENT_UNKNOWN);
    Call<ZsrtDocumentEventFn>(403)(rt_, Key(), ZSRT_LOAD_SOURCES);
    EXPECT_EQ(state(rt_, Key()), ZSRT_DOCUMENT_LOADED);
    EXPECT_EQ(state(rt_, &document_.form), ZSRT_DOCUMENT_UNKNOWN) << "a key never loaded";

    document_.button.streams[ZSRT_STREAM_SOURCE] = "Sub Click()\nMsgBox \"two\"\nEnd Sub\n";
    document_.journal.clear();
    EXPECT_EQ(Call<ZsrtAddObjectFn>(325)(rt_, Key(), &document_.button), 0);
    EXPECT_TRUE(Lines("12 ").empty()) << "an object the runtime has is not read again";
    EXPECT_EQ(Call<ZsrtRemoveObjectFn>(400)(rt_, Key(), &document_.button), 0);
    EXPECT_EQ(Call<ZsrtAddObjectFn>(325)(rt_, Key(), &document_.button), 0);
    EXPECT_EQ(Lines("12 Button1 1").size(), 1u);
    EXPECT_EQ(Lines("7 "), std::vector<std::string>{"7 Button1 100 1"});
    Call<ZsrtRaiseEventFn>(404)(rt_, Key(), nullptr, &document_.button, kClick, 0, nullptr, 0, 0, 0);
    EXPECT_EQ(document_.shown, std::vector<std::string>{"two"});
}

// The instance's operations: text for the script editor reaches the runtime;
// the editor itself is the IDE's, which answers not available.
TEST_F(RuntimeTest, TextForTheEditorReachesTheInstance) {
    Start();
    const VKEInterface *ops = ZsrtOperations(rt_);
    ZsJournalKeep(1);
    ZsJournalClear();
    EXPECT_EQ(ZsSlot<ZsrtInsertTextFn>(ops, ZSRT_OP_INSERT_TEXT)(rt_, Key(), "Sub A\nEnd Sub\n"), ZSRT_NOT_AVAILABLE);
    char lines[256] = {};
    ZsJournalRead(lines, sizeof lines);
    ZsJournalKeep(0);
    EXPECT_NE(std::string(lines).find("runtime insert 14 bytes\n"), std::string::npos) << lines;
}

} // namespace
