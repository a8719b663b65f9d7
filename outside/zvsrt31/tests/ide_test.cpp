// The runtime's IDE side with the real dialog editor: the editor is
// connected at the start, opens a document when its modules are loaded,
// closes it with the document's Globals object and goes with the runtime;
// its stored objects travel through the host's stream requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "outside/zscript/tools/module_host.h"
#include "platform/kernel/file.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"
#include "zscript/ide.h"

namespace ide_side_test {

// The host of these tests: a document of one object (its Globals), whose
// stored objects the host keeps by number.
struct Host {
    int globals = 0;
    std::map<uint32_t, std::string> stored;
    std::string source;                // the Globals object's module
    std::vector<std::string> messages; // the runtime's error messages
    std::vector<std::string> opened;   // "kind number [write]"
    struct Open {
        uint32_t number;
        size_t pos = 0;
    };
    std::map<void *, std::unique_ptr<Open>> open;
} *host = nullptr;

// Where the Globals object's source lies among the stored objects.
constexpr uint32_t kSourceNumber = 0xFFFF;

int32_t RuntimeHost(ZsRuntime *, void *, uint32_t request, intptr_t argument, void *record) {
    auto describe = [](void *o, void *rec) {
        auto *info = static_cast<ZsrtObjectInfo *>(rec);
        if (o && info) {
            info->object = o;
            std::strcpy(info->name, "(Globals)");
        }
    };
    switch (request & 0xFF) {
    case ZSRT_REQ_FIRST_CHILD:
        describe(argument ? nullptr : &host->globals, record);
        return 0;
    case ZSRT_REQ_ITSELF:
        describe(reinterpret_cast<void *>(argument) == &host->globals ? &host->globals : nullptr, record);
        return 0;
    case ZSRT_REQ_OPEN_STREAM: {
        auto *r = static_cast<ZsrtStreamRequest *>(record);
        host->opened.push_back(std::to_string(r->kind) + " " + std::to_string(r->number) + (r->write ? " write" : ""));
        if (r->kind == ZSRT_STREAM_SOURCE && r->module_key == &host->globals && !host->source.empty() && !r->write) {
            host->stored[kSourceNumber] = host->source;
            auto open = std::make_unique<Host::Open>(Host::Open{kSourceNumber});
            r->entry = open.get();
            host->open[r->entry] = std::move(open);
            return 0;
        }
        if (r->kind != ZSRT_STREAM_STORED || r->module_key != &host->globals)
            return 0;
        if (!r->write && !host->stored.count(r->number))
            return 0;
        if (r->write)
            host->stored[r->number].clear();
        auto open = std::make_unique<Host::Open>(Host::Open{r->number});
        r->entry = open.get();
        host->open[r->entry] = std::move(open);
        return 0;
    }
    case ZSRT_REQ_STREAM_SIZE: {
        auto it = host->open.find(reinterpret_cast<void *>(argument));
        *static_cast<uint32_t *>(record) =
            it == host->open.end() ? 0 : static_cast<uint32_t>(host->stored[it->second->number].size());
        return 0;
    }
    case ZSRT_REQ_READ:
    case ZSRT_REQ_WRITE: {
        auto it = host->open.find(reinterpret_cast<void *>(argument));
        auto *t = static_cast<ZsrtTransfer *>(record);
        if (it == host->open.end())
            return 1024;
        std::string &bytes = host->stored[it->second->number];
        if ((request & 0xFF) == ZSRT_REQ_WRITE) {
            bytes.append(static_cast<const char *>(t->buffer), t->count);
            t->result = t->count;
        } else {
            size_t n = std::min<size_t>(t->count, bytes.size() - it->second->pos);
            std::memcpy(t->buffer, bytes.data() + it->second->pos, n);
            it->second->pos += n;
            t->result = static_cast<uint32_t>(n);
        }
        return 0;
    }
    case ZSRT_REQ_CLOSE_STREAM:
        host->open.erase(reinterpret_cast<void *>(argument));
        return 0;
    case ZSRT_REQ_MESSAGE:
        if (auto *m = static_cast<ZsrtMessageRecord *>(record); m && m->text)
            host->messages.push_back(m->text);
        return 0;
    default:
        return 0;
    }
}

int32_t InterpreterHost(ZsInstance *, uint16_t, intptr_t, void *) { return 0; }

std::vector<std::string> EditorLines() {
    std::string text(1 << 16, '\0');
    text.resize(ZsJournalRead(text.data(), static_cast<uint32_t>(text.size())));
    std::vector<std::string> out;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.compare(0, 15, "runtime editor ") == 0)
            out.push_back(line.substr(15));
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return out;
}

class IdeSideTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host = &host_;
        for (const char *f : {"zvsso31.so", "zvsio31.so", "zvsrt31.so", "zvsdo31.so", "zsdo31en.res"})
            ASSERT_TRUE(testkit::CopyFromBuild(f)) << f;
        ZsJournalKeep(1);
        ZsJournalClear();
    }
    void TearDown() override {
        if (rt_)
            Call<ZsrtDestroyFn>(201)(rt_);
        zshost::UnbindScriptEngineEntries(m_);
        if (m_.instance)
            zshost::ReleaseScriptInterpreter(m_);
        ZsJournalKeep(0);
        host = nullptr;
    }
    template <class Fn> Fn Call(uint16_t ordinal) { return reinterpret_cast<Fn>(zshost::Entry(m_, ordinal)); }
    void Start(const char *library_text = "' no extensions\n") {
        ZsInstance *in = nullptr;
        ASSERT_EQ(zshost::CreateScriptInterpreter(m_, &InterpreterHost, &in), 0);
        ASSERT_TRUE(zshost::BindScriptEngineEntries(m_, "zvsrt31.dll"));
        std::string library = testkit::ProgramDir() + "/ZVSP31.ZSL";
        ASSERT_TRUE(testkit::WriteFile(library, library_text));
        ASSERT_EQ(Call<ZsrtCreateFn>(212)(nullptr, nullptr, &RuntimeHost, in, 0, library.c_str(), 0, "Test", &rt_), 0);
        ASSERT_EQ(Call<ZsrtStartFn>(203)(rt_, 1), 0);
    }
    Host host_;
    zshost::Modules m_;
    ZsRuntime *rt_ = nullptr;
};

// First: a language library once loaded stays in the process.
TEST_F(IdeSideTest, WithoutItsLanguageLibraryTheEditorStaysAway) {
    ASSERT_TRUE(DeleteFileA((testkit::ProgramDir() + "/zsdo31en.res").c_str()));
    Start();
    Call<ZsrtDocumentEventFn>(403)(rt_, &host_, ZSRT_LOAD_SOURCES);
    Call<ZsrtRemoveObjectFn>(400)(rt_, &host_, &host_.globals);
    EXPECT_EQ(EditorLines(), std::vector<std::string>{"connect 2"});
}

TEST_F(IdeSideTest, TheEditorFollowsTheRuntimesDocuments) {
    Start();
    // The connection declares the editor's two texts to the engine.
    EXPECT_EQ(EditorLines(), (std::vector<std::string>{"engine 11", "engine 11", "connect 0"}));
    Call<ZsrtDocumentEventFn>(403)(rt_, &host_, ZSRT_LOAD_SOURCES);
    Call<ZsrtDocumentEventFn>(403)(rt_, &host_, ZSRT_LOAD_SOURCES);
    Call<ZsrtRemoveObjectFn>(400)(rt_, &host_, &host_.globals);
    Call<ZsrtDestroyFn>(201)(rt_);
    rt_ = nullptr;
    EXPECT_EQ(EditorLines(),
              (std::vector<std::string>{"engine 11", "engine 11", "connect 0", "slot 1 0", "slot 2 0", "slot 0"}));
}

TEST_F(IdeSideTest, StoredObjectsAreTheHostsStreamsBesideTheGlobals) {
    Start();
    auto site_of = reinterpret_cast<IdeDocumentSite *(*)(ZsRuntime *)>(
        GetProcAddress(LoadLibraryA("ZVSRT31.DLL"), "ZsrtTestIdeSite"));
    ASSERT_NE(site_of, nullptr);
    IdeDocumentSite *site = site_of(rt_);
    ASSERT_NE(site, nullptr);
    const IdeDocumentSiteOperations *ops = site->ops;
    // A document whose modules are not loaded has no Globals yet.
    EXPECT_EQ(ops->openStored(site, nullptr, &host_, 7, 0, 0), 0u);
    Call<ZsrtDocumentEventFn>(403)(rt_, &host_, ZSRT_LOAD_SOURCES);
    host_.stored[7] = "dialog record";
    host_.opened.clear();
    uint32_t h = ops->openStored(site, nullptr, &host_, 7, 0, 0);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(ops->sizeStored(site, nullptr, &host_, h), 13u);
    char buffer[32] = {};
    EXPECT_EQ(ops->readStored(site, nullptr, &host_, h, buffer, 6), 6u);
    EXPECT_EQ(ops->seekStored(site, nullptr, &host_, h, 6), 0);
    EXPECT_NE(ops->seekStored(site, nullptr, &host_, h, 0), 0);
    EXPECT_EQ(ops->readStored(site, nullptr, &host_, h, buffer + 6, 20), 7u);
    EXPECT_STREQ(buffer, "dialog record");
    // A handle of another document is not used.
    EXPECT_EQ(ops->readStored(site, nullptr, &host_.globals, h, buffer, 4), 0u);
    EXPECT_EQ(ops->closeStored(site, nullptr, &host_, h), 0);
    EXPECT_NE(ops->closeStored(site, nullptr, &host_, h), 0);
    h = ops->openStored(site, nullptr, &host_, 9, 1, 3);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(ops->writeStored(site, nullptr, &host_, h, "abc", 3), 3u);
    EXPECT_EQ(ops->closeStored(site, nullptr, &host_, h), 0);
    EXPECT_EQ(host_.stored[9], "abc");
    EXPECT_EQ(ops->openStored(site, nullptr, &host_, 8, 0, 0), 0u);
    EXPECT_EQ(host_.opened, (std::vector<std::string>{"3 7", "3 9 write", "3 8"}));
    EXPECT_TRUE(host_.open.empty());
}

