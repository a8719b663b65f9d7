# Shared build rules: compiler flags, the program-directory layout and the
# helpers every directory uses to declare its libraries, plug-ins, tests and
# fuzz targets.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_C_STANDARD 11)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# Hidden symbols everywhere: a shared library or plug-in exports only what it
# marks (KST_EXPORT) or lists in its export map.
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

find_package(Threads REQUIRED)

# lld links the sanitizer builds' large test programs several times faster
# than the default linker (links are never cached, so they are much of a
# warm build); the default linker stays where lld is missing.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" KESTRANE_HAVE_LLD)
if(KESTRANE_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
endif()
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

add_compile_options(-Wall -Wextra)
option(KESTRANE_WERROR "Treat warnings as errors" OFF)
if(KESTRANE_WERROR)
    add_compile_options(-Werror)
endif()
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # The platform API keeps C linkage for its plain exported names while
    # returning handle kinds, which are small C++ value types.
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-return-type-c-linkage>)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # -Wextra's "maybe uninitialized" family is noisy under -O1 with sanitizers.
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-maybe-uninitialized>)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # With the inlining of an optimised build, GCC 12 reports overlaps and
    # out-of-bounds copies inside the standard library's own string and
    # vector code that cannot happen (GCC bug 105651 and its kin): a string
    # built as "x" + s, a vector grown by insert or resize, a set of byte
    # vectors. About sixty correct lines warn. Its truncation warnings are of
    # the same kind: a bounded copy (strncpy of size - 1 into a cleared
    # buffer, snprintf into a fixed field) truncates on purpose, yet warns
    # once inlined. Only the optimised builds drop these six warnings.
    set(_kestrane_optimised "$<AND:$<COMPILE_LANGUAGE:CXX>,$<CONFIG:Release,RelWithDebInfo,MinSizeRel>>")
    add_compile_options($<${_kestrane_optimised}:-Wno-restrict> $<${_kestrane_optimised}:-Wno-array-bounds>
                        $<${_kestrane_optimised}:-Wno-stringop-overflow> $<${_kestrane_optimised}:-Wno-stringop-overread>
                        $<${_kestrane_optimised}:-Wno-stringop-truncation> $<${_kestrane_optimised}:-Wno-format-truncation>)
endif()

# The project's assertion macro (platform/base/check.h) is on wherever the
# code is built with AddressSanitizer (the check and fuzz builds, every
# target) and compiled out in release; it needs no definition here.
if(KESTRANE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
if(KESTRANE_FUZZ)
    # Every library object carries coverage so that libFuzzer sees into the
    # libraries; only the fuzz executables link the fuzzer's main. The test
    # programs of KESTRANE_FUZZ_TESTS run on the same libraries: the
    # sanitizer runtime answers the coverage calls there and counts nothing.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
    if(NOT KESTRANE_FUZZ_TESTS)
        set(KESTRANE_TESTS OFF)
    endif()
endif()

# kestrane_uninstrumented(TARGET...)
#   Drops the sanitizer and coverage options from targets created in this
#   directory: for build-time tools, which run at every build step that
#   needs them and are tested through their own instrumented library.
function(kestrane_uninstrumented)
    foreach(target IN LISTS ARGN)
        foreach(property COMPILE_OPTIONS LINK_OPTIONS)
            get_target_property(options ${target} ${property})
            if(options)
                list(FILTER options EXCLUDE REGEX "sanitize")
                set_target_properties(${target} PROPERTIES ${property} "${options}")
            endif()
        endforeach()
    endforeach()
endfunction()

# The program directory: the program, shared libraries, plug-ins, compiled
# resource modules and default settings files all land in bin/.
set(KESTRANE_BIN_DIR "${CMAKE_BINARY_DIR}/bin")
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${KESTRANE_BIN_DIR}")
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${KESTRANE_BIN_DIR}")
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/lib")
set(CMAKE_BUILD_RPATH "${KESTRANE_BIN_DIR}")
set(CMAKE_INSTALL_RPATH "$ORIGIN")
set(CMAKE_BUILD_WITH_INSTALL_RPATH OFF)

# Test programs live outside the program directory; each test gets a program
# directory of its own from the test kit.
set(KESTRANE_TEST_BIN_DIR "${CMAKE_BINARY_DIR}/tests")
set(KESTRANE_FUZZ_BIN_DIR "${CMAKE_BINARY_DIR}/fuzz")

if(KESTRANE_TESTS)
    enable_testing()
    find_package(GTest REQUIRED)
    include(GoogleTest)
endif()

# Shared objects must resolve every symbol at link time, so a missing
# dependency shows up in the build and not at load time. clang's sanitizer
# runtimes live in the executable, so the fuzz build cannot ask for this.
function(kestrane_no_undefined name)
    if(NOT KESTRANE_FUZZ)
        target_link_options(${name} PRIVATE "-Wl,--no-undefined")
    endif()
endfunction()

# kestrane_shared_library(NAME [OUTPUT_NAME n] [EXPORT_MAP file] SOURCES ... [LIBS ...])
#   A shared library in the program directory. EXPORT_MAP names a linker
#   version script that lists exactly what the library exports.
function(kestrane_shared_library name)
    cmake_parse_arguments(A "" "OUTPUT_NAME;EXPORT_MAP" "SOURCES;LIBS;INCLUDES" ${ARGN})
    add_library(${name} SHARED ${A_SOURCES})
    if(A_OUTPUT_NAME)
        set_target_properties(${name} PROPERTIES OUTPUT_NAME ${A_OUTPUT_NAME})
    endif()
    if(A_EXPORT_MAP)
        target_link_options(${name} PRIVATE "-Wl,--version-script=${A_EXPORT_MAP}")
        set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${A_EXPORT_MAP})
    endif()
    kestrane_no_undefined(${name})
    if(A_LIBS)
        target_link_libraries(${name} ${A_LIBS})
    endif()
    if(A_INCLUDES)
        target_include_directories(${name} ${A_INCLUDES})
    endif()
