# A driver library of the Microsoft C++ ABI, the kind the device's maker
# ships, built by clang and lld-link with no C runtime from the contract
# header alone and registered with the system's reg tool: the tool built by
# mingw-w64 must load it, find the oldest sector of its ring, and copy every
# value into a file of the right bytes.
#   cmake -DCLANG=... -DLLD_LINK=... -DEMULATOR=... -DTOOL=... -DSOURCE_DIR=... -DWORK_DIR=... -P this
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/windows_run.cmake)

# What the driver holds (tests/fixtures/msvc_driver_win32.cpp): 26 000 values
# of 4 channels at 250 Hz, in a ring of 26 one-second sectors whose oldest,
# sector 9, lies in slot 9. Value p of the stream is p * 0x9E3779B1.
set(kValues 26000)
set(kFirstValue 9000)
# The recording's start + 9 s, 2026-03-14T15:09:35.535Z, in seconds since 1970.
set(kMovedStart "1773500975.535000000")

foreach(program CLANG LLD_LINK)
  if(NOT EXISTS "${${program}}")
    Fail("${program} not found: the test needs Debian's clang and lld")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(library ${WORK_DIR}/QV918E.DLL)
BuildStep("the driver did not compile"
  ${CLANG} --target=x86_64-pc-windows-msvc -std=c++20 -O2
    -ffreestanding -fno-exceptions -fno-rtti -Wall -Wextra -Wpedantic -Werror
    -I${SOURCE_DIR}/tests/fixtures/freestanding -I${SOURCE_DIR}/src/contract
    -c ${SOURCE_DIR}/tests/fixtures/msvc_driver_win32.cpp -o ${WORK_DIR}/driver.obj)
BuildStep("the driver did not link"
  ${LLD_LINK} /dll /nodefaultlib /entry:_DllMainCRTStartup /out:${library} ${WORK_DIR}/driver.obj)

RegisterDriver(${library})
file(TOUCH ${WORK_DIR}/recording.zrl)  # the driver's data is its own
Run(${TOOL} recording.zrl out.zrl)
set(converted_status "${status}")
set(converted_output "${output}")
Run(${TOOL} notes.txt refused.zrl)
set(refused_status "${status}")
set(refused_output "${output}")
UnregisterDriver()

function(ExpectRun status_seen output_seen status_wanted)
  string(CONCAT wanted ${ARGN})
  if(NOT status_seen EQUAL status_wanted OR NOT output_seen STREQUAL wanted)
    Fail("exit status ${status_seen}, output:\n${output_seen}\nwanted ${status_wanted}:\n${wanted}")
  endif()
endfunction()

ExpectRun("${converted_status}" "${converted_output}" 0
  "\n ----------------------------------\n File              : recording.zrl"
  "\n Cnannels          : 4\n Freq per Channell : 250.00\n Size in samples   : 25Ks"
  "\n Record Time       : 0.43 min.\n Size in sectors   : 26"
  "\n Start date        : 14-03-2026\n Start time        : 15:09:26"
  "\n Cycle mode        : YES\n ----------------------------------\n"
  "\r Scan = 0 sec.      \n First sector Found! Sector = 9, 9 \n"
  "\r Save = 0 Ks.      \r Save = 8 Ks.      \r Save = 16 Ks.      \r Save = 24 Ks.      "
  "\n ZRL file save OK!")
ExpectRun("${refused_status}" "${refused_output}" 1
  "\n ERROR - Invalid ZRL File! {notes.txt}! \n\n Invalid ZRL File!")
if(EXISTS ${WORK_DIR}/refused.zrl)
  Fail("a refused recording left an output file")
endif()

# The bytes of `value` (below 2^32) as little-endian hex.
function(Uint32Hex value result)
  math(EXPR value "${value} + 0x100000000" OUTPUT_FORMAT HEXADECIMAL)  # keeps 8 digits
  string(SUBSTRING "${value}" 3 8 digits)
  string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" digits "${digits}")
  set(${result} "${digits}" PARENT_SCOPE)
endfunction()

# A chunk header: the name padded with blanks to 24 bytes, then the size.
function(ChunkHex name size_hex result)
  string(LENGTH "${name}" length)
  math(EXPR blanks "24 - ${length}")
  string(HEX "${name}" name_hex)
  string(REPEAT "20" ${blanks} padding)
  set(${result} "${name_hex}${padding}${size_hex}" PARENT_SCOPE)
endfunction()

ChunkHex("ZAMTIKFFS" "0000000000000000" ident)
ChunkHex("SAMPLES_FORMAT" "1400000000000000" format)
ChunkHex("SAMPLES_RECORD" "ffffffffffffffff" record)
# Format code 7, 4 channels, 250.0 Hz, flag code 1, two zero bytes, then 1.
set(header "${ident}${format}07000000040000000000000000406f4001000001${record}")

file(READ ${WORK_DIR}/out.zrl bytes HEX)
string(LENGTH "${bytes}" digits)
math(EXPR expected_digits "2 * (116 + 4 * ${kValues})")
if(NOT digits EQUAL expected_digits)
  math(EXPR size "${digits} / 2")
  Fail("out.zrl holds ${size} bytes, not the header and ${kValues} values")
endif()
string(SUBSTRING "${bytes}" 0 232 seen_header)
if(NOT seen_header STREQUAL header)
  Fail("header\n${seen_header}\nnot\n${header}")
endif()
# Compared whole, and only on a difference value by value: expanding the
# file's bytes once per value would take the test most of a minute.
set(samples "")
math(EXPR last "${kValues} - 1")
foreach(index RANGE ${last})
  math(EXPR value "((${kFirstValue} + ${index}) * 0x9E3779B1) & 0xFFFFFFFF")
  Uint32Hex(${value} wanted)
  string(APPEND samples "${wanted}")
endforeach()
string(SUBSTRING "${bytes}" 232 -1 seen_samples)
if(NOT seen_samples STREQUAL samples)
  foreach(index RANGE ${last})
    math(EXPR at "8 * ${index}")
    string(SUBSTRING "${seen_samples}" ${at} 8 seen)
    string(SUBSTRING "${samples}" ${at} 8 wanted)
    if(NOT seen STREQUAL wanted)
      Fail("value ${index} of the output is ${seen} (little-endian hex), not ${wanted}")
    endif()
  endforeach()
endif()

# The host's stat, for the 100 ns that CMake's own time stamps drop.
execute_process(COMMAND stat -c %.9Y ${WORK_DIR}/out.zrl OUTPUT_VARIABLE written
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT written STREQUAL kMovedStart)
  Fail("out.zrl was last written at ${written} s, not at the oldest data's ${kMovedStart}")
endif()
