// Ids for the compiler program test.
#define IDS_GREETING 1
