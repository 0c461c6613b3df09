# nuvorel_add_subsystem(<name> SOURCES <file>... [DEPENDS <target>...])
#
# Makes the static library nuvorel_<name> and folds all of it into libNuvorel.so. The tests link the static library
# alone, so a subsystem that reaches for something it does not depend on fails to link there.
function(nuvorel_add_subsystem name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;DEPENDS")
    add_library(nuvorel_${name} STATIC ${arg_SOURCES})
    target_link_libraries(nuvorel_${name} PUBLIC ${arg_DEPENDS})
    target_sources(Nuvorel PRIVATE $<TARGET_OBJECTS:nuvorel_${name}>)
    target_link_libraries(Nuvorel PRIVATE nuvorel_${name})  # for the outside libraries that it calls
endfunction()

# nuvorel_public_headers(<target> <folder>): the folder is installed, and seen by users of <target> and of the library.
function(nuvorel_public_headers target folder)
    cmake_path(ABSOLUTE_PATH folder NORMALIZE)
    target_include_directories(${target} INTERFACE $<BUILD_INTERFACE:${folder}>)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL INTERFACE_LIBRARY)
        target_include_directories(${target} PRIVATE ${folder})
    endif()
    target_include_directories(Nuvorel INTERFACE $<BUILD_INTERFACE:${folder}>)
    install(DIRECTORY ${folder}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endfunction()
