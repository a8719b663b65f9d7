// The platform calls the expression library makes, behind small functions of
// its own, so that the rest of the library reads as plain code and each call
// has one place where it meets the platform stand-in.
//
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/types.h"

namespace kx {

// Global and local memory (GlobalAlloc/GlobalLock/...). Blocks are movable
// and zero-initialised; a handle of 0 is failure.
HGLOBAL MemGlobalAlloc(uint32_t size);
void *MemGlobalLock(HGLOBAL h);
void MemGlobalUnlock(HGLOBAL h);
void MemGlobalFree(HGLOBAL h);
HGLOBAL MemGlobalReAlloc(HGLOBAL h, uint32_t size); // 0 on failure, old block kept
HLOCAL MemLocalAlloc(uint32_t size);
void *MemLocalLock(HLOCAL h);
void MemLocalUnlock(HLOCAL h);
void MemLocalFree(HLOCAL h);

// Resource modules. LoadResourceModule loads a module by the system's name
// from the program directory ("EXPRESEN.DLL"); LoadResourceFile loads only
// the compiled resource file "<prefix><stem>.res", never code: it serves
// the directories named by the "Path" setting.
HMODULE LoadResourceModule(const char *name);
HMODULE LoadResourceFile(const std::string &directoryPrefix, const char *moduleName);
void FreeResourceModule(HMODULE module);
// LoadStringA: the length copied (0 when the string is missing).
int32_t LoadStr(HMODULE module, uint32_t id, char *buffer, int32_t size);
// A numbered resource of a numbered type: its bytes, or null.
const uint8_t *FindResourceBytes(HMODULE module, uint32_t type, uint32_t id, uint32_t *size);

// Text services of the platform.
int32_t CompareNoCase(const char *a, const char *b);                              // lstrcmpiA
int32_t CompareNoCaseN(const char *a, int32_t alen, const char *b, int32_t blen); // CompareStringA
void ToOemBuffer(char *text, uint32_t length);                                    // CharToOemBuffA
void UpperCase(char *text);                                                       // CharUpperA
// The collation's primary weight of a byte (what CompareNoCaseN orders by
// first).
int32_t CollationWeight(uint8_t c);

// Character services of the system locale (CharLowerBuffA, CharUpperBuffA,
// IsCharAlphaA, IsDBCSLeadByte, lstrcmpA, CharToOemBuffA/OemToCharBuffA,
// GetStringTypeA with the first type set).
void LowerBuffer(char *text, uint32_t length);
void UpperBuffer(char *text, uint32_t length);
bool IsAlpha(char c);
bool IsLeadByte(char c);
int32_t CompareExact(const char *a, const char *b); // lstrcmpA
void FromOemBuffer(char *text, uint32_t length);
// One flag word per byte: kCharDigit, kCharAlpha.
constexpr uint16_t kCharDigit = 0x0004;
constexpr uint16_t kCharAlpha = 0x0100;
bool CharTypes(const char *text, int32_t length, uint16_t *types);

// The current local date; the local time with its milliseconds; the tick
// count in milliseconds.
void LocalDate(uint32_t *year, uint32_t *month, uint32_t *day);
void LocalTime(uint32_t *hour, uint32_t *minute, uint32_t *second, uint32_t *millis);
uint32_t TickCount();

// HKEY_CURRENT_USER "Software\Zorva\Y2K", value "Range". Returns the open
// status (nonzero: key missing, *opened false) or the read status.
int32_t ReadYearRange(int32_t *value, bool *opened);

// The "Path" value of the product's settings (RGSTIO, "KESTRANE.INI");
// false when empty or missing.
bool ReadPathSetting(char *buffer, uint32_t size);

} // namespace kx
