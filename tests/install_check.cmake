# Installs the build into a fresh folder and checks that a desktop user gets what they need:
# the programs, a desktop entry named in Czech and English, its icon and the README with its
# picture.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

foreach(path bin/tk7bench bin/tk7bench-snapshot share/applications/tk7bench.desktop
             share/icons/hicolor/scalable/apps/tk7bench.svg share/doc/tk7bench/README.md
             share/doc/tk7bench/docs/tk7bench.png)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

file(READ "${PREFIX}/share/applications/tk7bench.desktop" entry)
foreach(line "Exec=tk7bench" "Icon=tk7bench" "Name=" "Name[cs]=")
  string(FIND "${entry}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "desktop entry lacks ${line}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
