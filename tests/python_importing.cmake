# Finds the python3 that the checkers run under, at configure time and from
# a test script alike.

# The first python3 that imports every module of ARGN, in `out`; empty where
# none does. Debian's modules are the system python's, and a python3 earlier
# on the PATH may have none.
function(FindPythonImporting out)
  string(REPLACE ";" ", " modules "${ARGN}")
  find_program(path_python3 python3)
  foreach(candidate /usr/bin/python3 ${path_python3})
    execute_process(COMMAND ${candidate} -c "import ${modules}"
      RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(status EQUAL 0)
      set(${out} ${candidate} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()
