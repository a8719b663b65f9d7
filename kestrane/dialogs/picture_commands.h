// The picture file commands of the focus field in browse mode: a picture
// file taken into the focus picture field of the current record, and the
// field's picture written to a file.
#pragma once

#include <cstdint>
#include <string>

struct DesignObject;

// The document's focus object when it is a picture field, else null.
DesignObject *FocusPictureField();
// The open dialog's filter: all image files first, then each picture
// type's description and pattern (pairs ended by NULs, a second NUL last).
std::string PictureOpenFilter();
// The save dialog's filter: the bitmap type, then the picture's own type
// (an extension) when it is another and has a reader.
std::string PictureSaveFilter(const char *type);
// Runs the open dialog over the picture types: true with the chosen path
// (room characters with its NUL).
bool ChoosePictureToOpen(char *path, uint32_t room);
// Takes the picture of the file (null: chosen in the open dialog) into
// the focus picture field under the wait cursor. 1 when it was taken.
int ImportFocusFieldPicture(const char *path);
// Writes the focus field's picture to the file (null: chosen in the save
// dialog, its own type or a bitmap). 1 when written.
int ExportFocusFieldPicture(const char *path);
