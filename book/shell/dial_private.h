// What the dialing files of the shell share: the settings keys and stores,
// the dialog frame, the translation's strings.
#pragma once

#include <string>

#include "alm32b/dial.h"

extern const char kTelephonyKey[];
extern const char kCallsKey[];
// Stores of the settings (vyiso32's PL_STORE_*): the location and the
// section of names in the INI store, the device in the user's hive.
constexpr uint32_t kStoreLocation = 0, kStoreDevice = 1;
constexpr int kDialHelpCommand = 99;

// The book's dialog frame around a dialing dialog's own handling: a click
// gives a button the focus and command 99 shows help (true: nothing more to
// do); afterwards the close box is Cancel, a pending error is shown and OK
// or Cancel redraws the owner.
bool DialFrameBefore(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void DialFrameAfter(HWND dialog, HWND owner, UINT message, WPARAM wParam);
// Starts the telephony layer with resource string 1179 as the window's
// title meanwhile; false when it did not start (its report pending).
bool WithTelephonyTitle(HWND window);
// The strings of a translation from Dial_TranslateAddress.
const char *DialDialable(const void *translation);
const char *DialDisplayable(const void *translation);
// The canonical number of a call's details; refused (empty) when the
// country text has no "(" followed by ")".
std::string DialCanonicalNumber(const DIALCALL &call, bool *refused);
// The dial button's drop hook.
BOOL DialForDrop(HWND window);
// The name controls' window class (107 and 109 of "DIAL").
bool DialRegisterEntryControl();
// The layer's country name of a country id or dialing code ("" unknown).
std::string Dial_GetCountryName(HWND dialog, uint32_t countryId);
// A line device's name as listed (resource strings 1151-1153 stand in).
std::string Dial_DeviceName(HWND dialog, uint32_t device);
// The number of addresses of a line device.
uint32_t Dial_AddressCount(HWND dialog, uint32_t device);
// The modem combo box list of a dialog, "Default Device" (else the first)
// selected; true when it has entries.
bool Dial_FillDevices(HWND dialog, int list);
INT_PTR CALLBACK OS2Modem_MessageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK OS2DialProp_MessageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
#define DIAL_ENTRY_CLASS "AlmDialEntry"
