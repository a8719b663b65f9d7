// Calls of SOM methods by name (som_calls.h).
#include "ide/dialog/som_calls.h"

namespace zsdo {

namespace {
constexpr int32_t kNotSupported = 3;
}

bool SomCall(SOMObject *target, Environment *ev, const char *method, void *result, std::initializer_list<SomArg> args) {
    if (!target || !somIsObj(target))
        return false;
    SomArgWriter w;
    // The list always carries an environment word.
    w.AppendTargetAndEnvironment(target, ev ? ev : somGetGlobalEnvironment());
    for (const SomArg &a : args)
        w.Append(a.kind, a.value);
    return somDispatch(target, somIdFromString(method), result, w.data(), w.size());
}

int32_t SomStreamWrite(SOMObject *stream, Environment *ev, const void *from, uint32_t count, uint32_t *written) {
    int32_t status = kNotSupported;
    if (!SomCall(stream, ev, "Write", &status, {{tk_pointer, &from}, {tk_ulong, &count}, {tk_pointer, &written}}))
        return kNotSupported;
    return status;
}

} // namespace zsdo
