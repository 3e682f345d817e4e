# Makes the two .deb packages from the build and checks what a Debian user would install:
# tk7bench with the program, its desktop entry, the experiment files' MIME type, icon, AppStream metadata, manual page, README,
# copyright and changelog; tk7bench-tools with the snapshot and soak tools and their manual pages.
# Both are stripped and hardened, depend on the run-time libraries (and the program on the font
# packages), pass lintian and, for the metadata, appstreamcli. Without lintian or appstreamcli
# those two checks are left out with a warning, except under CI, which installs them.
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND cpack -G DEB --config "${BUILD}/CPackConfig.cmake" -B "${OUT}"
                RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed: ${log}")
endif()

function(the_package name variable)
  file(GLOB found "${OUT}/${name}_*.deb")
  list(LENGTH found count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one ${name} .deb, found: ${found}")
  endif()
  set(${variable} "${found}" PARENT_SCOPE)
endfunction()
the_package(tk7bench program)
the_package(tk7bench-tools tools)

function(expect_depends deb)
  execute_process(COMMAND dpkg-deb -f "${deb}" Depends OUTPUT_VARIABLE depends)
  foreach(package ${ARGN})
    if(NOT depends MATCHES "(^|, )${package}( |,|$)")
      message(FATAL_ERROR "${deb}: Depends lacks ${package}: ${depends}")
    endif()
  endforeach()
endfunction()
set(libraries libqt6widgets6 libqt6gui6 libqt6core6 libasound2 libsndfile1 libsamplerate0 libc6
              libstdc\\+\\+6)
expect_depends("${program}" ${libraries} fonts-liberation fonts-liberation2 fonts-roboto)
expect_depends("${tools}" ${libraries} tk7bench)

# Every listed path must be in the package, and the other package's programs must not.
function(expect_contents deb)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HAS;LACKS")
  execute_process(COMMAND dpkg-deb -c "${deb}" OUTPUT_VARIABLE contents)
  foreach(path ${arg_HAS})
    string(FIND "${contents}" "./${path}\n" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${deb} lacks ${path}")
    endif()
  endforeach()
  foreach(path ${arg_LACKS})
    string(FIND "${contents}" "./${path}\n" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${deb} holds ${path}")
    endif()
  endforeach()
endfunction()
expect_contents("${program}"
  HAS usr/bin/tk7bench usr/share/applications/tk7bench.desktop
      usr/share/mime/packages/tk7bench.xml
      usr/share/icons/hicolor/scalable/apps/tk7bench.svg
      usr/share/metainfo/org.tk7bench.tk7bench.metainfo.xml usr/share/man/man1/tk7bench.1.gz
      usr/share/doc/tk7bench/README.md usr/share/doc/tk7bench/docs/tk7bench.png
      usr/share/doc/tk7bench/docs/results.png
      usr/share/doc/tk7bench/copyright usr/share/doc/tk7bench/changelog.Debian.gz
      usr/share/tk7bench/translations/tk7bench_en.qm
  LACKS usr/bin/tk7bench-snapshot usr/bin/tk7bench-soak)
expect_contents("${tools}"
  HAS usr/bin/tk7bench-snapshot usr/bin/tk7bench-soak usr/share/man/man1/tk7bench-snapshot.1.gz
      usr/share/man/man1/tk7bench-soak.1.gz usr/share/doc/tk7bench-tools/copyright
      usr/share/doc/tk7bench-tools/changelog.Debian.gz
  LACKS usr/bin/tk7bench)

execute_process(COMMAND dpkg-deb -x "${program}" "${OUT}/root")
execute_process(COMMAND dpkg-deb -x "${tools}" "${OUT}/root")
foreach(binary tk7bench tk7bench-snapshot tk7bench-soak)
  execute_process(COMMAND readelf -S -d -h "${OUT}/root/usr/bin/${binary}" OUTPUT_VARIABLE elf)
  if(elf MATCHES "\\.debug_info")
    message(FATAL_ERROR "the packaged ${binary} still carries its debugging information")
  endif()
  if(NOT elf MATCHES "Position-Independent Executable" OR NOT elf MATCHES "BIND_NOW")
    message(FATAL_ERROR "the packaged ${binary} is not a hardened executable (PIE, bind now)")
  endif()
endforeach()

function(find_checker tool variable)
  find_program(${variable} ${tool})
  if(NOT ${variable})
    if("$ENV{CI}" STREQUAL "true")
      message(FATAL_ERROR "${tool} is not installed")
    endif()
    message(WARNING "${tool} is not installed (Debian package ${ARGN}): its check is left out")
  endif()
  set(${variable} "${${variable}}" PARENT_SCOPE)
endfunction()

# Lintian's errors and warnings, less one that does not apply: a package's first upload to Debian
# closes the bug that announced it; these packages are not uploaded to Debian, so there is none.
find_checker(lintian LINTIAN lintian)
if(LINTIAN)
  execute_process(COMMAND "${LINTIAN}" --suppress-tags initial-upload-closes-no-bugs
                          "${program}" "${tools}"
                  OUTPUT_VARIABLE findings ERROR_VARIABLE ignored)
  string(REGEX MATCHALL "(^|\n)[EW]: [^\n]*" problems "${findings}")
  if(problems)
    message(FATAL_ERROR "lintian:\n${findings}")
  endif()
endif()

find_checker(appstreamcli APPSTREAMCLI appstream)
if(APPSTREAMCLI)
  execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net --pedantic
                          "${OUT}/root/usr/share/metainfo/org.tk7bench.tk7bench.metainfo.xml"
                  RESULT_VARIABLE result OUTPUT_VARIABLE findings ERROR_VARIABLE findings)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate:\n${findings}")
  endif()
endif()
file(REMOVE_RECURSE "${OUT}")
