// zscript-run [--modules DIR] FILE [PROC]: compiles a script file and runs
// its procedure PROC (default Main) against a host that prints every message
// box's text on standard output, one line each. With --modules the script
// goes through the runtime's modules in DIR (the service manager and the
// interpreter module, made as the program makes them); without, straight
// through the interpreter library.
//
// Exit status: 0 the run ended normally, 1 the file does not compile, 2 an
// error no handler took, 3 the run was stopped, 4 bad usage or an unreadable
// file. Errors go to standard error.
#include <cstdio>
#include <string>
#include <vector>

#include "outside/zscript/tests/fake_host.h"
#include "outside/zscript/tools/module_host.h"
#include "zscript/engine.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitCompile = 1;
constexpr int kExitRun = 2;
constexpr int kExitStopped = 3;
constexpr int kExitUsage = 4;

int32_t PrintCompileError(void *, int32_t line, int32_t number, const char *text) {
    std::fprintf(stderr, "line %d: compile error %d: %s\n", line, number, text);
    return 0;
}

int32_t PrintModuleError(const ZsiCompileError *e) { return PrintCompileError(nullptr, e->line, e->number, e->text); }

int32_t PrintingHost(ZsInstance *, uint16_t request, intptr_t, void *record) {
    if (request == ZS_REQ_MESSAGE_BOX) {
        std::fputs(ZsStringText(static_cast<ZsMessageBoxRequest *>(record)->text), stdout);
        std::fputc('\n', stdout);
    }
    return 0;
}

int ExitOf(int32_t status) {
    if (status == 0)
        return kExitOk;
    return status == ZS_STATUS_STOPPED ? kExitStopped : kExitRun;
}

// The script through the runtime's modules in dir.
int RunThroughModules(const char *dir, const char *file, const char *proc) {
    zshost::Modules m;
    m.dir = dir;
    ZsInstance *in = nullptr;
    if (int16_t status = zshost::CreateScriptInterpreter(m, &PrintingHost, &in)) {
        std::fprintf(stderr, "zscript-run: no interpreter from %s (status %d)\n", dir, status);
        zshost::ReleaseScriptInterpreter(m);
        return kExitUsage;
    }
    ZsString *path = ZsSlot<ZsiMakeTextFn>(&in->ops, ZSI_MAKE_TEXT)(in, file, -1, 0);
    ZsModule *module = nullptr;
    int16_t status =
        ZsSlot<ZsiCompileFileFn>(&in->ops, ZSI_COMPILE_FILE)(in, path, 0, 0, 0, 1, &PrintModuleError, 4, &module);
    ZsStringRelease(path);
    int code = kExitCompile;
    if (status == 0) {
        uint16_t id = 0;
        if (ZsSlot<ZsiFindProcedureFn>(&in->ops, ZSI_FIND_PROCEDURE)(in, module, proc, &id, 0) != 0) {
            std::fprintf(stderr, "zscript-run: no procedure %s\n", proc);
            code = kExitUsage;
        } else {
            status = ZsSlot<ZsiRunProcedureFn>(&in->ops, ZSI_RUN_PROCEDURE)(in, module, id, 0, nullptr, 0);
            if (status > 0) {
                ZsErrorInfo info{};
                ZsLastError(in->engine, &info);
                std::fprintf(stderr, "line %d: error %d: %s\n", info.line, info.number, info.text);
            }
            code = ExitOf(status);
        }
        ZsModuleRelease(module);
    }
    std::fflush(stdout);
    zshost::ReleaseScriptInterpreter(m);
    return code;
}

} // namespace

int main(int argc, char **argv) {
    if (argc >= 3 && std::string(argv[1]) == "--modules") {
        if (argc < 4 || argc > 5) {
            std::fprintf(stderr, "usage: zscript-run [--modules DIR] FILE [PROC]\n");
            return kExitUsage;
        }
        return RunThroughModules(argv[2], argv[3], argc > 4 ? argv[4] : "Main");
    }
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: zscript-run [--modules DIR] FILE [PROC]\n");
        return kExitUsage;
    }
    ZsString *source = nullptr;
    if (ZsLoadFile(argv[1], ZS_LIMIT_SOURCE_BYTES, &source) != 0) {
        std::fprintf(stderr, "zscript-run: cannot read %s\n", argv[1]);
        return kExitUsage;
    }
    zstest::FakeHost host;
    host.keep_journal = false;
    host.on_message = [](const std::string &text) {
        std::fputs(text.c_str(), stdout);
        std::fputc('\n', stdout);
    };
    ZsHostInterface iface = host.Interface();
    ZsEngine *engine = ZsEngineCreate(&iface, nullptr);
    host.engine = engine;
    host.RegisterClasses();
    ZsModule *module = nullptr;
    int status = kExitOk;
    int32_t compiled = ZsCompile(engine, argv[1], ZsStringText(source), ZsStringLength(source), ZS_MODULE_GLOBAL, 0,
                                 &PrintCompileError, nullptr, &module);
    ZsStringRelease(source);
    if (compiled != 0) {
        status = kExitCompile;
    } else {
        const char *proc = argc > 2 ? argv[2] : "Main";
        int32_t id = ZsFindProcedure(module, proc);
        if (id < 0) {
            std::fprintf(stderr, "zscript-run: no procedure %s\n", proc);
            status = kExitUsage;
        } else {
            int32_t r = ZsRun(engine, module, id, nullptr, 0, nullptr);
            if (r > 0) {
                ZsErrorInfo info{};
                ZsLastError(engine, &info);
                std::fprintf(stderr, "line %d: error %d: %s\n", info.line, info.number, info.text);
            }
            status = ExitOf(r);
        }
        ZsModuleRelease(module);
    }
    std::fflush(stdout);
    ZsEngineDestroy(engine);
    return status;
}
