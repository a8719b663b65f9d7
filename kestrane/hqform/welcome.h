// The welcome dialog: what the user meets when the last document window
// has closed (command 1550). A page-list sheet with two pages: the open
// page lists the recently used documents (OK opens the chosen one), the
// new page starts a new database from a template of the template list or
// imports through a saved import mapping of the work folder; a yellow note
// explains the current page. OK that opens nothing brings the dialog back
// as it was.
#pragma once

#include <cstdint>
#include <string>

#include "kestrane/query/page_list_sheet.h"
#include "platform/base/types.h"
#include "kestrane/query/sheet_page.h"

// Templates of the language module and the dialog's controls.
enum : int {
    kWelcomeTemplate = 32747,
    kOpenPageTemplate = 32745,
    kNewPageTemplate = 32746,
    kWelcomeNote = 108,
    kWelcomeCompanion = 519,
    kWelcomeHelp = 11,
    kWelcomeList = 95,      // the document list, or the entry list
    kWelcomeSource = 96,    // the new page's source combo
    kWelcomeFrame = 100,    // the open page's preview frame, the new page's description
    kWelcomeOpenOther = 82, // the open page's File Open
    kWelcomeQuery = 83,     // the open page's query assistant
};
// Texts: the note of the open page (38074, 38075) and of the new page
// (38071, 38072); the page labels (38073, 38070); the sources (38076
// mappings, 38077 templates); the preview frame's texts.
enum : int32_t {
    kIdsWelcomeNewTitle = 38071,
    kIdsWelcomeNewBody = 38072,
    kIdsWelcomeOpenTitle = 38074,
    kIdsWelcomeOpenBody = 38075,
    kIdsOpenPageLabel = 38073,
    kIdsNewPageLabel = 38070,
    kIdsSourceMappings = 38076,
    kIdsSourceTemplates = 38077,
    kIdsNoPreview = 38303,
    kIdsPreview = 38300,
    kIdsPreviewUndrawable = 38301,
};
// Setting 581: the welcome dialog is not shown when it is not 0.
constexpr int32_t kIdkSkipWelcome = 581;
// The low word of a mapping entry's item data; a mapping without a title.
constexpr uint32_t kMappingEntry = 2000;
constexpr uint32_t kUntitledMappingEntry = 0xFFFF07D0u;
// The most recently used documents listed.
constexpr int kRecentDocuments = 10;
// Buffers of the pages.
constexpr size_t kWelcomeTextRoom = 260;
constexpr size_t kMappingDescriptionRoom = 255;

class AWelcomeDialog;

// The preview of a listed document: its picture as read from the file
// (a picture whose extent is empty cannot be drawn), and the bitmap drawn
// from it, kept for repainting.
struct WelcomePreviewSlot {
    bool read = false;
    bool undrawable = false;
    HMETAFILE picture{};
    int32_t width = 0, height = 0;
    HBITMAP bitmap{};
    int32_t bitmapWidth = 0, bitmapHeight = 0;
};

class AOpenDocumentPage : public ASheetPage {
  public:
    explicit AOpenDocumentPage(APageListSheet *sheet);
    ~AOpenDocumentPage() override;
    bool IsComplete() override { return true; }
    void *GetText(int32_t) override { return nullptr; }
    void FreeText(void *) override {}
    // The recently used documents (item data: 1050 + their number), the
    // first selected.
    void FillDocumentList();
    HWND List() const;
    // The selected document's preview: read from its file once, drawn
    // into its slot's bitmap, the frame's text saying what there is.
    void ShowOpenPagePreview();
    // The slot's bitmap drawn from its picture, fitted into the frame.
    void DrawOpenPagePreview(int slot);
    // The selected slot's bitmap over the frame, with a border.
    void PaintOpenPagePreview();
    // The frame's navy brush (made anew each time).
    HBRUSH FrameBrush();
    // Only positions 0-9 have a slot; -1 for none.
    int SelectedSlot() const;

