// The preferences dialog (template 32730, main command 5545): the
// program's user preferences on tabbed pages. Each page reads its settings
// when it is made and writes them on OK or Save as Default (16661). A
// setting lives in the current document (display flags, the join's option
// byte), in the settings store (written on OK while no document is open,
// and always on Save as Default), or in the caller's request and
// open-options word (applied by the caller after OK).
//
// Pages by slot with a document open: display, sort, passwords, dialer,
// database, indexes, general; without one: display and general.
#pragma once

#include <cstdint>
#include <string>

#include "kestrane/dialogs/dialog_classes.h"
#include "kestrane/dialogs/hooks.h"
#include "kestrane/dialogs/preferences_command.h"

constexpr uint16_t kPreferencesTemplate = 32730;
constexpr uint16_t kDisplayPageTemplate = 26492, kSortPageTemplate = 26490, kPasswordPageTemplate = 26488,
                   kDialerPageTemplate = 26487, kDatabasePageTemplate = 26493, kIndexPageTemplate = 26485,
                   kGeneralPageTemplate = 26494;
constexpr int kPreferencesTabBox = 40, kPageFrame = 13926, kSaveAsDefault = 16661, kDirectoriesButton = 500;
constexpr int kPreferencePageSlots = 7;
constexpr const char *kPrefsActiveProperty = "FSPrefsActive";
constexpr const char *kPrivsActiveProperty = "FSPrivsActive";

// RunPreferencesDialog's results beyond 0 (refused), 1 (OK), 2 (Cancel).
constexpr uint16_t kPreferencesChanged = 0x8001;

// The caller's record: the measurement unit word. Bit 12 set: the inch
// system (string 280), clear: the metric one (281); bits 0-11: the unit's
// code within its system (the grid divisions).
struct PreferencesRequest {
    uint16_t measurementUnit;
};

// Open-options bits the general page rebuilds.
enum : uint16_t {
    kOpenExclusive = 0x0002, // bits 0-1: 2 exclusive, 1 shared
    kOpenShared = 0x0001,
    kOpenKeepTables = 0x0400,
    kOpenNoTablePassword = 0x8000,
};

class ADatabasePrefsPage;
struct AJoin;
struct KeyExpression;

// The stored form of a password as the table drivers take it: a length
// byte and up to 16 bytes.
constexpr size_t kPasswordBlock = 17;

// One table of a database page: what the user chose, applied on OK.
struct ADatabaseTableEntry {
    // Tables of kinds 1, 7 and 9: their external index files, NUL-terminated
    // names ended by an empty one (empty: none).
    std::string indexFiles;
    int32_t sourceReadOnly;   // 0x8000: read-only at its source; nothing of it changes
    int32_t readOnly;         // check 115: the document treats it as read-only
    int32_t compactRequested; // button 125
    int32_t secondaryOn;      // check 192
    int32_t primaryOn;        // check 191
    int32_t oem;              // radio 120 (1) / 121 (0): table property 9
    // The passwords: first byte 0 none; a set password the driver only
    // reports as set (first byte 1, nothing else known) is never sent back.
    uint8_t secondary[kPasswordBlock];
    uint8_t primary[kPasswordBlock];
    bool secondaryTyped, primaryTyped; // a confirmed new text is in the block
    HWND subPage;
    int32_t tableKind;
    ADatabasePrefsPage *subPageObject;
    int32_t subPageTemplate;
};

// One database page (kind 0 database, 1 passwords, 2 indexes).
struct ADatabasePageState {
    HWND pane; // the current table's controls: its sub-page, or the page itself (kind 1)
    HWND pageWindow;
    uint16_t currentTable; // 1-based
    ADatabaseTableEntry *entries;
    uint16_t entryCount;
    int32_t optionA, optionB, optionC, optionD;
    // The document password: first byte 0 none, 1 the one the document has
    // (never known here), else a confirmed new text's stored form.
    uint8_t documentPassword[kPasswordBlock];
    bool documentPasswordTyped;
    int32_t pageKind;
    ADatabasePageState *kind1, *kind0, *kind2;
    ADatabasePrefsPage *pageObject;
};

