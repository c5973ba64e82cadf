# Runs at install time: writes zrl2volt/registry.reg under the configuration
# directory, naming the installed driver, so that an installed zrl2volt finds
# it. The prefix may differ from the configured one (cmake --install
# --prefix), so the paths are worked out here and not at configure time.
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

string(REPLACE "\\" "\\\\" escaped "${driver}")
string(REPLACE "\"" "\\\"" escaped "${escaped}")
set(registry "${etc_dir}/zrl2volt/registry.reg")
message(STATUS "Installing: $ENV{DESTDIR}${registry}")
file(WRITE "$ENV{DESTDIR}${registry}"
  "Windows Registry Editor Version 5.00\r\n\r\n"
  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvenic\\Drivers\\1.0\\QV918E]\r\n"
  "\"path\"=\"${escaped}\"\r\n")
# As the system will hold it, without DESTDIR, like every other file listed.
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${registry}")
