// Main command 5545, the preferences dialog (kept apart from the dialog's
// header so that the program's assembly needs no dialog class).
#pragma once

// Registers the command: the preferences dialog over the current document
// (its view's measurement unit), or over the settings without one.
void RegisterPreferencesCommand();
