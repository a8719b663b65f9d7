// The runtime's editor pane inside a host frame: the object and procedure
// lists, an event's Sub, checking and writing the modules, finding, new
// procedures, import and export, the print list, text at the caret and
// the state entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "outside/zscript/tools/module_host.h"
#include "platform/testkit/testkit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/user.h"
#include "platform/user/window.h"
#include "zscript/editor.h"

namespace editor_pane_test {
namespace {

constexpr int32_t kClick = 100;

const ZsClassId kClassIds[2] = {{0, 0, 0, {0}}, {0x1AAF7002, 0x41E9, 0x11CE, {1, 2, 3, 4, 5, 6, 7, 9}}};
const char *const kClickArgs[] = {"Shift"};
const uint32_t kClickTypes[] = {ZS_DT_INTEGER};
const ZsEventEntry kEvents[] = {{"Click", kClick, kClickTypes, kClickArgs, 1},
                                {"DoubleClick", 101, nullptr, nullptr, 0}};
const ZsClassDescriptor kButton = {0, "Button", 1, 9, 2, nullptr, 0, nullptr, 2, kEvents, 0, 0, nullptr, 0};

struct Object {
    explicit Object(const char *n, const ZsClassId &id = ZsClassId{}) : name(n), class_id(id) {}
    std::string name;
    ZsClassId class_id;
    std::map<uint32_t, std::string> streams;
    std::vector<Object *> children;
};

struct Stream {
    Object *object;
    uint32_t kind;
    size_t pos = 0;
};

struct Host {
    Object globals{"(Globals)"};
    Object form{"Form1"};
    Object button{"Button1", kClassIds[1]};
    std::vector<std::string> journal;
    std::vector<std::unique_ptr<Stream>> open;
    HWND frame{}, child{};
} *host = nullptr;

void Describe(Object *o, void *record) {
    auto *info = static_cast<ZsrtObjectInfo *>(record);
    if (!o)
        return;
    info->object = o;
    info->key = host;
    info->class_id = o->class_id;
    std::strncpy(info->name, o->name.c_str(), sizeof info->name - 1);
}

int32_t RuntimeHost(ZsRuntime *, void *, uint32_t request, intptr_t argument, void *record) {
    auto *object = reinterpret_cast<Object *>(argument);
    switch (request) {
    case ZSRT_REQ_FIRST_CHILD:
        Describe(!object ? &host->globals : object->children.empty() ? nullptr : object->children.front(), record);
        return 0;
    case ZSRT_REQ_NEXT:
        Describe(object == &host->globals ? &host->form : nullptr, record);
        return 0;
    case ZSRT_REQ_ITSELF:
        Describe(object, record);
        return 0;
    case ZSRT_REQ_HANDLER: {
        auto *r = static_cast<ZsrtHandlerRecord *>(record);
        host->journal.push_back("7 " + static_cast<Object *>(r->object)->name + " " + std::to_string(r->event_id) +
                                " " + std::to_string(r->add));
        return 0;
    }
    case ZSRT_REQ_OPEN_STREAM: {
        auto *r = static_cast<ZsrtStreamRequest *>(record);
        auto *o = static_cast<Object *>(r->module_key);
        if (!r->write && !o->streams.count(r->kind))
            return 0;
        if (r->write)
            o->streams[r->kind].clear();
        host->open.push_back(std::make_unique<Stream>(Stream{o, r->kind}));
        r->entry = host->open.back().get();
        return 0;
    }
    case ZSRT_REQ_STREAM_SIZE: {
        auto *s = reinterpret_cast<Stream *>(argument);
        *static_cast<uint32_t *>(record) = uint32_t(s->object->streams[s->kind].size());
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
            t->result = uint32_t(n);
        }
        return 0;
    }
    case ZSRT_REQ_CLOSE_STREAM:
        host->open.erase(std::remove_if(host->open.begin(), host->open.end(),
                                        [&](const std::unique_ptr<Stream> &s) {
                                            return s.get() == reinterpret_cast<Stream *>(argument);
                                        }),
                         host->open.end());
        return 0;
    case ZSRT_REQ_MESSAGE:
        host->journal.push_back(std::string("20 ") + static_cast<ZsrtMessageRecord *>(record)->text);
        return 0;
    case ZSRT_REQ_LOAD_BAR:
        host->journal.push_back("32 " +
                                std::string(HWND::FromValue(uint32_t(argument)) == host->frame ? "frame" : "?") + " " +
                                std::to_string(*static_cast<uint32_t *>(record)));
        return 0;
    case ZSRT_REQ_CREATE_FRAME: {
        host->journal.push_back("33");
        host->frame = CreateWindowExA(0, "STATIC", "IDE", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, HWND(),
                                      HMENU(), HINSTANCE(), nullptr);
        host->child = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 380, 260, host->frame,
                                      HMENU::FromValue(ZSRT_PANE_CHILD_ID), HINSTANCE(), nullptr);
        *static_cast<HWND *>(record) = host->child;
        return 0;
    }
    default:
        return 0;
    }
}

