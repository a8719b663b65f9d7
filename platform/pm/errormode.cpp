// The error mode: kept, never acted on (this layer shows no pop-ups).
#include "platform/pm/errormode.h"

#include <atomic>

namespace {

struct ErrorModeState {
    std::atomic<ULONG> mode{FERR_ENABLEHARDERR};
};

ErrorModeState &S() {
    static ErrorModeState s;
    return s;
}

} // namespace

KST_API APIRET DosError(ULONG error) {
    S().mode = error;
    return NO_ERROR;
}

KST_EXPORT ULONG KstPmErrorMode() { return S().mode; }
