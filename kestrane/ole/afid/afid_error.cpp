// The shared error context, raising and the library result check.
#include "kestrane/ole/afid/afid_error.h"

namespace {

struct AfidErrorState {
    AfidErrorContext context;
};

AfidErrorState &ErrorState() {
    static AfidErrorState state;
    return state;
}

// Library result code -> component error (index = result code).
constexpr int32_t kResultErrors[] = {0, 12, 3, 2, 3, 4, 5, 6, 7, 8, 9, 10, 19, 100, 18, 13, 20};

} // namespace

AfidErrorContext *AfidContext() {
    AfidErrorContext &c = ErrorState().context;
    return c.references ? &c : nullptr;
}

void AfidContextAddRef() {
    AfidErrorContext &c = ErrorState().context;
    if (c.references == 0)
        c = AfidErrorContext();
    c.references += 1;
}

void AfidContextRelease() {
    AfidErrorContext &c = ErrorState().context;
    if (c.references > 0)
        c.references -= 1;
}

void AfidNoteError(int32_t code) {
    AfidErrorContext &c = ErrorState().context;
    c.current = code;
    c.has_current = true;
}

void AfidRaise(int32_t code) {
    AfidNoteError(code);
    throw AfidRaised{code};
}

void AfidReraise() {
    const AfidErrorContext &c = ErrorState().context;
    if (!c.has_current)
        AfidRaise(AFID_ERR_GENERAL);
    throw AfidRaised{c.current};
}

int32_t AfidCurrentError() { return ErrorState().context.current; }

int32_t AfidErrorForResult(int32_t library_result) {
    if (library_result >= 0 && library_result < int32_t(sizeof kResultErrors / sizeof kResultErrors[0]))
        return kResultErrors[library_result];
    return AFID_ERR_GENERAL;
}

void AfidCheckResult(int32_t library_result) {
    const int32_t code = AfidErrorForResult(library_result);
    if (code)
        AfidRaise(code);
}
