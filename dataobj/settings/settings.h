// The library's settings through the outside settings module RGSTIO: one
// handle per process (maker "Zorva", the product name of string 322, version
// "97.0", fallback INI file "KESTRANE.INI"), opened on first use and closed
// by XExit. The section is string 323 of the language resource module; keys
// are texts of further string ids.
#pragma once

#include <cstdint>

#include "outside/rgstio/rgstio.h"

namespace dataobj {

constexpr uint32_t kSettingsSectionId = 323;

HRGST SettingsHandle();
void CloseSettings();

// The texts of the language resource module: the number of characters (0
// when the string is missing; the buffer is then empty).
int32_t LoadLibString(uint32_t id, char *buffer, int32_t size);

int32_t SettingReadString(uint32_t keyId, const char *defaultText, char *buffer, uint32_t size);
int32_t SettingReadInt(uint32_t keyId, int32_t defaultValue);
int32_t SettingWriteString(uint32_t keyId, const char *text);
int32_t SettingWriteInt(uint32_t keyId, int32_t value);
int32_t SettingReadStringIn(uint32_t sectionId, uint32_t keyId, const char *defaultText, char *buffer, uint32_t size);
int32_t SettingReadIntIn(uint32_t sectionId, uint32_t keyId, int32_t defaultValue);
int32_t SettingWriteStringIn(uint32_t sectionId, uint32_t keyId, const char *text);
int32_t SettingWriteIntIn(uint32_t sectionId, uint32_t keyId, int32_t value);

// 0 when the field-name character-set setting (key string 816, default
// string 118) reads "OEM" in any case, else 1.
int32_t CharSetSettingNotOem();

// A fresh handle on the product's settings as the driver manager opens them
// (product "Kestrane"), for the "Path" and directory queries of the start;
// the caller closes it.
HRGST OpenStartSettings();

} // namespace dataobj