int32_t InterpreterHost(ZsInstance *, uint16_t, intptr_t, void *) { return 0; }

bool ReadWhole(const std::string &path, std::string *out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void AddPart(void *context, const char *text, uint32_t length) {
    static_cast<std::vector<std::string> *>(context)->emplace_back(text, length);
}

class EditorPaneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host = &host_;
        host_.form.children.push_back(&host_.button);
        for (const char *f : {"zvsso31.so", "zvsio31.so", "zvsrt31.so"})
            ASSERT_TRUE(testkit::CopyFromBuild(f)) << f;
        ZsInstance *in = nullptr;
        ASSERT_EQ(zshost::CreateScriptInterpreter(m_, &InterpreterHost, &in), 0);
        ASSERT_EQ(ZsRegisterClass(in->engine, "kestrane.exe", kClassIds, &kButton, nullptr, nullptr), 0);
        ASSERT_TRUE(zshost::BindScriptEngineEntries(m_, "zvsrt31.dll"));
        ASSERT_EQ(Call<ZsrtCreateFn>(212)(nullptr, nullptr, &RuntimeHost, in, 0, "", 0, "Test", &rt_), 0);
        ASSERT_EQ(Call<ZsrtStartFn>(203)(rt_, 1), 0);
    }
    void TearDown() override {
        if (host_.frame)
            DestroyWindow(host_.frame);
        if (rt_)
            Call<ZsrtDestroyFn>(201)(rt_);
        zshost::UnbindScriptEngineEntries(m_);
        if (m_.instance)
            zshost::ReleaseScriptInterpreter(m_);
        host = nullptr;
    }

    template <class Fn> Fn Call(uint16_t ordinal) { return reinterpret_cast<Fn>(zshost::Entry(m_, ordinal)); }
    int32_t Pane(uint16_t ordinal) { return Call<ZsrtPaneFn>(ordinal)(rt_, &host_); }

    void Open() {
        ASSERT_EQ(Call<ZsrtOpenEditorFn>(300)(rt_, &host_, 0), 0);
        pane_ = FindWindowExA(host_.child, HWND(), "ZsEditorPane", nullptr);
        ASSERT_TRUE(pane_);
    }
    HWND Item(int id) const { return GetDlgItem(pane_, id); }
    std::string EditText() const {
        char buffer[4096] = {};
        GetWindowTextA(Item(ZSRT_PANE_EDIT), buffer, sizeof buffer);
        return buffer;
    }
    // A user's change of the edit's text.
    void Type(const std::string &text) {
        SetWindowTextA(Item(ZSRT_PANE_EDIT), text.c_str());
        SendMessageA(Item(ZSRT_PANE_EDIT), EM_SETMODIFY, TRUE, 0);
    }
    void Pick(int list, int index) {
        SendMessageA(Item(list), CB_SETCURSEL, WPARAM(index), 0);
        SendMessageA(pane_, WM_COMMAND, MAKEWPARAM(list, CBN_SELCHANGE), LPARAM(Item(list).Value()));
    }
    std::vector<std::string> ListItems(int list) const {
        std::vector<std::string> out;
        LRESULT n = SendMessageA(Item(list), CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            char text[128] = {};
            SendMessageA(Item(list), CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
            out.push_back(text);
        }
        return out;
    }
    void Select(int start, int end) { SendMessageA(Item(ZSRT_PANE_EDIT), EM_SETSEL, WPARAM(start), LPARAM(end)); }
    std::string Selected() {
        char buffer[300] = {};
        Call<ZsrtCopyTextFn>(612)(rt_, &host_, buffer, sizeof buffer);
        return buffer;
    }

    Host host_;
    zshost::Modules m_;
    ZsRuntime *rt_ = nullptr;
    HWND pane_{};
};

