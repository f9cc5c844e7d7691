# Each folder of src/ is a static library, quorl_<folder>, and each ui/ folder within one is another,
# quorl_<folder>_ui. A folder names the folders it uses; it sees their headers and its own, and no other
# folder's, not even those of the folders its used folders use: the headers a folder shows are links in a
# folder of the build tree (<build>/layers/<folder>/<dir>/…), which only the folder itself and the folders
# naming it have on their include path, so "viewer/ImageLoader.h" resolves for a folder that uses viewer
# and fails to compile anywhere else. Linking is transitive (a static library carries what it links), the
# include path is not. A folder may only use folders below it in QUORL_LAYERS, so the folders cannot form
# a cycle.

# quorl_tier(NAME folder…): the next tier up, with its folders lowest first. QUORL_LAYERS is the folders of
# every tier declared so far, in order; QUORL_TIERS the tiers; QUORL_TIER_<folder> a folder's tier.
macro(quorl_tier tier)
    list(APPEND QUORL_TIERS ${tier})
    foreach(folder ${ARGN})
        list(APPEND QUORL_LAYERS ${folder})
        set(QUORL_TIER_${folder} ${tier})
    endforeach()
endmacro()

# quorl_folder(NAME [DIR dir] [WIDGETS] [USES folder…] [LIBRARIES target…] SOURCES file…)
#   DIR: the folder below src/ whose headers it shows (default: NAME, or x/ui for x_ui).
#   WIDGETS: it builds on Qt Widgets.
#   LIBRARIES: third-party libraries; their headers are seen by the folders that use this one, too.
function(quorl_folder name)
    cmake_parse_arguments(F "WIDGETS" "DIR" "USES;SOURCES;LIBRARIES" ${ARGN})
    list(FIND QUORL_LAYERS ${name} own)
    if(own LESS 0)
        message(FATAL_ERROR "The folder ${name} has no place in a tier (quorl_tier, CMakeLists.txt).")
    endif()
    foreach(used IN LISTS F_USES)
        list(FIND QUORL_LAYERS ${used} level)
        if(level LESS 0 OR NOT level LESS own)
            message(FATAL_ERROR "The folder ${name} (tier ${QUORL_TIER_${name}}) may not use ${used}"
                " (tier ${QUORL_TIER_${used}}): a folder uses only folders below it in its tier or in the tiers below"
                " (quorl_tier, CMakeLists.txt).")
        endif()
    endforeach()
    if(NOT F_DIR)
        string(REGEX REPLACE "_ui$" "/ui" F_DIR ${name})
    endif()

    add_library(quorl_${name} STATIC ${F_SOURCES})
    # Every folder builds on Qt Core and Gui.
    target_link_libraries(quorl_${name} PUBLIC quorl_flags Qt6::Core Qt6::Gui ${F_LIBRARIES})
    # PRIVATE: the used folders' headers are on this folder's include path only; a static library still
    # passes the libraries on to whoever links it (as link-only items).
    foreach(used IN LISTS F_USES)
        target_link_libraries(quorl_${name} PRIVATE quorl_${used})
    endforeach()
    if(F_WIDGETS)
        target_link_libraries(quorl_${name} PUBLIC Qt6::Widgets)
        set_property(GLOBAL APPEND PROPERTY QUORL_WIDGET_FOLDERS ${name})
    else()
        set_property(GLOBAL APPEND PROPERTY QUORL_CORE_FOLDERS ${name})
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
