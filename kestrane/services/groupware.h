// The link to the groupware product through its bridge library: the bridge
// found by the names of the setting "ThunkDllList" and the built-in list,
// loaded from the program folder only, its table of entries
// (vlthnk3x/groupware_procs.h) filled once; the groupware runtime started
// and stopped; replication of a groupware database with a server (File >
// Replicate, the macro steps and the script method).
//
// A command that unloads the bridge ends the field exchange's link too:
// the exchange starts the runtime again before its next use, so no table
// of an unloaded bridge is used.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"

struct GroupwareProcTable;

constexpr uint16_t kReplicationTemplate = 32417;
// Controls of template 32417.
enum : int {
    kReplicationServers = 103,
    kReplicationFirstBox = 110,  // option bit 0
    kReplicationSecondBox = 111, // option bit 1
    kReplicationThirdBox = 112,  // option bit 9
    kReplicationFourthBox = 113, // option bit 10, shown inverted
    kReplicationFile = 114,
};
// Strings and messages.
enum : int32_t {
    kGroupwareCaption = 30001,
    kMsgReplicationDone = 33508,
    kMsgReplicationFailed = 33514,
    kGroupwareSettingsSection = 38050,
};
constexpr uint16_t kReplicationMenuOptions = 0x203;
constexpr uint32_t kReplicationChosen = 0x4000;
// The bridges tried after the setting's names.
constexpr const char *kBuiltInBridges = "vlthnk40.dll;vlthnk3x.dll";
constexpr size_t kBridgeListRoom = 255;

// 1 when a bridge's table is there (loading it on first use), else 0; a
// failed load is not tried again in this run.
int32_t LoadGroupwareBridge();
void UnloadGroupwareBridge();
// 1 once the runtime is started for the field exchange (starting it).
int32_t EnsureGroupwareLink();
// Program exit: stops a runtime the exchange started, unloads the bridge.
void CloseGroupwareLink();
// 0 for status 0; else shows the status text and answers 1.
int32_t ReportGroupwareStatus(uint32_t status);
// The loaded bridge's table (null when none) and its version word.
const GroupwareProcTable *GroupwareTable();
uint32_t GroupwareTableVersion();
// The names tried, in order: the setting's list ("" none) with a ";"
// added, then the built-in list, within 255 characters.
std::string GroupwareBridgeList(const std::string &setting);

// Replication: options (low 16 bits), showDialog (low 16 bits), server and
// file (null: none; with the dialog shown and OK they receive the
// choices). The dialog's options + 0x4000 after OK, else 0.
int32_t RunReplication(uint32_t options, int32_t showDialog, std::string *server, std::string *file);
// The main menu's command: the dialog, then the replication.
int32_t RunGroupwareCommand();

// Registers the Replicate command.
void RegisterGroupwareCommands();
