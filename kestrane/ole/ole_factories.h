// The class objects of the server: one for documents and one per served
// view kind, registered for a server start, and the registry entries of
// the nine classes (written at every start).
//
// Served objects exist only in this process: a program started with
// "EMBEDDING" starts as a normal program (the user in control), and the
// server start (StartOleServer) is what an in-process container reaches.
#pragma once

#include "platform/ole/ole_interfaces.h"

// Writes the classes' entries (user types, ProgIDs, verbs 0-5, misc
// status, data formats) under HKEY_CLASSES_ROOT.
void RegisterOwnServerClasses();

// A server start: the nine class objects registered (the document's
// first), the user no longer in control; false when one could not be
// registered (none stays then).
bool StartOleServer();
// Revokes every registration whose class object is not keep (null: all).
void RevokeClassObjects(IClassFactory *keep);
// Whether the class object of class n (0: documents) is registered.
bool IsClassObjectRegistered(int n);
