// What the script host's tests share: the program (headless) with the
// scripting runtime's modules in its program directory, the runtime's call
// journal kept in memory, message boxes answered from the responder queue
// with their texts recorded, and the script host's start hook.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/winmgr/tests/winmgr_fixture.h"

namespace scripthost_test {

// The runtime's modules as the build makes them.
extern const char *const kRuntimeModules[3];

// Copies a file of the build's program directory into the test's under
// another name.
bool CopyAs(const std::string &from, const std::string &to);

// The journal kept since the fixture began, one line per entry.
std::vector<std::string> JournalLines();
// The index of the first line that starts with prefix, or -1.
int FindLine(const std::vector<std::string> &lines, const std::string &prefix);

class ScriptHostTest : public winmgr_test::ProgramTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Copies the runtime's modules but skip ("" for none).
    void CopyModules(const std::string &skip = "");
    // Starts the program, its script host inline unless threaded.
    void StartWith(bool threaded);
    // Queues count answers (Enter) for message boxes, recording each text.
    void AnswerBoxes(int count);

    std::vector<std::string> texts_;
    std::vector<std::string> captions_; // of the boxes AnswerBoxes answered
    std::vector<bool> icons_;           // whether each showed an icon
};

} // namespace scripthost_test