endfunction()

# kestrane_plugin(NAME MODULE_NAME SOURCES ... [LIBS ...])
#   A plug-in module loaded at run time: "<module_name lowercase>.so" in the
#   program directory, no "lib" prefix, so that a load of "NAME.DLL" finds it.
function(kestrane_plugin name)
    cmake_parse_arguments(A "" "MODULE_NAME;EXPORT_MAP" "SOURCES;LIBS" ${ARGN})
    if(NOT A_MODULE_NAME)
        set(A_MODULE_NAME ${name})
    endif()
    string(TOLOWER "${A_MODULE_NAME}" lower)
    add_library(${name} MODULE ${A_SOURCES})
    set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${lower})
    if(A_EXPORT_MAP)
        target_link_options(${name} PRIVATE "-Wl,--version-script=${A_EXPORT_MAP}")
        set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${A_EXPORT_MAP})
    endif()
    kestrane_no_undefined(${name})
    if(A_LIBS)
        target_link_libraries(${name} ${A_LIBS})
    endif()
endfunction()

# The test programs' own sources (not the libraries they test) may be
# compiled with another optimisation level: with the sanitizers, GoogleTest's
# assertions make a test source several times dearer to compile than a
# library source. scripts/test's lean build passes -O0; empty: as the rest.
set(KESTRANE_TEST_OPTIMIZE "" CACHE STRING "Optimisation flag for the test programs' own sources")
# ON: ctest runs every test in a process of its own (a test that passes only
# after another shows). OFF: each test program runs once, all its tests in one
# process: the sanitizers' start and leak check (about half a second) are paid
# once per program instead of once per test, and a test that leaves something
# behind for the next shows instead.
option(KESTRANE_TEST_EACH_ALONE "Run every test in its own process" ON)
# A precompiled GoogleTest header for each test program: half the compile time
# of a test source. Off by default: the compiler cache takes such sources only
# with sloppiness settings (scripts/test sets them when it turns this on).
option(KESTRANE_TEST_PCH "Precompile GoogleTest's header for the test programs" OFF)

