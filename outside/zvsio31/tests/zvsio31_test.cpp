// The interpreter module as the program uses it, loaded with the service
// manager from a test program directory: making the interpreter, the class
// protocol through the class-module hooks, registrations that scripts
// resolve, compile errors, and script extensions of both kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "outside/zscript/tests/fake_host.h"
#include "outside/zscript/tools/module_host.h"
#include "platform/base/lstr.h"
#include "platform/kernel/file.h"
#include "platform/kernel/module.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/testkit.h"

namespace {

constexpr uint16_t kClassT = 1;
constexpr int32_t kIdP = 1;
constexpr int32_t kIdM = 10;
constexpr int32_t kIdOut = 11;
constexpr int32_t kIdDyn = 50;
constexpr int32_t kNoSuchMember = 11026;
constexpr int32_t kNoSuchObject = 11007;
constexpr uint32_t kProgramToken = 0xCCCD;
constexpr uint32_t kClassMessage = 1034;

const ZsClassId kClassIds[2] = {{0, 0, 0, {0}}, {0x1AAF6001, 0x41E9, 0x11CE, {1, 2, 3, 4, 5, 6, 7, 8}}};
const ZsPropertyEntry kProperties[] = {{"P", kIdP, ZS_DT_LONG, 0}};
const uint32_t kTypesM[] = {ZS_DT_NONE, 0xFFFF8209, ZS_DT_LONG | ZS_DT_BYVAL, ZS_DT_STRING | ZS_DT_BYVAL};
const uint32_t kTypesOut[] = {ZS_DT_NONE, 0xFFFF8209, ZS_DT_LONG};
const uint32_t kTypesNew[] = {0xFFFF8209, 0xFFFF8209};
const ZsMethodEntry kMethods[] = {
    {"M", ZS_METHOD_FLAG | kIdM, kTypesM, nullptr, 3, 0},
    {"Out", ZS_METHOD_FLAG | kIdOut, kTypesOut, nullptr, 2, 0},
    {"NEW", ZS_METHOD_FLAG | 100, kTypesNew, nullptr, 1 | (ZS_METHOD_NEW << 16), 0},
};
const ZsClassDescriptor kT = {0, "T", kClassT, 9, 2 | (1u << 16), kProperties, 3, kMethods, 0, nullptr,
                              0, 0,   nullptr, 0};

struct TObject {
    int32_t refs = 0;
    int32_t p = 0;
};

// What the host and the class were asked.
struct Seen {
    std::vector<std::string> host;
    std::vector<std::string> messages;
    std::vector<std::string> shown;
    std::map<int32_t, TObject *> context;
    ZsInstance *instance = nullptr;
} g;

void Raise(int32_t number) {
    ZsSlot<ZsiRaiseErrorFn>(&g.instance->ops, ZSI_RAISE_ERROR)(g.instance, 0, number, nullptr, 0, 0, 0);
}

int32_t Host(ZsInstance *, uint16_t request, intptr_t argument, void *record) {
    switch (request) {
    case ZS_REQ_CONTEXT:
    case ZS_REQ_CONTEXT_ALT: {
        auto *rec = static_cast<ZsContextRequest *>(record);
        g.host.push_back(std::to_string(request) + " " + std::to_string(rec->index));
        if (TObject *o = g.context[rec->index]) {
            rec->value.type = ZS_TYPE_OBJECT;
            rec->value.value.object = o;
            rec->value.class_id = &kClassIds[kClassT];
        }
        return 0;
    }
    case ZS_REQ_MESSAGE_BOX:
        g.shown.push_back(ZsStringText(static_cast<ZsMessageBoxRequest *>(record)->text));
        return 0;
    case ZS_REQ_GLOBAL_CALL: {
        auto *rec = static_cast<ZsCallRecord *>(record);
        std::string line = "27 " + std::to_string(argument);
        for (uint16_t i = 1; i <= rec->count; ++i)
            line += " " + zstest::CellText(rec->cells[i]);
        g.host.push_back(line);
        return 0;
    }
    case ZS_REQ_NAME:
        g.host.push_back(std::string("259 ") + reinterpret_cast<const char *>(argument));
        Raise(kNoSuchObject);
        return 0;
    case ZS_REQ_CONSTANT:
        g.host.push_back(std::string("34 ") + reinterpret_cast<const char *>(argument));
        return 0;
    default:
        return 0;
    }
}

// The control procedure of T, as the program's class adapters would pass
// the messages on.
int16_t TProc(void *engine, uint16_t message, ZsValue *cell, void *record) {
    if (!engine || !cell)
        return 0;
    auto *o = static_cast<TObject *>(cell->value.object);
    switch (message) {
    case ZS_MSG_CREATE:
        o = new TObject;
        cell->type = ZS_TYPE_OBJECT;
        cell->value.object = o;
        cell->class_id = &kClassIds[kClassT];
        g.messages.push_back("257");
        return 0;
    case ZS_MSG_ADD_REF:
        ++o->refs;
        g.messages.push_back("261");
        return 0;
    case ZS_MSG_DROP_REF:
        g.messages.push_back("262");
        if (--o->refs == 0 &&
            g.context.end() == std::find_if(g.context.begin(), g.context.end(), [o](auto &e) { return e.second == o; }))
            delete o;
        return 0;
    case ZS_MSG_PROP_GET: {
        auto *rec = static_cast<ZsPropertyRecord *>(record);
        g.messages.push_back("263 " + std::to_string(rec->member_id));
        rec->value->type = ZS_TYPE_LONG;
        rec->value->value.long_value = rec->member_id == kIdP ? o->p : rec->member_id;
        return 0;
    }
    case ZS_MSG_PROP_SET: {
        auto *rec = static_cast<ZsPropertyRecord *>(record);
        g.messages.push_back("264 " + std::to_string(rec->member_id) + " " + zstest::CellText(*rec->value));
        o->p = rec->value->value.long_value;
        return 0;
    }
    case ZS_MSG_METHOD: {
        auto *rec = static_cast<ZsCallRecord *>(record);
        char word[16];
        std::snprintf(word, sizeof word, "%08X", rec->method);
        std::string line = std::string("265 ") + word + " result " + zstest::CellText(rec->cells[0]);
        for (uint16_t i = 1; i <= rec->count; ++i)
            line += " " + zstest::CellText(rec->cells[i]);
        g.messages.push_back(line);
        if ((rec->method & 0xFFFF) == kIdOut && (rec->cells[1].type & ZS_TYPE_BYREF)) {
            rec->cells[1].value.target->type = ZS_TYPE_LONG;
            rec->cells[1].value.target->value.long_value = 42;
        }
        return 0;
    }
    case ZS_MSG_RESOLVE: {
        auto *rec = static_cast<ZsMemberRecord *>(record);
        g.messages.push_back(std::string("270 ") + rec->name);
        if (std::strcmp(rec->name, "DYN") == 0) {
            rec->class_ids = kClassIds;
            rec->one = 1;
            rec->member_id = kIdDyn;
            rec->type = ZS_DT_LONG;
        } else {
            Raise(kNoSuchMember);
        }
        return 0;
    }
    default:
        return 0;
    }
}

int32_t ModuleHook(const char *name, uint32_t, uint32_t, VKEInterface *service, uint16_t value) {
    if (lstrcmpiA(name, "KESTRANE.EXE") == 0)
        return ZsSlot<ZsDlibInProcessFn>(service, ZS_DLIB_REGISTER_IN_PROCESS)(service, 0, kProgramToken, kClassMessage,
                                                                               1, value);
    return ZsSlot<ZsDlibLoadModuleFn>(service, ZS_DLIB_LOAD_MODULE)(service, name, 0, 0, 1, value);
}

void UnloadHook() {}

ZsClassProc ClassHook(uint32_t, uint32_t message, uint32_t, uint16_t number) {
    return message == kClassMessage && number == kClassT ? &TProc : nullptr;
}

class ModulesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g = Seen();
        ZsJournalKeep(1);
        ZsJournalClear();
    }
    void TearDown() override {
        if (m_.instance)
            zshost::ReleaseScriptInterpreter(m_);
        ZsJournalKeep(0);
        for (auto &o : g.context)
            delete o.second;
        g.context.clear();
    }

    void Copy(std::initializer_list<const char *> files) {
        for (const char *f : files)
            ASSERT_TRUE(testkit::CopyFromBuild(f)) << f;
    }

    // The modules copied, the interpreter made, the class hooks installed.
    void Start() {
        Copy({"zvsso31.so", "zvsio31.so", "zsxtest1.zsx.so", "zsxtest2.zsx.so"});
        ZsInstance *in = nullptr;
        ASSERT_EQ(zshost::CreateScriptInterpreter(m_, &Host, &in), 0);
        ASSERT_NE(in, nullptr);
        g.instance = in;
        VKEInterface *dlib = m_.manager->interpreter_value->service(VKE_SERVICE_DLIB);
        ZsSlot<ZsDlibReleaseModulesFn>(dlib, ZS_DLIB_RELEASE_MODULES)(dlib);
        ZsSlot<ZsDlibSetModuleHookFn>(dlib, ZS_DLIB_SET_MODULE_HOOK)(dlib, &ModuleHook);
        ZsSlot<ZsDlibSetUnloadHookFn>(dlib, ZS_DLIB_SET_UNLOAD_HOOK)(dlib, &UnloadHook);
        ZsSlot<ZsDlibSetClassHookFn>(dlib, ZS_DLIB_SET_CLASS_HOOK)(dlib, &ClassHook);
    }

    template <class Fn> Fn Slot(int slot) { return ZsSlot<Fn>(&m_.instance->ops, slot); }

    int16_t RegisterT() {
        return Slot<ZsiRegisterClassFn>(ZSI_REGISTER_CLASS)(m_.instance, 0, "kestrane.exe", 0, kClassT, kClassIds, &kT,
                                                            0, 0);
    }

    // Compiles a script file through slot 85 and runs Main through 127 and 86.
    int16_t RunFile(const std::string &source, std::vector<std::string> *errors = nullptr) {
        std::string path = testkit::TempDir() + "/test.zss";
        EXPECT_TRUE(testkit::WriteFile(path, source));
        ZsString *name = Slot<ZsiMakeTextFn>(ZSI_MAKE_TEXT)(m_.instance, path.c_str(), -1, 0);
        ZsModule *module = nullptr;
        static std::vector<std::string> *sink;
        sink = errors;
        auto on_error = [](const ZsiCompileError *e) -> int32_t {
            if (sink)
                sink->push_back(std::to_string(e->line) + ": " + e->text);
            return 0;
        };
        int16_t status = Slot<ZsiCompileFileFn>(ZSI_COMPILE_FILE)(m_.instance, name, 0, 0, 0, 1, on_error, 4, &module);
        Slot<ZsiReleaseTextFn>(ZSI_RELEASE_TEXT)(m_.instance, name);
        if (status != 0)
            return status;
        uint16_t id = 0;
        status = Slot<ZsiFindProcedureFn>(ZSI_FIND_PROCEDURE)(m_.instance, module, "Main", &id, 0);
        if (status == 0)
            status = Slot<ZsiRunProcedureFn>(ZSI_RUN_PROCEDURE)(m_.instance, module, id, 0, nullptr, 0);
        ZsModuleRelease(module);
        return status;
    }

    zshost::Modules m_;
};

