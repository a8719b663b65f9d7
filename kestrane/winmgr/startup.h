// The program's start and end, in this order:
//   1. switches, heap, language, command line, language module
//   2. foundation: emergency texts, property atoms, marker names, line width
//   3. framework and application: classes root, current-state reset,
//      built-in formulas, window classes, menu system, the palette
//      module bound (its answer unused: a missing module is reported)
//   4. data access: launch state, XInit with the host services; the driver
//      table goes to the join
//   5. sounds, the main window made (hidden)
//   6. script host (its runtime's parent is the main frame); the main
//      window shown, 0x404 posted; the message loop
//   7. shut-down, the reverse: desktop worker, sound, menu system, XExit,
//      palette module, typefaces, classes root, formulas, net library,
//      heap, language module
// Each step is told to StartupHooks().record (tests log the order). A start
// that fails gives a message and a non-zero exit after undoing what was
// started, in reverse.
#pragma once

#include <string>
#include <vector>

#include "kestrane/winmgr/cmdline.h"

struct StartupHooks {
    // Told every step by name.
    void (*record)(const char *step); // filled by nobody yet
    // Later subsystems' parts of the start and end (each may be null; the
    // script host then answers "running, no engine").
    void (*openClassesRoot)();                 // filled in program/program.cpp
    void (*loadBuiltinFormulas)();             // filled by nobody yet
    void (*initMenuSystem)();                  // filled in program/program.cpp
    void (*bindPaletteModule)();               // filled in program/program.cpp
    bool (*startScriptHost)(bool inlineStart); // filled in program/program.cpp
    void (*registerSoundEvents)();             // filled in program/program.cpp
    void (*playSoundEvent)(int event);         // filled in program/program.cpp
    void (*stopDesktopWorker)();               // filled by nobody yet
    void (*exitMenuSystem)();                  // filled in program/program.cpp
    void (*releasePaletteModule)();            // filled in program/program.cpp
    void (*freeTypefaceTable)();               // filled by nobody yet
    void (*closeClassesRoot)();                // filled in program/program.cpp
    void (*freeBuiltinFormulas)();             // filled by nobody yet
    void (*unloadNetLibrary)();                // filled by nobody yet
    // The splash screen over the shown frame (unless /NOLOGO); true when it
    // shows: it posts 0x404 itself when it closes.
    bool (*showSplash)(); // filled in program/program.cpp
    // Handed to the data-access library at its start: whether a key part
    // over a field can order a table's records (null: every field can).
    int32_t (*tableLink)(uint16_t table, uint32_t field, uint16_t *fieldTable); // filled in program/program.cpp
};
StartupHooks &StartHooks();

constexpr int kSoundProgramStart = 9300;
constexpr int kSoundProgramEnd = 9301;
constexpr int kExitStartFailed = 1;

// The command line the program was started with.
const CommandLine &ProgramCommandLine();

// Steps 1-6 up to the message loop; false (after a message, with what was
// started undone) when the start failed.
bool StartProgram(const std::vector<std::string> &args);
// Step 7.
void StopProgram();
// The whole program: start, message loop, end; the exit code.
int WinMain(const std::vector<std::string> &args);

// Processes the command line (message 0x404): opens its documents, reports
// a bad command line, marks the command line processed.
void ProcessCommandLine();
