// Fuzz target: a report layout file read whole, as the print engine reads
// it (every frame seen by the frame event, which gives some of them a
// dynamic child as a section type's handler does), written back and read
// again: what was read once reads again, and every block is freed once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "book/print/print_private.h"

namespace {

BOOL FrameEvent(void *, PFRAME frame, PREPORT, PPRINTDEF) {
    if (frame->dwFrameId % 3 == 0 && !frame->pChildren) {
        frame->pChildren = static_cast<PFRAME>(std::calloc(1, sizeof(FRAME)));
        if (frame->pChildren)
            frame->nChildren = 1;
    }
    return frame->dwFrameId != 0xDEADu;
}

int32_t CountFrames(const FRAME *frames, int32_t count) {
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i)
        if (!(frames[i].dwFlags & FRAME_DYNAMIC))
            n += 1 + CountFrames(frames[i].pChildren, frames[i].nChildren);
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    REPORT report{};
    PRINTDEF print{};
    bool read = ReadLayoutImage(data, size, &report, size % 2 ? &print : nullptr, FrameEvent, nullptr);
    std::vector<uint8_t> out;
    if (read && WriteLayoutImage(report, &out)) {
        REPORT again{};
        if (!ReadLayoutImage(out.data(), out.size(), &again, nullptr, FrameEvent, nullptr) ||
            again.nTasks != report.nTasks || again.nStyles != report.nStyles ||
            CountFrames(again.pFrames, again.nFrames) != CountFrames(report.pFrames, report.nFrames))
            std::abort();
        RepUnloadReport(&again);
    }
    RepUnloadReport(&report);
    PlClearError();
    return 0;
}
