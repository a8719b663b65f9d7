// The Unicode string helpers and the code-page state: every conversion goes
// to the character-set conversion library ZVSCMO10 with the set handles the
// state keeps. The exported UNI* functions keep their classic signatures;
// each is a thin shell over a size-carrying version that never writes past
// the destination (a text that does not fit is cut at a character and
// terminated).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// The code-page state, one per loaded engine.
struct ChtCodePageState {
    uint32_t unicode_set;
    uint32_t ansi_set;
    uint32_t import_set;
    uint16_t options;
    uint32_t further_sets[4]; // room for more set handles; closed when nonzero
};

constexpr uint16_t CHT_SET_UNICODE = 160;
constexpr uint16_t CHT_CONVERT_OPTION = 0x0002;
constexpr int32_t CHT_LANGUAGE_CLASS_DEFAULT = 1;

// Creates the state when there is none (first LibCreate); 1, or 0 when it
// cannot be made.
int32_t UNIInitCodePages(void);
// Closes every open set, frees the state (last LibDestroy).
void UNITermCodePages(void);
uint32_t UNIOpenCharSet(uint16_t set_id);
int32_t UNIGetLanguageClass(void);

// The size-carrying forms (sizes in bytes of the destination).
uint16_t chUniLength(const uint16_t *text);
uint16_t *chUniCopy(uint16_t *dst, uint32_t dst_bytes, const uint16_t *src);
uint16_t *chUniCopyN(uint16_t *dst, uint32_t dst_bytes, const uint16_t *src, uint16_t n);
int32_t chAnsiToUni(uint16_t *dst, uint32_t dst_bytes, const char *src);
int32_t chUniToAnsi(char *dst, uint32_t dst_bytes, const uint16_t *src);
int32_t chImpDataToAnsi(char *dst, uint32_t dst_bytes, const char *src);

// DBCS-aware byte count of the first n characters.
uint16_t UNIDbcsByteCount(const char *text, uint16_t n);

// The second language library and its raw resources (type 501).
HMODULE chLoadSecondLanguageLibrary(HMODULE library, const char *letters);
uint16_t chLoadLanguageResource(HMODULE library, uint16_t id, const char *letters, void *buffer, uint16_t size);
constexpr uint16_t CHT_LANGUAGE_RESOURCE_TYPE = 501;

// The exported helpers. The classic forms take no destination size: the
// engine assumes the room its callers promise (2 bytes per character plus
// 2 for Unicode results, 2 bytes per source character plus 1 for ANSI
// results) and passes that bound down.
KST_API uint16_t UNIstrlen(const uint16_t *text);
KST_API uint16_t *UNIstrcpy(uint16_t *dst, const uint16_t *src);
KST_API uint16_t *UNIstrncpy(uint16_t *dst, const uint16_t *src, uint16_t n);
KST_API int32_t UNIStrcpyAnsiToUni(uint16_t *dst, const char *src);
KST_API int32_t UNIStrcpyUniToAnsi(char *dst, const uint16_t *src);
KST_API int32_t UNIOpenImpDataStrHandle(uint16_t set_id);
KST_API int32_t UNIStrcpyImpDataToAnsi(char *dst, const char *src);
