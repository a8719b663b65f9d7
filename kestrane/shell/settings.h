// The program's settings, kept by the settings module (RGSTIO) in
// KESTRANE.INI in the user's settings folder (KESTRANE_SETTINGS_DIR), or in
// the file named with "INI=".
//
// Sections and keys are named by texts of the language module: a key id is
// the id of the text that is the key's name; the program's own section is
// text 323. A key or section whose text is missing is never read or written:
// reads give the default, writes fail. Integer settings are decimal with an
// optional sign; a value that is not a whole number in the 32-bit range
// reads as the default.
//
// Registry-style values (work folders, language-specific values) live under
// HKEY_CURRENT_USER, key = text 38108 followed by the section's text.
#pragma once

#include <cstddef>
#include <cstdint>

class AString;

// The INI file to use ("INI=" of the command line); null or empty for
// KESTRANE.INI. Closes the open store so the next call opens the new one.
void SetSettingsFileName(const char *iniName);
void CloseSettings();

int32_t ReadIniInt(int32_t keyId, int32_t defaultValue);
int32_t ReadSettingInt(int32_t keyId, int32_t defaultValue);
int WriteIniInt(int32_t keyId, int32_t value); // nonzero on success
int WriteProgramSettingInt(int32_t keyId, int32_t value);
// The setting (or the default) cut to size - 1; returns the length.
int ReadIniString(int32_t keyId, const char *defaultText, char *buffer, size_t size);
int WriteIniString(int32_t keyId, const char *text); // null text removes the key
int32_t ReadIniIntInSection(int32_t sectionId, int32_t keyId, int32_t defaultValue);
// Section and key given as texts.
int32_t ReadSettingIntNamed(const char *section, const char *key, int32_t defaultValue);
int WriteIniIntInSection(int32_t sectionId, int32_t keyId, int32_t value);
// Into a string object: the length read; 0 leaves the string unchanged.
int ReadSettingIntoString(AString *out, int32_t keyId, const char *defaultText);
// Of a given section, at most 260 characters; 0 when it could not be read.
int ReadSettingStringById(AString *out, int32_t sectionId, int32_t keyId, const char *defaultText);
int ReadSettingStringInSection(int32_t sectionId, int32_t keyId, const char *defaultText, char *buffer, size_t size);
int WriteSettingStringById(int32_t sectionId, int32_t keyId, const char *text);
// Keys given as texts.
int ReadSettingString(int32_t sectionId, const char *key, const char *defaultText, char *buffer, size_t size);
int WriteSettingString(int32_t sectionId, const char *key, const char *value); // null removes the key
// The index-th value of a section: its key into name and its integer value
// into *value; the index, or -1 when there is none.
int EnumSettingValues(int32_t sectionId, int index, char *name, size_t size, int32_t *value);

// Registry-style values.
int ReadRegistryString(int32_t sectionId, const char *valueName, const char *defaultText, char *buffer, size_t size);
int WriteRegistryString(int32_t sectionId, const char *valueName, const char *text);
// The value named by text 38253 followed by suffix (at most 30 characters).
int ReadRegistryStringPrefixed(int32_t sectionId, const char *suffix, const char *defaultText, char *buffer,
                               size_t size);
// The work folder (value 38103) and the secondary data folder (38102), named
// by the language code; else the program folder. With a trailing backslash;
// buffer of 261.
void GetWorkDirectory(char *buffer, size_t size);
void GetSecondaryDataDirectory(char *buffer, size_t size);
// A null text stores nothing; an empty one makes Get fall back.
void SetWorkDirectory(const char *text);
void SetSecondaryDataDirectory(const char *text);

// The dialog font face (buffer of 32): setting 38049, else text 9959. 1 when
// the setting held a value, else 0.
int ReadNamedSettingOrDefault(char *buffer, size_t size);
// False when the character-set setting (key 327) reads "OEM".
bool UsesAnsiCharSet();
// Setting 32740 read once; bit 0 is deferred page loading.
int32_t GetCachedIniFlag();
// The settings module's directories 12 (script library) and 13 (interpreter
// search path); empty when none is registered.
int GetRgstioPath(int kind, char *buffer, size_t size);

// Recent files (keys 447-456, newest first): puts path at the head, dropping
// an equal entry and the oldest beyond ten.
void AddRecentFileEntry(const char *path);
// The n-th recent file (0-9) into buffer; its length, 0 when none.
int ReadRecentFileEntry(int n, char *buffer, size_t size);

// A stored label: section text 768 formatted with n.
struct StoredLabel {
    int32_t continuous, width, height, across, down, topMargin, leftMargin, hGap, vGap, unit;
};
constexpr int32_t kLabelAbsent = 3855;
// 1 when label n exists (key 778 is not absent), 0 (label untouched) else.
int ReadStoredLabel(int n, StoredLabel *label);
// The name of stored label n (key 769) into buffer (at most 79 characters).
int ReadStoredLabelName(int n, char *buffer, size_t size);
// Writes stored label n: its name (key 769) and every value, in decimal.
// Nonzero when all of it was written.
int WriteStoredLabel(int n, const char *name, const StoredLabel &label);
// Removes every key of stored label n, so that it reads as absent.
void RemoveStoredLabel(int n);
