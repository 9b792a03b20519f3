# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT

# Writes a copy of one of the plugin's or aux-host's sources with one change,
# a mutant a scenario or a suite must catch:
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
elseif(MUTATION STREQUAL "notify-record-level")
    # A notification's platform log record at level 5 instead of 2.
    set(find "    oxa_debug_log(AUX_LOG_MODULE, AUX_LOG_LEVEL, \"CAUXLib::notifyAUXCallBack() \\n\");\n")
    set(replace "    oxa_debug_log(AUX_LOG_MODULE, 5, \"CAUXLib::notifyAUXCallBack() \\n\");\n")
elseif(MUTATION STREQUAL "notify-record-module")
    # A notification's platform log record for module 2004 instead of 2003.
    set(find "    oxa_debug_log(AUX_LOG_MODULE, AUX_LOG_LEVEL, \"CAUXLib::notifyAUXCallBack() \\n\");\n")
    set(replace "    oxa_debug_log(2004, AUX_LOG_LEVEL, \"CAUXLib::notifyAUXCallBack() \\n\");\n")
elseif(MUTATION STREQUAL "read-low-bit")
    # A read gives the status's lowest bit, not its low byte: app-common's own 2 reads as 0.
    set(find "    return static_cast<unsigned char>(status & 0xff);\n")
    set(replace "    return static_cast<unsigned char>(status & 0x01);\n")
elseif(MUTATION STREQUAL "direct-connection")
    # The controller's slot runs on app-common's thread, where the adapter
    # emits, instead of being handed over to the controller's own thread.
    set(find "            this, SLOT(updateAUXConnectState(unsigned char)));\n")
    set(replace "            this, SLOT(updateAUXConnectState(unsigned char)), Qt::DirectConnection);\n")
elseif(MUTATION STREQUAL "loader-callback-zero")
    # CreateAppControl reports failure to the loader.
    set(find "    loader_callback(loader_data, 1);\n")
    set(replace "    loader_callback(loader_data, 0);\n")
elseif(MUTATION STREQUAL "duplicate-later")
    # Each change is signalled again 60 ms after the real one.
    set(find "    Q_EMIT auxConnectStateChanged(auxConnectState == 0 ? 0 : 1);\n")
    set(replace "    Q_EMIT auxConnectStateChanged(auxConnectState == 0 ? 0 : 1);\n    QTimer::singleShot(60, this, [this, auxConnectState] { Q_EMIT auxConnectStateChanged(auxConnectState == 0 ? 0 : 1); });\n")
    set(find2 "#include <QThread>\n")
    set(replace2 "#include <QThread>\n#include <QTimer>\n")
elseif(MUTATION STREQUAL "status-two-disconnected")
    # Only status 1 is signalled as connected: app-common's own 2 is heard as 0.
    set(find "    Q_EMIT auxConnectStateChanged(auxConnectState == 0 ? 0 : 1);\n")
    set(replace "    Q_EMIT auxConnectStateChanged(auxConnectState == 1 ? 1 : 0);\n")
elseif(MUTATION STREQUAL "negative-state-running")
    # A negative process state (process control's own error) is taken for
    # running: the plugin registers at once instead of starting app-common.
    set(find "    if (oxa_cas_get_proc_state(g_info, appCommonProcess) != 0) {\n")
    set(replace "    if (oxa_cas_get_proc_state(g_info, appCommonProcess) > 0) {\n")
elseif(MUTATION STREQUAL "published-forgotten")
    # Publishing is not remembered: a later call without a context on the
    # thread the controller was published on takes it away from that thread.
    set(find "    published = true;\n")
    set(replace "")
elseif(MUTATION STREQUAL "qml-errors-over-bad-input")
    # aux-host's exit status: QML errors (3) win over bad input (2).
    set(find "    constexpr int rank[] = {0, 2, 4, 3, 1};")
    set(replace "    constexpr int rank[] = {0, 2, 3, 4, 1};")
elseif(MUTATION STREQUAL "second-quit-ignored")
    # A second quit at the console, while the run waits to end, no longer
    # ends it now.
    set(find "        else if (m_sequence.isWaitingToFinish() && step.command == ScenarioStep::Quit)\n            finishNow();\n")
    set(replace "")
else()
    message(FATAL_ERROR "Mutate.cmake: unknown mutation '${MUTATION}'")
endif()

# replace_once(TEXT FIND REPLACE): TEXT with FIND, which must be there exactly once, replaced.
function(replace_once var find replace)
    string(FIND "${${var}}" "${find}" first)
    string(FIND "${${var}}" "${find}" last REVERSE)
    if(first EQUAL -1)
        message(FATAL_ERROR "Mutate.cmake: ${INPUT} no longer holds the text the mutation '${MUTATION}' changes:\n${find}")
    endif()
    if(NOT first EQUAL last)
        message(FATAL_ERROR "Mutate.cmake: ${INPUT} holds the text the mutation '${MUTATION}' changes more than once:\n${find}")
    endif()
    string(REPLACE "${find}" "${replace}" result "${${var}}")
    set(${var} "${result}" PARENT_SCOPE)
endfunction()

file(READ "${INPUT}" source)
replace_once(source "${find}" "${replace}")
# A mutation that needs a second change, such as an include for what it adds.
if(DEFINED find2)
    replace_once(source "${find2}" "${replace2}")
endif()
file(WRITE "${OUTPUT}" "${source}")
