# What the script tests of the Windows suite share: building, running a
# program under the emulator in WORK_DIR and failing with a message.
#   include(windows_run.cmake) in a script given -DEMULATOR=... -DWORK_DIR=...

function(Fail message)
  message(FATAL_ERROR "${message}")
endfunction()

# Leaves `status` and `output` in the caller's scope. Text mode's "\r\n"
# comes back as "\n"; the lone "\r" that starts a progress line stays.
function(Run)
  execute_process(COMMAND ${EMULATOR} ${ARGN} WORKING_DIRECTORY ${WORK_DIR}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  string(REPLACE "\r\n" "\n" output "${output}")
  set(status "${status}" PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
endfunction()

# A path of this machine as Wine's drive Z: names it.
function(WindowsPath path result)
  string(REPLACE "/" "\\" path "Z:${path}")
  set(${result} "${path}" PARENT_SCOPE)
endfunction()

# Runs a step of this machine's own (a compiler, a linker), not under the
# emulator; fails with `what` unless it succeeds.
function(BuildStep what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    Fail("${what}")
  endif()
endfunction()

# Points the tool at `library`, as the maker's installer does.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/driver_registry.cmake)
set(kDriverKey "HKLM\\${ZRL2VOLT_DRIVER_KEY}")
function(RegisterDriver library)
  WindowsPath(${library} windows_library)
  Run(reg add ${kDriverKey} /v path /t REG_SZ /d ${windows_library} /f)
  if(NOT status EQUAL 0)
    Fail("reg add failed: ${output}")
  endif()
endfunction()

function(UnregisterDriver)
  Run(reg delete ${kDriverKey} /f)
endfunction()
