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
    # OpenCV's network runner and its image scaling, for the face detector and its second opinion, whose cascade OpenCV
    # trained; its own detector of cascades judges ours in the tests. Debian ships no pkg-config file for its parts
    # alone.
    find_path(OPENCV_INCLUDE_DIR opencv2/dnn.hpp PATH_SUFFIXES opencv4 REQUIRED)
    find_path(OPENCV_CONFIG_INCLUDE_DIR opencv2/cvconfig.h PATH_SUFFIXES opencv4 REQUIRED)
    find_path(OPENCV_OBJDETECT_INCLUDE_DIR opencv2/objdetect.hpp PATH_SUFFIXES opencv4 REQUIRED)
    find_library(OPENCV_DNN_LIBRARY opencv_dnn REQUIRED)
    find_library(OPENCV_OBJDETECT_LIBRARY opencv_objdetect REQUIRED)
    find_library(OPENCV_IMGPROC_LIBRARY opencv_imgproc REQUIRED)
    find_library(OPENCV_CORE_LIBRARY opencv_core REQUIRED)
    add_library(nuvorel_face_detector_libraries INTERFACE)
    target_include_directories(nuvorel_face_detector_libraries SYSTEM INTERFACE ${OPENCV_INCLUDE_DIR}
        ${OPENCV_CONFIG_INCLUDE_DIR} ${OPENCV_OBJDETECT_INCLUDE_DIR})
    target_link_libraries(nuvorel_face_detector_libraries INTERFACE ${OPENCV_DNN_LIBRARY} ${OPENCV_IMGPROC_LIBRARY}
        ${OPENCV_CORE_LIBRARY} PkgConfig::FFmpeg)
    # The trained frontal-face cascade that opencv-data installs.
    find_file(OPENCV_FRONTAL_FACE_CASCADE haarcascade_frontalface_default.xml PATHS /usr/share/opencv4/haarcascades
        NO_DEFAULT_PATH)
endif()