# The compile options of a test program's own sources.
function(kestrane_test_compile_options name)
    if(KESTRANE_TEST_OPTIMIZE)
        target_compile_options(${name} PRIVATE ${KESTRANE_TEST_OPTIMIZE})
    endif()
    if(KESTRANE_FUZZ)
        # The fuzzer's coverage is for the libraries; a test's own sources
        # only pay its compile time.
        get_target_property(options ${name} COMPILE_OPTIONS)
        list(TRANSFORM options REPLACE "^-fsanitize=fuzzer-no-link," "-fsanitize=")
        set_target_properties(${name} PROPERTIES COMPILE_OPTIONS "${options}")
    endif()
    if(KESTRANE_TEST_PCH AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        # Without its time stamp the precompiled header can come from the
        # compiler cache (with the sloppiness scripts/test sets).
        target_compile_options(${name} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    endif()
endfunction()

# kestrane_test(NAME SOURCES ... [LIBS ...] [DEPENDS targets...] [COST seconds])
#   One GoogleTest program per directory, built on the test kit's main so that
#   every test runs with its own program, settings and temporary directories.
#   DEPENDS names targets (plug-ins, resource modules) the tests load at run time.
#   COST: about how many seconds the program runs; ctest starts the dearest
#   programs first, so that on a fresh tree (no timings kept from an earlier
#   run) a long one does not start last and run on alone.
function(kestrane_test name)
    if(NOT KESTRANE_TESTS)
        return()
    endif()
    cmake_parse_arguments(A "" "COST" "SOURCES;LIBS;DEPENDS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KESTRANE_TEST_BIN_DIR}")
    target_link_libraries(${name} PRIVATE kst_testkit_main ${A_LIBS})
    kestrane_test_compile_options(${name})
    if(KESTRANE_UNITY)
        # Test sources are dearer to compile than library sources (GoogleTest's
        # macros, the headers of what they test): batches pay off even more.
        kestrane_unity(${name})
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            # A batch includes its sources, so GCC takes a fixture in a
            # source's anonymous namespace for one declared in a header and
            # warns about every test derived from it.
            target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
        endif()
    endif()
    if(KESTRANE_TEST_PCH)
        # Every test source starts with GoogleTest's header, whose parse is
        # most of a small test's compile time; one precompiled copy serves
        # every test program (their own definitions do not touch it).
        if(NOT TARGET kst_test_pch)
            add_library(kst_test_pch OBJECT "${PROJECT_SOURCE_DIR}/cmake/test_pch.cpp")
            target_link_libraries(kst_test_pch PRIVATE GTest::gtest GTest::gmock)
            # Compiled as the test programs are (the compiler refuses a
            # precompiled header built as position-independent library code).
            set_target_properties(kst_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
            target_compile_options(kst_test_pch PRIVATE -fPIE)
            kestrane_test_compile_options(kst_test_pch)
            target_precompile_headers(kst_test_pch PRIVATE <gtest/gtest.h>)
        endif()
        target_precompile_headers(${name} REUSE_FROM kst_test_pch)
    endif()
    if(A_DEPENDS)
        add_dependencies(${name} ${A_DEPENDS})
    endif()
    if(KESTRANE_TEST_EACH_ALONE)
        # Listing the tests starts the program under the sanitizers; on a loaded
        # machine that takes longer than CMake's default of 5 s.
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                             WORKING_DIRECTORY "${KESTRANE_TEST_BIN_DIR}"
                             DISCOVERY_TIMEOUT 120
                             PROPERTIES TIMEOUT 300)
    else()
        add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY "${KESTRANE_TEST_BIN_DIR}")
        set_tests_properties(${name} PROPERTIES TIMEOUT 1800)
        if(A_COST)
            set_tests_properties(${name} PROPERTIES COST ${A_COST})
        endif()
    endif()
endfunction()

# kestrane_fuzz_target(NAME SOURCES ... [LIBS ...])
#   A libFuzzer target built only in the fuzz configuration. Its seed corpus is
#   the directory "<NAME>/" beside the source, and inputs that once failed are
#   kept in "<NAME>.regress/"; scripts/test runs each target over both.
function(kestrane_fuzz_target name)
    if(NOT KESTRANE_FUZZ)
        return()
    endif()
    cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${A_SOURCES} "${PROJECT_SOURCE_DIR}/platform/testkit/fuzz_leak_suppressions.cpp")
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KESTRANE_FUZZ_BIN_DIR}")
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    if(A_LIBS)
        target_link_libraries(${name} PRIVATE ${A_LIBS})
    endif()
    set_property(GLOBAL APPEND PROPERTY KESTRANE_FUZZ_TARGETS ${name})
    list(GET A_SOURCES 0 first)
    get_filename_component(src_dir "${CMAKE_CURRENT_SOURCE_DIR}/${first}" DIRECTORY)
    file(WRITE "${KESTRANE_FUZZ_BIN_DIR}/${name}.corpus"
         "${src_dir}/${name}\n${src_dir}/${name}.regress\n")
