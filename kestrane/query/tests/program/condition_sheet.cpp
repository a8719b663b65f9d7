// conditionsheet: the condition pages on the test sheet, in a window of its
// own, for the end-to-end test (and a person) to use:
//
//     conditionsheet WORKDIR [conditions]
//
// With "conditions" the sheet shows the find assistant's conditions page
// alone, with the condition-builder module's list control (it reports the
// rects "field", "operator", "value", "and" and "list", "item N" the
// height of a combo box entry, "index NAME N" the field list's entries of
// TOWN and NAME and "rows N" the rows of the control).
//
// It copies the sample customers into WORKDIR, opens them in a document
// join that becomes the current join, and shows the test
// sheet with a first and a next condition page over it (find pages); New
// condition adds another page. The sheet's summary line shows the
// description of every page. It runs from the build's program directory,
// where the language modules and the dBASE-style driver are found.
//
// With KESTRANE_IDLE_FILE set, each moment the message queue is empty the
// file receives a rising count, and WORKDIR/shown.txt what the sheet shows:
// "page N" (the page shown, from 0), "summary TEXT", "rect NAME LEFT TOP
// RIGHT BOTTOM" (pixels from the sheet window's top left) for the field
// list's TOWN entry, the operator list's first entry, the value grid and
// Next, and "row N", the grid's row height.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/join_open.h"
#include "kestrane/dialogs/tab_box.h"
#include "kestrane/query/condition_page.h"
#include "kestrane/query/find_conditions_page.h"
#include "kestrane/query/page_list_sheet.h"
#include "kestrane/query/tests/data/test_sheet_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/foundation.h"
#include "kestrane/shell/resources.h"
#include "platform/kernel/dirs.h"
#include "platform/kernel/file.h"
#include "platform/res/resource.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "platform/x11/x11_backend.h"
#include "zvsqry01/host.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr uint32_t kKindDbase = 7;
constexpr int kSummary = 600;
constexpr UINT kDialogResource = 5;
constexpr int kExitFailed = 1;

// The sheet with its summary line: every page's description.
class SummarySheet : public APageListSheet {
  public:
    SummarySheet() : APageListSheet(IDD_TEST_SHEET, PageListSheetProc, HWND()) {}
    void UpdateButtons() override {
        APageListSheet::UpdateButtons();
        SetDlgItemTextA(window, kSummary, Summary().c_str());
    }
    std::string Summary() {
        std::string out;
        for (int32_t i = 0; i < PageCount(); ++i) {
            ASheetPage *page = GetPage(i);
            const int32_t kind =
                dynamic_cast<AConditionPage *>(page) ? int32_t(kConditionDescription) : int32_t(kPartDescription);
            auto *text = page ? static_cast<char *>(page->GetText(kind)) : nullptr;
            if (text && *text)
                out += (out.empty() ? "" : " ") + std::string(text);
            if (page)
                page->FreeText(text);
        }
        return out;
    }
    std::vector<std::unique_ptr<AConditionPage>> pages;
    std::unique_ptr<FindConditionsPage> conditions;
};

SummarySheet *g_sheet = nullptr;

void AddNextPage(AConditionPage *, void *) {
    SummarySheet &sheet = *g_sheet;
    sheet.pages.push_back(std::make_unique<ANextConditionPage>(&sheet, nullptr, sheet.PageCount() + 1));
    AConditionPage *page = sheet.pages.back().get();
    page->addConditionPage = AddNextPage;
    sheet.SelectPage(sheet.AddPage(page));
}

// The sample customers (samples/ of the program directory) copied into
// the work directory, so that nothing the sheet does touches the sample.
bool CopySample(const std::string &workDir) {
    const std::string samples = KstProgramDir() + "/samples/";
    for (const char *name : {"customers.dbf", "customers.dbt"})
        if (!CopyFileA((samples + name).c_str(), (workDir + "/" + name).c_str(), FALSE))
            return false;
    return true;
}

