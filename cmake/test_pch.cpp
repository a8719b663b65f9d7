// The one source of the target that builds the test programs' precompiled
// GoogleTest header (see kestrane_test in KestraneBuild.cmake).
