// The macro recorder: while it records, the program's subsystems report
// what the user does as numbered recorder events (RecordMacroEvent), and
// each becomes a step of the macro being recorded (typed keys merge into
// the last Keys step). When recording ends the macro goes to its target: a
// macro of the document, edited at once in the macro definition dialog
// (target 0), a script Sub of the macro's name (target 1), or script text
// inserted at the cursor of the script IDE (target 2).
#pragma once

#include <cstdint>
#include <memory>

#include "kestrane/macro/model/macro_model.h"
#include "platform/base/types.h"
#include "platform/user/commdlg.h"

// What a print (event 13) reports: the request the print dialog confirmed
// and the file a print to file writes (null: none).
struct RecordedPrint {
    const PRINTDLGA *request;
    const char *outputFile;
};

// Recording targets.
enum : int32_t { kRecordMacro = 0, kRecordScriptSub = 1, kRecordIntoEditor = 2 };
// The Keys page's limit: typed keys past it start a new Keys step.
constexpr size_t kKeysStepMost = 30000;

class AMacroRecorder {
  public:
    AMacroRecorder() = default;
    virtual ~AMacroRecorder();

    // event: 0-27. data and extra by event: a value (a command, a record
    // number), or for 4, 11 and 22 data is a text (const char *); for 8,
    // 10, 13, 18 and 26 the export or import specification, the
    // RecordedPrint, the key, the RecordedFillEvent (each copied); for 23 data
    // is the field and extra the compiled value, which the step takes
    // over; for 24 data is the typed character or, after SetVirtualKey, the key code,
    // and extra the repeat count (-1 with a special character: plain).
    void AddEvent(int32_t event, uintptr_t data, intptr_t extra);
    bool IsActive() const;
    int32_t GetState() const { return state; }
    AJoin *GetJoin() const { return join; }
    void Start();
    // The macro to its target (the definition dialog for target 0).
    void Finish();
    void Reset();
    void DropLastStep();
    void NextNameNumber(int32_t k);
    // The next typed-key event carries a virtual-key code.
    void SetVirtualKey() { virtualKey = 1; }

    int32_t state = 0;
    std::unique_ptr<Macro30> macro;
    int32_t lastStep = -1; // index of the step made last, -1 for none
    AJoin *join = nullptr;
    int32_t target = kRecordMacro;
    uint32_t counters[5] = {};
    int32_t virtualKey = 0;

  private:
    MMSTEP *Last();
    void Append(MMSTEP &&step);
    void TypedKey(uintptr_t data, intptr_t extra);
};

// The application's recorder (made on first use).
AMacroRecorder *ApplicationRecorder();
bool IsMacroRecording();
void RecordMacroEvent(int32_t event, uintptr_t data, intptr_t extra);
// The name of a virtual key as a Keys step writes it ("" for others).
const char *RecorderKeyName(uint32_t code);
// The Record Macro command (1020): starts a recording through the record
// dialog, or ends the recording.
void RecordMacroCommand();
// Records what a command of the main command handler stands for (Exit,
// Browse, Delete, the edit commands, Preview, the record commands, Spell
// Check, the zoom commands, Refresh, Show All, the internet tools) while
// the recorder records; other ids record nothing.
void RecordMainCommand(UINT id);
// A document window (of join) is about to close: a close step for another
// document; for the recorded one the user is asked (33043) whether the
// recording ends with the close (Yes) or is thrown away (No).
void RecordDocumentClose(AJoin *join);
// Registers command 1020 and fills the reporters' slots.
void InstallMacroRecorder();