// A rectangle of control's client area in the sheet window's pixels, from
// the top left of its frame (where the X server's window begins).
std::string RectLine(const char *name, HWND sheet, HWND control, RECT r) {
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    MapWindowPoints(control, HWND(), corners, 2);
    RECT frame{};
    GetWindowRect(sheet, &frame);
    char line[128];
    std::snprintf(line, sizeof line, "rect %s %d %d %d %d\n", name, int(corners[0].x - frame.left),
                  int(corners[0].y - frame.top), int(corners[1].x - frame.left), int(corners[1].y - frame.top));
    return line;
}

// What the sheet shows, for the end-to-end test.
void Report(const std::string &workDir) {
    SummarySheet &sheet = *g_sheet;
    std::string text = "page " + std::to_string(sheet.CurrentPageIndex()) + "\nsummary " + sheet.Summary() + "\n";
    if (auto *page = dynamic_cast<AConditionPage *>(sheet.GetPage(sheet.CurrentPageIndex()))) {
        HWND fields = GetDlgItem(page->window, kConditionField);
        const LRESULT town = SendMessageA(fields, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("TOWN"));
        RECT r{};
        if (town >= 0 && SendMessageA(fields, LB_GETITEMRECT, WPARAM(town), LPARAM(&r)) != LB_ERR)
            text += RectLine("town", sheet.window, fields, r);
        HWND ops = GetDlgItem(page->window, kConditionOperator);
        if (SendMessageA(ops, LB_GETITEMRECT, 0, LPARAM(&r)) != LB_ERR)
            text += RectLine("operator", sheet.window, ops, r);
        if (page->currentGrid) {
            GetClientRect(page->currentGrid, &r);
            text += RectLine("grid", sheet.window, page->currentGrid, r);
            text += "row " + std::to_string(page->rowHeight) + "\n";
        }
    }
    if (FindConditionsPage *page = sheet.conditions.get()) {
        RECT r{};
        for (const auto &[name, id] : {std::pair<const char *, int>{"field", kConditionsField},
                                       {"operator", kConditionsOperator},
                                       {"value", kConditionsValue},
                                       {"and", kConditionsAddAnd}}) {
            HWND control = GetDlgItem(page->window, id);
            GetClientRect(control, &r);
            text += RectLine(name, sheet.window, control, r);
        }
        GetClientRect(page->Control(), &r);
        text += RectLine("list", sheet.window, page->Control(), r);
        HWND fields = GetDlgItem(page->window, kConditionsField);
        text += "item " + std::to_string(SendMessageA(fields, CB_GETITEMHEIGHT, 0, 0)) + "\n";
        for (const char *name : {"TOWN", "NAME"})
            text += std::string("index ") + name + " " +
                    std::to_string(SendMessageA(fields, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name))) + "\n";
        text += "rows " + std::to_string(page->RowCount()) + "\n";
    }
    HWND next = GetDlgItem(sheet.window, kSheetNext);
    RECT r{};
    GetClientRect(next, &r);
    text += RectLine("next", sheet.window, next, r);
    const std::string path = workDir + "/shown.txt";
    if (FILE *f = std::fopen(path.c_str(), "w")) {
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
}

// Tells a waiting test that nothing waits: no input, posted message or paint.
void NoteIdle(unsigned *count, const std::string &workDir) {
    const char *path = std::getenv("KESTRANE_IDLE_FILE");
    MSG waiting;
    if (!path || !*path || PeekMessageA(&waiting, HWND(), 0, 0, PM_NOREMOVE))
        return;
    Report(workDir);
    if (FILE *f = std::fopen(path, "w")) {
        std::fprintf(f, "%u\n", ++*count);
        std::fclose(f);
    }
}

} // namespace

