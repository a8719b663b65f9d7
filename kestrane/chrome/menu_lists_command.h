// Main command 1065, the menu lists dialog (kept apart from the dialog's
// header so that the program's assembly needs no dialog class).
#pragma once

// Registers the command: offered with a document open.
void RegisterMenuListsCommand();
