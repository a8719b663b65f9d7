// File > New database: a new dBASE table whose fields the user defines in
// the field-definition dialog's new-database mode, starting from the first
// template of the template list; then its default form opens.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Makes the table at path (a file that does not exist yet) with the fields
// the dialog ends with, seeded from template templateNumber (1-based) of
// the template list. 1 when the table was made; 0 when the user cancelled
// (no file is left behind) or it could not be made (reported).
int32_t CreateDatabaseTable(const char *path, int32_t templateNumber);
// The command: asks the new table's name, makes it (seeded from template
// templateNumber) and opens it.
void NewDatabaseCommand(int32_t templateNumber = 1);
