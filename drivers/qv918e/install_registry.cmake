# Runs at install time: writes zrl2volt/registry.reg under the configuration
# directory, naming the installed driver, so that an installed zrl2volt finds
# it. The prefix may differ from the configured one (cmake --install
# --prefix), so the paths are worked out here and not at configure time.
#   install(SCRIPT), after ZRL2VOLT_CONFIGURED_PREFIX, ZRL2VOLT_SYSCONFDIR,
#   ZRL2VOLT_FULL_SYSCONFDIR, ZRL2VOLT_LIBDIR and ZRL2VOLT_DRIVER_NAME are set
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/driver_registry.cmake)

if(CMAKE_INSTALL_PREFIX STREQUAL ZRL2VOLT_CONFIGURED_PREFIX)
  set(etc_dir "${ZRL2VOLT_FULL_SYSCONFDIR}")  # /etc for the /usr prefix, as the tool expects
elseif(IS_ABSOLUTE "${ZRL2VOLT_SYSCONFDIR}")
  set(etc_dir "${ZRL2VOLT_SYSCONFDIR}")
else()
  set(etc_dir "${CMAKE_INSTALL_PREFIX}/${ZRL2VOLT_SYSCONFDIR}")
endif()
if(IS_ABSOLUTE "${ZRL2VOLT_LIBDIR}")
  set(driver "${ZRL2VOLT_LIBDIR}/zrl2volt/${ZRL2VOLT_DRIVER_NAME}")
else()
  set(driver "${CMAKE_INSTALL_PREFIX}/${ZRL2VOLT_LIBDIR}/zrl2volt/${ZRL2VOLT_DRIVER_NAME}")
endif()
set(registry "${etc_dir}/zrl2volt/registry.reg")

# Both under the prefix, the driver is named from the registry file's folder,
# so that the whole install can be moved; else by its absolute path.
cmake_path(IS_PREFIX CMAKE_INSTALL_PREFIX "${registry}" NORMALIZE registry_inside)
cmake_path(IS_PREFIX CMAKE_INSTALL_PREFIX "${driver}" NORMALIZE driver_inside)
if(registry_inside AND driver_inside)
  file(RELATIVE_PATH driver "${etc_dir}/zrl2volt" "${driver}")
endif()

message(STATUS "Installing: $ENV{DESTDIR}${registry}")
WriteRegistryFile("$ENV{DESTDIR}${registry}" "${driver}")
# As the system will hold it, without DESTDIR, like every other file listed.
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${registry}")
