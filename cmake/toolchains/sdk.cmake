# Cross build with the handheld's own SDK: its compilers and its sysroot, so that what is
# built runs on the handheld's own C library. Both come from -D... or the environment:
#   WIZVIEW_SDK_PREFIX   the path of the SDK's compilers without "gcc" and "g++", such as
#                        /opt/openwiz/toolchain/bin/arm-openwiz-linux-gnu-
#   WIZVIEW_SDK_SYSROOT  the SDK's sysroot: the C library under lib, usr/lib and usr/include
# The processor is the handheld's: an ARM926EJ-S (ARMv5TE), soft float.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

foreach(variable WIZVIEW_SDK_PREFIX WIZVIEW_SDK_SYSROOT)
  if(NOT ${variable} AND DEFINED ENV{${variable}})
    set(${variable} "$ENV{${variable}}")
  endif()
endforeach()
if(NOT EXISTS "${WIZVIEW_SDK_PREFIX}gcc" OR NOT EXISTS "${WIZVIEW_SDK_PREFIX}g++")
  message(FATAL_ERROR "Set WIZVIEW_SDK_PREFIX to the path of the SDK's compilers without gcc and g++ "
    "(such as /opt/openwiz/toolchain/bin/arm-openwiz-linux-gnu-); there is no '${WIZVIEW_SDK_PREFIX}gcc'")
endif()
if(NOT WIZVIEW_SDK_SYSROOT OR NOT EXISTS "${WIZVIEW_SDK_SYSROOT}/usr/include")
  message(FATAL_ERROR "Set WIZVIEW_SDK_SYSROOT to the SDK's sysroot (the folder with lib, usr/lib and usr/include); got '${WIZVIEW_SDK_SYSROOT}'")
endif()
set(WIZVIEW_SDK_PREFIX "${WIZVIEW_SDK_PREFIX}" CACHE FILEPATH "The SDK's compilers without gcc and g++")
set(WIZVIEW_SDK_SYSROOT "${WIZVIEW_SDK_SYSROOT}" CACHE PATH "The SDK's sysroot")
# Toolchain files run again for every try-compile; hand both on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES WIZVIEW_SDK_PREFIX WIZVIEW_SDK_SYSROOT)

# CMake finds the SDK's ar, ranlib, strip and the rest by the same prefix.
set(CMAKE_C_COMPILER "${WIZVIEW_SDK_PREFIX}gcc")
set(CMAKE_CXX_COMPILER "${WIZVIEW_SDK_PREFIX}g++")
set(CMAKE_SYSROOT "${WIZVIEW_SDK_SYSROOT}")
set(CMAKE_C_FLAGS_INIT "-march=armv5te -mtune=arm926ej-s -mfloat-abi=soft")
set(CMAKE_CXX_FLAGS_INIT "-march=armv5te -mtune=arm926ej-s -mfloat-abi=soft")

set(CMAKE_FIND_ROOT_PATH "${WIZVIEW_SDK_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(ENV{PKG_CONFIG_SYSROOT_DIR} "${WIZVIEW_SDK_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR} "${WIZVIEW_SDK_SYSROOT}/usr/lib/pkgconfig:${WIZVIEW_SDK_SYSROOT}/usr/share/pkgconfig")

# Configuration checks that run what they compile do so under the emulator, as the handheld's
# processor, on the SDK's own C library.
find_program(WIZVIEW_QEMU_ARM qemu-arm)
if(WIZVIEW_QEMU_ARM)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${WIZVIEW_QEMU_ARM}" -cpu arm926 -L "${WIZVIEW_SDK_SYSROOT}")
endif()
