// The scripting services: the root object's registrations and component
// directories, the service-manager record's loader and path helper, the
// services by code, the class-module service's hooks, extension message
// procedures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "outside/zvsso31/zvsso31.h"
#include "platform/kernel/registry.h"
#include "zscript/services.h"

namespace {

VKEInterface *Root() {
    VKEInterface *root = VKESrvMgrInit();
    ZsSlot<ZsRootRefFn>(root, ZS_ROOT_RELEASE)(root);
    return root;
}

TEST(ScriptServicesTest, RootRegistersInterpretersAndFileNames) {
    VKEInterface *root = Root();
    ZsServiceManager *sm = ZsSlot<ZsRootCreateSmFn>(root, ZS_ROOT_CREATE_SM)(root);
    ASSERT_NE(sm, nullptr);
    EXPECT_EQ(sm->root, root);
    ASSERT_NE(sm->interpreter_value, nullptr);
    EXPECT_EQ(sm->interpreter_value->root, root);
    EXPECT_EQ(sm->interpreter_value->service(VKE_SERVICE_DLIB), VKEServiceInit(VKE_SERVICE_DLIB));
    VKEServiceTerm(VKE_SERVICE_DLIB);

    auto find = ZsSlot<ZsRootFindInterpreterFn>(root, ZS_ROOT_FIND_INTERPRETER);
    EXPECT_EQ(find(root, ZS_KEY_INTERPRETER), nullptr);
    VKEInterface object{nullptr};
    EXPECT_EQ(ZsSlot<ZsRootRegisterFileFn>(root, ZS_ROOT_REGISTER_FILE)(root, ZS_KEY_INTERPRETER, "zvsio31.dll"), 1);
    ZsSlot<ZsRootRegisterInterpreterFn>(root, ZS_ROOT_REGISTER_INTERPRETER)(root, ZS_KEY_INTERPRETER, &object, nullptr);
    EXPECT_EQ(find(root, ZS_KEY_INTERPRETER), &object);
    EXPECT_EQ(find(root, ZS_KEY_ADAPTER), nullptr);
    ZsSlot<ZsRootDropKeyFn>(root, ZS_ROOT_DROP_KEY)(root, ZS_KEY_INTERPRETER);
    EXPECT_EQ(find(root, ZS_KEY_INTERPRETER), nullptr);
}

TEST(ScriptServicesTest, ComponentDirectoriesComeFromTheRegistry) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Zorva\\Components\\", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const char dir[] = "C:\\Zorva\\Shared";
    RegSetValueExA(key, "LocalPath", 0, REG_SZ, reinterpret_cast<const BYTE *>(dir), sizeof dir);
    std::string long_dir(300, 'x');
    RegSetValueExA(key, "CDPath", 0, REG_SZ, reinterpret_cast<const BYTE *>(long_dir.c_str()),
                   static_cast<DWORD>(long_dir.size() + 1));
    RegCloseKey(key);
    VKEInterface *root = Root();
    auto read = ZsSlot<ZsRootReadPathFn>(root, ZS_ROOT_READ_COMPONENT_PATH);
    char buffer[260];
    EXPECT_EQ(read(root, "", "LocalPath", "", buffer, sizeof buffer), static_cast<int32_t>(std::strlen(dir)));
    EXPECT_STREQ(buffer, dir);
    EXPECT_EQ(read(root, "", "CDPath", "", buffer, sizeof buffer), 0) << "a value too long counts as missing";
    EXPECT_EQ(read(root, "", "NetworkPath", "", buffer, sizeof buffer), 0);
    EXPECT_EQ(read(root, "NoSuchKey", "LocalPath", "", buffer, sizeof buffer), 0);
}

TEST(ScriptServicesTest, PathHelperBuildsOnePathFromEitherDirectoryForm) {
    ZsServiceManager *sm = ZsSlot<ZsRootCreateSmFn>(Root(), ZS_ROOT_CREATE_SM)(Root());
    VKEInterface *paths = sm->path_helper;
    for (const char *dir : {"C:\\Zorva", "C:\\Zorva\\"}) {
        char path[64];
        std::strcpy(path, dir);
        ASSERT_EQ(ZsSlot<ZsPathEnsureFn>(paths, ZS_PATH_ENSURE_SEPARATOR)(paths, path, sizeof path), 1);
        ASSERT_EQ(ZsSlot<ZsPathAppendFn>(paths, ZS_PATH_APPEND_FILE_NAME)(paths, path, sizeof path, "zvsso31.dll"), 1);
        EXPECT_STREQ(path, "C:\\Zorva\\zvsso31.dll");
        ASSERT_EQ(ZsSlot<ZsPathCutFn>(paths, ZS_PATH_CUT_FILE_NAME)(paths, path), 1);
        EXPECT_STREQ(path, "C:\\Zorva\\");
    }
    char small[8] = "abc";
    EXPECT_EQ(ZsSlot<ZsPathAppendFn>(paths, ZS_PATH_APPEND_FILE_NAME)(paths, small, sizeof small, "toolong"), 0);
    EXPECT_STREQ(small, "abc");
}

