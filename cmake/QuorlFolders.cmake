# Each folder of src/ is a static library, quorl_<folder>, and each ui/ folder within one is another,
# quorl_<folder>_ui. A folder names the folders it uses; it links those and sees their headers (and what
# they use in turn), and no other folder's: the headers a folder shows are links in a folder of the build
# tree (<build>/layers/<folder>/<dir>/…), so "viewer/ImageLoader.h" resolves for a folder that uses viewer
# and fails to compile anywhere else. A folder may only use folders below it in QUORL_LAYERS, so the
# folders cannot form a cycle.

# quorl_folder(NAME [DIR dir] [WIDGETS] [USES folder…] [LIBRARIES target…] SOURCES file…)
#   DIR: the folder below src/ whose headers it shows (default: NAME, or x/ui for x_ui).
#   WIDGETS: it builds on Qt Widgets.
function(quorl_folder name)
    cmake_parse_arguments(F "WIDGETS" "DIR" "USES;SOURCES;LIBRARIES" ${ARGN})
    list(FIND QUORL_LAYERS ${name} own)
    if(own LESS 0)
        message(FATAL_ERROR "The folder ${name} has no place in QUORL_LAYERS (CMakeLists.txt).")
    endif()
    foreach(used IN LISTS F_USES)
        list(FIND QUORL_LAYERS ${used} level)
        if(level LESS 0 OR NOT level LESS own)
            message(FATAL_ERROR "The folder ${name} may not use ${used}: a folder uses only folders below it "
                "in QUORL_LAYERS (CMakeLists.txt).")
        endif()
    endforeach()
    if(NOT F_DIR)
        string(REGEX REPLACE "_ui$" "/ui" F_DIR ${name})
    endif()

    add_library(quorl_${name} STATIC ${F_SOURCES})
    target_link_libraries(quorl_${name} PUBLIC quorl_flags ${F_LIBRARIES})
    foreach(used IN LISTS F_USES)
        target_link_libraries(quorl_${name} PUBLIC quorl_${used})
    endforeach()
    if(F_WIDGETS)
        target_link_libraries(quorl_${name} PUBLIC Qt6::Widgets)
    endif()

    # The folder's own headers, each linked under the path the includes write. A new header is linked
    # at the next build, since the glob is checked then.
    set(root ${CMAKE_BINARY_DIR}/layers/${name})
    set(dir ${PROJECT_SOURCE_DIR}/src/${F_DIR})
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${dir} ${dir}/*.h)
    file(REMOVE_RECURSE ${root})
    file(MAKE_DIRECTORY ${root}/${F_DIR})
    foreach(header IN LISTS headers)
        file(CREATE_LINK ${dir}/${header} ${root}/${F_DIR}/${header} SYMBOLIC)
    endforeach()
    target_include_directories(quorl_${name} PUBLIC ${root})
endfunction()
