# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT
#
# Hardening and reproducibility for every binary of the project: what Debian's
# dpkg-buildflags gives a package, set here so that the plugin, the stand-ins,
# the example host and aux-host are built so from any build tree.
#
# - the stack protector on every function with arrays or address-taken locals,
#   and glibc's checked string and memory functions (which need the optimiser,
#   so not in Debug builds, where the sanitizers do that work);
# - relocations read-only after start-up, every symbol bound at load (a host
#   that misses one of the platform's exports fails at load, naming it), and
#   executables position independent;
# - no path of the build machine in the binaries: __FILE__ (the Qt message
#   context) and the debug information name sources relative to the checkout
#   ("auxCtrl/AUXCtrl.cpp") and generated files relative to the build tree,
#   so that two build trees give the same bytes.
option(AUX_HARDENING "Build with the stack protector, _FORTIFY_SOURCE, RELRO and immediate binding" ON)

if(AUX_HARDENING)
    add_compile_options(-fstack-protector-strong
        "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    add_link_options(LINKER:-z,relro LINKER:-z,now
        "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-pie>")
endif()

# The last map that matches wins: the build tree's (inside the checkout in
# the presets) before the checkout's.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
    -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