TEST(ScriptServicesTest, EveryScriptServiceHasAnObjectAndInfoNone) {
    for (uint32_t code : {VKE_SERVICE_MEM, VKE_SERVICE_SAM, VKE_SERVICE_DLIB, VKE_SERVICE_CLS, VKE_SERVICE_ESTR,
                          VKE_SERVICE_IPC, VKE_SERVICE_PLAT, VKE_SERVICE_FILE}) {
        EXPECT_NE(VKEServiceInit(code), nullptr) << code;
        EXPECT_EQ(VKEServiceTerm(code), VKE_OK);
    }
    EXPECT_EQ(VKEServiceInit(VKE_SERVICE_INFO), nullptr);
    EXPECT_EQ(VKEServiceInit(VKE_SERVICE_MEM), VKEServiceInterface(VKE_SERVICE_MEM));
    VKEServiceTerm(VKE_SERVICE_MEM);
    VKEInterface *cls = VKEServiceInit(VKE_SERVICE_CLS);
    EXPECT_EQ(ZsSlot<ZsClsInitialiseFn>(cls, ZS_CLS_INITIALISE)(cls, 0), 0);
    VKEServiceTerm(VKE_SERVICE_CLS);
}

// The class-module service: the program's module is asked for once, through
// the module hook, and its classes come from the class-procedure hook.
struct Hooks {
    static int module_calls;
    static int unload_calls;
    static uint32_t seen_message;
    static std::string seen_name;
    static int16_t Proc(void *, uint16_t, ZsValue *, void *) { return 0; }
    static int32_t Module(const char *name, uint32_t, uint32_t, VKEInterface *service, uint16_t value) {
        ++module_calls;
        seen_name = name;
        return ZsSlot<ZsDlibInProcessFn>(service, ZS_DLIB_REGISTER_IN_PROCESS)(service, 0, 0xCCCD, 1034, 1, value);
    }
    static void Unload() { ++unload_calls; }
    static ZsClassProc Class(uint32_t, uint32_t message, uint32_t, uint16_t number) {
        seen_message = message;
        return message == 1034 && number >= 1 && number <= 47 ? &Proc : nullptr;
    }
};
int Hooks::module_calls = 0;
int Hooks::unload_calls = 0;
uint32_t Hooks::seen_message = 0;
std::string Hooks::seen_name;

TEST(ScriptServicesTest, ClassModulesAreResolvedThroughTheHooks) {
    VKEInterface *dlib = VKEServiceInit(VKE_SERVICE_DLIB);
    ZsSlot<ZsDlibSetModuleHookFn>(dlib, ZS_DLIB_SET_MODULE_HOOK)(dlib, &Hooks::Module);
    ZsSlot<ZsDlibSetUnloadHookFn>(dlib, ZS_DLIB_SET_UNLOAD_HOOK)(dlib, &Hooks::Unload);
    ZsSlot<ZsDlibSetClassHookFn>(dlib, ZS_DLIB_SET_CLASS_HOOK)(dlib, &Hooks::Class);
    auto proc = ZsSlot<ZsDlibClassProcedureFn>(dlib, ZS_DLIB_CLASS_PROCEDURE);
    EXPECT_EQ(proc(dlib, "kestrane.exe", 26), &Hooks::Proc);
    EXPECT_EQ(proc(dlib, "KESTRANE.EXE", 48), nullptr);
    EXPECT_EQ(Hooks::module_calls, 1);
    EXPECT_EQ(Hooks::seen_name, "kestrane.exe");
    EXPECT_EQ(Hooks::seen_message, 1034u);
    ZsSlot<ZsDlibReleaseModulesFn>(dlib, ZS_DLIB_RELEASE_MODULES)(dlib);
    EXPECT_EQ(Hooks::unload_calls, 1);
    EXPECT_EQ(proc(dlib, "Kestrane.Exe", 1), &Hooks::Proc);
    EXPECT_EQ(Hooks::module_calls, 2);
    ZsSlot<ZsDlibReleaseModulesFn>(dlib, ZS_DLIB_RELEASE_MODULES)(dlib);
    ZsSlot<ZsDlibSetModuleHookFn>(dlib, ZS_DLIB_SET_MODULE_HOOK)(dlib, nullptr);
    EXPECT_EQ(proc(dlib, "nosuchmodule.dll", 1), nullptr) << "without a hook the module is loaded by name";
    VKEServiceTerm(VKE_SERVICE_DLIB);
}

int32_t TestMsgProc(uint32_t, intptr_t, intptr_t) { return 0; }

TEST(ScriptServicesTest, MessageProceduresOfVersionOneExtensionsOnly) {
    ZsxHandle v1{ZSX_HANDLE_MAGIC, ZSX_VERSION_1, &TestMsgProc, nullptr};
    ZsxHandle v2{ZSX_HANDLE_MAGIC, ZSX_VERSION_2, nullptr, nullptr};
    ZsxHandle bad{0, ZSX_VERSION_1, &TestMsgProc, nullptr};
    EXPECT_EQ(VKEZSXGetMsgProc(&v1), &TestMsgProc);
    EXPECT_EQ(VKEZSXGetMsgProc(&v2), nullptr);
    EXPECT_EQ(VKEZSXGetMsgProc(&bad), nullptr);
    EXPECT_EQ(VKEZSXGetMsgProc(nullptr), nullptr);
}

} // namespace