    WelcomePreviewSlot slots[kRecentDocuments];
    HBRUSH frameBrush{};
};

// The size of the bitmap a picture of the extent is drawn into for a frame
// of the size: 0.9 of the frame along the side the picture fills.
SIZE PreviewBitmapSize(int32_t frameWidth, int32_t frameHeight, int32_t pictureWidth, int32_t pictureHeight);
// Where that bitmap shows in the frame (centred across, 0.05 in along the
// side it fills) and the border around it (0.025 of the frame's height).
RECT PreviewPaintRect(int32_t frameWidth, int32_t frameHeight, int32_t pictureWidth, int32_t pictureHeight);
int32_t PreviewBorder(int32_t frameHeight);
// A bitmap (compatible with reference) of size with the picture played
// into it on white, scaled isotropically; a record setting the window
// origin sets it to (0, 0). Null when it cannot be made.
HBITMAP RenderPreviewPicture(HDC reference, HMETAFILE picture, int32_t pictureWidth, int32_t pictureHeight, SIZE size);
// The quick-view picture of a document file and its extent; null when the
// file is no compound file or has none.
HMETAFILE ReadDocumentPreview(const char *path, int32_t *width, int32_t *height);

class ANewDocumentPage : public ASheetPage {
  public:
    explicit ANewDocumentPage(APageListSheet *sheet);
    bool IsComplete() override { return true; }
    void *GetText(int32_t) override { return nullptr; }
    void FreeText(void *) override {}
    // Source 38077: the templates (item data: their 1-based position);
    // 38076: the first template, then the mapping files of the work folder
    // under their titles. The first entry selected.
    void FillNewPageList(int32_t source);
    // The description of the selected entry into control 100.
    void UpdateNewPageDescription();
    HWND List() const;
    // The path of the selected mapping (empty when the entry is none).
    std::string SelectedMappingPath() const;

    std::string workFolder;
    std::vector<std::string> mappingNames; // by list position ("" none)
};

class AWelcomeDialog : public APageListSheet {
  public:
    // newDocument: the new-document variant, opened on the new page.
    explicit AWelcomeDialog(HWND mainWindow, bool newDocument = false);
    ~AWelcomeDialog() override;
    BOOL OnInitDialog() override;
    void OnCancel() override { EndDialog(0); }
    void UpdateButtons() override;
    // The note's title and text for the current page.
    void SetNoteText();
    // OK: the chosen document opens (or the new database is made, or the
    // mapping imports); the dialog ends when a view window is active then,
    // else it comes back with its rectangle.
    void OnWelcomeOK();
    void OnPageChange();
    // A command of the main window run from a page (File Open, the query
    // assistant): the dialog ends when a view window is active then, else
    // it comes back with its rectangle.
    void RunWelcomeCommand(UINT command);

    bool newDocument;
    AOpenDocumentPage *openPage = nullptr;
    ANewDocumentPage *newPage = nullptr;
};

// Command 1550: the welcome dialog, unless the one-shot skip flag is set
// (cleared then), setting 581 is not 0, the main window carries "NoWilkom"
// (removed then), a welcome dialog runs or a view window is active.
void ShowWelcomeDialog(HWND mainWindow);
// Command File > New Document...: the welcome dialog on its new page,
// whatever setting 581 says, unless a welcome dialog runs.
void ShowNewDocumentDialog(HWND mainWindow);
// The running welcome dialog, or null.
AWelcomeDialog *RunningWelcomeDialog();

// Title (line 2) and description (line 3, else line 2) of a saved mapping
// file's document information; 1 when found, else 0 and empty.
int32_t ReadMappingTitle(const char *path, std::string *out);
int32_t ReadMappingDescription(const char *path, std::string *out);
// Whether name is a plain file name (no separator, no "..").
bool IsPlainMappingName(const std::string &name);