int main(int argc, char **argv) {
    const bool conditionsPage = argc == 3 && std::strcmp(argv[2], "conditions") == 0;
    if (argc != 2 && !conditionsPage) {
        std::fprintf(stderr, "usage: conditionsheet WORKDIR [conditions]\n");
        return 2;
    }
    const std::string work = argv[1];
    KstDisplayStart();
    DriverInfo *drivers = nullptr;
    int32_t count = 0;
    HostServices host{};
    uint8_t *intl = nullptr;
    ExprLocale *locale = nullptr;
    char user[64] = "", password[64] = "";
    if (XInit(&drivers, &count, nullptr, nullptr, &host, &intl, &locale, "EN", user, password) != 0) {
        std::fprintf(stderr, "conditionsheet: the data-access library cannot start\n");
        return kExitFailed;
    }
    JoinHooks().drivers = drivers;
    JoinHooks().driverCount = count;
    AppState().exprLocale = locale;
    const int32_t driver = FindDriverByType(kKindDbase);
    if (driver < 0 || !LoadLanguageModule()) {
        std::fprintf(stderr, "conditionsheet: the dBASE-style driver or the language module is missing\n");
        return kExitFailed;
    }
    StartShellFoundation();
    RegisterTabBoxClass(HINSTANCE());
    const std::string table = work + "/customers.dbf";
    AJoin *join = CreateDocumentJoin("Customers", 0);
    const TableID id =
        join && CopySample(work) ? JoinAddTableDefinition(join, table.c_str(), "", driver, kKindDbase, nullptr, 0) : 0;
    if (!id || JoinOpenTable(join, id, 0, nullptr) != 0) {
        std::fprintf(stderr, "conditionsheet: the sample customers cannot be opened in %s\n", work.c_str());
        return kExitFailed;
    }
    AppState().currentJoin = join;

    auto sheet = std::make_unique<SummarySheet>();
    g_sheet = sheet.get();
    HRSRC found = FindResourceA(HINSTANCE(), MAKEINTRESOURCEA(IDD_TEST_SHEET), MAKEINTRESOURCEA(kDialogResource));
    HGLOBAL loaded = found ? LoadResource(HINSTANCE(), found) : HGLOBAL();
    auto *data = static_cast<LPCDLGTEMPLATEA>(loaded ? LockResource(loaded) : nullptr);
    if (!data || !CreateDialogIndirectParamA(HINSTANCE(), data, HWND(), PageListSheetProc, LPARAM(sheet.get()))) {
        std::fprintf(stderr, "conditionsheet: the sheet cannot be made\n");
        return kExitFailed;
    }
    if (conditionsPage) {
        sheet->conditions = std::make_unique<FindConditionsPage>(sheet.get());
        if (!sheet->conditions->IsBuilt()) {
            std::fprintf(stderr, "conditionsheet: the condition-builder module is missing\n");
            return kExitFailed;
        }
        sheet->AddPage(sheet->conditions.get());
    } else {
        sheet->pages.push_back(std::make_unique<AFirstConditionPage>(sheet.get(), nullptr, 1));
        sheet->pages.push_back(std::make_unique<ANextConditionPage>(sheet.get(), nullptr, 2));
        for (auto &page : sheet->pages) {
            page->addConditionPage = AddNextPage;
            sheet->AddPage(page.get());
        }
    }
    ShowWindow(sheet->window, SW_SHOW);
    sheet->SelectPage(0);
    UpdateWindow(sheet->window);

    unsigned idle = 0;
    MSG msg{};
    while (sheet->window && IsWindow(sheet->window) && !sheet->ended) {
        NoteIdle(&idle, work);
        if (GetMessageA(&msg, HWND(), 0, 0) <= 0)
            break;
        // The sheet's keyboard handling asks the page shown first.
        if (!sheet->PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    sheet->pages.clear();
    if (sheet->conditions && sheet->conditions->window)
        sheet->conditions->DestroyWindow();
    sheet->conditions.reset();
    if (IsWindow(sheet->window))
        sheet->DestroyWindow();
    g_sheet = nullptr;
    AppState().currentJoin = nullptr;
    JoinFree(join, 1);
    StopShellFoundation();
    FreeLanguageModule();
    XExit();
    return 0;
}