TEST_F(ModulesTest, TheServiceManagerMakesTheInterpreterOnce) {
    Start();
    VKEInterface *registered =
        ZsSlot<ZsRootFindInterpreterFn>(m_.root, ZS_ROOT_FIND_INTERPRETER)(m_.root, ZS_KEY_INTERPRETER);
    EXPECT_EQ(registered, m_.interpreter);
    // A second instance: the object registered under "ZSI " serves it.
    ZsInstance *second = nullptr;
    EXPECT_EQ(ZsSlot<ZsiCreateInstanceFn>(registered, ZSI_OBJ_CREATE_INSTANCE)(
                  registered, "Kestrane", "KestraneDoc", &Host, "EN", 1, 0x300, 0, &second, m_.manager, 1),
              0);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, m_.instance);
    EXPECT_EQ(ZsSlot<ZsiEndInstanceFn>(&second->ops, ZSI_END_INSTANCE)(second), 0);
    EXPECT_EQ(zshost::ReleaseScriptInterpreter(m_), 0);
    EXPECT_EQ(m_.root, nullptr);
}

TEST_F(ModulesTest, WithoutTheInterpreterModuleCreationGives27) {
    if (testkit::RanInFreshProcess())
        return;
    Copy({"zvsso31.so"});
    ZsInstance *in = nullptr;
    EXPECT_EQ(zshost::CreateScriptInterpreter(m_, &Host, &in), zshost::kNoInterpreter);
    EXPECT_EQ(in, nullptr);
    zshost::ReleaseScriptInterpreter(m_);
}

