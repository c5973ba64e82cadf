# The registry key under HKEY_LOCAL_MACHINE that names the QV918E driver
# library, and the registry export file that names one, for the build, the
# install and the tests; the tool's code has the key from
# src/contract/driver_key.h.
#   include(driver_registry.cmake) in a project or a script
set(ZRL2VOLT_DRIVER_KEY [[SOFTWARE\Tarvenic\Drivers\1.0\QV918E]])

# Writes `file`, a registry export file whose value "path" is `library`:
# at once in a script, or as the build is generated in a project, where
# `library` may be a generator expression (one of a path without "\" or
# quotes: it is not escaped).
function(WriteRegistryFile file library)
  string(REPLACE "\\" "\\\\" escaped "${library}")
  string(REPLACE "\"" "\\\"" escaped "${escaped}")
  set(text "Windows Registry Editor Version 5.00\r\n\r\n"
    "[HKEY_LOCAL_MACHINE\\${ZRL2VOLT_DRIVER_KEY}]\r\n"
    "\"path\"=\"${escaped}\"\r\n")
  string(CONCAT text ${text})
  get_property(role GLOBAL PROPERTY CMAKE_ROLE)
  if(role STREQUAL "PROJECT")
    file(GENERATE OUTPUT "${file}" CONTENT "${text}")
  else()
    file(WRITE "${file}" "${text}")
  endif()
endfunction()
