# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT

# aux_line_tables_only(): for a folder of what is never shipped (aux-host,
# the tests, the fuzz replays). Where the build's own flags ask for debug
# info (the armhf preset's -g, which the plugin's debug package and the ABI
# gate read), the folder keeps line tables only, -g1: a backtrace still
# names function, file and line, inlined frames too, and the folder
# compiles a fifth less. The plugin and what is installed keep -g.
function(aux_line_tables_only)
    if(" ${CMAKE_CXX_FLAGS} " MATCHES " -g ")
        add_compile_options(-g1)
    endif()
endfunction()
