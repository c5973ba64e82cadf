# A manual page renders through man-db as a user reads it, with every warning
# of groff's turned on (an unknown macro, a bad escape, a line that cannot be
# broken) and none given.
#   cmake -DMAN=... -DPAGE=... -P man_page_test.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT EXISTS "${MAN}")
  message(FATAL_ERROR "man not found: the test needs Debian's man-db and groff-base")
endif()
get_filename_component(name ${PAGE} NAME_WE)
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=80
    ${MAN} --warnings=w -l ${PAGE}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "man -l ${PAGE}: exit status ${status}\n${warnings}")
endif()
string(TOUPPER "${name}" title)
if(NOT output MATCHES "^${title}\\(1\\)" OR NOT output MATCHES "\nNAME\n +${name} ")
  message(FATAL_ERROR "man -l ${PAGE} shows no title and name of ${name}:\n${output}")
endif()
