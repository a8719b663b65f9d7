// The built-in drivers' registration.
#pragma once

namespace dataobj {

// Appends the four built-in drivers to the driver table (delimited text,
// fixed-length text, workbook, worksheet), each with its vector record.
void RegisterBuiltinDrivers();

} // namespace dataobj
