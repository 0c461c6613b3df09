find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

# libjpeg, libpng and libexif: the only libraries that the engine itself calls, built for the target.
add_library(nuvorel_still_libraries INTERFACE)
pkg_check_modules(Stills REQUIRED IMPORTED_TARGET libjpeg libpng libexif)
target_link_libraries(nuvorel_still_libraries INTERFACE PkgConfig::Stills)

if(NUVOREL_HOST_BACKENDS)
    # For the host platform and the benchmarks' peers only.
    pkg_check_modules(FFmpeg REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale libswresample)
    find_library(YUV_LIBRARY yuv REQUIRED)
endif()
