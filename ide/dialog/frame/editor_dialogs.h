// The editor's modal dialogs: six task dialogs opened by commands (insert
// another control, go to a dialog, grid settings, customize the tool box,
// the save notice, paste special) and the message box the editor asks and
// reports with. Templates 7901-7907 of the language library; one task
// dialog and one message box at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ide/dialog/control_types.h"
#include "ide/dialog/editor.h"
#include "ide/dialog/toolbox/palettes.h"
#include "outside/zvoco30/zvoco30.h"

namespace zsdo {

enum : uint32_t {
    kInsertOtherControlDialog = 7901,
    kGoToDialogDialog = 7902,
    kGridDialog = 7903,
    kCustomizeToolBoxDialog = 7904,
    kSaveNoticeDialog = 7905,
    kPasteSpecialDialog = 7906,
    kMessageBoxDialog = 7907,
};

// Message box types.
enum : uint8_t { kMessageQuestion = 1, kMessageError = 3 };
constexpr uint32_t kGridRangeMessage = 9008;

// What the dialogs need of the editor frame.
class EditorDialogHost {
  public:
    virtual ~EditorDialogHost() = default;
    virtual HWND frameWindow() = 0;
    // The language library: templates and texts.
    virtual const IResourceLibrary &language() = 0;
    virtual GridSettings editorGrid() = 0;
    virtual int32_t setEditorGrid(const GridSettings &grid) = 0;
    virtual void clearSaveNotice() = 0;
    virtual int32_t saveDialogs() = 0;
    virtual int32_t paste(int32_t special) = 0;
    virtual std::vector<std::string> pageNames() = 0;
    virtual int32_t currentPageIndex() = 0;
    virtual void turnToPage(int32_t index) = 0;
    virtual ToolBox *toolBox() = 0;
    virtual void insertControl(const ZsClassId &type) = 0;
    // The control types the scripting runtime offers.
    virtual std::vector<ControlTypeHandle> registeredTypes() = 0;
};

// 0, or -1 when a task dialog is open already or the id is unknown.
int32_t runEditorDialog(EditorDialogHost *host, uint32_t id);
// 1 when the user confirmed, 2 otherwise, -1 when a message box is open.
// helpContext 0: the Help button is off (the Help key asks context 1).
int32_t showMessage(EditorDialogHost *host, uint8_t type, const char *text, const char *title, uint32_t helpContext);
// The help context of each dialog.
uint32_t dialogHelpContext(uint32_t id);

} // namespace zsdo
