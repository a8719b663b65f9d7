// A document's macros in memory: the macro array of a join, its macros, their
// steps and what a step owns.
//
// A step is a native record: its kind, four numeric data words, and typed
// owners for the objects some kinds hold (texts, the buttons of a Message
// step, a print set-up, an expression, a key, an import or export
// specification). A word that owns an object reads 1 while the object is
// held and 0 without it; it is never an address. The step frees what it owns
// and copies it deeply.
//
// Macro numbers: 0-7999 name macros of the array, 8001 and up entry
// (number - 8001) of the document's script-procedure list (DocumentScripts); button targets also use
// kTargetContinue and kTargetStop.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "zvsqry01/join.h"

struct AExportSpec;
struct AImportSpec;
struct KeyExpression;
struct AJoinRecord;
struct OlderMacroTable;

// Step kinds (the step code of kind k is 870 + k).
enum : int16_t {
    kStepEmpty = -1,
    kStepBrowse = 0,
    kStepClose = 1,
    kStepDelete = 2,
    kStepDial = 3,
    kStepReplicate = 4,
    kStepEdit = 5,
    kStepEnter = 6,
    kStepExit = 7,
    kStepExport = 8,
    kStepFind = 9,
    kStepRecords = 10,
    kStepView = 11,
    kStepImport = 12,
    kStepMail = 13,
    kStepMenuSwitch = 14,
    kStepMessage = 15,
    kStepSpellCheck = 16,
    kStepOpen = 17,
    kStepPreview = 18,
    kStepPrint = 19,
    kStepRunMacro = 20,
    kStepSave = 21,
    kStepZoom = 22,
    kStepSetField = 23,
    kStepSort = 24,
    kStepPage = 25,
    kStepTab = 26,
    kStepOlderFindSort = 27,
    kStepKeys = 28,
    kStepFillField = 29,
    kStepInternetTools = 30,
    kStepKindLast = 31, // readers accept kinds -1 .. 31
};
constexpr int32_t kStepCodeBase = 870;

// Run-macro actions (word 1).
enum : uint16_t { kRunAndLeave = 8440, kRunAndReturn = 8441, kRunContinue = 8442, kRunStop = 8443 };
// Find step operations (word 1 low).
enum : uint16_t {
    kFindNamed = 500,
    kFindNew = 510,
    kFindAgain = 520,
    kFindAll = 530,
    kFindRefresh = 540,
    kFindAssistant = 590,
};
// Macro numbers with a fixed meaning.
constexpr int16_t kMacroNone = -1;
constexpr int32_t kMacroLimit = 8000; // numbers 0-7999 name macros
constexpr int32_t kFirstProcedureNumber = 8001;
constexpr int16_t kTargetContinue = 32557;
constexpr int16_t kTargetStop = 32558;
constexpr uint16_t kMacroFlagged = 0x0400; // option bit: the macro is flagged

// One text owned by a step.
struct AMacroString {
    AMacroString() = default;
    explicit AMacroString(std::string t) : text(std::move(t)) {}
    virtual ~AMacroString() = default;
    std::string text;
};

// The buttons of a Message step.
struct MACMSGEX {
    MACMSGEX(); // default captions: strings 8385 and 8386
    virtual ~MACMSGEX() = default;
    AMacroString caption1;
    AMacroString caption2; // empty: one button
    int16_t target1 = kMacroNone;
    int16_t target2 = kMacroNone;
};

// The print set-up of a Print step (the print dialog's settings).
constexpr uint32_t kPrintToFile = 0x20;
constexpr uint32_t kPrintFileNameMax = 260; // NUL included
struct PrintSetupBlock {
    uint32_t structSize = 66;
    uint32_t flags = 0x4000;
    uint16_t fromPage = 0xFFFF, toPage = 0xFFFF, minPage = 1, maxPage = 0x7FFF, copies = 1;
    uint32_t printHook = 0, setupHook = 0;
    uint32_t printTemplate = 32706, setupTemplate = 0;
    std::vector<uint8_t> devMode;  // empty: none
    std::vector<uint8_t> devNames; // empty: none
    std::string fileName;          // held while kPrintToFile is set (at most 259 characters)
};
// InitPrintSetupBlock's defaults.
void InitPrintSetupBlock(PrintSetupBlock *block);
PrintSetupBlock *NewPrintSetupBlock();
void CopyPrintSetupBlock(PrintSetupBlock *destination, const PrintSetupBlock &source);
void FreePrintSetupBlock(PrintSetupBlock *block);

