// The editor frame: one frame window per edited document, its client a
// tabbed page control with one page per dialog of the document, each page
// drawing the editing grid; the tool box and the tool bar, the menu bar and
// the accelerators; the set-up and closing of the window, the page
// operations, the command dispatch and the palette events.
//
// The design-time dialogs and their selection come with the editor's next
// part: the frame reaches them through DesignCommands, and without it the
// commands on a selection are accepted and do nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ide/dialog/editor.h"
#include "ide/dialog/frame/editor_dialogs.h"
#include "ide/dialog/frame/frame_handlers.h"
#include "ide/dialog/settings/editor_settings.h"
#include "ide/dialog/toolbox/palettes.h"
#include "outside/zvoco30/ibars.h"

namespace zsdo {

class EditorFrame;

// Error codes of the editor operations.
enum : int32_t {
    kEditorOk = 0,
    kEditorNoSuchDialog = 2,
    kEditorNotCreated = 14,
    kEditorBadArgument = 87,
    kEditorNoWindow = 89,
};
// The dialog id that means the page in front.
constexpr uint32_t kFrontPage = 0x7FFFFFF;
constexpr int kEditorFrameId = 100;
constexpr int kPageControlId = 0x8008;
constexpr uint32_t kFrameTitleText = 9003;
constexpr uint32_t kHelpTitleText = 9028;
constexpr uint32_t kFrameIcon = 7834;
constexpr uint32_t kFontFaceText = 9026;
constexpr uint32_t kFontSizeText = 9027;
constexpr uint32_t kMenuBarResource = 7900;
constexpr uint32_t kAcceleratorResource = 7900;
constexpr uint32_t kFirstPullDownId = 0xF200;

// A page of the frame: the canvas a dialog is designed on.
class DialogPage : public IPlainWindow {
  public:
    DialogPage(EditorFrame *frame, IPageControl *pages, DialogItem *dialog);
    ~DialogPage() override;
    DialogItem *dialog() const { return dialog_; }
    void forgetDialog() { dialog_ = nullptr; }
    uint32_t pageId() const { return page_id_; }
    bool initialised() const { return initialised_; }
    void setInitialised() { initialised_ = true; }
    // The grid was drawn at the last paint.
    bool gridPainted() const { return grid_painted_; }

  protected:
    LRESULT processMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    EditorFrame *frame_;
    DialogItem *dialog_;
    uint32_t page_id_ = 0;
    bool initialised_ = false;
    bool grid_painted_ = false;
    std::unique_ptr<PopupMenuHandler> popup_;
};

// The design-time side of the commands.
class DesignCommands {
  public:
    virtual ~DesignCommands() = default;
    // -1 when the document cannot prepare, else the save's result.
    virtual int32_t saveDialogs(DocumentContext *document) = 0;
    // The commands on a page's dialog and selection (undo, clipboard,
    // selection, arrangement, properties, script, stepping and nudging).
    virtual void pageCommand(DialogPage *page, uint16_t command) = 0;
    // A control of that type at the default place; whether one was made.
    virtual bool insertControl(DialogPage *page, const ZsClassId &type) = 0;
    virtual int32_t paste(DialogPage *page, int32_t special) = 0;
    // What the page's selection is: 0 nothing, 1 one control, 2 the dialog,
    // 3 several controls.
    virtual int32_t selectionKind(DialogPage *page) = 0;
    // The edit pointer of the page's dialog: 1 select, 2 insert.
    virtual void setEditPointer(DialogPage *page, int32_t pointer) = 0;
    // A new dialog's OK and Cancel buttons.
    virtual void addDefaultButtons(DialogPage *page) = 0;
    virtual void fillCommandState(DialogPage *page, CommandStateInput *in) = 0;
};

class EditorFrame : public IFrameWindow, public PaletteOwner, public EditorDialogHost {
  public:
    // language: the editor's language library; design may be null.
    EditorFrame(DocumentContext *document, HWND owner, const IResourceLibrary &language, const std::string &name,
                DesignCommands *design, const char *languageCode);
    ~EditorFrame() override;

    int32_t setUpEditorWindow();
    void closeEditorWindow();
    bool isClosed() const { return closed_; }

    DialogPage *findDialogPage(uint32_t id);
    int32_t showDialogPage(uint32_t id, bool activate);
    int32_t newDialogPage();
    void closeDialogPage();
    int32_t setEditorGrid(const GridSettings *grid);
    int32_t getEditorGrid(GridSettings *out) const;
    void refreshTitle();
    // The command handler: true when the id is the editor's (handled).
    bool dispatchCommand(uint16_t id);

    void setSaveAllowed(bool on) { save_allowed_ = on; }
    bool showSaveNotice() const { return show_save_notice_; }
    IPageControl *pageControl() const { return pages_.get(); }
    IToolBar *toolBar() const { return tool_bar_.get(); }
    std::vector<DialogPage *> dialogPages() const;
    DocumentContext *document() const { return document_; }
    const IResourceLibrary &languageLibrary() const { return language_; }

    // PaletteOwner
    void paletteEvent(uint32_t event, int32_t toolId) override;

    // EditorDialogHost
    HWND frameWindow() override { return handle(); }
    const IResourceLibrary &language() override { return language_; }
    GridSettings editorGrid() override;
    int32_t setEditorGrid(const GridSettings &grid) override { return setEditorGrid(&grid); }
    void clearSaveNotice() override { show_save_notice_ = false; }
    int32_t saveDialogs() override;
    int32_t paste(int32_t special) override;
    std::vector<std::string> pageNames() override;
    int32_t currentPageIndex() override;
    void turnToPage(int32_t index) override;
    ToolBox *toolBox() override { return tool_box_.get(); }
    void insertControl(const ZsClassId &type) override;
    std::vector<ControlTypeHandle> registeredTypes() override { return controlTypes(); }

  private:
    class Events;
    class PageEvents;
    DialogPage *TopPage() const;
    DialogPage *MakePage(DialogItem *dialog);
    void RemovePage(DialogPage *page);
    void PageSelected();
    void ApplyMenuState(HMENU menu);
    std::string Text(uint32_t id) const;
    EditorSettingsWindow SettingsWindow();

    DocumentContext *document_;
    const IResourceLibrary &language_;
    std::string name_;
    DesignCommands *design_;
    HWND ide_window_;
    std::unique_ptr<IPageControl> pages_;
    std::vector<std::unique_ptr<DialogPage>> page_windows_;
    std::unique_ptr<ToolBox> tool_box_;
    std::unique_ptr<IToolBar> tool_bar_;
    std::unique_ptr<PopupMenuHandler> tool_box_popup_, tool_bar_popup_;
    int32_t tool_box_location_ = IToolBar::hidden;
    int32_t tool_bar_location_ = IToolBar::hidden;
    bool save_allowed_ = true;
    bool show_save_notice_ = true;
    bool closed_ = false;
    std::unique_ptr<IMenuBar> menu_bar_;
    std::unique_ptr<IAcceleratorHandler> keys_;
    std::unique_ptr<Events> events_;
    std::unique_ptr<PageEvents> page_events_;
    ZSFramePositionHandler position_;
    std::unique_ptr<IFont> font_;
};

} // namespace zsdo
