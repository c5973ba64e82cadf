# A driver library built apart from the tool, from the contract header alone,
# by a compiler call of its own (another compiler of the platform's C++ ABI
# where there is one), registered through the registry file, must be loaded
# by the tool and answer it.
#   cmake -DCOMPILER=... -DTOOL=... -DSOURCE_DIR=... -DWORK_DIR=... -P this
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(library ${WORK_DIR}/QV918E.so)
execute_process(COMMAND ${COMPILER} -std=c++17 -O1 -shared -fPIC
    -I${SOURCE_DIR}/src/contract -DFIXTURE_EXPORT= -DFIXTURE_NULL_DEVICE=0
    -DFIXTURE_FACTORY_NAME=StaticFactory
    ${SOURCE_DIR}/tests/fixtures/fixture_driver.cpp -o ${library}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the driver library did not build with ${COMPILER}")
endif()

include(${SOURCE_DIR}/cmake/driver_registry.cmake)
WriteRegistryFile(${WORK_DIR}/registry.reg ${library})
file(WRITE ${WORK_DIR}/recording.txt "2 3\n4 500\n6 2048\n7 4\n8 2020 5 0 17 8 9 10 0\n9 132341765500000000\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env ZRL2VOLT_REGISTRY=${WORK_DIR}/registry.reg
    ${TOOL} recording.txt out.zrl
  WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE status OUTPUT_VARIABLE output)

set(expected "\n ----------------------------------\n File              : recording.txt"
  "\n Cnannels          : 3\n Freq per Channell : 500.00\n Size in samples   : 2Ks"
  "\n Record Time       : 0.02 min.\n Size in sectors   : 4"
  "\n Start date        : 17-05-2020\n Start time        : 08:09:10"
  "\n Cycle mode        : NO\n ----------------------------------\n\n ZRL file save OK!")
string(CONCAT expected ${expected})
if(NOT status EQUAL 0 OR NOT output STREQUAL expected)
  message(FATAL_ERROR "exit status ${status}, output:\n${output}")
endif()
file(SIZE ${WORK_DIR}/out.zrl size)
if(NOT size EQUAL 116)
  message(FATAL_ERROR "out.zrl holds ${size} bytes, not the 116 of the header")
endif()
