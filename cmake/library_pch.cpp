// The one source of the target that builds the libraries' precompiled
// standard headers (see kestrane_library_pch in KestraneBuild.cmake).