endfunction()

# kestrane_bench(NAME SOURCES ... [LIBS ...])
#   A benchmark program in build/<config>/bench/, run by scripts/bench.
function(kestrane_bench name)
    cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
    if(A_LIBS)
        target_link_libraries(${name} PRIVATE ${A_LIBS})
    endif()
endfunction()

# The standard headers most library sources include, precompiled once and
# shared by every library target: their parse is about half the compile
# time of a typical library source. Every configuration builds with it, so
# that what compiles in one compiles in all.
set(KESTRANE_LIBRARY_PCH <algorithm> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <map>
    <memory> <mutex> <new> <string> <string_view> <unordered_map> <utility> <vector>)

# Library and test sources compile in batches of eight, one compiler run per
# batch (a unity build): the headers and the inline code they share are
# compiled once per batch instead of once per source, which more than halves
# the compile time. Every configuration builds this way, so that a
# clash between two sources of a batch shows in the build that made it.
option(KESTRANE_UNITY "Compile library and test sources in batches (unity build)" ON)

# Sources that must compile on their own: each holds file-local names (in an
# anonymous namespace or static) that another source of its library also
# defines, which a batch would make one translation unit. One path per line,
# from the top of the tree; '#' starts a comment.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/unity-alone.txt" KESTRANE_UNITY_ALONE REGEX "^[^#]")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${CMAKE_CURRENT_LIST_DIR}/unity-alone.txt")
list(TRANSFORM KESTRANE_UNITY_ALONE STRIP)
list(TRANSFORM KESTRANE_UNITY_ALONE PREPEND "${PROJECT_SOURCE_DIR}/")

function(kestrane_unity target)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${dir}" NORMALIZE OUTPUT_VARIABLE path)
        if(path IN_LIST KESTRANE_UNITY_ALONE)
            set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
    endforeach()
endfunction()

# kestrane_library_pch(TARGET...)
#   Gives each library target among TARGET (static, shared, module or object
#   library with C++ sources, compiled with the tree's common options) the
#   shared precompiled header. The top-level CMakeLists.txt calls it once
#   for every target of the tree.
function(kestrane_library_pch)
    if(NOT TARGET kst_library_pch)
        add_library(kst_library_pch OBJECT "${PROJECT_SOURCE_DIR}/cmake/library_pch.cpp")
        get_target_property(common kst_library_pch COMPILE_OPTIONS)
        set_property(GLOBAL PROPERTY KESTRANE_LIBRARY_PCH_OPTIONS "${common}")
        target_precompile_headers(kst_library_pch PRIVATE ${KESTRANE_LIBRARY_PCH})
        if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
            # Without its time stamp the precompiled header can come from the
            # compiler cache (with the sloppiness the scripts set).
            target_compile_options(kst_library_pch PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
        endif()
    endif()
    foreach(target IN LISTS ARGN)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$" OR target STREQUAL "kst_library_pch")
            continue()
        endif()
        # A target with options of its own (uninstrumented tools, other
        # warning sets) would not match the shared header's build.
        get_property(common GLOBAL PROPERTY KESTRANE_LIBRARY_PCH_OPTIONS)
        get_target_property(options ${target} COMPILE_OPTIONS)
        get_target_property(own ${target} PRECOMPILE_HEADERS)
        get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
        if(NOT "${options}" STREQUAL "${common}" OR own OR reused)
            continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
        if(sources)
            target_precompile_headers(${target} REUSE_FROM kst_library_pch)
            if(KESTRANE_UNITY)
                kestrane_unity(${target})
            endif()
        endif()
    endforeach()
endfunction()

# Every target defined in DIR and the directories below it.
function(kestrane_targets_below dir out)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        kestrane_targets_below("${sub}" below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Include roots: the source tree ("platform/base/byteio.h") and the shared
# interface headers ("include/"), included by their library's directory
# ("zvsqry01/xapi.h").
include_directories("${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/include")
include(KestraneResources)
