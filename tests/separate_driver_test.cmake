# A driver library built apart from the tool, from the contract header alone
# and by a compiler call of its own (none of the project's flags or targets),
# registered with the system's own registry tool, must be loaded by the tool
# and answer it. Also shows the arguments reach the tool without wildcard
# expansion.
#   cmake -DCOMPILER=... -DEMULATOR=... -DTOOL=... -DSOURCE_DIR=... -DWORK_DIR=... -P this
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/windows_run.cmake)

function(ExpectOutput text)
  string(FIND "${output}" "${text}" at)
  if(at EQUAL -1)
    Fail("missing \"${text}\" in:\n${output}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(library ${WORK_DIR}/QV918E.DLL)
BuildStep("the driver library did not build"
  ${COMPILER} -std=c++17 -O1 -shared -static
    -I${SOURCE_DIR}/src/contract
    "-DFIXTURE_EXPORT=__declspec(dllexport)" -DFIXTURE_NULL_DEVICE=0
    -DFIXTURE_FACTORY_NAME=StaticFactory
    ${SOURCE_DIR}/tests/fixtures/fixture_driver.cpp -o ${library})

RegisterDriver(${library})

file(WRITE ${WORK_DIR}/recording.txt "2 3\n4 500\n6 2048\n7 4\n8 2020 5 0 17 8 9 10 0\n9 132341765500000000\n")
Run(${TOOL} recording.txt out.zrl)
set(converted_output "${output}")
set(converted_status "${status}")
file(TOUCH ${WORK_DIR}/a.txt)
Run(${TOOL} "*.txt" out.zrl)
set(wildcard_output "${output}")
UnregisterDriver()

set(output "${converted_output}")
if(NOT converted_status EQUAL 0)
  Fail("exit status ${converted_status}:\n${output}")
endif()
ExpectOutput("\n File              : recording.txt\n")
ExpectOutput("\n Cnannels          : 3\n")
ExpectOutput("\n Freq per Channell : 500.00\n")
ExpectOutput("\n Size in samples   : 2Ks\n")
ExpectOutput("\n Size in sectors   : 4\n")
ExpectOutput("\n Start date        : 17-05-2020\n")
ExpectOutput("\n Start time        : 08:09:10\n")
ExpectOutput("\n ZRL file save OK!")
file(SIZE ${WORK_DIR}/out.zrl size)
if(NOT size EQUAL 116)
  Fail("out.zrl holds ${size} bytes, not the 116 of the header")
endif()

set(output "${wildcard_output}")
ExpectOutput("{*.txt}")
