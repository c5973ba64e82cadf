# Converts a generated ring recording, wrapped several times, under valgrind:
# any invalid access, use of an unset value or leak fails the test.
#   cmake -DVALGRIND=... -DTOOL=... -DZRLGEN=... -DREGISTRY=... -DWORK_DIR=... -P valgrind_conversion.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(
  COMMAND ${ZRLGEN} --channels 3 --frequency 500 --sector-size 1024 --sectors 40
          --mode ring --overwritten 50000 ${WORK_DIR}/ring.zrl
  RESULT_VARIABLE generated)
if(NOT generated EQUAL 0)
  message(FATAL_ERROR "zrlgen failed: ${generated}")
endif()
set(ENV{ZRL2VOLT_REGISTRY} ${REGISTRY})
execute_process(
  COMMAND ${VALGRIND} --error-exitcode=1 --leak-check=full --quiet
          ${TOOL} ${WORK_DIR}/ring.zrl ${WORK_DIR}/out.zrl
  RESULT_VARIABLE converted OUTPUT_VARIABLE output)
if(NOT converted EQUAL 0 OR NOT output MATCHES "ZRL file save OK!$")
  message(FATAL_ERROR "the conversion under valgrind failed (${converted}):\n${output}")
endif()
