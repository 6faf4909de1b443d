# slownik_add_library(<name> SOURCES <files...> [DEPS <targets...>]
#                     [RESOURCE_PREFIX <prefix>] [RESOURCES <files...>])
# One static library of a subsystem: its sources, the libraries it uses (the
# users of <name> see them too) and the Qt resources it carries, compiled in
# under <prefix> (default "/").
function(slownik_add_library name)
  cmake_parse_arguments(L "" "RESOURCE_PREFIX" "SOURCES;DEPS;RESOURCES" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_link_libraries(${name} PUBLIC ${L_DEPS})
  if(L_RESOURCES)
    if(NOT L_RESOURCE_PREFIX)
      set(L_RESOURCE_PREFIX "/")
    endif()
    qt_add_resources(${name} "${name}_resources" PREFIX "${L_RESOURCE_PREFIX}" FILES ${L_RESOURCES})
  endif()
endfunction()