// One run of the dialog: zero-filled at the start, reachable through
// CurrentPreferences() while the dialog runs.
struct PreferencesState {
    HWND pageWindows[kPreferencePageSlots];
    uintptr_t pageData[kPreferencePageSlots];
    int32_t currentPage;
    // The records of the database page (kind 0), the password page (kind 1)
    // and the index page (kind 2), in this order.
    ADatabasePageState databasePages[3];
    uint16_t *openOptions;
    PreferencesRequest *request;
    // Set when the current view's table got a new sort key or lost its
    // index, or when a database page requested compaction.
    int32_t changed;
    // The sort page's choice, one key per table (index table - 1; null:
    // none): copies of the tables' own sort keys made when the dialog
    // starts with a document, which OK makes the tables' keys.
    KeyExpression **sortKeys;
    uint16_t sortKeyCount;
    uint16_t sortMainTable; // the current view's table
};
PreferencesState *CurrentPreferences();

class APrefsPage;

// OK's last step: each table whose chosen key differs from its own loses
// its sort and index; a table left without a key takes the chosen one and
// gets its index. Sets the state's changed flag when the current view's
// table lost or got an index.
void CommitSortKeys(PreferencesState *state, AJoin *join);

class APreferencesDialog : public ASuperDialog {
  public:
    APreferencesDialog(PreferencesState *state, HWND owner);
    ~APreferencesDialog() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // Makes the page's window from its template, gives it the next free
    // slot and its tab; false (the page deleted) when it could not be made.
    bool AddPage(APrefsPage *page, DLGPROC procedure, int tabText);

    PreferencesState *state;
    HWND ownWindow;
    ASubDialog *pages[kPreferencePageSlots] = {};
    int slotCount = 0;
};

// A page of the preferences dialog: its window and the run's state.
class APrefsPage : public ASubDialog {
  public:
    APrefsPage(uint16_t templateId, DLGPROC procedure, HWND parent, PreferencesState *state);
    PreferencesState *state;
};

class ADisplayPrefsPage : public APrefsPage {
  public:
    ADisplayPrefsPage(HWND parent, PreferencesState *state);
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The display flags' bit 6 and the field list's state when shown.
    int32_t initialDragList = 0;
    int32_t initialDesignData = 0;
};
// Fills the display page from the document (or the settings) and the
// program's switches, and keeps the two initial states.
BOOL InitDisplayPrefsPage(ADisplayPrefsPage *page);

class ASortPrefsPage : public APrefsPage {
  public:
    ASortPrefsPage(HWND parent, PreferencesState *state);
    BOOL OnInitDialog() override;
    // Keeps the chosen fields as the shown table's key.
    void OnOK() override;
    SortKeyContext context{};
    bool hosting = false; // the chooser runs on the page
};
INT_PTR CALLBACK SortPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class ADialerPrefsPage : public APrefsPage {
  public:
    ADialerPrefsPage(HWND parent, PreferencesState *state);
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class AGeneralPrefsPage : public APrefsPage {
  public:
    AGeneralPrefsPage(HWND parent, PreferencesState *state);
    BOOL OnInitDialog() override;
    void OnOK() override;

    std::string workDirectory;
    std::string secondaryDirectory;
};

// Runs the dialog: 0 refused (no main frame, or one runs already), 1 OK,
// 2 Cancel, kPreferencesChanged OK with the changed flag set.
uint16_t RunPreferencesDialog(PreferencesRequest *request, uint16_t *openOptions);
// OK (id 1) or Save as Default (16661): 0 vetoed or Save as Default done,
// else 1 or kPreferencesChanged. A nonzero notification answers 1 and does
// nothing.
int32_t ApplyPreferencePages(APreferencesDialog *dialog, WPARAM command);
// Shows the page the tab box selects.
void SelectPreferencePage(APreferencesDialog *dialog);
INT_PTR CALLBACK PreferencesDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The display page's settings written on apply; the measurement unit word
// the page stores for combos 60 and 61.
void ApplyDisplayPrefsPage(HWND page, bool saveAsDefault);
void ApplyGeneralPrefsPage(AGeneralPrefsPage *page, bool saveAsDefault);
// Stores the page's two directory strings as the work and secondary data
// directories (an empty one falls back to the program folder).
void CommitDirectories(AGeneralPrefsPage *page);
