// The picture file commands of the focus field.
#include "kestrane/dialogs/picture_commands.h"

#include <cstring>
#include <vector>

#include "kestrane/formview/objtable.h"
#include "kestrane/formview/pictplus.h"
#include "kestrane/objects/object.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/picture_block.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/user/commdlg.h"

namespace {

constexpr DWORD kPicturePathRoom = 260;

// Runs the open or save dialog over the message parent; the chosen path.
bool ChoosePictureFile(bool save, std::string *path) {
    const std::string filter = PictureOpenFilter();
    char name[kPicturePathRoom] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetMessageParentWindow();
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    if (!(save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn)))
        return false;
    *path = name;
    return !path->empty();
}

// Sends message 45 or 49 with the file under the wait cursor.
int SendPictureFile(uint16_t message, const char *path, bool save) {
    DesignObject *o = FocusPictureField();
    if (!o)
        return 0;
    std::string chosen = path ? path : "";
    if (!path && !ChoosePictureFile(save, &chosen))
        return 0;
    WaitCursorOn();
    PictureImport file{0, 0, chosen.c_str()};
    const ObjectResult result = SendObjectMessage(o, message, 0, reinterpret_cast<uintptr_t>(&file));
    WaitCursorOff();
    // Import answers 0 when the picture was taken, export 1 when written.
    return (message == ObjMsgImportPicture ? result == 0 : result != 0) ? 1 : 0;
}

} // namespace

DesignObject *FocusPictureField() {
    const DocumentData *d = Doc();
    if (!d || !d->editState.editObjectIndex || !(d->modeWord & kModeRecordsShown) || (d->modeWord & kModeDesign))
        return nullptr;
    DesignObject *o = ObjectAt(d->editState.editObjectIndex);
    return o && SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjPictPlus ? o : nullptr;
}

std::string PictureOpenFilter() {
    std::vector<ImageTypeRow> rows;
    BuildImageTypeList(&rows);
    std::string all;
    for (const ImageTypeRow &row : rows) {
        if (!all.empty())
            all += ';';
        all += row.filter;
    }
    std::string filter;
    if (!all.empty()) {
        filter += "All Image Files";
        filter += '\0';
        filter += all;
        filter += '\0';
    }
    for (const ImageTypeRow &row : rows) {
        filter += row.description;
        filter += '\0';
        filter += row.filter;
        filter += '\0';
    }
    filter += '\0';
    return filter;
}

int ImportFocusFieldPicture(const char *path) { return SendPictureFile(ObjMsgImportPicture, path, false); }

int ExportFocusFieldPicture(const char *path) { return SendPictureFile(ObjMsgExportPicture, path, true); }
