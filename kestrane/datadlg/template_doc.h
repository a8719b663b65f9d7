// A new document from a template: a complete document kept in the template
// folder under ".mpr" with its table files. The template is read, its table
// files (each with its memo and index companions) are copied into the
// target folder, the document is pointed at the copies and written there
// under the document extension. When files of those names exist already,
// the user chooses new names (a number added to every name), replacing
// them, or cancelling (dialog 32607).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zvsqry01/join.h"

// Texts and codes.
enum : int32_t {
    kTemplateConflictDialog = 32607,
    kErrTemplateCopyFailed = -7055, // the file that could not be copied
    kTextNameListAnd = 163,         // before the last name of a list
    kTextNameListOr = 164,
    kTextConflictNumberSeveral = 8090,
    kTextConflictNumberOne = 8091,
    kTextConflictSeveralNote = 8092,
    kTextConflictSeveral = 8093,
    kTextConflictOne = 8094,
};

// Answers of the conflict dialog.
enum : int32_t {
    kConflictReplace = 0,
    kConflictNewNames = 1,
    kConflictCancel = 2,
};

// JoinNameList options.
enum : uint32_t {
    kNameListAnd = 0x1,    // "and" (text 163) before the last name, else "or" (164)
    kNameListQuoted = 0x2, // each name in double quotes
    kNameListPlain = 0x4,  // the plain separator before the last name too
};

// The path put into folder (when given: folder + the path's file name) and
// numbered (when given: the number inserted in front of the extension, the
// base name first cut so that base name and number have 8 characters
// together when it is longer than 7). A path without an extension gets the
// number at its end.
std::string RenamePath(const char *folder, const std::string &path, const char *numberText);

// The table files of join (each followed by its existing ".dbt" and ".kdx"
// companions) copied into folder, numbered when numberText is given,
// replacing files there. true when all were copied; else false with
// *failed the name that could not be copied and every copy made removed.
bool CopyTemplateTables(AJoin *join, const std::string &folder, const char *numberText, std::string *failed);
// Puts the join's name and every table path into folder (numbered when
// given) and names the tables again; the document's file name.
std::string MoveJoinPaths(const std::string &folder, AJoin *join, const char *numberText);
// The document path and the table paths of join that exist, the document
// first (as they would be in folder with numberText when folder is given).
bool ListExistingJoinFiles(AJoin *join, std::vector<std::string> *names, const char *folder = nullptr,
                           const char *numberText = nullptr);
// One text listing names: the list separator and a blank between names,
// text 163 or 164 before the last one (unless kNameListPlain).
std::string JoinNameList(const std::vector<std::string> &names, uint32_t options);

// The conflict dialog over the existing names with the number that new
// names would get: kConflictNewNames, kConflictReplace or kConflictCancel.
int32_t RunTemplateConflictDialog(const std::vector<std::string> &names, const std::string &numberText);

// Creates the document: newPath (may be empty) the new document's path,
// else the template's name with ".ksr" in the work folder. 1 and *created
// the written document's path; 0 when the template cannot be read, the
// user cancelled, or a copy failed (reported: nothing is written then).
int32_t CreateDocumentFromTemplate(const char *templatePath, const char *newPath, std::string *created);

// File > New from Template: the template chosen in the open dialog (the
// program's own "MPR" kind), the new document made in the work folder and
// opened.
void FileNewFromTemplateCommand();
