// The process-wide state of the program: one AppStateBlock.
//
// Every subsystem keeps its process-wide words here. The words are named,
// typed members; words that hold pointers are pointer-sized, handles keep
// their 32-bit handle types. Code that still thinks in word numbers reaches
// the numbered members through AppStateWord / SetAppStateWord, which map the
// number to its member (a pointer member reads as its address, a handle as
// its 32-bit value). A number without a member reads 0 and ignores writes.
// Words 131-132 hold one double (missingNumber) and have no word access.
//
// The shell fills only the words it owns; the others stay zero until their
// owners come.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"

struct DriverInfo;
class AHandleList;

// The settings record of word 215: the 35 window-property atoms first
// (entry k - 1 holds atom k), font data after them.
constexpr int kPropertyAtomCount = 35;
struct ShellSettingsRecord {
    uint16_t propertyAtoms[kPropertyAtomCount];
};

constexpr size_t kScratchBufferSize = 344;
constexpr size_t kScratchTextSize = 1024;
constexpr size_t kMarkerNameSize = 16;

struct AppStateBlock {
    // Numbered words.
    uint32_t loadRemaining;         // 14: bytes left in the record being loaded
    uint32_t documentFormatVersion; // 15: format version of the document being read
    uint32_t documentConverted;     // 16: document converted from an older version
    double missingNumber;           // 131-132
    void *exprLocale;               // 167: the expression library's locale block
    const uint8_t *intlSettings;    // 168: the 76-byte DriverIntlSettings block
    HINSTANCE programInstance;      // 211
    HMODULE languageModule;         // 212
    ShellSettingsRecord *settings;  // 215: property atoms and font data
    char *userNameCell;             // 216
    char *passwordCell;             // 217
    uint32_t noClassRegistration;   // 218: command-line state (embedding)
    HWND activeViewWindow;          // 220
    HWND mainFrame;                 // 222
    HWND mdiClient;                 // 223
    AHandleList *openDocuments;     // 224
    uintptr_t currentDocumentWord;  // 226
    void *currentDocumentData;      // 227
    HGLOBAL currentViewDataHandle;  // 228
    void *currentViewData;          // 229
    void *currentJoin;              // 230
    uint32_t menuBarBuilt;          // 231
    HACCEL currentAccelerators;     // 232
    HACCEL normalAccelerators;      // 233
    HACCEL inPlaceAccelerators;     // 234
    uint32_t connectionFlag;        // 235
    uint32_t collectUpdates;        // 236
    DriverInfo *driverTable;        // 239
    int32_t driverCount;            // 240
    void *webOptions;               // 256: the web publishing options record (datadlg/websave.h)
    void *renderBounds;             // 265
    uint32_t chartSelected;         // 271
    void *masterRecord;             // 281
    uint32_t pageNumber;            // 286
    void *columnMapping;            // 288
    uintptr_t fieldEditProcs[2];    // 318-319
    void *redrawEnumeration;        // 351
    HDC viewDC;                     // 369
    HDC printDC;                    // 370
    HDC referenceDC;                // 371
    HDC measuringDC;                // 372
    HDC alternateDC;                // 373
    HWND currentViewWindow;         // 374
    uintptr_t controlBrushes[3];    // 375, 378, 379: control brushes
    int32_t twipsPerPixel;          // 377
    int32_t waitCursorDepth;        // 380
    uintptr_t drawingCache[16];     // 381-396
    uint32_t inPlaceHandOver;       // 411

    // Words without numbers.
    HWND secondTopLevelWindow;
    uintptr_t installedMenu;
    void *activeJoin; // the join of the active view's document
    HWND splashWindow;
    uintptr_t splashProcedure;
    uint32_t helpContext;
    UINT helpMessage;         // registered message "ZVSDLG_HELP"
    uint32_t modalListOpen;   // 1 while a modal list popup runs
    uint32_t viewSwitch;      // 0 idle
    int32_t defaultLineWidth; // setting 339, read at start-up
    uintptr_t findPlanScratch[2];
    uint32_t sortPassCounter;
    uintptr_t hitTestState;
    uintptr_t pressedObjectState;
    void *savedFindRecord;
    uint32_t timerEventPending;
    uint32_t documentWriting;
    int32_t charWidthUnit;
    RECT selectionHandle; // the selection-handle square of the object procedures, device units
    char scratchBuffer[kScratchBufferSize];

    // Further process-wide words.
    uint32_t quietClose;  // 1 while the main command handler closes windows itself
    uint32_t userControl; // 1 unless started for embedding or automation
    char scratchText[kScratchTextSize];
    char markerNames[3][kMarkerNameSize];     // texts 640-642: date, page-number and time markers
    char pageMarkerName[kMarkerNameSize + 1]; // text 641, at most 16 characters
};

// The one block (zero-filled at start).
AppStateBlock &AppState();

// One screen pixel in document units (never 0, also before a screen is
// measured).
inline int32_t PixelTwips() { return AppState().twipsPerPixel > 0 ? AppState().twipsPerPixel : 1; }

// Word access by number (see above).
uintptr_t AppStateWord(int index);
void SetAppStateWord(int index, uintptr_t value);
// True when the number names a member.
bool AppStateWordExists(int index);

// The shared scratch buffer.
char *GetScratchBuffer();
size_t GetScratchBufferSize();
