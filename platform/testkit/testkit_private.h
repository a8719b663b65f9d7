// Between the test kit's main and its parts.
#pragma once

namespace testkit {

void BeginTestDirs();    // fresh directories for the test about to run
void EndTestDirs();      // removes the finished test's directories
void RemoveTestRoot();   // removes the process's root at exit
unsigned TestsStarted(); // tests started in this process so far, the current one included

} // namespace testkit
