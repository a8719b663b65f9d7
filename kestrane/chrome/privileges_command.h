// Main command 1029, the privileges dialog (kept apart from the dialog's
// header so that the program's assembly needs no dialog class).
#pragma once

// Registers the command: offered with a document open whose logged-in
// entry may change privileges (or without a logged-in entry).
void RegisterPrivilegesCommand();
