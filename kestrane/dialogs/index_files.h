// The index-file editor of a file table's sub-page: the list of the
// table's external index files (132), adding files through the open-file
// dialog (130) and removing them (131). The list is kept in the table's
// entry and handed to the driver on OK.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "kestrane/dialogs/preferences.h"

enum : int { kAddIndexFiles = 130, kRemoveIndexFile = 131, kIndexFileList = 132, kIndexFilesLabel = 126 };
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

// Runs the open-file dialog for index files into result (260 characters):
// 1 when files were chosen, else 0.
int ChooseIndexFiles(char *result, const IndexFileRequest &request);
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
