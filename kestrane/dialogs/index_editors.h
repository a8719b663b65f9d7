// The index editors of the database page's table sub-pages.
//
// A file table's external index files: the list (132), adding files
// through the open-file dialog (130) and removing them (131). The list is
// kept in the table's entry and handed to the driver on OK.
//
// A table whose driver keeps secondary indexes: the indexes by name (combo
// 200), the fields of the selected one (202), the table's fields (201), and
// buttons that add (203), remove (204) and clear (205) fields and create
// (206) or delete (207) an index at once.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "kestrane/dialogs/preferences.h"

enum : int {
    kAddIndexFiles = 130,
    kRemoveIndexFile = 131,
    kIndexFileList = 132,
    kIndexFilesLabel = 126,
    kIndexNameCombo = 200,
    kTableFieldList = 201,
    kIndexFieldList = 202,
    kAddIndexField = 203,
    kRemoveIndexField = 204,
    kClearIndexFields = 205,
    kCreateIndex = 206,
    kDeleteIndex = 207,
};
// Characters of an index name that count.
constexpr int kIndexNameChars = 80;
// The question of OK while the index name typed names no index.
constexpr int32_t kMsgIndexNameNotMade = 55679;
// The table's fields the index editor offers (no calculated, summary, memo
// or picture fields).
constexpr uint32_t kIndexableFields = 752;
// Room of a composed index-file path (260 characters and the zero).
constexpr size_t kIndexPathRoom = 261;
// Own texts: an index file's path that would be longer than 260 characters
// or names no directory ("%s" the path); the open-file dialog's filter and
// default extension.
constexpr int32_t kMsgIndexPathRefused = 29850, kIndexFileFilterText = 29851, kIndexFileExtensionText = 29852;

// The request of the open-file dialog: the filter ("description|pattern|"
// pairs) and the default extension.
struct IndexFileRequest {
    std::string filter;
    std::string defaultExtension;
};

// The open-file dialog for index files: the classic dialog's template and
// the explorer style's part.
constexpr int kIndexFileTemplate = 32741, kIndexFileExplorerTemplate = 32467;
// Runs the open-file dialog for index files into result (260 characters):
// 1 when files were chosen, else 0.
int ChooseIndexFiles(char *result, const IndexFileRequest &request);
// The index-file dialog's hook: it keeps the data-source dialogs' file
// hook from WM_INITDIALOG on and passes it every message but the file-name
// check, which it accepts (the chosen names are checked afterwards).
UINT_PTR CALLBACK IndexFileDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The paths of what the dialog returned: one file as it is, or the
// directory and the names separated by blanks, each name with its leading
// "..\" taken off the directory (made absolute first). False (and a
// message) when a path would be longer than 260 characters or a "..\"
// climbs above the root: a path is never cut.
bool ComposeIndexFilePaths(const char *result, std::vector<std::string> *paths);

void FillIndexFileList(HWND pane, const std::string &names);
// The list into names (empty when the list is); 0, or -1 when out of memory.
int ReadIndexFileList(HWND pane, std::string *names);
void EnableIndexFileControls(ADatabasePageState *state, bool enabled);
// Commands 130, 131 and 132 of the pane.
void IndexFileCommand(ADatabasePageState *state, int id, int notification);

// The secondary-index editor: the index names again (the first selected
// with its fields), the table's fields.
void FillSecondaryIndexEditor(ADatabasePageState *state);
// The fields of the index selected in combo 200 into list 202.
void FillIndexFieldList(ADatabasePageState *state);
// Commands 200-207 of the pane.
void SecondaryIndexCommand(ADatabasePageState *state, int id, int notification);
