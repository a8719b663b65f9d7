// Installed programs that tests start: an X server and its tools, other
// readers of the file formats we write, a PDF renderer; and the test
// program itself, for a test that needs a fresh process.
//
// Every such program is installed by scripts/deps. A test that needs one
// checks for it first and FAILS when it is missing, naming the package to
// install: a machine without the program must not pass by skipping.
//
//   ASSERT_TRUE(testkit::RequireProgram("Xvfb", "xvfb"));
//   ASSERT_TRUE(testkit::RequirePythonModule("olefile", "python3-olefile"));
#pragma once

#include <string>

#include <gtest/gtest.h>

namespace testkit {

// The program is found: a path with a slash is taken as it stands, a bare
// name is looked up along PATH. Otherwise a failure naming the package.
testing::AssertionResult RequireProgram(const std::string &program, const std::string &package);

// The distribution's Python (/usr/bin/python3) imports the module. Otherwise
// a failure naming the package.
testing::AssertionResult RequirePythonModule(const std::string &module, const std::string &package);

// Runs a command through the shell and gives back what it wrote to its
// standard output; its exit status in *status (-1 when it could not be
// started or did not exit by itself).
std::string RunCommand(const std::string &command, int *status);

// For a test that needs the process as it was at start (nothing loaded or
// started by an earlier test of the same program run). Unless it is the
// only test this process runs, runs the current test again alone in a new
// process of the test program, records a failure with that run's output if
// it fails, and returns true: the test is done. (Run first among others,
// what it changes in the process would reach the tests after it.) Returns
// false when the test runs alone (the test's body goes on):
//
//   if (testkit::RanInFreshProcess())
//       return;
bool RanInFreshProcess();

} // namespace testkit