TEST_F(ModulesTest, WithoutTheServiceManagerCreationGives15) {
    if (testkit::RanInFreshProcess())
        return;
    Copy({"zvsio31.so"});
    ZsInstance *in = nullptr;
    EXPECT_EQ(zshost::CreateScriptInterpreter(m_, &Host, &in), zshost::kNoServiceManager);
    EXPECT_EQ(m_.services_module, nullptr);
}

// A class registered through slot 13 is reached through the class-module
// hooks: each message in order, with the cells the class reads.
TEST_F(ModulesTest, RegisteredClassesGetTheirMessages) {
    Start();
    ASSERT_EQ(RegisterT(), 0);
    EXPECT_EQ(RunFile("Sub Main\nDim o As New T : o.P = 5 : x = o.P : o.M 1, \"a\" : Set o = Nothing\n"
                      "MsgBox x\nEnd Sub\n"),
              0);
    std::vector<std::string> want = {"257", "261", "264 1 3:5", "263 1", "265 0400000A result 0 3:1 8:a", "262"};
    EXPECT_EQ(g.messages, want);
    EXPECT_EQ(g.shown, std::vector<std::string>{"5"});
    g.messages.clear();
    g.shown.clear();
    EXPECT_EQ(RunFile("Sub Main\nDim o As New T\nv = 1\no.Out v\nMsgBox v & \" \" & o.Dyn\n"
                      "On Error Resume Next\nx = o.Nope\nMsgBox Err.Number\nx = Unbound\nMsgBox Err.Number\nEnd Sub\n"),
              0);
    EXPECT_EQ(g.shown, (std::vector<std::string>{"42 50", "11026", "11007"}));
    std::vector<std::string> resolved;
    for (const std::string &l : g.messages) {
        if (l.compare(0, 3, "270") == 0 || l.compare(0, 3, "263") == 0)
            resolved.push_back(l);
    }
    EXPECT_EQ(resolved, (std::vector<std::string>{"270 DYN", "263 50", "270 NOPE"}));
    EXPECT_NE(std::find(g.host.begin(), g.host.end(), "259 UNBOUND"), g.host.end());
    // The journal saw the same calls.
    std::string journal(ZsJournalRead(nullptr, 0) + 1, '\0');
    ZsJournalRead(journal.data(), static_cast<uint32_t>(journal.size()));
    EXPECT_NE(journal.find("message 270 T DYN"), std::string::npos);
    EXPECT_NE(journal.find("request 259 UNBOUND"), std::string::npos);
}

