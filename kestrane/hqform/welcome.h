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
#include "kestrane/query/sheet_page.h"

// Templates of the language module and the dialog's controls.
enum : int {
    kWelcomeTemplate = 32747,
    kOpenPageTemplate = 32745,
    kNewPageTemplate = 32746,
    kWelcomeNote = 108,
    kWelcomeCompanion = 519,
    kWelcomeHelp = 11,
    kWelcomeList = 95,   // the document list, or the entry list
    kWelcomeSource = 96, // the new page's source combo
    kWelcomeFrame = 100, // the open page's preview frame, the new page's description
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

class AOpenDocumentPage : public ASheetPage {
  public:
    explicit AOpenDocumentPage(APageListSheet *sheet);
    bool IsComplete() override { return true; }
    void *GetText(int32_t) override { return nullptr; }
    void FreeText(void *) override {}
    // The recently used documents (item data: 1050 + their number), the
    // first selected.
    void FillDocumentList();
    HWND List() const;
};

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
    explicit AWelcomeDialog(HWND mainWindow);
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

    AOpenDocumentPage *openPage = nullptr;
    ANewDocumentPage *newPage = nullptr;
};

// Command 1550: the welcome dialog, unless the one-shot skip flag is set
// (cleared then), setting 581 is not 0, the main window carries "NoWilkom"
// (removed then), a welcome dialog runs or a view window is active.
void ShowWelcomeDialog(HWND mainWindow);
// The running welcome dialog, or null.
AWelcomeDialog *RunningWelcomeDialog();

// Title (line 2) and description (line 3, else line 2) of a saved mapping
// file's document information; 1 when found, else 0 and empty.
int32_t ReadMappingTitle(const char *path, std::string *out);
int32_t ReadMappingDescription(const char *path, std::string *out);
// Whether name is a plain file name (no separator, no "..").
bool IsPlainMappingName(const std::string &name);
