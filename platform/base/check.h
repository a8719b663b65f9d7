// The project's assertion macro for invariants that are cheap to check.
//
// KST_ASSERT(condition) stops the process with the file, line and condition
// when an invariant of the code itself does not hold: a cursor past its page,
// an offset outside its record buffer. It is compiled in only where
// KESTRANE_ASSERTIONS is defined: in the check and fuzz builds, for the
// targets that ask with kestrane_assertions() (cmake/KestraneBuild.cmake). In
// a release build the condition is not even evaluated, so it must have no
// side effect.
//
// It is never the answer to bad outside input: bytes read from a file or a
// document are checked and refused with an error status, whatever the build.
#pragma once

#ifdef KESTRANE_ASSERTIONS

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

// Off: the condition is parsed (so it keeps compiling) but never evaluated.
#define KST_ASSERT(condition) static_cast<void>(sizeof(static_cast<bool>(condition)))

#endif