TEST_F(ModulesTest, RegistrationsResolveInScripts) {
    Start();
    ASSERT_EQ(RegisterT(), 0);
    int16_t small = 7;
    int32_t large = 70000;
    ASSERT_EQ(Slot<ZsiRegisterConstantFn>(ZSI_REGISTER_CONSTANT)(m_.instance, 0, "KsrSmall", ZSI_CONSTANT_16, 1, &small,
                                                                 kClassIds, 0),
              0);
    ASSERT_EQ(Slot<ZsiRegisterConstantFn>(ZSI_REGISTER_CONSTANT)(m_.instance, 0, "KsrLarge", ZSI_CONSTANT_32, 1, &large,
                                                                 kClassIds, 0),
              0);
    g.context[3] = new TObject;
    g.context[3]->p = 9;
    ASSERT_EQ(
        Slot<ZsiRegisterContextFn>(ZSI_REGISTER_CONTEXT)(m_.instance, 0, "CurrentWindow", 0, 3, 1, kClassIds, 0, 0, 0),
        0);
    const uint32_t types[] = {ZS_DT_NONE, ZS_DT_STRING | ZS_DT_BYVAL};
    const char *const names[] = {"MACRONAME"};
    ASSERT_EQ(Slot<ZsiRegisterFunctionFn>(ZSI_REGISTER_FUNCTION)(m_.instance, 0, "RunKestraneMacro", 0, 0, 21, 0, 1,
                                                                 types, kClassIds, names, nullptr, 61181, 0),
              0);
    EXPECT_EQ(RunFile("Sub Main\nMsgBox KsrSmall + KsrLarge + CurrentWindow.P\nRunKestraneMacro(\"Mac\")\nEnd Sub\n"),
              0);
    EXPECT_EQ(g.shown, std::vector<std::string>{"70016"});
    EXPECT_NE(std::find(g.host.begin(), g.host.end(), "14 3"), g.host.end());
    EXPECT_NE(std::find(g.host.begin(), g.host.end(), "27 21 8:Mac"), g.host.end());
}

