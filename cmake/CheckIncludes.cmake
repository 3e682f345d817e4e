# cmake -DFOLDER=dir -DMAY_INCLUDE="prefix|prefix..." -DSTAMP=file -P CheckIncludes.cmake
#
# Fails, naming each offending line, when a file of FOLDER includes a header that no entry
# allows, unless it is the standard library's: one lower-case word in angle brackets, such as
# <cstdint> (so no Qt, ALSA or other library above the platform; a system header such as
# <unistd.h> only where a layer names it). An entry ending in "/" allows the headers directly in
# that folder, not those of its subfolders (winmm/ allows winmm/mmsystem.h, not
# winmm/sim/SimCard.h); any other entry, the headers whose name starts with it. Touches STAMP when
# every include is allowed.
string(REPLACE "|" ";" allowed "${MAY_INCLUDE}")
file(GLOB files ${FOLDER}/*.h ${FOLDER}/*.cpp)
set(faults "")
foreach(file IN LISTS files)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    set(ok FALSE)
    if(line MATCHES "<([a-z_]+)>")
      set(ok TRUE)
    elseif(line MATCHES "[\"<]([^\">]+)[\">]")
      set(header ${CMAKE_MATCH_1})
      get_filename_component(folder "${header}" DIRECTORY)
      foreach(prefix IN LISTS allowed)
        if(prefix MATCHES "/$")
          if("${folder}/" STREQUAL "${prefix}")
            set(ok TRUE)
          endif()
        else()
          string(FIND "${header}" "${prefix}" at)
          if(at EQUAL 0)
            set(ok TRUE)
          endif()
        endif()
      endforeach()
    endif()
    if(NOT ok)
      string(APPEND faults "\n  ${file}: ${line}")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "An include that leaves the layer (it may include ${allowed}):${faults}")
endif()
file(TOUCH ${STAMP})
