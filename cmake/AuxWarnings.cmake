# aux_enable_warnings(<target>): the project's warning level for our own code.
function(aux_enable_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