TEST_F(ModulesTest, CompileErrorsReachTheCallbackWithTheirLine) {
    Start();
    std::vector<std::string> errors;
    EXPECT_EQ(RunFile("Sub Main\n\nx = (1\nEnd Sub\n", &errors), ZS_ERR_SYNTAX);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].substr(0, 3), "3: ");
}

// Extensions load from the program directory (or a component directory)
// only, by bare name or by a path there, and only when they export an
// extension entry.
TEST_F(ModulesTest, ExtensionsLoadOnlyFromAllowedPlaces) {
    Start();
    auto load = Slot<ZsiLoadExtensionFn>(ZSI_LOAD_EXTENSION);
    ZsxHandle *h = nullptr;
    EXPECT_EQ(load(m_.instance, 0, "zvsso31.dll", &h), ZSI_ERR_EXTENSION) << "no extension entry";
    EXPECT_EQ(load(m_.instance, 0, "/etc/zsxtest1.zsx", &h), ZSI_ERR_EXTENSION) << "another directory";
    EXPECT_EQ(load(m_.instance, 0, "nosuch.zsx", &h), ZSI_ERR_EXTENSION);
    // A module planted in the current directory is not found there.
    std::string planted_dir = testkit::TempDir();
    ASSERT_TRUE(CopyFileA((testkit::BuildBinDir() + "/zsxtest1.zsx.so").c_str(),
                          (planted_dir + "/planted.zsx.so").c_str(), FALSE));
    char before[MAX_PATH];
    GetCurrentDirectoryA(sizeof before, before);
    ASSERT_TRUE(SetCurrentDirectoryA(planted_dir.c_str()));
    EXPECT_EQ(load(m_.instance, 0, "planted.zsx", &h), ZSI_ERR_EXTENSION);
    EXPECT_EQ(load(m_.instance, 0, "./planted.zsx", &h), ZSI_ERR_EXTENSION);
    SetCurrentDirectoryA(before);

    ZsxHandle *by_path = nullptr;
    ASSERT_EQ(load(m_.instance, 0, (testkit::ProgramDir() + "/zsxtest1.zsx").c_str(), &by_path), 0);
    ASSERT_EQ(load(m_.instance, 0, "ZSXTEST1.ZSX", &h), 0);
    EXPECT_EQ(h, by_path) << "one extension, used twice";
    EXPECT_EQ(h->version, ZSX_VERSION_1);
    ZsString *name = Slot<ZsiMakeTextFn>(ZSI_MAKE_TEXT)(m_.instance, "zsxtest1.zsx", -1, 0);
    EXPECT_EQ(Slot<ZsiFindExtensionFn>(ZSI_FIND_EXTENSION)(m_.instance, name, 1), h);
    ZsStringRelease(name);
    auto get_proc = reinterpret_cast<VKEZSXGetMsgProcFn>(GetProcAddress(m_.services_module, "VKEZSXGetMsgProc"));
    ASSERT_NE(get_proc, nullptr);
    ZsxMsgProc proc = get_proc(h);
    ASSERT_NE(proc, nullptr);
    // As the program initialises it: message 2 with the instance.
    EXPECT_EQ(proc(ZSX_MSG_INITIALISE, reinterpret_cast<intptr_t>(m_.instance), reinterpret_cast<intptr_t>(h)), 0);
    auto release = Slot<ZsiReleaseExtensionFn>(ZSI_RELEASE_EXTENSION);
    release(m_.instance, h);
    release(m_.instance, by_path);
    EXPECT_NE(ZsFindClass(m_.instance->engine, "Counter"), nullptr) << "kept while its class is registered";
    EXPECT_EQ(RunFile("Sub Main\nDim c As New Counter\nMsgBox c.Add(2) + COUNTER_START & \" \" & c.Value\nEnd Sub\n"),
              0);
    EXPECT_EQ(g.shown, std::vector<std::string>{"82 42"});
}

