// The macro runner: carries out a document's macro step by step in the
// current document, each kind of step turned into the command, dialog or
// data operation it stands for.
//
// A run shows the cancel window (template 32702) over the main frame for
// its whole length, except around dialogs. Jumps replace the current macro;
// a jump with return pushes a return point at the head of the join's run
// queue, which the run resumes when the called macro ends. Every command
// goes to the main frame as WM_COMMAND with the quiet-close word as lParam;
// the step kinds' commands come from RCDATA 26995 (see README.md).
//
// The window-update lock the runner takes around dialog steps is held by a
// scoped guard: no run leaves a window locked.
#pragma once

#include <cstdint>

#include "kestrane/macro/model/macro_model.h"

struct AJoinRecord;

// Result codes of a run besides 0 (every step ran) and the message ids
// that are results themselves (32769, 32800, 32826, 32827, 33008, 33110,
// -9931, -9932).
enum : int32_t {
    kRunStopped = -1,
    kRunNoMacro = -2,
    kRunSetFieldFailed = -5,
    kRunNoView = -7,
    kRunClosed = -8,
};

// Runs macro (of join's array) with the record slot (a composite record
// copy the runner refreshes; the caller frees what it holds afterwards).
int32_t RunMacroSteps(AJoin *join, const Macro30 *macro, AJoinRecord **slot);
// The runner slot's answer: nothing in design or find mode; macro n, or
// script procedure n - 8001; -2 for neither.
int32_t RunMacroNumber(AJoin *join, int32_t n, AJoinRecord *record);
// Puts RunMacroNumber into the runner slot.
void InstallMacroRunner();

// The command of step code 870 + kind (RCDATA 26995); 0 when none.
uint16_t MacroStepCommand(int16_t kind);
// The id of close-and-disconnect (the program has no such command: no
// handler takes it).
constexpr uint16_t kCommandCloseAndDisconnect = 942;

// Whether a run is under way (what its steps do is not recorded again:
// the recorder records the run itself).
bool MacroRunActive();

// Where the cancel window's answer is asked: false when the user cancelled.
bool PollProgressCancel();

// What later work fills (each may be null).
struct MacroRunnerHooks {
    bool (*isRecording)(); // the macro recorder records
    // The recorder: an event (a run of macro data is event 16); its
    // recording finished (delivered to its target) or thrown away.
    void (*recordEvent)(int32_t event, uintptr_t data, intptr_t extra);
    void (*finishRecording)();
    void (*resetRecording)();
    int32_t (*dialNumber)(const char *number); // the phone dialer
    void (*runReplication)(uint16_t options, const char *a, const char *b);
    void (*runGroupwareCommand)();
    // Mails the current view or document with the step's options (0: the
    // user chooses in the mail dialogs).
    int32_t (*mailCurrentView)(uint32_t *options);
};
MacroRunnerHooks &RunnerHooks();
