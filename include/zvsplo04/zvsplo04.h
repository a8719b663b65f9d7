// ZVSPLO04, the spell engine: the program loads it on demand and binds its
// 22 entries by name. Their types are here. Every entry that works on a
// dictionary takes the caller's IC work area first; the user-dictionary
// entries take the PD work area second. Both areas are zero-filled blocks
// of the sizes ICBuffSize and PDBuffSize answer.
#pragma once

#include <cstdint>

using SpellBuffSizeProc = int32_t (*)();
// Nonzero when the word file of language in directory is open.
using SpellMainDictInitProc = int32_t (*)(void *ic, const char *directory, uint16_t language);
// Nonzero when the user dictionary at path is open (made empty when missing).
using SpellUserDictInitProc = int32_t (*)(void *ic, void *pd, const char *path, int32_t reserved,
                                          const char *temporaryDirectory);
using SpellClearPreviousProc = void (*)(void *ic, int32_t reserved);
// 0 not found, 1 correct, 2 the word before was the same, 4 to be replaced
// by the text written into replacement (at most room - 1 bytes and a NUL;
// the caller's room is 65 bytes).
using SpellQuickVerifyProc = int32_t (*)(void *ic, const char *word, int32_t reserved, int32_t flags,
                                         char *replacement);
// Writes up to count suggestions into slots 1..count of suggestions (slots
// of kSpellSlotBytes); answers their number.
using SpellNewCorrectProc = int32_t (*)(void *ic, const char *word, int32_t reserved, char *suggestions, int32_t count,
                                        int32_t mode);
using SpellUserDictTermProc = void (*)(void *ic, void *pd);
using SpellMainDictTermProc = void (*)(void *ic);
// 1 added (or already there), 2 failed.
using SpellAddUserProc = int32_t (*)(void *ic, void *pd, const char *word, int32_t reserved1, int32_t reserved2,
                                     int32_t reserved3);
// 1 deleted, 2 failed (not there, or the file not written).
using SpellDeleteUserProc = int32_t (*)(void *ic, void *pd, const char *word, int32_t reserved);
using SpellClearSkipAllProc = void (*)(void *ic);
using SpellNewSkipAllProc = int32_t (*)(void *ic, const char *temporaryDirectory, const char *word, int32_t reserved);
using SpellNewReplaceAllProc = int32_t (*)(void *ic, const char *temporaryDirectory, const char *word, int32_t reserved,
                                           const char *replacement);
// languages: a 16-bit count then up to kSpellMaxLanguages identifiers.
using SpellQueryLanguagesProc = int32_t (*)(uint16_t *languages, const char *directory);
// -1: no such file; 0: a file without a language line; else its language code.
using SpellUserDictTypeProc = int32_t (*)(const char *path);
// The language identifier of an engine language code (and back).
using SpellLanguageCodeProc = uint16_t (*)(int16_t code);
using SpellInitReadUserDictProc = int32_t (*)(void *ic, void *pd);
// Nonzero while one more word was written to word (kSpellSlotBytes room).
using SpellReadUserDictProc = int32_t (*)(void *ic, void *pd, char *word, uint16_t *position);
// Bound but never called by the program.
using SpellOtherProc = int32_t (*)();

// Words are at most 64 bytes; a suggestion slot holds one and its NUL.
constexpr int kSpellWordBytes = 64;
constexpr int kSpellSlotBytes = kSpellWordBytes + 1;
constexpr int kSpellMaxSuggestions = 20;
constexpr int kSpellMaxLanguages = 199;
// The extension of the main dictionaries ("1033.dic" in the directory).
constexpr const char *kSpellDictionaryExtension = ".dic";
// The language line a user dictionary may begin with ("#language 2057").
constexpr const char *kSpellLanguageLine = "#language ";