// The named services an extension calls through its instance.
TEST_F(ModulesTest, NamedServicesMakeTextsArraysAndDates) {
    Start();
    ZsInstance *in = m_.instance;
    const ZsxApi *api = in->api;
    EXPECT_STREQ(api->ExecLanguage(in), "EN");
    ZsString *text = api->StringCreate(in, "abc", 0xFFFF, 0);
    char *copy = api->StringCreateAny(in, text, -1, 0);
    EXPECT_STREQ(copy, "abc");
    api->StringDeref(in, copy);
    ZsStringRelease(text);
    ZsxArrayCreateInfo info{ZS_DT_STRING, 1, {1, 3, 0, 0}};
    ZsArray *array = nullptr;
    ASSERT_EQ(api->ArrayCreate(in, &info, nullptr, &array), ZSX_OK);
    EXPECT_EQ(ZsArrayLowerBound(array, 0), 1);
    EXPECT_EQ(ZsArrayUpperBound(array, 0), 3);
    EXPECT_EQ(ZsArrayElementType(array), ZS_TYPE_STRING);
    ZsValue result{};
    ASSERT_EQ(api->ArrayPushValue(in, array, &result, 0), ZSX_OK);
    EXPECT_EQ(result.type, ZS_TYPE_ARRAY | ZS_TYPE_STRING);
    ZsValueClear(&result);
    ZsxDateTerms date{2024, 2, 29};
    ZsxTimeTerms time{13, 5, 9};
    ZsValue d{}, t{};
    ASSERT_EQ(api->DateSerial(in, &date, &d), ZSX_OK);
    ASSERT_EQ(api->TimeSerial(in, &time, &t), ZSX_OK);
    ZsxDateTerms date_back{};
    ZsxTimeTerms time_back{};
    api->DateSplit(in, &d, &date_back);
    api->TimeSplit(in, &t, &time_back);
    EXPECT_EQ(date_back.year * 10000 + date_back.month * 100 + date_back.day, 20240229);
    EXPECT_EQ(time_back.hour * 10000 + time_back.minute * 100 + time_back.second, 130509);
    ZsxDateTerms bad{20000, 1, 1};
    EXPECT_EQ(api->DateSerial(in, &bad, &d), ZSX_FAILED);
}

TEST_F(ModulesTest, VersionTwoExtensionsAreToldApartByTheirVersion) {
    Start();
    ZsxHandle *h = nullptr;
    ASSERT_EQ(Slot<ZsiLoadExtensionFn>(ZSI_LOAD_EXTENSION)(m_.instance, 0, "zsxtest2.zsx", &h), 0);
    EXPECT_EQ(h->version, ZSX_VERSION_2);
    EXPECT_EQ(h->msg_proc, nullptr);
    EXPECT_EQ(Slot<ZsiInitExtensionFn>(ZSI_INIT_EXTENSION)(m_.instance, h), 0);
    HMODULE m = GetModuleHandleA("zsxtest2.zsx");
    ASSERT_NE(m, nullptr);
    auto requests = reinterpret_cast<int32_t (*)(int32_t)>(GetProcAddress(m, "ZsxTestRequests"));
    ASSERT_NE(requests, nullptr);
    EXPECT_EQ(requests(ZSX_MSG_VERSION), 1);
    EXPECT_EQ(requests(ZSX_MSG_INITIALISE), 1);
    // A registration without a class is refused, and the error is reported
    // into the frame the extension installed.
    EXPECT_EQ(requests(-1), ZSI_ERR_BAD_ARGUMENT);
    EXPECT_EQ(requests(-2), ZSI_ERR_BAD_ARGUMENT);
    Slot<ZsiReleaseExtensionFn>(ZSI_RELEASE_EXTENSION)(m_.instance, h);
}

} // namespace
