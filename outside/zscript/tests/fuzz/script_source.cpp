// Fuzzes the interpreter with script source: compiles the input and runs
// each of its first procedures against the tests' host, with small limits
// and a host that stops every run after a few polls. Nothing may crash,
// hang or leak, and object references must balance.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "outside/zscript/tests/fake_host.h"
#include "zscript/engine.h"

namespace {

constexpr int32_t kStopAtPoll = 8;
constexpr int32_t kMaxProcedures = 4;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    zstest::FakeHost host;
    host.keep_journal = false;
    host.stop_at_poll = kStopAtPoll;
    ZsLimits limits{1u << 16, 64, 32, 1u << 16, 1u << 12, ZS_LIMIT_POLL_INTERVAL};
    ZsHostInterface iface = host.Interface();
    ZsEngine *engine = ZsEngineCreate(&iface, &limits);
    host.engine = engine;
    host.RegisterClasses();
    host.context[3] = host.NewObject("T");
    ZsRegisterContextObject(engine, "CurrentWindow", 3, 0);
    host.names["RECTANGLE1"] = host.NewObject("T");
    host.constants["KSRWORKSHEET"] = 5;
    const uint32_t types[] = {ZS_DT_NONE, ZS_DT_STRING | ZS_DT_BYVAL};
    ZsRegisterGlobalFunction(engine, "RunKestraneMacro", 21, types, 1);
    ZsModule *module = nullptr;
    if (ZsCompile(engine, "fuzz", reinterpret_cast<const char *>(data), static_cast<uint32_t>(size), ZS_MODULE_GLOBAL,
                  0, nullptr, nullptr, &module) == 0) {
        int32_t n = ZsProcedureCount(module);
        for (int32_t id = 0; id < n && id < kMaxProcedures; ++id) {
            host.polls = 0;
            ZsRun(engine, module, id, nullptr, 0, nullptr);
        }
        ZsModuleRelease(module);
    }
    ZsEngineDestroy(engine);
    if (host.OutstandingRefs() != 0)
        std::abort();
    return 0;
}
