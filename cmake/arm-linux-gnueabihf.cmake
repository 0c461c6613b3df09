# 32-bit ARM, the word size of the devices. The tests run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)

# The libraries are Debian's armhf builds, which install beside the build machine's own (multiarch). The cross
# compiler does not look in their folder of headers by itself; it comes last, after the cross C library's.
set(CMAKE_CXX_FLAGS_INIT "-mfpu=neon -Wno-psabi -idirafter /usr/include/arm-linux-gnueabihf")
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/arm-linux-gnueabihf/pkgconfig:/usr/share/pkgconfig)

# The programs run on the loader and C library of the same multiarch set. The cross compiler's copy of the loader,
# below /usr/arm-linux-gnueabihf, would look in the multiarch folders first and pair itself with another build's
# C library.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm)
