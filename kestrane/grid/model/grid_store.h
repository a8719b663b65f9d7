// The stored grid classes in the document file's typed archive: each tag
// is registered with its reading constructor. Every reader checks the
// class of each nested value against the slot it fills: a value of
// another class is a format error of the record, never used as the wrong
// type.
#pragma once

// Registers tags 260, 261, 262, 263, 264, 273, 274, 275, 278, 279, 280 and
// 281. Safe to call more than once.
void RegisterGridModelRecords();
