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

// Calling-convention words of the original declarations: no meaning on x86-64.
#define WINAPI
#define CALLBACK
#define APIENTRY
#define PASCAL
#define FAR
#define NEAR
