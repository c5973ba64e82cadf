# GoogleTest: the machine's for a native build; for a cross build, compiled
# here from the sources of Debian's googletest package, since the machine's
# libraries are of the wrong platform. Either way the tests link GTest::*.
if(NOT CMAKE_CROSSCOMPILING)
  find_package(GTest REQUIRED)
  return()
endif()

set(ZRL2VOLT_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for a cross build")
if(NOT EXISTS ${ZRL2VOLT_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${ZRL2VOLT_GOOGLETEST_SOURCE} (Debian package googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
# Its own CMake names the targets GTest::gtest, GTest::gmock and so on.
add_subdirectory(${ZRL2VOLT_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
