# Installs the build into a fresh folder and checks that a desktop user gets what they need:
# the programs, a desktop entry named in Czech and English with one main category that opens
# experiment files, their MIME type (by name and by content), its icon, the AppStream metadata,
# the manual pages, and the README with its picture, licence and changelog.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

foreach(path bin/tk7bench bin/tk7bench-snapshot bin/tk7bench-soak
             share/applications/tk7bench.desktop share/mime/packages/tk7bench.xml
             share/icons/hicolor/scalable/apps/tk7bench.svg
             share/metainfo/org.tk7bench.tk7bench.metainfo.xml share/man/man1/tk7bench.1.gz
             share/man/man1/tk7bench-snapshot.1.gz share/man/man1/tk7bench-soak.1.gz
             share/doc/tk7bench/README.md share/doc/tk7bench/docs/tk7bench.png
             share/doc/tk7bench/docs/results.png
             share/doc/tk7bench/copyright share/doc/tk7bench/changelog.Debian.gz
             share/tk7bench/translations/tk7bench_en.qm)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

file(READ "${PREFIX}/share/applications/tk7bench.desktop" entry)
foreach(line "Exec=tk7bench %f" "MimeType=application/x-tk7bench-experiment;" "Icon=tk7bench"
             "Name=" "Name[cs]=" "Name[en]=" "Comment[en]=")
  string(FIND "${entry}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "desktop entry lacks ${line}")
  endif()
endforeach()
# Menus file an application under its one main category.
string(REGEX MATCH "\nCategories=([^\n]*)" line "${entry}")
set(categories "${CMAKE_MATCH_1}")
set(main 0)
foreach(category AudioVideo Audio Video Development Education Game Graphics Network Office
                 Science Settings System Utility)
  if(categories MATCHES "(^|;)${category};")
    math(EXPR main "${main} + 1")
  endif()
endforeach()
if(NOT main EQUAL 1)
  message(FATAL_ERROR "desktop entry has ${main} main categories: ${categories}")
endif()
# The desktop's MIME database takes the type: its name's pattern and the bytes that mark it.
find_program(UPDATE_MIME_DATABASE update-mime-database)
if(UPDATE_MIME_DATABASE)
  execute_process(COMMAND "${UPDATE_MIME_DATABASE}" "${PREFIX}/share/mime" RESULT_VARIABLE result
                  OUTPUT_VARIABLE findings ERROR_VARIABLE findings)
  file(READ "${PREFIX}/share/mime/globs2" globs)
  file(READ "${PREFIX}/share/mime/magic" magic HEX)
  string(HEX "SQLite format 3" sqlite)
  if(NOT result EQUAL 0 OR NOT globs MATCHES "application/x-tk7bench-experiment:\\*\\.tk7exp"
     OR NOT magic MATCHES "${sqlite}.*544b3745")
    message(FATAL_ERROR "the MIME database does not take the experiment's type: ${findings}")
  endif()
endif()
file(REMOVE_RECURSE "${PREFIX}")
