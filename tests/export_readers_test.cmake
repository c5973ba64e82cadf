# Files written through the export layouts, read back by readers that are
# not the tool's: libsndfile and sox for WAV, Python's csv module for CSV,
# h5py for HDF5.
#   cmake -DWRITER=... -DHDF5=0|1 -DWORK_DIR=... -P this
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/python_importing.cmake)
FindPythonImporting(python numpy soundfile h5py)
if(NOT python)
  message(FATAL_ERROR "no python3 imports numpy, soundfile and h5py: the test needs Debian's "
    "python3-numpy, python3-soundfile and python3-h5py")
endif()
find_program(sox sox)
if(NOT sox)
  message(FATAL_ERROR "no sox: the test needs Debian's sox")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${WRITER} ${WORK_DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "export_writer failed: ${status}")
endif()
execute_process(COMMAND ${python} ${CMAKE_CURRENT_LIST_DIR}/export_readers_check.py
    ${WORK_DIR} ${sox} ${HDF5}
  RESULT_VARIABLE status ERROR_VARIABLE errors)
# The large file is mostly a hole, yet not one to leave about.
file(REMOVE ${WORK_DIR}/large.rf64.wav)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${errors}")
endif()
