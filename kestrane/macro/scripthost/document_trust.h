// Whether code stored in a document may run: its scripts' event handlers,
// its object handlers and its named procedures.
//
// A document read from a file whose script storage holds anything is
// undecided until it is shown: then the user is asked once, naming the
// document, "This document contains scripts. Run them?" (Run, Don't Run,
// "Always trust this document"). "Always trust" is remembered in the
// user's settings (the registry-style key of "Trusted Documents" under
// HKEY_CURRENT_USER, kept in the user's settings directory) under the
// document's path with
// the digest of its scripts, so that a document whose scripts changed asks
// again. A document made in this program, and one whose scripts are empty,
// is the user's own. Saving a document whose code may run remembers it
// under its new path and digest. The program setting "DocumentScripts" = 0
// (the general page of the preferences) turns every document's code off:
// nothing runs and nothing is asked.
#pragma once

#include <string>

struct AJoin;
struct IStorage;

enum class DocumentTrust : int {
    kOwn,       // made here, empty, or remembered: runs; its DeleteFile may be quiet
    kAllowed,   // Run for this opening only
    kUndecided, // read with scripts, not yet asked
    kRefused,   // Don't Run (asked again when opened again)
};

// The preferences' switch for all documents' code (default on).
bool DocumentCodeEnabled();
void SetDocumentCodeEnabled(bool on);

// BLAKE2b-256 (hex) of the storage's streams: each element's path, type
// and bytes, in name order at every level. Empty when it holds no stream.
std::string ScriptStorageDigest(IStorage *storage);

// Other code of a document that runs by itself (the macros that run when
// it opens or closes): the bytes that stand for it, empty when it has none.
// Asked when the scripts are noted at load and at save; what it answers
// counts with the scripts in the digest, so a document with such code asks
// (once, for all of its code) even without scripts.
using DocumentCodeBytes = std::string (*)(AJoin *join);
void SetDocumentCodeBytes(DocumentCodeBytes bytes);

// The document's scripts were read from the file at path.
void NoteLoadedScripts(AJoin *join, const char *path, IStorage *storage);
// The state; kOwn for a join never noted.
DocumentTrust GetDocumentTrust(AJoin *join);
// Asks when undecided and the switch is on. True when the document's code
// may run now.
bool ResolveDocumentTrust(AJoin *join);
// The same without asking: the switch is on and the state is kOwn or
// kAllowed.
bool DocumentCodeMayRun(AJoin *join);
// The document's storage was written at a save.
void NoteSavedScripts(AJoin *join, IStorage *storage);
// The save to path succeeded: a document whose code may run is remembered
// as trusted under path and the digest written.
void RememberSavedDocument(AJoin *join, const char *path);
// The join ends.
void ForgetDocumentTrust(AJoin *join);

// A document at documentPath names a table file outside its folder: true
// when the user allows it (asked once, naming both files; the answer is
// kept with the trust answers). RememberOutsideTable keeps a yes without
// asking (a document saved here).
bool AllowOutsideTable(const char *documentPath, const char *tablePath);
void RememberOutsideTable(const char *documentPath, const char *tablePath);
// True when path lies in folder (the document's folder, with or without
// its trailing separator) or below it: an absolute path without "." or ".."
// components; both separators count.
bool PathInFolder(const std::string &path, const std::string &folder);
// The folder of a path (up to its last separator, without it).
std::string DocumentFolderOf(const std::string &path);
