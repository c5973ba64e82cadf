# What a packager does with the build: installs it under a prefix of its own
# choosing, not the configured one, moves the whole tree elsewhere, and runs
# the installed tool from an unrelated folder with no registry variable set;
# it must find the driver through the registry file the install wrote, which
# names the driver from its own folder. Then a staged install, whose manifest
# must list every file as it will lie on the system, DESTDIR left out, the
# registry file and the docs among them; and the registry file of a
# configuration folder outside the prefix (/etc for /usr), which names the
# driver by its absolute path.
# With -DHDF5=1, the moved tool exports to HDF5 and reads the file back.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... [-DHDF5=1] -P install_test.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/elsewhere)
unset(ENV{ZRL2VOLT_REGISTRY})
unset(ENV{DESTDIR})

function(run what)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK_DIR}/elsewhere
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${output}\n${errors}")
  endif()
  set(output "${output}" PARENT_SCOPE)
  set(errors "${errors}" PARENT_SCOPE)
endfunction()

function(expect_entry file driver)
  file(READ ${file} entry)
  if(NOT entry MATCHES "\"path\"=\"${driver}\"")
    message(FATAL_ERROR "${file} does not name ${driver}:\n${entry}")
  endif()
endfunction()

set(relative_driver "../../lib/zrl2volt/QV918E.so")
set(installed ${WORK_DIR}/installed)
set(moved ${WORK_DIR}/moved)
run("the install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${installed})
expect_entry(${installed}/etc/zrl2volt/registry.reg ${relative_driver})
file(RENAME ${installed} ${moved})
run("the moved zrlgen" ${moved}/bin/zrlgen --duration 2 rec.zrl)
run("the moved zrl2volt" ${moved}/bin/zrl2volt rec.zrl)
if(NOT output MATCHES "\n ZRL file save OK!$" OR NOT errors STREQUAL "")
  message(FATAL_ERROR "the moved zrl2volt did not convert:\n${output}\n${errors}")
endif()
# The HDF5 export through the module installed beside the driver, as the
# moved tool finds it from its own folder.
if(HDF5)
  run("the moved zrl2volt --to hdf5" ${moved}/bin/zrl2volt --to hdf5 rec.zrl rec.h5)
  run("the moved zrl2volt --info" ${moved}/bin/zrl2volt --info rec.h5)
  if(NOT output MATCHES "\ntype: hdf5\n")
    message(FATAL_ERROR "the moved zrl2volt did not read its HDF5 export:\n${output}")
  endif()
endif()

set(stage ${WORK_DIR}/stage)
set(ENV{DESTDIR} ${stage})
run("the staged install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /opt/zrl2volt)
file(STRINGS ${BUILD_DIR}/install_manifest.txt listed)
set(registry /opt/zrl2volt/etc/zrl2volt/registry.reg)
if(NOT registry IN_LIST listed)
  message(FATAL_ERROR "the manifest does not list ${registry}:\n${listed}")
endif()
foreach(file IN LISTS listed)
  if(NOT file MATCHES "^/opt/zrl2volt/" OR NOT EXISTS ${stage}${file})
    message(FATAL_ERROR "the manifest lists ${file}, not a file staged under /opt/zrl2volt")
  endif()
endforeach()
expect_entry(${stage}${registry} ${relative_driver})

# The docs, the numpy reader among them, as they are in the source.
load_cache(${BUILD_DIR} READ_WITH_PREFIX "" zrl2volt_SOURCE_DIR)
foreach(doc zrlvolt-format.md formats.md zrl-format.md registry-on-posix.md
    examples/read_zrlvolt.py)
  string(REPLACE "." "\\." ending "/${doc}$")
  set(found ${listed})
  list(FILTER found INCLUDE REGEX "${ending}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
      ${stage}${found} ${zrl2volt_SOURCE_DIR}/docs/${doc}
    RESULT_VARIABLE differs)
  if(NOT found OR NOT differs EQUAL 0)
    message(FATAL_ERROR "the install does not put docs/${doc} as it is:\n${listed}")
  endif()
endforeach()

# The install step alone, as a build configured for /usr runs it.
set(ENV{DESTDIR} ${WORK_DIR}/usr_stage)
run("the registry file for /usr" ${CMAKE_COMMAND}
  -DCMAKE_INSTALL_PREFIX=/usr -DZRL2VOLT_CONFIGURED_PREFIX=/usr -DZRL2VOLT_SYSCONFDIR=etc
  -DZRL2VOLT_FULL_SYSCONFDIR=/etc -DZRL2VOLT_LIBDIR=lib -DZRL2VOLT_DRIVER_NAME=QV918E.so
  -P ${zrl2volt_SOURCE_DIR}/drivers/qv918e/install_registry.cmake)
expect_entry(${WORK_DIR}/usr_stage/etc/zrl2volt/registry.reg "/usr/lib/zrl2volt/QV918E.so")
