// The file work of the driver's data sources (files.h).
#include "outside/odbctext/files.h"

#include <algorithm>

#include "platform/base/codepage.h"
#include "platform/base/error.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/time.h"

namespace odbctext {
namespace {

constexpr UINT kOemPage = 850;
constexpr UINT kAnsiPage = 1252;
// What a read or write moves at once (the calls take 32-bit counts).
constexpr DWORD kChunk = 1u << 20;

bool FailWith(Diag *diag, const std::string &what) {
    *diag = {"S1000", what + " (error " + std::to_string(GetLastError()) + ")."};
    return false;
}

std::string Convert(std::string_view text, UINT from, UINT to) {
    if (text.empty())
        return std::string();
    const int n = static_cast<int>(text.size());
    std::vector<WCHAR> wide(text.size());
    MultiByteToWideChar(from, 0, text.data(), n, wide.data(), n);
    std::string out(text.size(), '\0');
    WideCharToMultiByte(to, 0, wide.data(), n, out.data(), n, nullptr, nullptr);
    return out;
}

} // namespace

bool IsDirectory(const std::string &path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExists(const std::string &path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool ListFiles(const std::string &directory, std::vector<std::string> *names, Diag *diag) {
    names->clear();
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((directory + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND)
            return true;
        return FailWith(diag, "The directory " + directory + " cannot be listed");
    }
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names->emplace_back(found.cFileName);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return true;
}

bool ReadWholeFile(const std::string &path, const std::string &table, std::string *bytes, Diag *diag) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, HANDLE());
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            *diag = {"S0002", "There is no table " + table + "."};
            return false;
        }
        return FailWith(diag, "The file " + path + " cannot be opened");
    }
    DWORD high = 0;
    DWORD low = GetFileSize(file, &high);
    const uint64_t size = (uint64_t{high} << 32) | low;
    bool ok = size <= kMaxTableFileBytes;
    if (!ok)
        *diag = {"S1000", "The file " + path + " is larger than the driver reads."};
    if (ok) {
        bytes->assign(static_cast<size_t>(size), '\0');
        size_t done = 0;
        while (ok && done < bytes->size()) {
            DWORD want = static_cast<DWORD>(std::min<size_t>(kChunk, bytes->size() - done));
            DWORD got = 0;
            ok = ReadFile(file, bytes->data() + done, want, &got, nullptr) && got > 0;
            done += got;
        }
        if (!ok)
            FailWith(diag, "The file " + path + " cannot be read");
    }
    CloseHandle(file);
    return ok;
}

struct TempFile::State {
    std::string path;
    HANDLE file = INVALID_HANDLE_VALUE;
};

TempFile::TempFile(std::unique_ptr<State> state) : state_(std::move(state)) {}

TempFile::~TempFile() {
    if (!state_)
        return;
    if (state_->file != INVALID_HANDLE_VALUE)
        CloseHandle(state_->file);
    DeleteFileA(state_->path.c_str());
}

std::unique_ptr<TempFile> TempFile::Create(const std::string &directory, Diag *diag) {
    char name[MAX_PATH];
    if (!GetTempFileNameA(directory.c_str(), "otx", 0, name)) {
        FailWith(diag, "No temporary file can be made in " + directory);
        return nullptr;
    }
    auto state = std::make_unique<State>();
    state->path = name;
    state->file =
        CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, HANDLE());
    if (state->file == INVALID_HANDLE_VALUE) {
        FailWith(diag, std::string("The temporary file ") + name + " cannot be opened");
        DeleteFileA(name);
        return nullptr;
    }
    return std::unique_ptr<TempFile>(new TempFile(std::move(state)));
}

bool TempFile::Write(std::string_view bytes, Diag *diag) {
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD want = static_cast<DWORD>(std::min<size_t>(kChunk, bytes.size() - done));
        DWORD wrote = 0;
        if (!WriteFile(state_->file, bytes.data() + done, want, &wrote, nullptr) || wrote != want)
            return FailWith(diag, "The temporary file " + state_->path + " cannot be written");
        done += want;
    }
    return true;
}

bool TempFile::WriteAt(uint32_t position, std::string_view bytes, Diag *diag) {
    LONG high = 0;
    DWORD end = SetFilePointer(state_->file, 0, &high, FILE_CURRENT);
    if (SetFilePointer(state_->file, static_cast<LONG>(position), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return FailWith(diag, "The temporary file " + state_->path + " cannot be written");
    bool ok = Write(bytes, diag);
    SetFilePointer(state_->file, static_cast<LONG>(end), &high, FILE_BEGIN);
    return ok;
}

bool TempFile::Commit(const std::string &target, bool replace, Diag *diag) {
    if (!FlushFileBuffers(state_->file))
        return FailWith(diag, "The temporary file " + state_->path + " cannot be written");
    CloseHandle(state_->file);
    state_->file = INVALID_HANDLE_VALUE;
    // The file layer renames onto no existing file: the old table goes
    // first, and between the two steps only the complete new file exists.
    const std::string path = state_->path;
    const bool replaced = replace && FileExists(target);
    if (replaced && !DeleteFileA(target.c_str()))
        return FailWith(diag, "The file " + target + " cannot be replaced");
    if (!MoveFileA(state_->path.c_str(), target.c_str())) {
        if (!replaced && (GetLastError() == ERROR_ALREADY_EXISTS || GetLastError() == ERROR_FILE_EXISTS)) {
            *diag = {"S0001", "The file " + target + " exists already."};
            return false;
        }
        // With the old table gone the temporary file is the only copy: it stays.
        if (replaced)
            state_.reset();
        return FailWith(diag, "The file " + path + " cannot be renamed to " + target);
    }
    state_.reset();
    return true;
}

std::string OemToAnsi(std::string_view text) { return Convert(text, kOemPage, kAnsiPage); }
std::string AnsiToOem(std::string_view text) { return Convert(text, kAnsiPage, kOemPage); }

void Today(int *year, int *month, int *day) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    *year = now.wYear;
    *month = now.wMonth;
    *day = now.wDay;
}

bool WriteDefinition(const std::string &path, const std::string &section, const std::string &key, const char *value) {
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), value, path.c_str());
}

} // namespace odbctext
