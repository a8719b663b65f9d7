// The exported table's file: made under a temporary name beside the
// target, the text driver's definition file tidied after it, then moved to
// the name the user chose. An existing file of that name is replaced only
// when the user allowed it, and only by a complete file: it is set aside
// first and put back when the move fails.
#include <cstdio>
#include <string>

#include "book/exchange/exexport_private.h"
#include "odbctext/odbctext.h"
#include "platform/base/lstr.h"
#include "platform/kernel/file.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "vyiso32/vyiso32.h"

using namespace exchange;

namespace {

constexpr UINT kStrOverwrite = 29903;
constexpr UINT kOverwriteStyle = MB_YESNO | MB_ICONEXCLAMATION;
constexpr uint32_t kNameTries = 0x10000;
constexpr char kTextExtension[] = ".txt";
constexpr char kDbaseExtension[] = ".dbf";
constexpr char kAsideExtension[] = ".bak";

// "alx" and four hexadecimal digits that name no file of the directory
// with the extension.
bool FreeName(const std::string &directory, const char *extension, std::string *base) {
    for (uint32_t i = 0; i < kNameTries; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "alx%04x", ++M().tempTables & 0xFFFF);
        if (!FileExists(directory + name + extension)) {
            *base = name;
            return true;
        }
    }
    return PlReportError(PL_ERROR_INTERNAL) != 0;
}

} // namespace

namespace exchange {

bool TemporaryTableName(PIMPORTDIALOG dialog, std::string *name) {
    const bool text = EXCHANGE_IS_TEXT_KIND(dialog->fileType->kind);
    const char *extension = text ? kTextExtension : kDbaseExtension;
    std::string base;
    if (!FreeName(DirectoryOf(dialog->path), extension, &base))
        return false;
    // A dBASE table is named by its file; a text table's file takes the
    // driver's extension.
    *name = text ? base : base + extension;
    return true;
}

void FinishTextExport(PIMPORTDIALOG dialog, const std::string &table, std::string *dataFile) {
    OdbcEntries o = Odbc();
    const std::string ini = DirectoryOf(dialog->path) + ODBCTEXT_DEFINITION_FILE;
    std::string upper = table;
    if (!upper.empty())
        CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
    char file[EXCHANGE_PATH_SIZE] = "", section[EXCHANGE_PATH_SIZE] = "";
    o.GetProfile(upper.c_str(), "FILE", "", file, sizeof file, ini.c_str());
    if (file[0])
        o.GetProfile(ODBCTEXT_DEFINED_TABLES, file, "", section, sizeof section, ini.c_str());
    if (file[0])
        o.WriteProfile(ODBCTEXT_DEFINED_TABLES, file, nullptr, ini.c_str());
    if (section[0])
        o.WriteProfile(section, nullptr, nullptr, ini.c_str());
    o.WriteProfile(nullptr, nullptr, nullptr, ini.c_str());
    if (file[0])
        *dataFile = file;
}

bool PlaceExportFile(HWND window, PIMPORTDIALOG dialog, const std::string &dataFile) {
    if (dataFile.empty())
        return PlReportError(PL_ERROR_INTERNAL) != 0;
    const std::string directory = DirectoryOf(dialog->path);
    const std::string source = directory + dataFile, target = dialog->path;
    std::string aside;
    if (FileExists(target)) {
        // The file came after the dialog asked: the question comes now.
        if (!dialog->replaceTarget &&
            PlMessageBox(window, g.hResources, g.pszAppName, kStrOverwrite, kOverwriteStyle, target.c_str()) != IDYES) {
            DropExportFile(dialog, dataFile);
            return false;
        }
        std::string base;
        if (!FreeName(directory, kAsideExtension, &base) ||
            !MoveFileA(target.c_str(), (directory + base + kAsideExtension).c_str())) {
            DropExportFile(dialog, dataFile);
            return PlReportError(kExchangeErrFailed, target.c_str()) != 0;
        }
        aside = directory + base + kAsideExtension;
    }
    if (!MoveFileA(source.c_str(), target.c_str())) {
        if (!aside.empty())
            MoveFileA(aside.c_str(), target.c_str());
        DropExportFile(dialog, dataFile);
        return PlReportError(kExchangeErrFailed, target.c_str()) != 0;
    }
    if (!aside.empty())
        DeleteFileA(aside.c_str());
    return true;
}

void DropExportFile(PIMPORTDIALOG dialog, const std::string &dataFile) {
    if (!dataFile.empty())
        DeleteFileA((DirectoryOf(dialog->path) + dataFile).c_str());
}

} // namespace exchange
