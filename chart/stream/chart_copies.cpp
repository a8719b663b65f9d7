// Undo's chart copies (chart_copies.h).
#include "chart/stream/chart_copies.h"

#include <cstring>

#include "chart/model/undo.h"
#include "chart/stream/chart_stream.h"
#include "platform/kernel/file.h"

namespace {

constexpr char kFilePrefix[] = "ZVCH";

} // namespace

int32_t chUndoSnapshotFile(ChtInstance *chart) {
    if (!chart)
        return CHT_STREAM_CANNOT_CREATE;
    char directory[CHT_UNDO_FILE_BYTES] = {};
    char name[CHT_UNDO_FILE_BYTES] = {};
    const DWORD length = GetTempPathA(sizeof directory, directory);
    if (length == 0 || length >= sizeof directory || !GetTempFileNameA(directory, kFilePrefix, 0, name))
        return CHT_STREAM_CANNOT_CREATE;
    // The chart is saved through its style file path: the path is kept and
    // put back around the save.
    char kept[CHT_STYLE_PATH_BYTES];
    std::memcpy(kept, chart->style_settings.file_path, sizeof kept);
    std::memset(chart->style_settings.file_path, 0, sizeof kept);
    std::memcpy(chart->style_settings.file_path, name, sizeof name);
    int32_t status = chSave(chart, 1);
    std::memcpy(chart->style_settings.file_path, kept, sizeof kept);
    if (status == CHT_STREAM_OK)
        status = chRecordUndo(chart, CHT_UNDO_CHART_COPY, sizeof name, name);
    // A copy no record holds is not left behind.
    if (status != CHT_STREAM_OK)
        DeleteFileA(name);
    return status;
}

int32_t chLoadChartCopy(ChtInstance *chart, const char *file) {
    if (!chart || !file)
        return CHT_STREAM_CANNOT_OPEN;
    char kept[CHT_STYLE_PATH_BYTES];
    std::memcpy(kept, chart->style_settings.file_path, sizeof kept);
    std::memset(chart->style_settings.file_path, 0, sizeof kept);
    std::strncpy(chart->style_settings.file_path, file, sizeof kept - 1);
    const int32_t status = chLoad(chart, 1);
    std::memcpy(chart->style_settings.file_path, kept, sizeof kept);
    return status;
}
