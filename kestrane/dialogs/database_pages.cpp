// The database pages of the preferences dialog.
#include "kestrane/dialogs/preferences_private.h"

void AddDatabasePages(APreferencesDialog *) {}

bool CheckPasswordField() { return true; }

bool ConfirmIndexName() { return true; }