TEST_F(EditorPaneTest, OpensInTheHostFrameWithTheDocumentsObjects) {
    EXPECT_EQ(Call<ZsrtDocumentStateFn>(313)(rt_, &host_), ZSRT_DOCUMENT_UNKNOWN);
    host_.globals.streams[ZSRT_STREAM_SOURCE] = "Sub Hello\nMsgBox \"Hi\"\nEnd Sub\n";
    Open();
    EXPECT_EQ(std::count(host_.journal.begin(), host_.journal.end(), "33"), 1);
    // The frame is asked to show the editor's icon bar, once it holds the pane.
    EXPECT_EQ(std::count(host_.journal.begin(), host_.journal.end(), "32 frame 1"), 1);
    EXPECT_EQ(ListItems(ZSRT_PANE_OBJECTS), (std::vector<std::string>{"(Globals)", "Form1", "  Button1"}));
    EXPECT_EQ(EditText(), "Sub Hello\r\nMsgBox \"Hi\"\r\nEnd Sub\r\n") << "the Globals module, in CR LF lines";
    EXPECT_EQ(ListItems(ZSRT_PANE_PROCEDURES), std::vector<std::string>{"Hello"});
    EXPECT_EQ(Call<ZsrtDocumentStateFn>(313)(rt_, &host_), ZSRT_DOCUMENT_IDE_OPEN);
    // Opening again brings the same pane forward.
    ASSERT_EQ(Call<ZsrtOpenEditorFn>(300)(rt_, &host_, 0), 0);
    EXPECT_EQ(std::count(host_.journal.begin(), host_.journal.end(), "33"), 1);
    int32_t width = 0, height = 0;
    EXPECT_EQ(Call<ZsrtMinimumSizeFn>(303)(rt_, &host_, &width, &height), 0);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    // When the host destroys the frame the pane is gone.
    DestroyWindow(host_.frame);
    host_.frame = HWND();
    EXPECT_NE(Call<ZsrtDocumentStateFn>(313)(rt_, &host_), ZSRT_DOCUMENT_IDE_OPEN);
    EXPECT_EQ(Pane(321), 0);
}

TEST_F(EditorPaneTest, PickingAnEventInsertsItsSubAndTellsTheHost) {
    Open();
    Pick(ZSRT_PANE_OBJECTS, 2);
    EXPECT_EQ(ListItems(ZSRT_PANE_PROCEDURES), (std::vector<std::string>{"Click", "DoubleClick"}));
    host_.journal.clear();
    Pick(ZSRT_PANE_PROCEDURES, 0);
    EXPECT_EQ(EditText(), "Sub Click(Shift As Integer)\r\n\r\nEnd Sub\r\n");
    EXPECT_EQ(host_.journal, std::vector<std::string>{"7 Button1 100 1"});
    EXPECT_EQ(Pane(321), ZSRT_EDIT_DIRTY);
    // Picking it again only moves to it.
    host_.journal.clear();
    Pick(ZSRT_PANE_PROCEDURES, 0);
    EXPECT_EQ(EditText(), "Sub Click(Shift As Integer)\r\n\r\nEnd Sub\r\n");
    EXPECT_TRUE(host_.journal.empty());
}

