include(CMakePackageConfigHelpers)

set(package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/Nuvorel)

install(TARGETS Nuvorel NuvorelHost EXPORT NuvorelTargets INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT NuvorelTargets NAMESPACE Nuvorel:: FILE NuvorelConfig.cmake DESTINATION ${package_folder})

write_basic_package_version_file(${PROJECT_BINARY_DIR}/NuvorelConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/NuvorelConfigVersion.cmake DESTINATION ${package_folder})
