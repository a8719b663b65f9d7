// Fills the slots of lower subsystems with this directory's dialogs: the
// join dialog's link options, the palette's alignment picker and the login
// dialogs behind the open dialog's Configure button.
#pragma once

void InstallMacroDialogs();
