// How the platform stand-in declares what it exports.
//
// Every library builds with hidden visibility; the calls the system makes on
// the platform are declared KST_API (C linkage, exported), so that they keep
// their plain names and can also be found by name at run time.
#pragma once

#define KST_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
#define KST_API extern "C" KST_EXPORT
#else
#define KST_API KST_EXPORT
#endif

// ELF has one namespace for the whole process: the first library loaded that
// defines a name serves every caller of that name, the system's libraries'
// own calls included. An export whose name a system library also defines
// (the X library's XFlush, the C library's flock) keeps its name in source
// and takes this one in the binary, so that neither side calls the other's.
#define KST_LINK_NAME(name) __asm__(name)

// Calling-convention words of the original declarations: no meaning on x86-64.
#define WINAPI
#define CALLBACK
#define APIENTRY
#define PASCAL
#define FAR
#define NEAR
