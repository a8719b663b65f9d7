// What the preference pages share inside this directory.
#pragma once

#include <cstdint>

#include "kestrane/dialogs/preferences.h"

// The measurement unit word's setting (written without a document or on
// Save as Default).
constexpr int32_t kUnitSetting = 352;

// A document counts as open when current document data, a current join and
// current view data exist.
bool PreferencesDocumentOpen();
// The open-options word of the settings (353, 839, 354), for a caller
// without a document of its own to apply.
uint16_t DefaultOpenOptions();
// The unit word a new view starts with (the setting, else by the
// measurement system of the locale).
uint16_t DefaultUnitWord();

INT_PTR CALLBACK DisplayPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DialerPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK GeneralPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The records of the three database pages, each knowing the others.
void InitDatabasePageStates(PreferencesState *state);
// The database page of a kind (0 database, 1 passwords, 2 indexes) in the
// next slot.
void AddDatabasePage(APreferencesDialog *dialog, int kind);
// The password page's check of its password field: false keeps the
// dialog open (and nothing applied).
bool CheckPasswordField();
// The index page's question about a typed index name that is not made:
// false when the user keeps the dialog open.
bool ConfirmIndexName();
