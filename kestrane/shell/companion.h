// The companion program that the welcome dialog offers to start.
#pragma once

// Starts the program named by text 169 in the folder of setting 190 (the
// program's folder when the setting is empty), passing "/l" followed by the
// language code text as its one argument, and does not wait for it. When
// the program is missing, shows message 32757 with its path; when it cannot
// be started for another reason, the system-error message. Answers 1 when it
// started, else 0.
int StartCompanionProgram();
