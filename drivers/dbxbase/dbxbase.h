// DBXBASE: the driver of dBASE-style tables (".DBF", memos in ".DBT"), driver
// kind 7, found by the data-access library as the plug-in module
// "DBXBASE.DLL". It exports DBInfo and GetFuncVec (dbplugin.h).
//
// What callers can rely on, entry by entry (slot numbers of driver_vector.h):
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
//   buffer holds record buffers one after the other, each table->recordSize
//   bytes apart; at most room / recordSize of them. ReadNext and ReadPrev
//   continue from the record ID they are given (the last record of the
//   previous batch); the index argument must be 0 (no indexes yet). Deleted
//   records are skipped. ReadRecord reads count records by ID; a non-zero
//   flag also locks each record for a later ModifyRecord (UnlockRecord
//   releases them all); a deleted or missing record gives kDbxNoRecord.
//
// Changes
//   InsertRecord appends the record and writes its new record ID into the
//   buffer's record-ID area. ModifyRecord rewrites the record named by the
//   buffer's record ID; DeleteRecord sets the deleted flag of each record.
//   The record is always written before the header count that covers it;
//   Flush makes both durable.
//
// Memos
//   A memo field's value is a 32-bit block number (0: no memo).
//   ReadMemo(table, recordId, field, &reference, &room, block, &length, &info):
//   the memo at *reference (when 0, the one the record's field names) is
//   copied into block, at most *room bytes; *length receives its whole length
//   (so a short block can be asked again), *info 0. WriteMemo(table, recordId,
//   field, &reference, data, length) stores the text and sets *reference to
//   its block (the old block when it fits there); the caller puts that
//   reference into the record and modifies or inserts it.
//
// Shared use
//   Locks are byte ranges taken through the library's flock (which waits
//   its budget): a record lock, an append lock for inserts and header
//   changes, and a table lock over all of them for CompactTable and
//   property changes. A lock held by another program gives kDbBusy (-3), so
//   the library's busy retry runs. The header count is read again before
//   every batch start, insert and count, so records other programs add are
//   seen.
//
// Search modes
//   Index reads and the search entries (Index, DeleteIndex, GetIndexes,
//   Search, SearchNext, SearchIdx, SearchNextIdx, GetExtIdx, SetExtIdx) are
//   not offered yet (empty slots: kDbNotOffered), and ReadFirst/ReadNext
//   answer kDbNotAvailable to an index argument: the ".KDX" companion and
//   external index files over the library's B-tree index files come next.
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
