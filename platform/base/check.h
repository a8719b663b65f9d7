// The project's assertion macro for invariants that are cheap to check.
//
// KST_ASSERT(condition) stops the process with the file, line and condition
// when an invariant of the code itself does not hold: a cursor past its page,
// an offset outside its record buffer. It is compiled in wherever the code is
// built with AddressSanitizer, which the compiler announces: the check and
// fuzz builds, for every library and program alike. KESTRANE_ASSERTIONS turns
// it on in any other build. In a release build the condition is not even
// evaluated, so it must have no side effect.
//
// It is never the answer to bad outside input: bytes read from a file or a
// document are checked and refused with an error status, whatever the build.
#pragma once

#if defined(KESTRANE_ASSERTIONS) || defined(__SANITIZE_ADDRESS__)
#define KST_ASSERTIONS_ON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KST_ASSERTIONS_ON 1
#endif
#endif

#ifdef KST_ASSERTIONS_ON

#include <cstdio>
#include <cstdlib>

namespace kst::detail {
[[noreturn]] inline void AssertionFailed(const char *condition, const char *file, int line) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}
} // namespace kst::detail

#define KST_ASSERT(condition)                                                                                          \
    ((condition) ? static_cast<void>(0) : ::kst::detail::AssertionFailed(#condition, __FILE__, __LINE__))

#else

// Off: the condition still compiles, and the helpers it names still count as
// used (a helper only an assertion calls would otherwise be an unused-function
// warning), but the short circuit never evaluates it and the optimiser drops it.
#define KST_ASSERT(condition) static_cast<void>(false && static_cast<bool>(condition))

#endif
