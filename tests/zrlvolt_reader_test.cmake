# The numpy reader that the format doc gives reads what zrl2volt wrote: linear
# and wrapped ring recordings of zrlgen's ramp, converted through the QV918E
# driver, come back as the ramp's whole frames with the start of their first
# value.
#   cmake -DTOOL=... -DZRLGEN=... -DDRIVER=... -DSOURCE_DIR=... -DWORK_DIR=... -P this
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/python_importing.cmake)
FindPythonImporting(python numpy)
if(NOT python)
  message(FATAL_ERROR "no python3 imports numpy: the test needs Debian's python3-numpy")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
include(${SOURCE_DIR}/cmake/driver_registry.cmake)
WriteRegistryFile(${WORK_DIR}/registry.reg ${DRIVER})
set(ENV{ZRL2VOLT_REGISTRY} ${WORK_DIR}/registry.reg)

# Converts a recording of zrlgen's `options` and checks it with the reader:
# the file holds `count` values from stream position `first` on.
function(Check name channels frequency start first count)
  set(recording ${WORK_DIR}/${name}.zrl)
  set(output ${WORK_DIR}/${name}.zrlvolt)
  execute_process(COMMAND ${ZRLGEN} --channels ${channels} --frequency ${frequency}
      --start ${start} --pattern ramp ${ARGN} ${recording}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "zrlgen failed for ${name}: ${status}")
  endif()
  execute_process(COMMAND ${TOOL} ${recording} ${output}
    RESULT_VARIABLE status OUTPUT_VARIABLE printed)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the conversion of ${name} failed (${status}):\n${printed}")
  endif()
  execute_process(COMMAND ${python} ${CMAKE_CURRENT_LIST_DIR}/zrlvolt_reader_check.py
      ${SOURCE_DIR} ${output} ${channels} ${frequency} ${start} ${first} ${count}
    RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}: ${errors}")
  endif()
endfunction()

# 7 s of 3 channels at 500 Hz: two full blocks and a short one.
Check(linear 3 500 2025-07-08T09:10:11.1234567Z 0 10500 --duration 7)
# 16 slots of 1024 values after 36 sectors, the last of 544: slots hold
# sectors 20 to 35, so the data starts at value 20480, 10.24 s in.
Check(ring 2 1000 2025-07-08T09:10:11.1234567Z 20480 15904
  --mode ring --sector-size 4112 --sectors 16 --overwritten 20000)
# 1000 values of 3 channels: 333 frames and one value of a frame cut short,
# which the reader leaves out.
Check(partial_frame 3 500 2025-07-08T09:10:11.1234567Z 0 1000 --samples 1000)
# 4 slots of 124 values after 6 sectors, the last of 76: the oldest, sector
# 2, begins at value 248, inside a frame of 3; the file begins at the next
# frame, value 249.
Check(ring_inside_a_frame 3 1000 2025-07-08T09:10:11.1234567Z 249 447
  --mode ring --sector-size 512 --sectors 4 --overwritten 200)