// One step.
struct MMSTEP {
    MMSTEP() = default;
    MMSTEP(const MMSTEP &other);
    MMSTEP(MMSTEP &&other) noexcept;
    MMSTEP &operator=(const MMSTEP &other);
    MMSTEP &operator=(MMSTEP &&other) noexcept;
    virtual ~MMSTEP();

    int16_t kind = kStepEmpty;
    uint32_t word[4] = {};
    // Owners (each only for the kinds that own it; its word reads 1 while set).
    AMacroString *text[2] = {};                     // words 0 and 1
    MACMSGEX *buttons = nullptr;                    // Message, word 2
    PrintSetupBlock *print = nullptr;               // Print, word 2
    CompiledExpressionRecord *expression = nullptr; // Run macro (condition), Set field (value), word 2
    KeyExpression *key = nullptr;                   // Sort and the older find with a sort key, word 2
    AExportSpec *exportSpec = nullptr;              // Export, word 2 (word 1 bit 0)
    AImportSpec *importSpec = nullptr;              // Import, word 2 (word 1 bit 0)
    // The join whose stored finds a Find step's named find counts (a use is
    // added on copy and dropped on free); null: uses are not counted.
    AJoin *join = nullptr;

    uint16_t Low(int w) const { return uint16_t(word[w] & 0xFFFF); }
    uint16_t High(int w) const { return uint16_t(word[w] >> 16); }
    void SetLow(int w, uint16_t v) { word[w] = (word[w] & 0xFFFF0000u) | v; }
    void SetHigh(int w, uint16_t v) { word[w] = (word[w] & 0xFFFFu) | (uint32_t(v) << 16); }
    // The text of word w ("" when none).
    const std::string &Text(int w) const;
    // Sets (or, with null, clears) the text of word w.
    void SetText(int w, const char *value);
};

// Which words of a kind own texts: bit 0 word 0, bit 1 word 1.
uint32_t StepTextWords(int16_t kind);

void ResetMacroStep(MMSTEP *step, int16_t kind);
int16_t SetMacroStepKind(MMSTEP *step, int16_t kind);
void FreeMacroStepData(MMSTEP *step);
// 0, or 3 when a duplicate could not be made (the word stays cleared).
int32_t CopyMacroStep(MMSTEP *destination, const MMSTEP &source);

// One macro.
constexpr uint32_t kMacroNameSize = 30;  // 29 characters and the NUL
constexpr uint32_t kMacroHeadSize = 126; // stored head
struct Macro30 {
    Macro30();
    Macro30(const Macro30 &other);
    Macro30 &operator=(const Macro30 &other);
    virtual ~Macro30();

    uint32_t reserved0 = 0;
    uint16_t options = 0;
    uint16_t reserved1 = 0;
    int16_t number = 0;
    uint32_t reserved2 = 0;
    char name[kMacroNameSize] = {};
    uint8_t reserved3[80] = {};
    uint16_t key = 0; // 0 none, 1-12 the function key
    uint8_t runTime[16] = {};
    std::vector<MMSTEP> steps;
    uint32_t growth = 0;
    AJoin *join = nullptr; // the join of the array (find uses of the steps)

    int32_t Count() const { return int32_t(steps.size()); }
};

void SetMacroStepCount(Macro30 *macro, int32_t n, int32_t growth);
void SetMacroStep(Macro30 *macro, int32_t i, const MMSTEP *step);
void InsertMacroSteps(Macro30 *macro, int32_t i, const MMSTEP *step, int32_t n);
void RemoveMacroSteps(Macro30 *macro, int32_t i, int32_t n);
// 0 moved; 1 when the arguments are out of range or to lies inside the run.
int32_t MoveMacroSteps(Macro30 *macro, int32_t from, int32_t to, int32_t n);
void ShrinkMacroSteps(Macro30 *macro);
void CompactMacroSteps(Macro30 *macro);
void InsertMacroStepsFrom(Macro30 *macro, int32_t i, const Macro30 &other);
void SetMacroName(Macro30 *macro, const char *name);

