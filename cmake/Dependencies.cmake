find_package(Threads REQUIRED)

# libjpeg, libpng and libexif: the only libraries that the engine itself calls.
add_library(nuvorel_still_libraries INTERFACE)

if(NUVOREL_HOST_BACKENDS)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(Stills REQUIRED IMPORTED_TARGET libjpeg libpng libexif)
    target_link_libraries(nuvorel_still_libraries INTERFACE PkgConfig::Stills)

    # For the host platform and the benchmarks' peers only.
    pkg_check_modules(FFmpeg REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale libswresample)
    find_library(YUV_LIBRARY yuv REQUIRED)
else()
    # A cross build has none of the three. It compiles against the build machine's headers and leaves the calls open.
    file(GLOB jpeg_configuration /usr/include/*/jconfig.h)
    list(GET jpeg_configuration 0 jpeg_configuration)
    cmake_path(GET jpeg_configuration PARENT_PATH jpeg_folder)
    target_compile_options(nuvorel_still_libraries INTERFACE -idirafter/usr/include -idirafter${jpeg_folder})
endif()