TEST_F(EditorPaneTest, CheckWritesTheChangedModulesAndReportsErrorsWithTheirLine) {
    Open();
    Type("Sub Hello\r\nMsgBox \"Hi\"\r\nEnd Sub\r\n");
    EXPECT_EQ(Pane(321), ZSRT_EDIT_DIRTY);
    EXPECT_EQ(Call<ZsrtCheckModuleFn>(301)(rt_, &host_), 0);
    EXPECT_EQ(host_.globals.streams[ZSRT_STREAM_SOURCE], "Sub Hello\nMsgBox \"Hi\"\nEnd Sub\n");
    EXPECT_EQ(host_.globals.streams[ZSRT_STREAM_COMPILED].compare(0, 4, "ZSO1"), 0);
    EXPECT_EQ(Pane(321), 0);
    EXPECT_TRUE(host_.form.streams.empty()) << "an unchanged module is not written";
    // A syntax error on line 3.
    host_.journal.clear();
    Type("Sub Broken\r\nx = 1\r\ny = (\r\nEnd Sub\r\n");
    EXPECT_NE(Call<ZsrtCheckModuleFn>(301)(rt_, &host_), 0);
    std::vector<std::string> messages;
    for (const std::string &l : host_.journal)
        if (l.compare(0, 3, "20 ") == 0)
            messages.push_back(l);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].compare(0, 22, "20 (Globals), line 3: "), 0) << messages[0];
}

TEST_F(EditorPaneTest, FindHonoursCaseWordsAndDirection) {
    Open();
    Type("Dim Total\r\ntotal = 1\r\nSubtotal = total\r\n");
    Select(0, 0);
    struct Case {
        uint32_t options;
        int32_t answer;
        std::string selected;
        DWORD start;
    } cases[] = {
        {0, 0, "Total", 4},
        {ZSRT_FIND_MATCH_CASE, 0, "total", 11},
        {ZSRT_FIND_MATCH_CASE, 0, "total", 25},                        // from the selection on: in "Subtotal"
        {ZSRT_FIND_MATCH_CASE | ZSRT_FIND_WHOLE_WORD, 0, "total", 33}, // only the word
        {ZSRT_FIND_MATCH_CASE | ZSRT_FIND_WHOLE_WORD, ZSRT_EDIT_NOT_FOUND, "total", 33},
        {ZSRT_FIND_MATCH_CASE | ZSRT_FIND_WHOLE_WORD | ZSRT_FIND_WRAP, 0, "total", 11},
        {ZSRT_FIND_BACKWARDS, 0, "Total", 4},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Call<ZsrtFindFn>(603)(rt_, &host_, "total", c.options), c.answer) << c.options;
        DWORD start = 0, end = 0;
        SendMessageA(Item(ZSRT_PANE_EDIT), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, c.start) << c.options;
        EXPECT_EQ(Selected(), c.selected) << c.options;
    }
    EXPECT_NE(Pane(329) & ZSRT_EDIT_CAN_FIND_NEXT, 0);
}

TEST_F(EditorPaneTest, NewProceduresGoToTheCurrentObjectOnce) {
    Open();
    Pick(ZSRT_PANE_OBJECTS, 1);
    ASSERT_EQ(Call<ZsrtSetCurrentFn>(323)(rt_, &host_, &host_.globals), 0);
    EXPECT_EQ(Call<ZsrtNewProcedureFn>(319)(rt_, &host_, ZSRT_NEW_SUB, 0, "Tally", 0, 0), 0);
    EXPECT_EQ(EditText(), "Sub Tally()\r\n\r\nEnd Sub\r\n") << "in the Globals module, made current";
    EXPECT_EQ(Call<ZsrtNewProcedureFn>(319)(rt_, &host_, ZSRT_NEW_FUNCTION, 0, "tally", 0, 0), ZSRT_EDIT_DUPLICATE);
    EXPECT_EQ(Call<ZsrtNewProcedureFn>(319)(rt_, &host_, ZSRT_NEW_FUNCTION, 0, "2nd", 0, 0), ZSRT_EDIT_BAD_NAME);
    EXPECT_EQ(Call<ZsrtNewProcedureFn>(319)(rt_, &host_, ZSRT_NEW_FUNCTION, 0, "Twice", 0, 0), 0);
    EXPECT_EQ(EditText(), "Sub Tally()\r\n\r\nEnd Sub\r\n\r\nFunction Twice()\r\n\r\nEnd Function\r\n");
}

