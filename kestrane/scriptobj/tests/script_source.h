// Writing an object's script as the script editor does, through the
// runtime's stream requests, for the tests of scripts in documents.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kestrane/macro/scripthost/runtime_callback.h"
#include "kestrane/macro/scripthost/script_services.h"
#include "kestrane/macro/scripthost/scripthost.h"

namespace scripthost_test {

// Writes object's source and tells the runtime it changed (it compiles it
// and reports its handlers) unless told not to.
inline void WriteScriptSource(void *join, ScriptObjectNode *object, const std::string &text, bool tell = true) {
    ZsrtStreamRequest request{ZSRT_STREAM_SOURCE, 1, object, nullptr};
    ScriptRuntimeCallback(ScriptRuntime(), join, ZSRT_REQ_OPEN_STREAM, 0, &request);
    ASSERT_TRUE(request.entry);
    ZsrtTransfer t{const_cast<char *>(text.data()), uint32_t(text.size()), 0};
    EXPECT_EQ(ScriptRuntimeCallback(ScriptRuntime(), join, ZSRT_REQ_WRITE, intptr_t(request.entry), &t), 0);
    EXPECT_EQ(t.result, text.size());
    ScriptRuntimeCallback(ScriptRuntime(), join, ZSRT_REQ_CLOSE_STREAM, intptr_t(request.entry), nullptr);
    if (tell)
        ScriptEngine<ZsrtSyncFn>(402)(ScriptRuntime(), join, object, ZSRT_SYNC_CHANGED);
}

} // namespace scripthost_test
