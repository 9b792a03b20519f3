# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT

# Writes a copy of one of the plugin's sources with one change, a mutant a
# scenario must catch:
#   cmake -DMUTATION=NAME -DINPUT=auxCtrl/FILE.cpp -DOUTPUT=FILE.cpp -P Mutate.cmake
# The text it changes must be in the source exactly once: a source that no
# longer holds it fails the build, so a mutant never quietly equals the
# plugin.

if(MUTATION STREQUAL "enter-twice")
    # reqEnterAUX() answers with enterAUX() twice.
    set(find "    Q_EMIT enterAUX();\n")
    set(replace "    Q_EMIT enterAUX();\n    Q_EMIT enterAUX();\n")
elseif(MUTATION STREQUAL "no-notify-record")
    # A notification leaves no record in the platform log.
    set(find "    oxa_debug_log(AUX_LOG_MODULE, AUX_LOG_LEVEL, \"CAUXLib::notifyAUXCallBack() \\n\");\n")
    set(replace "")
else()
    message(FATAL_ERROR "Mutate.cmake: unknown mutation '${MUTATION}'")
endif()

file(READ "${INPUT}" source)
string(FIND "${source}" "${find}" first)
string(FIND "${source}" "${find}" last REVERSE)
if(first EQUAL -1)
    message(FATAL_ERROR "Mutate.cmake: ${INPUT} no longer holds the text the mutation '${MUTATION}' changes:\n${find}")
endif()
if(NOT first EQUAL last)
    message(FATAL_ERROR "Mutate.cmake: ${INPUT} holds the text the mutation '${MUTATION}' changes more than once:\n${find}")
endif()
string(REPLACE "${find}" "${replace}" mutated "${source}")
file(WRITE "${OUTPUT}" "${mutated}")
