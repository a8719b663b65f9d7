// The picture file commands of the focus field.
#include "kestrane/dialogs/picture_commands.h"

#include <cstring>
#include <vector>

#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/pictplus.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/objects/object.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/picture_block.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/base/lstr.h"
#include "platform/kernel/locked_block.h"
#include "platform/kernel/memory.h"
#include "platform/user/commdlg.h"

namespace {

// The bitmap type's texts.
constexpr int32_t kTextBitmapDescription = 219, kTextBitmapFilter = 220;

// The type of the focus field's picture ("" without one).
std::string FocusPictureType(DesignObject *o) {
    AJoinRecord *record = CurrentRecord();
    uint32_t size = 0;
    HGLOBAL value = PicturePlusValue(o, record, &size);
    PictureBlock h;
    std::string type;
    if (value) {
        kst::Locked<uint8_t> p(value);
        if (p && ReadPictureHeader(p.get(), GlobalSize(value), &h))
            type = h.typeName;
    }
    ReleaseFieldValueHandle(value, FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)), record);
    return type;
}

// Runs the open or save dialog over the message parent; the chosen path.
bool ChoosePictureFile(bool save, std::string *path) {
    DesignObject *o = FocusPictureField();
    const std::string filter = save ? PictureSaveFilter(o ? FocusPictureType(o).c_str() : "") : PictureOpenFilter();
    char name[MAX_PATH] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetMessageParentWindow();
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    if (!(save ? RunSaveFileDialog(&ofn) : RunOpenFileNameDialog(&ofn)))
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
    // The field that has the focus in browse (a click or Tab put it there).
    const DocumentData *d = Doc();
    if (!d || !d->focusObject || !(d->modeWord & kModeRecordsShown) || (d->modeWord & kModeDesign))
        return nullptr;
    DesignObject *o = ObjectAt(d->focusObject);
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

std::string PictureSaveFilter(const char *type) {
    std::vector<ImageTypeRow> rows;
    BuildImageTypeList(&rows);
    std::string filter;
    auto add = [&filter](const char *description, const char *pattern) {
        filter += description;
        filter += '\0';
        filter += pattern;
        filter += '\0';
    };
    add(LoadTextString(kTextBitmapDescription).c_str(), LoadTextString(kTextBitmapFilter).c_str());
    for (const ImageTypeRow &row : rows)
        if (type && *type && lstrcmpiA(row.extension, type) == 0 && lstrcmpiA(type, kBitmapType) != 0)
            add(row.description, row.filter);
    filter += '\0';
    return filter;
}

bool ChoosePictureToOpen(char *path, uint32_t room) {
    std::string chosen;
    if (!path || !room || !ChoosePictureFile(false, &chosen) || chosen.size() >= room)
        return false;
    lstrcpynA(path, chosen.c_str(), int(room));
    return true;
}

int ImportFocusFieldPicture(const char *path) { return SendPictureFile(ObjMsgImportPicture, path, false); }

int ExportFocusFieldPicture(const char *path) { return SendPictureFile(ObjMsgExportPicture, path, true); }
