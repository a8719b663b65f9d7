// The file driver "odbctext.so" (outside/odbctext): an ODBC 2 driver that
// the driver manager loads for data sources whose tables are files in one
// directory: delimited text, and dBASE tables.
//
// It is registered with the installer under two names, one for each family
// of files, both naming the same module; a data source names one of them as
// its "Driver". What the driver reads of a data source:
//   Database        the directory (a path as the file layer reads paths)
//   CreateType      "dBASE5" or "FoxPro1": the tables are dBASE files
//                   (".dbf"); absent: delimited text files
//   TableType       "Comma" (the only kind of text table; absent: "Comma")
//   FirstLineNames  "1": the first line of a text file names its columns
//                   (absent: "1"); "0": the columns are F1, F2, ...
//   ExtraExtensions the extensions of text tables besides "txt" ("csv,txt")
//   Charset         "ANSI" (code page 1252, absent: "ANSI") or "OEM" (850):
//                   the code page of the files' text; the driver answers and
//                   takes text in code page 1252
// Other keys of a data source are accepted and change nothing.
#pragma once

#define ODBCTEXT_MODULE "odbctext.so"
#define ODBCTEXT_DRIVER_TEXT "Kestrane Text Files"
#define ODBCTEXT_DRIVER_DBASE "Kestrane dBASE Files"

// The text driver's definition file in the data directory: on "create
// table" the driver writes [Defined Tables] "<file>=<table>" and a section
// [<table>] with "FILE=<file>".
#define ODBCTEXT_DEFINITION_FILE "qetxt.ini"
#define ODBCTEXT_DEFINED_TABLES "Defined Tables"
