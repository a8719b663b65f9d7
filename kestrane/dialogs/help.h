// Help: the main frame's help command 2007 and context help, through the
// help module (optional module 19). A missing module leaves help off
// (LoadHelperDll reports it once per try).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// The general topic: what the help shows for an id without a topic.
constexpr uint32_t kGeneralHelpTopic = 65535;
constexpr const char *kHelpFileName = "KESTRANE.HLP";

// Help commands of the help module: a context's topic, the contents.
constexpr uint32_t kHelpContextCommand = 0x0001;
constexpr uint32_t kHelpContentsCommand = 0x0003;

// Whether the program's help file (kHelpFileName) is installed in the
// program's folder: without it no topic can be shown, and the Help buttons
// of the program's message boxes are grey.
bool HelpFileInstalled();
// Asks the help module for the command (the context is the command's
// data); false when the help module is missing.
bool ShowHelpTopic(uint32_t command, uint32_t context);
// The same for another help file (a name the help module looks up, with a
// ">window" part when given).
bool ShowHelpFileTopic(const char *file, uint32_t command, uint32_t context);
// Shows help for the context id; false when the help module is missing.
bool ShowContextHelp(uint32_t context);

// The help command: the active dialog's help context (message 1997), else
// the main frame's help-context property; registered as command 2007.
void RunHelpCommand(UINT id, LPARAM lParam);
void RegisterHelpCommand();
void ReleaseHelpModule();
