// zscript-run FILE [PROC]: compiles a script file and runs its procedure
// PROC (default Main) against a host that prints every message box's text on
// standard output, one line each.
//
// Exit status: 0 the run ended normally, 1 the file does not compile, 2 an
// error no handler took, 3 the run was stopped, 4 bad usage or an unreadable
// file. Errors go to standard error.
#include <cstdio>
#include <string>
#include <vector>

#include "outside/zscript/tests/fake_host.h"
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

} // namespace

int main(int argc, char **argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: zscript-run FILE [PROC]\n");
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
            if (r == ZS_STATUS_STOPPED) {
                status = kExitStopped;
            } else if (r != 0) {
                ZsErrorInfo info{};
                ZsLastError(engine, &info);
                std::fprintf(stderr, "line %d: error %d: %s\n", info.line, info.number, info.text);
                status = kExitRun;
            }
        }
        ZsModuleRelease(module);
    }
    std::fflush(stdout);
    ZsEngineDestroy(engine);
    return status;
}