TEST_F(EditorPaneTest, ImportReplacesTheModuleAndRefusesTooLargeFiles) {
    Open();
    Type("Sub Old\r\nEnd Sub\r\n");
    const std::string small = testkit::TempDir() + "/small.zss";
    const std::string large = testkit::TempDir() + "/large.zss";
    ASSERT_TRUE(testkit::WriteFile(small, "Sub Imported\r\nEnd Sub\r\n"));
    ASSERT_TRUE(testkit::WriteFile(large, std::string(ZS_LIMIT_SOURCE_BYTES + 1, ' ')));
    host_.journal.clear();
    EXPECT_EQ(Call<ZsrtImportFn>(306)(rt_, &host_, 0, large.c_str(), 0), ZSRT_EDIT_TOO_LARGE);
    EXPECT_EQ(EditText(), "Sub Old\r\nEnd Sub\r\n") << "nothing is cut in";
    ASSERT_EQ(host_.journal.size(), 1u);
    EXPECT_EQ(host_.journal[0].compare(0, 3, "20 "), 0);
    EXPECT_EQ(Call<ZsrtImportFn>(306)(rt_, &host_, 0, small.c_str(), 0), 0);
    EXPECT_EQ(EditText(), "Sub Imported\r\nEnd Sub\r\n");
    EXPECT_EQ(ListItems(ZSRT_PANE_PROCEDURES), std::vector<std::string>{"Imported"});
}

TEST_F(EditorPaneTest, ExportWritesTextAndFillsThePrintList) {
    host_.form.streams[ZSRT_STREAM_SOURCE] = "Sub Shown\nEnd Sub\n";
    Open();
    Type("Sub Hello\r\nMsgBox \"Hi\"\r\nEnd Sub\r\n");
    const std::string file = testkit::TempDir() + "/out.zss";
    EXPECT_EQ(Call<ZsrtExportFn>(307)(rt_, &host_, ZSRT_EXPORT_MODULE, file.c_str(), nullptr), 0);
    std::string bytes;
    ASSERT_TRUE(ReadWhole(file, &bytes));
    EXPECT_EQ(bytes, "Sub Hello\r\nMsgBox \"Hi\"\r\nEnd Sub\r\n");
    EXPECT_EQ(Call<ZsrtExportFn>(307)(rt_, &host_, ZSRT_EXPORT_ALL, file.c_str(), nullptr), 0);
    ASSERT_TRUE(ReadWhole(file, &bytes));
    EXPECT_EQ(bytes, "' (Globals)\r\nSub Hello\r\nMsgBox \"Hi\"\r\nEnd Sub\r\n\r\n' Form1\r\nSub Shown\r\nEnd Sub\r\n"
                     "\r\n' Button1\r\n");
    Select(11, 22);
    struct Case {
        int32_t word;
        std::string text;
    } cases[] = {{ZSRT_PRINT_MODULE, "Sub Hello\r\nMsgBox \"Hi\"\r\nEnd Sub\r\n"},
                 {ZSRT_PRINT_SELECTION, "MsgBox \"Hi\""},
                 {ZSRT_PRINT_ALL, bytes}};
    for (const Case &c : cases) {
        std::vector<std::string> parts;
        ZsrtTextList list{&parts, &AddPart};
        EXPECT_EQ(Call<ZsrtExportFn>(307)(rt_, &host_, c.word, "", &list), 0);
        std::string joined;
        for (const std::string &p : parts)
            joined += p;
        EXPECT_EQ(joined, c.text) << c.word;
    }
    EXPECT_EQ(Call<ZsrtExportFn>(307)(rt_, &host_, ZSRT_EXPORT_MODULE,
                                      (testkit::TempDir() + "/no/such/dir/x.zss").c_str(), nullptr),
              ZSRT_EDIT_FILE_FAILED);
}

