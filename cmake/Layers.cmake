# Layers the build enforces. Each layer, of the program or of the platform, names what it may
# include: folders ("measure/", the headers directly in it, not those of its subfolders), single
# headers ("vcl/SysUtils.h") or, without a slash at the end, a prefix of a library's headers ("Q"
# for Qt's), its own folder among them. Every layer below it that it links must be one of those,
# and so must every header its folder includes; the standard library's headers are the only
# others.
#
#   tk7_layer(TARGET FOLDER folder [PREFIX prefix] MAY_INCLUDE entry...)
#
# PREFIX is how the layer's headers are included (the folder below the include directory, as
# "winmm/alsa/" for platform/winmm/alsa); without it, the folder itself.
# checks the links now, at configure time, and the includes whenever a file of the folder
# changes, before TARGET is compiled. Call it after TARGET's target_link_libraries.

set(TK7_INCLUDE_CHECK ${CMAKE_CURRENT_LIST_DIR}/CheckIncludes.cmake)

# The folder a target's headers are included by, or nothing for a target that is no layer
# (warnings, Qt, threads).
function(tk7_layer_prefix target out)
  get_target_property(prefix ${target} TK7_LAYER_PREFIX)
  if(prefix)
    set(${out} "${prefix}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

function(tk7_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "FOLDER;PREFIX" "MAY_INCLUDE")
  if(NOT LAYER_PREFIX)
    set(LAYER_PREFIX "${LAYER_FOLDER}/")
  endif()
  set_target_properties(${target} PROPERTIES TK7_LAYER_FOLDER ${LAYER_FOLDER}
                                             TK7_LAYER_PREFIX ${LAYER_PREFIX})

  get_target_property(links ${target} LINK_LIBRARIES)
  foreach(link IN LISTS links)
    if(NOT TARGET ${link})
      continue()
    endif()
    tk7_layer_prefix(${link} prefix)
    if(prefix STREQUAL "")
      continue()
    endif()
    set(allowed FALSE)
    foreach(may IN LISTS LAYER_MAY_INCLUDE)
      string(FIND "${may}" "${prefix}" at)
      if(at EQUAL 0)
        set(allowed TRUE)
      endif()
    endforeach()
    if(NOT allowed)
      message(FATAL_ERROR "${target} (${LAYER_FOLDER}/) links ${link}, a layer it may not use")
    endif()
  endforeach()

  set(folder ${PROJECT_SOURCE_DIR}/${LAYER_FOLDER})
  file(GLOB files CONFIGURE_DEPENDS ${folder}/*.h ${folder}/*.cpp)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}-includes.checked)
  list(JOIN LAYER_MAY_INCLUDE "|" may)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DMAY_INCLUDE=${may} -DSTAMP=${stamp}
            -P ${TK7_INCLUDE_CHECK}
    DEPENDS ${files} ${TK7_INCLUDE_CHECK}
    COMMENT "Checking that ${LAYER_FOLDER}/ includes only ${LAYER_MAY_INCLUDE}"
    VERBATIM)
  add_custom_target(${target}_layer_rule DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layer_rule)
endfunction()
