# Resource scripts: compiled by tools/rc (kstrc) at build time.
#
# add_resource_module(NAME LANG SCRIPT [INCLUDES dir...])
#   Compiles SCRIPT (relative to the calling directory) into the resource
#   module "<lowercase NAME+LANG>.res" in the program directory, which
#   LoadLibraryA("<NAME><LANG>.DLL") loads. The target "<NAME><LANG>_res"
#   builds it; depend on it (kestrane_test DEPENDS, add_dependencies) where the
#   file is needed at run time. INCLUDES are further directories searched by
#   #include (the script's own directory is searched first). Files the script
#   includes are tracked, so editing a header of ids rebuilds the module.
#
# kestrane_embed_resources(TARGET SCRIPT [INCLUDES dir...])
#   Compiles SCRIPT into a generated C++ source added to TARGET (a shared
#   library, plug-in or the program), which then carries the resources itself:
#   FindResourceA, LoadStringA and the rest find them through the module's
#   handle. An executable also gets the linker option that exports the image
#   symbol, so that the program's own resources are found too.

# Makes the script path absolute and turns the include directories into -I options.
function(_kestrane_rc_args script_var includes_var)
    get_filename_component(script "${${script_var}}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    set(args)
    foreach(dir IN LISTS ${includes_var})
        get_filename_component(dir "${dir}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        list(APPEND args -I "${dir}")
    endforeach()
    set(${script_var} "${script}" PARENT_SCOPE)
    set(${includes_var} "${args}" PARENT_SCOPE)
endfunction()

function(add_resource_module name lang script)
    cmake_parse_arguments(A "" "" "INCLUDES" ${ARGN})
    string(TOLOWER "${name}${lang}" stem)
    set(out "${KESTRANE_BIN_DIR}/${stem}.res")
    set(dep "${CMAKE_CURRENT_BINARY_DIR}/${stem}.res.d")
    _kestrane_rc_args(script A_INCLUDES)
    add_custom_command(OUTPUT "${out}"
        COMMAND kstrc ${A_INCLUDES} -o "${out}" --depfile "${dep}" "${script}"
        DEPENDS kstrc "${script}"
        DEPFILE "${dep}"
        COMMENT "Compiling resource module ${stem}.res"
        VERBATIM)
    add_custom_target(${name}${lang}_res ALL DEPENDS "${out}")
endfunction()

function(kestrane_embed_resources target script)
    cmake_parse_arguments(A "" "" "INCLUDES" ${ARGN})
    set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp")
    set(dep "${out}.d")
    _kestrane_rc_args(script A_INCLUDES)
    add_custom_command(OUTPUT "${out}"
        COMMAND kstrc ${A_INCLUDES} --cpp "${out}" --depfile "${dep}" "${script}"
        DEPENDS kstrc "${script}"
        DEPFILE "${dep}"
        COMMENT "Compiling the resources of ${target}"
        VERBATIM)
    target_sources(${target} PRIVATE "${out}")
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        target_link_options(${target} PRIVATE "LINKER:--export-dynamic-symbol=kst_module_resource_image")
    endif()
endfunction()
