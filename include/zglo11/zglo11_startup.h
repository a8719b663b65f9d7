// ZGLO11 start-up, configuration and termination, and the module's load and
// unload entry.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "zglo11/zglo11_fixed.h"

// Which fields of a WGLConfig are given.
#define WGL_CFG_REGISTRY 0x01
#define WGL_CFG_FILTER_DIR 0x02
#define WGL_CFG_FACE 0x04
#define WGL_CFG_STRINGS 0x08
#define WGL_CFG_SIZE 0x10
#define WGL_CFG_OPTION1 0x20
#define WGL_CFG_OPTION2 0x40

#define WGL_DEFAULT_FACE "Arial"
#define WGL_DEFAULT_SIZE 10
#define WGL_DEFAULT_OPTION1 0
#define WGL_DEFAULT_OPTION2 1

struct WGLConfig {
    uint32_t flags;
    const char *registry_location; // handed to the registry-string lookup for graphic filters
    const char *filter_directory;  // the graphic filter libraries' directory
    const char *default_face;      // "" means "Arial"
    const char *string1;           // the two further strings
    const char *string2;
    int32_t default_size; // -1 means 10
    int32_t option1;      // -1 means 0
    int32_t option2;      // -1 means 1
};

// The library's copy of the configuration: the flags of the last call and a
// private copy (a shared-services block) of each string given.
struct WGLConfigRecord {
    uint32_t flags;
    char *registry_location;
    char *filter_directory;
    char *default_face;
    char *string1;
    char *string2;
    int32_t default_size;
    int32_t option1;
    int32_t option2;
    char *extra1; // freed at termination when set
    char *extra2;
};

// Starts the library (nested); 0, or the rendering services' error with the
// count unchanged.
ZGL_API int32_t WGLInit(void);
ZGL_API int32_t wgpInit(void);
// Ends one start; the last deletes the palettes, caches and configuration and
// ends the rendering services.
ZGL_API int32_t WGLTerminate(void);
ZGL_API int32_t wgpTerminate(void);
ZGL_API int32_t WGLConfigure(const WGLConfig *config);
ZGL_API int32_t wgpConfigure(const WGLConfig *config);
// The library's configuration record (null while not started).
ZGL_API const WGLConfigRecord *wgpGetConfig(void);

// The library's context on the desktop window, for measuring without a
// caller's device: made at the first call, kept until the last
// WGLTerminate; every call binds the pool to it and resets its mapping.
struct WGLContext;
struct WSMStylePool;
ZGL_API WGLContext *WGLGetSysContext(WSMStylePool *pool);

// The module's load (reason 0) and unload (reason 1) entry: 1 on success.
#define WGL_DLL_LOAD 0
#define WGL_DLL_UNLOAD 1
ZGL_API uint32_t wgpDllInitTerm(HMODULE module, uint32_t reason);
ZGL_API int32_t wgpDllSetModule(HMODULE module, int32_t set);