// Little-endian words, names and GUIDs of the stored form.
struct Record {
    std::string bytes;
    Record &word(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>(v >> (8 * i));
        return *this;
    }
    Record &name(const char *text) {
        word(static_cast<uint32_t>(std::strlen(text) + 1));
        for (const char *c = text;; ++c) {
            bytes += *c;
            bytes += '\0';
            if (!*c)
                break;
        }
        return *this;
    }
    Record &guid(bool dialog) {
        const uint8_t g[16] = {0x15, 0x34, 0x13, 0x29, 0xED, 0x2E, 0x69, 0x10,
                               0xBF, 0x5D, 0x00, 0xDD, 0x01, 0x11, 0x86, 0xB7};
        for (uint8_t b : g)
            bytes += static_cast<char>(dialog ? b : 0);
        return *this;
    }
};

// A document whose stored dialog "Dialog1" (written here in the editor's
// stored form) becomes a script global: the Globals module's procedures
// reach the dialog object by that name.
TEST_F(IdeSideTest, AStoredDialogIsAScriptGlobalOfItsDocument) {
    for (const char *f : {"zvscto31.so", "zsco31en.res"})
        ASSERT_TRUE(testkit::CopyFromBuild(f)) << f;
    const char *module = "Sub Dialog1_Show()\r\nEnd Sub\r\n";
    Record dialog;
    dialog.word(8).word(0).word(1).name("Dialog1").guid(true).word(0).word(0).word(0).word(0).word(0).word(0);
    dialog.word(0xFFFFFFFF).name("Dialog1 Code").guid(false).word(0).word(0);
    const uint32_t at = static_cast<uint32_t>(dialog.bytes.size());
    dialog.word(static_cast<uint32_t>(std::strlen(module)));
    dialog.bytes += module;
    dialog.word(0).word(0).word(0).word(0).word(0);
    Record index;
    index.word(8).word(0).guid(false).word(1);
    index.word(1).name("Dialog1").guid(true).word(0).word(0).word(0).word(0).word(0).word(0).word(0).word(0).guid(
        false);
    index.word(0xFFFFFFFF).name("Dialog1 Code").guid(false).word(0).word(0);
    index.word(static_cast<uint32_t>(std::strlen(module))).word(at).word(0).word(0).word(0).word(0).word(0).word(0);
    host_.stored[0] = index.bytes;
    host_.stored[1] = dialog.bytes;
    host_.source = "Sub SetIt()\r\n    Dialog1.Caption = \"Hello\"\r\n"
                   "    If Dialog1.Caption <> \"Hello\" Then Err.Raise 5\r\nEnd Sub\r\n"
                   "Sub Unknown()\r\n    Dialog2.Caption = \"Hello\"\r\nEnd Sub\r\n";
    Start("Extension zvscto31.dll\n");
    Call<ZsrtDocumentEventFn>(403)(rt_, &host_, ZSRT_LOAD_SOURCES);
    const std::vector<std::string> lines = EditorLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "engine 118 Dialog1"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "registry 1"), lines.end());
    Call<ZsrtCallByNameFn>(406)(rt_, &host_, nullptr, "SetIt", 0, nullptr, 0);
    EXPECT_TRUE(host_.messages.empty()) << host_.messages.front();
    Call<ZsrtCallByNameFn>(406)(rt_, &host_, nullptr, "Unknown", 0, nullptr, 0);
    EXPECT_EQ(host_.messages.size(), 1u);
    Call<ZsrtRemoveObjectFn>(400)(rt_, &host_, &host_.globals);
}

} // namespace ide_side_test
