// Spell checking of the current view's text through the spell engine
// (optional module 3): the start dialog and its options, language and
// user-dictionary dialogs, the modeless check dialog, the splitting of a
// text into words and the replacement of words.
#pragma once

#include <cstdint>

#include "kestrane/formview/textscan.h"
#include "platform/base/types.h"
#include "zvsplo04/zvsplo04.h"

// The engine's entries, bound by name.
struct SpellEngineEntries {
    SpellBuffSizeProc icBuffSize, pdBuffSize;
    SpellMainDictInitProc mainDictInit;
    SpellUserDictInitProc userDictInit;
    SpellClearPreviousProc clearPrevious;
    SpellQuickVerifyProc quickVerify;
    SpellNewCorrectProc newCorrect;
    SpellUserDictTermProc userDictTerm;
    SpellMainDictTermProc mainDictTerm;
    SpellOtherProc userDictChangeLang;
    SpellAddUserProc addUser;
    SpellDeleteUserProc deleteUser;
    SpellClearSkipAllProc clearSkipAll;
    SpellNewSkipAllProc newSkipAll;
    SpellNewReplaceAllProc newReplaceAll;
    SpellOtherProc parseWord;
    SpellQueryLanguagesProc queryLanguages;
    SpellUserDictTypeProc userDictType;
    SpellLanguageCodeProc slToLisdb, lisdbToHm;
    SpellInitReadUserDictProc initReadUserDict;
    SpellReadUserDictProc readUserDict;
};

// Binds the entries by name; false when one the check needs is missing
// (SLtoLISDB and LISDBtoHM may be).
bool BindSpellEngine(HMODULE module, SpellEngineEntries *entries);

// A word of the user-dictionary dialog's lists.
struct SpellWordNode {
    char word[kSpellSlotBytes];
    SpellWordNode *next;
};

// Options word bits.
enum : uint16_t {
    kSpellReportRepeated = 0x0001,
    kSpellCheckDigits = 0x0002,
    kSpellCheckCapitals = 0x0004,
    kSpellThorough = 0x0008,
    kSpellKeepScanOption = 0x0010,
    kSpellUserListEdited = 0x0020,
    kSpellReplaceAllOffered = 0x0040,
    kSpellWordShown = 0x0100,
    kSpellMainOpen = 0x0200,
    kSpellUserOpen = 0x0400,
    kSpellLastWasOneChar = 0x1000,
    kSpellStoredOptions = 0x001F,
};

constexpr int kSpellPathBytes = 261;

// The state of one check run. The scan comes first: the text callback's
// argument is the state.
struct SpellCheckState {
    TextScanState scan;
    uint16_t origin;
    SpellEngineEntries engine;
    HMODULE module;
    char *ic;
    char *pd;
    char suggestions[kSpellSlotBytes * (kSpellMaxSuggestions + 1)];
    char replacement[kSpellSlotBytes];
    uint32_t userDictionaryChanged;
    uint16_t options;
    uint16_t language;
    HWND dialog;
    uint16_t pressed;
    int32_t wordStart, wordEnd, position;
    char lastOneChar;
    char mainDirectory[kSpellPathBytes];
    char userPath[kSpellPathBytes - 1];
    char temporaryDirectory[kSpellPathBytes];
    uint16_t languages[1 + kSpellMaxLanguages]; // count, identifiers
    SpellWordNode *deletedWords, *addedWords;
};

// Dialog templates.
enum : int32_t {
    kSpellStartTemplate = 32622,
    kSpellCheckTemplate = 32621,
    kSpellFinishedTemplate = 32609,
    kSpellOptionsTemplate = 32618,
    kSpellUserDictTemplate = 32619,
    kSpellLanguageTemplate = 32620,
};
// Check dialog controls and buttons.
enum : uint16_t {
    kSpellKindText = 102,
    kSpellWordText = 104,
    kSpellSkip = 105,
    kSpellStateText = 106,
    kSpellStateText2 = 107,
    kSpellSuggestionList = 108,
    kSpellReplacementEdit = 109,
    kSpellReplaceAll = 110,
    kSpellSkipAll = 111,
    kSpellAdd = 112,
    kSpellReplace = 113,
    kSpellCancel = 2,
    kSpellHelp = 11,
};

// The check run behind RunSpellCheck of the neighbour services. Origin 1
// while a field is edited, 2 a form or report, 3 the other views;
// the start dialog's result (0 when cancelled or ended before it).
int32_t RunSpellCheckInView(int32_t origin);

// The next word of state->scan.text from state->position into word
// (kSpellSlotBytes); 0 when there is none. Sets wordStart, wordEnd and
// position.
int NextSpellWord(SpellCheckState *state, char *word);
// Checks one word (shows it and waits for a button when doubtful).
void CheckSpellWord(SpellCheckState *state, const char *word);
// The text callback: 1 to go on, 0 to stop.
int CheckTextForSpelling(void *state);
// Reads the language, options, dictionary directory and user dictionary
// path.
void ReadSpellSettings(SpellCheckState *state);
// The language identifier a stored value names (values below 32 index the
// older table).
uint16_t SpellLanguageFromSetting(int32_t stored);

// The options, language and user-dictionary dialogs (start dialog buttons).
INT_PTR RunSpellOptionsDialog(SpellCheckState *state);
INT_PTR RunLanguageDialog(SpellCheckState *state);
INT_PTR RunUserDictionaryDialog(SpellCheckState *state);
// The name of a language identifier.
void SpellLanguageName(uint16_t language, char *buffer, size_t size);

enum SpellWordList { kSpellDeletedWords, kSpellAddedWords };
void WordListAppend(SpellCheckState *state, const char *word, SpellWordList which);
int WordListRemove(SpellCheckState *state, const char *word, SpellWordList which);
void FreeWordList(SpellWordNode **list);
// The user-dictionary dialog's OK: the deleted words, then (when none
// failed) the added words applied to the open user dictionary, each kind
// stopping at its first failure.
void ApplyUserWordLists(SpellCheckState *state);

// Test seam: when set, called instead of waiting for the user in the check
// dialog; answers the button pressed and may fill state->replacement.
using SpellButtonChooser = uint16_t (*)(SpellCheckState *state, const char *word);
SpellButtonChooser &SpellCheckButtonChooser();
