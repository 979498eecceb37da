# Cross build for the handheld: ARM926-class (ARMv5TE), soft-float, Debian's armel port.
# The sysroot comes from -DWIZVIEW_SYSROOT=... or the environment variable WIZVIEW_SYSROOT
# (scripts/sysroot makes one); tests run under qemu-arm with that sysroot.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabi)

if(NOT WIZVIEW_SYSROOT AND DEFINED ENV{WIZVIEW_SYSROOT})
  set(WIZVIEW_SYSROOT "$ENV{WIZVIEW_SYSROOT}")
endif()
if(NOT WIZVIEW_SYSROOT OR NOT EXISTS "${WIZVIEW_SYSROOT}/usr/include")
  message(FATAL_ERROR "Set WIZVIEW_SYSROOT to an armel sysroot (scripts/sysroot makes one); got '${WIZVIEW_SYSROOT}'")
endif()
set(WIZVIEW_SYSROOT "${WIZVIEW_SYSROOT}" CACHE PATH "armel sysroot")
# Toolchain files run again for every try-compile; hand the sysroot on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES WIZVIEW_SYSROOT)

set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)
set(CMAKE_SYSROOT "${WIZVIEW_SYSROOT}")
# -Wno-psabi: GCC notes that the ABI for some arguments changed in GCC 7.1; everything here
# is built with one compiler.
set(CMAKE_C_FLAGS_INIT "-march=armv5te -mfloat-abi=soft -Wno-psabi")
set(CMAKE_CXX_FLAGS_INIT "-march=armv5te -mfloat-abi=soft -Wno-psabi")

set(CMAKE_FIND_ROOT_PATH "${WIZVIEW_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(ENV{PKG_CONFIG_SYSROOT_DIR} "${WIZVIEW_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR}
    "${WIZVIEW_SYSROOT}/usr/lib/arm-linux-gnueabi/pkgconfig:${WIZVIEW_SYSROOT}/usr/share/pkgconfig")

# On the handheld's processor: qemu-arm's default is far newer than an ARM926 and runs
# instructions (ARMv6 barriers, ldrex/strex) that would die of SIGILL on the device.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -cpu arm926 -L "${WIZVIEW_SYSROOT}")
