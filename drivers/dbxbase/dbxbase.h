// DBXBASE: the driver of dBASE-style tables (".DBF", memos in ".DBT"), driver
// kind 7, found by the data-access library as the plug-in module
// "DBXBASE.DLL". It exports DBInfo and GetFuncVec (zvsqry01/dbplugin.h).
//
// What callers can rely on, entry by entry (slot numbers of zvsqry01/driver_vector.h):
//
// Records and IDs
//   Record IDs are 4 bytes: the record number, 1 for the first record of the
//   file, in file order. Numbers stay put until CompactTable packs the table.
//   Table property 5 answers 1 and property 6 the highest record number, so
//   found sets of these tables are bitmaps. Properties 11 and 22 (and any
//   other the driver does not know) are not answered (kDbNotOffered).
//   Property 8 answers 0; property 9 answers 1 when the table's text is in an
//   OEM code page (850 or 437), 0 for 1252, and may be set (0 or 1: the
//   table's language-driver byte becomes 1252 or 850; no text is rewritten).
//
// Batches (ReadFirst, ReadNext, ReadLast, ReadPrev, ReadRecord)
//   count is in/out: records wanted in, delivered out (0: no more). The
//   buffer holds record buffers one after the other, each following the
//   previous one by its used-size word (as the library reads batches); at
//   most room / recordSize of them. ReadNext and ReadPrev
//   continue from the record ID they are given (the last record of the
//   previous batch). With an index argument (a handle Index gave) the records
//   come in that index's order: ReadFirst / ReadNext ascending, ReadLast /
//   ReadPrev descending; ReadNext and ReadPrev continue after the entry of
//   the key given (the last record's key buffer, or null: the record's key as
//   it is stored now) and the record ID. Deleted records are skipped. ReadRecord reads count records by ID; a non-zero
//   flag also locks each record for a later ModifyRecord (UnlockRecord
//   releases them all); a deleted or missing record gives kDbxNoRecord.
//
// Direct read (DirectInit, DirectInc, DirectConvFld, DirectClose; slots
// 103-106 as zvsqry01/driver_vector.h describes them)
//   DirectInc hands out each live record's stored bytes in file order (valid
//   until the next DirectInc or DirectClose) and its record ID; the count is
//   read again at each run of records, so records added meanwhile are read
//   too. DirectConvFld gives one field's value exactly as a batch's record
//   buffer holds it (blank where the buffer has no value); a record pointer
//   the current read did not hand out is kDbSyntax.
//
// Changes
//   InsertRecord appends the record and writes its new record ID into the
//   buffer's record-ID area. ModifyRecord rewrites the record named by the
//   buffer's record ID, writing only the bytes of fields whose values
//   changed; DeleteRecord sets the deleted flag of each record. The records
//   of one DeleteRecord call are locked and their keys taken one by one,
//   then their flags are written in file order and their keys leave the
//   indexes together (each index file's header read and written once, a
//   leaf written once however many of them it loses), before the call
//   returns. The record is always written before the header count that
//   covers it; Flush makes both durable.
//   BeginInsert / EndInsert declare a batch of inserts (calls nest; the
//   outermost pair counts). In between the handle holds the append lock, so
//   other programs' inserts and header changes wait (kDbBusy) while their
//   reads go on, and inserts cost no file call: records and their keys wait
//   in memory and are written in runs of about 1 MB, records before the
//   count that covers them, then the keys; also at EndInsert, Flush,
//   CloseTable and before any entry of this handle that reads the table, so
//   the handle sees its own inserts. A program killed inside a batch loses
//   the records not yet written, and no count ever covers a record that is
//   not on file. A write that fails is reported by the entry that made it
//   (EndInsert, Flush, a read), and the records that waited are dropped.
//   Deletes inside the batch wait too, a thousand at most, each record
//   locked until its flag is written (so other programs' changes of it wait
//   while their reads still see it), and are written as those of one call
//   are, with the inserts and at the same points; UnlockRecord writes them
//   first. A program killed inside a batch leaves the records whose deletes
//   waited as they were, and the indexes are rebuilt when the flags reached
//   the file and the keys did not. CompactTable and property changes inside
//   a batch write what waits first and then take the table lock around the
//   append lock the batch holds; the batch goes on after them. AlterTable
//   inside a batch answers kDbNotAvailable (-2008) and changes nothing.
//
// Memos
//   A memo field's value is a 32-bit block number (0: no memo).
//   ReadMemo(table, recordId, field, &reference, &room, block, &length, &info):
//   the memo at *reference (when 0, the one the record's field names) is
//   copied into block, at most *room bytes; *length receives its whole length
//   (so a short block can be asked again), *info 0. WriteMemo(table, recordId,
//   field, &reference, data, length) stores the text in a new block and sets
//   *reference to it; the caller puts that reference into the record and
//   modifies or inserts it. The memo *reference named before is never
//   written over, so a record that is then not written (refused, locked by
//   another program, the program killed) keeps its memo as it was. Text
//   that reads as the memo *reference names leaves *reference unchanged.
//   Text the table's code page cannot hold: kDbxNotEncodable (-5020).
//
// Statuses of its own, with their message texts: kDbxDamaged (-5005, "table
// damaged") for a file whose bytes do not add up; kDbxNotSupported (-5019,
// "table format not supported") for a sound table of a kind not read here
// (dBASE level 7, the FoxBASE and FoxPro families, encrypted records);
// kDbxNotEncodable (-5020, "text not in the table's character set").
//
// Shared use
//   Locks are byte ranges taken through the library's flock (which waits
//   its budget): a record lock, an append lock for inserts and header
//   changes, and a table lock over all of them for CompactTable, AlterTable
//   and property changes (records the handle holds for an edit are let go
//   when it takes it). A lock held by another program gives kDbBusy (-3), so
//   the library's busy retry runs. The header count is read again before
//   every batch start, insert and count, so records other programs add are
//   seen; ReadCache(table, size) turns on a read cache for a run of
//   reads (a find's): the header, the table's stamp and the index files'
//   change counters read once are trusted until the handle takes or
//   releases a lock or CloseCache ends it, so other programs' changes show
//   at the next window. ReadCache answers kDbNotAvailable when the cache
//   was on already (the caller then leaves it to whoever turned it on).
//   Index files change under a lock byte of their own (kIndexLock,
//   just below the table lock's range), and a handle reads an index file's
//   header again whenever another program's change counter shows there.
//
// Indexes
//   An index is a key expression (kstrexpr/key.h) whose field references
//   are 0-based field numbers of the table (the FieldID's low 16 bits), of
//   parts of value types 0-3 and 5 with a key buffer of at most 240 bytes;
//   each field reference must name a field of that type (no memos). Keys are
//   the expression's key buffers, ordered by the expression library's key
//   comparison (exprCmpValS), record IDs ascending within equal keys. Entries
//   of equal keys share one stored key: the key an entry shows is equal by
//   that comparison to its record's, not always the same bytes.
//   Index(table, expression, &handle32, option1, option2): finds the index
//   with an equal expression (exprCmpS) in the ".KDX" or an attached external
//   file, else builds one in the ".KDX" from every live record; writes its
//   32-bit handle (unique while the table is open; the options are not used).
//   kDbxBadIndex (-5017) for an expression that cannot be an index key,
//   kDbxIndexFull (-5018) when the file's header has no room for it.
//   DeleteIndex(table, handle): drops it. GetIndexes(table, bytes): clears
//   one byte per field and sets 1 for each field that a one-part index of a
//   single field reference covers (every index here is kept).
//   All indexes are kept up to date by InsertRecord, ModifyRecord,
//   DeleteRecord and CompactTable; keys are evaluated before anything is
//   written, so a key that cannot be evaluated leaves the table unchanged.
//   Files (index_file.h): the ".KDX" companion holds the table's own indexes;
//   SetExtIdx(table, names) attaches external index files of the same format
//   (NUL-separated names ended by an empty one, default extension ".KDX",
//   names without a directory beside the table; null detaches all), and
//   their indexes are found by Index and kept like the own ones; a file that
//   cannot be opened is an error and the others stay attached.
//   GetExtIdx(table, &size32, &count32, buffer or 0) reports the list's size
//   (the names with their NULs and the closing NUL) and count, and copies it.
//   A file whose stamp does not match the table (changed by a program that
//   does not keep these indexes), whose header does not check, or whose pages
//   are found damaged while reading is rebuilt from the table's records.
//
// Search modes (zvsqry01/driver_vector.h; handle = an index handle)
//   SearchIdx(table, handle, key, mode, &count, buffer) and SearchNextIdx(...,
//   key, lastKey, lastRecordId, mode, &count, buffer) deliver index entries:
//   the 4-byte record ID, then the key buffer; at most count of them.
//   Search / SearchNext take the handle as the search argument and deliver
//   record buffers (table->recordSize apart, at most room / recordSize).
//   The key is a key buffer of the index's expression. Modes:
//     1  keys greater than the key          2  keys greater than or equal
//     3  from the first entry, keys below the key
//     4  from the first entry, keys up to and including the key
//     7  keys whose first text part begins with the key's text (by the key
//        comparison, case as the part says); only for one ascending text
//        part, else kDbNotAvailable (-2008): ask again with mode 2
//     18, 19 keys equal to the key
//     5 / 6 every entry ascending / descending (the key is not used)
//   Any other mode (the selection modes 16, 17, 20 included: this driver
//   makes no selections) answers kDbNotAvailable. SearchNext / SearchNextIdx
//   continue after the entry (lastKey, lastRecordId) in the walk's order,
//   whether or not it still exists; a null lastKey is the key in mode 18,
//   else the key of that record as stored now.
//
// Distinct values (the field value lists' listing)
//   List(table, handle, limit, &count, items) and ListNext(..., limit, last,
//   &count, items) deliver at most count distinct keys of the index in its
//   order, each exactly as the key holds it (flag byte and value per part),
//   equal keys (by the index's comparison) once. With a limit (the flag byte
//   and value of the index's first part, the index having two or more) only
//   keys whose first part equals it, each without that part. ListNext starts
//   after the item last (of the same limit).
//
// Table passwords
//   XSetPassword(table, kind, 17-byte stored form, 0) with kind 2 (primary) or
//   1 (secondary) keeps a salted slow hash of the password (never the
//   password) in the table's companion ".KPW"; a first byte of 0 or 0xFF
//   clears it. XGetPassword reports only whether one is set: a length byte of
//   1 (set) or 0 (none) and 16 zero bytes. Before opening a protected table
//   the caller logs in with XDBLogin(driver, user, 17-byte stored password,
//   table path, ...): opens of that path by this process then check that
//   password; a protected table opened without a matching one fails with
//   kDbxBadPassword (-5000).
#pragma once
