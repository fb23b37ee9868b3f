# Shared build settings for every Skyramp target.
add_library(skyramp_warnings INTERFACE)
target_compile_options(skyramp_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wno-missing-field-initializers
  $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
  # GCC 12 reports std::string concatenation inside libstdc++ as overlapping (a known false positive).
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)

# Each module is a static library named sky_<module>, built from every .cpp in its folder.
# Modules register their types at static-init time, so they are linked whole (WHOLE_ARCHIVE):
# a registrar nobody calls would otherwise be dropped by the linker.

function(skyramp_module name)
  cmake_parse_arguments(M "" "" "DEPS;SYSTEM_DEPS" ${ARGN})
  set(deps "")
  foreach(d IN LISTS M_DEPS)
    if(d MATCHES "^sky_")
      list(APPEND deps "$<LINK_LIBRARY:WHOLE_ARCHIVE,${d}>")
    else()
      list(APPEND deps ${d})
    endif()
  endforeach()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  if(NOT srcs)
    # A module not yet written still links, so every dependency arrow can be declared up front.
    set(srcs "${CMAKE_CURRENT_BINARY_DIR}/sky_${name}_empty.cpp")
    file(WRITE ${srcs} "// module ${name} has no sources yet\n")
  endif()
  add_library(sky_${name} STATIC ${srcs} ${hdrs})
  # A module sees its own headers and those of the modules it depends on, nothing else: its folder
  # is linked into a staging root of its own (build/include/<module>/engine/core -> engine/core), so
  # `#include "engine/physics/..."` from a module that does not depend on physics fails to build.
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(stage ${PROJECT_BINARY_DIR}/include/${name})
  get_filename_component(rel_parent ${rel} DIRECTORY)
  file(MAKE_DIRECTORY ${stage}/${rel_parent})
  if(NOT EXISTS ${stage}/${rel})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${stage}/${rel} SYMBOLIC)
  endif()
  target_include_directories(sky_${name} PUBLIC ${stage})
  target_link_libraries(sky_${name} PUBLIC ${deps} ${M_SYSTEM_DEPS} PRIVATE skyramp_warnings)
endfunction()

