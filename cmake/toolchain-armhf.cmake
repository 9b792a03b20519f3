# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT

# Cross build for the target: 32-bit ARM, hard-float EABI (armhf, i.MX6 class).
#
# Compiler and binutils are Debian's arm-linux-gnueabihf cross toolchain. Qt 5
# and everything else the target links against are Debian's armhf packages,
# installed beside the build machine's own through multiarch, so they live in
# /usr/lib/arm-linux-gnueabihf and /usr/include/arm-linux-gnueabihf; there is
# no separate sysroot. moc and rcc are the build machine's: the armhf Qt
# packages point their tool targets at /usr/lib/qt5/bin, which the native
# qtbase5-dev-tools provides.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)

set(AUX_TARGET_TRIPLET arm-linux-gnueabihf)
set(CMAKE_C_COMPILER ${AUX_TARGET_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${AUX_TARGET_TRIPLET}-g++)
# Makes find_package() and find_library() look in the multiarch directories
# of the target, /usr/lib/arm-linux-gnueabihf, rather than the build machine's.
set(CMAKE_LIBRARY_ARCHITECTURE ${AUX_TARGET_TRIPLET})

# Every test is an ARM program: ctest (and add_custom_command) run it through
# qemu's user-mode emulation. The multiarch armhf packages bring the target's
# dynamic loader (/lib/ld-linux-armhf.so.3) and C and C++ runtimes into the
# build machine's own tree, so the emulated program resolves its libraries
# from "/", exactly as it would on the target, with loader and libc from the
# same package.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L /)