// One entry of a run queue.
struct MacroRunRequest {
    virtual ~MacroRunRequest();
    int16_t number = 0;
    int16_t start = 0;
    uint8_t *record = nullptr; // a copy of a composite record (AllocJoinRecord), or null
    AJoin *recordJoin = nullptr;
};

// A document's macros.
struct AMacroArray {
    explicit AMacroArray(AJoin *join = nullptr);
    AMacroArray(const AMacroArray &other); // deep copy; the copy's queue is empty
    AMacroArray &operator=(const AMacroArray &) = delete;
    virtual ~AMacroArray();

    std::vector<Macro30 *> macros; // index = macro number
    std::list<MacroRunRequest *> queue;
    AJoin *join = nullptr;
    // The older table an older document brings (older_macros.h) while it
    // loads; converted and freed at the load's end, never copied.
    OlderMacroTable *older = nullptr;

    int32_t Count() const { return int32_t(macros.size()); }
    Macro30 *At(int32_t i) const { return i >= 0 && i < Count() ? macros[size_t(i)] : nullptr; }
    // Appends macro (taking it), its number set to its index; the index.
    int32_t Append(Macro30 *macro);
};

// The join's array (null when it has none) and the one made on demand.
AMacroArray *JoinMacroArray(AJoin *join);
AMacroArray *JoinMacroArrayMade(AJoin *join);
// The join hooks that make and free a document's array.
void *CreateJoinMacroArray(AJoin *join);
void FreeJoinMacroArray(AJoin *join, void *array);
void DeleteMacroArray(AMacroArray *array);

// Whether a macro named macroName answers to sought: the names Open, Close
// and FXUpdate compare without case, every other name exactly.
bool MacroNameMatches(const char *macroName, const char *sought);
// Index of the first macro named name (blanks at both ends dropped); -6 for
// a blank name, -2 when there is none.
int32_t FindMacroInArray(const AMacroArray *array, const char *name);
// 1 with a free name in result; 0 when every candidate is taken (the array
// holds 8000 macros): callers refuse then.
int32_t MakeUniqueMacroName(const AMacroArray *array, std::string *result, const char *base);
int32_t IndexOfMacro(const AMacroArray *array, const Macro30 *macro);
// Removes entry i (the caller deletes it) and updates every reference.
Macro30 *RemoveMacroAt(AMacroArray *array, int32_t i);
void ReplaceMacroReference(Macro30 *macro, int16_t oldNumber, int16_t newNumber);
void ReplaceMacroReferences(AMacroArray *array, int16_t oldNumber, int16_t newNumber);
void RemoveMacroReference(Macro30 *macro, int16_t removed);
// A view or menu list was renamed: every View and Menu-switch step naming
// oldName (compared exactly) names newName. The number of steps changed.
int32_t RenameMacroStepNames(AMacroArray *array, const char *oldName, const char *newName);
// Whether a step of some macro of array runs or names macro number.
bool MacroArrayUsesReference(const AMacroArray *array, int16_t number);
// The document's script procedures moved: references to procedure i (8001 +
// i) name map[i] (none for -1), for i below count.
void RemapProcedureReferences(AMacroArray *array, const int32_t *map, size_t count);
// Appends copies of other's macros, last to first, renaming taken names.
// 0, or 32829 when the total would pass 7999 (nothing copied).
int32_t AppendMacroCopies(AMacroArray *array, const AMacroArray &other);
// Every Find step running a named find (neither 0 nor 0xFFFF): callback
// answers the new number; 0 empties the step.
void RenumberFindReferences(AJoin *join, uint16_t (*callback)(uint16_t find, void *context), void *context);

// Field markers "<<...>>" in step texts. mode 0 drops them, 1 name to
// hexadecimal id, 2 id to name, 3 the field's value from record (a
// failure turns the rest to mode 2). The number replaced, or -1 when a name or id
// could not be resolved.
int32_t SubstituteFieldMarkers(AJoin *join, std::string *text, AJoinRecord *record, int32_t mode);
// Rewrites every id through map after a join change.
int32_t RemapFieldMarkers(std::string *text, FieldID (*map)(FieldID old, void *context), void *context);
// Puts "~" before every character that is no letter, digit or "_", and before
// a first character that is no letter.
std::string MakeScriptIdentifier(const char *name);