TEST_F(EditorPaneTest, TextGoesInAtTheCaretAndTheStateFollowsTheEdit) {
    auto insert = ZsSlot<ZsrtInsertTextFn>(ZsrtOperations(rt_), ZSRT_OP_INSERT_TEXT);
    EXPECT_EQ(insert(rt_, &host_, "x"), ZSRT_NOT_AVAILABLE) << "no editor open";
    Open();
    Type("Sub A\r\nEnd Sub\r\n");
    EXPECT_EQ(Pane(329) & (ZSRT_EDIT_CAN_COPY | ZSRT_EDIT_CAN_CUT), 0u);
    Select(7, 7);
    EXPECT_EQ(insert(rt_, &host_, "CurrentWindow.NextRecord\n"), 0);
    EXPECT_EQ(EditText(), "Sub A\r\nCurrentWindow.NextRecord\r\nEnd Sub\r\n");
    EXPECT_EQ(Call<ZsrtInsertFn>(613)(rt_, &host_, "' done\n"), 0);
    EXPECT_EQ(EditText(), "Sub A\r\nCurrentWindow.NextRecord\r\n' done\r\nEnd Sub\r\n");
    Select(0, 3);
    const uint32_t bits = uint32_t(Pane(329));
    EXPECT_EQ(bits & (ZSRT_EDIT_CAN_COPY | ZSRT_EDIT_CAN_CUT | ZSRT_EDIT_CAN_CLEAR | ZSRT_EDIT_CAN_SELECT_ALL),
              ZSRT_EDIT_CAN_COPY | ZSRT_EDIT_CAN_CUT | ZSRT_EDIT_CAN_CLEAR | ZSRT_EDIT_CAN_SELECT_ALL);
    EXPECT_EQ(bits & 0xFF000000u, 0u) << "no debugger bit";
    EXPECT_EQ(Call<ZsrtSelectionEndFn>(611)(rt_, &host_), 4);
    char word[16] = {};
    Select(9, 9);
    Call<ZsrtCopyTextFn>(615)(rt_, &host_, word, sizeof word);
    EXPECT_STREQ(word, "CurrentWindow");
    EXPECT_EQ(Pane(601), 0);
    EXPECT_EQ(EditText(), "Sub A\r\n\tCurrentWindow.NextRecord\r\n' done\r\nEnd Sub\r\n");
    EXPECT_NE(Pane(329) & ZSRT_EDIT_CAN_OUTDENT, 0);
    EXPECT_EQ(Pane(602), 0);
    EXPECT_EQ(EditText(), "Sub A\r\nCurrentWindow.NextRecord\r\n' done\r\nEnd Sub\r\n");
    EXPECT_EQ((Call<int32_t (*)(ZsRuntime *, void *, intptr_t)>(500)(rt_, &host_, 0)), ZSRT_NOT_AVAILABLE)
        << "the debugger is not there";
    ZsrtEditorOptions options{};
    options.size = 8;
    options.option_b = 0;
    EXPECT_EQ(Call<ZsrtEditorOptionsFn>(312)(rt_, &host_, &options), 0);
    ZsrtEditorOptions back{};
    EXPECT_EQ(Call<ZsrtEditorOptionsFn>(311)(rt_, &host_, &back), 0);
    EXPECT_EQ(back.size, 8);
}

TEST_F(EditorPaneTest, TheOptionsChooseTheListAndTheCheckOnLeaving) {
    Open();
    ZsrtEditorOptions options{};
    ASSERT_EQ(Call<ZsrtEditorOptionsFn>(311)(rt_, &host_, &options), 0);
    EXPECT_EQ(options.option_a, 1);
    EXPECT_EQ(options.option_b, 0);
    // Without option A the list holds the module's procedures only.
    options.option_a = 0;
    options.option_b = 1;
    ASSERT_EQ(Call<ZsrtEditorOptionsFn>(312)(rt_, &host_, &options), 0);
    Pick(ZSRT_PANE_OBJECTS, 2);
    EXPECT_TRUE(ListItems(ZSRT_PANE_PROCEDURES).empty());
    // With option B leaving a changed module writes it.
    Type("Sub Pressed\r\nEnd Sub\r\n");
    EXPECT_TRUE(host_.button.streams.empty());
    Pick(ZSRT_PANE_OBJECTS, 0);
    EXPECT_EQ(host_.button.streams[ZSRT_STREAM_SOURCE], "Sub Pressed\nEnd Sub\n");
    EXPECT_EQ(Pane(321), 0);
}

} // namespace
} // namespace editor_pane_test
