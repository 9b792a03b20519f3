# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT

# aux_enable_warnings(<target>): the project's warning level for our own code.
# Warnings are errors (GCC and clang alike), so that none lands; a compiler
# newer than the project's may warn where ours did not: AUX_WARNINGS_AS_ERRORS=OFF.
option(AUX_WARNINGS_AS_ERRORS "Treat compiler warnings in the project's own code as errors" ON)

function(aux_enable_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(AUX_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
