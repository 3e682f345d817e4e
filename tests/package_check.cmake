# Makes the .deb from the build and checks what a Debian user would install: the programs, the
# desktop entry, icon and README, stripped binaries, and dependencies that name the run-time
# libraries and the font packages.
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND cpack -G DEB --config "${BUILD}/CPackConfig.cmake" -B "${OUT}"
                RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed: ${log}")
endif()
file(GLOB packages "${OUT}/tk7bench_*.deb")
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one tk7bench .deb, found: ${packages}")
endif()

execute_process(COMMAND dpkg-deb -f "${packages}" Depends OUTPUT_VARIABLE depends)
foreach(package libqt6widgets6 libqt6gui6 libqt6core6 libasound2 libsndfile1 libsamplerate0 libc6
                libstdc\\+\\+6 fonts-liberation fonts-liberation2 fonts-roboto)
  if(NOT depends MATCHES "(^|, )${package}( |,|$)")
    message(FATAL_ERROR "Depends lacks ${package}: ${depends}")
  endif()
endforeach()

execute_process(COMMAND dpkg-deb -c "${packages}" OUTPUT_VARIABLE contents)
foreach(path usr/bin/tk7bench usr/bin/tk7bench-snapshot usr/share/applications/tk7bench.desktop
             usr/share/icons/hicolor/scalable/apps/tk7bench.svg usr/share/doc/tk7bench/README.md
             usr/share/doc/tk7bench/docs/tk7bench.png)
  string(FIND "${contents}" "./${path}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package lacks ${path}")
  endif()
endforeach()

execute_process(COMMAND dpkg-deb -x "${packages}" "${OUT}/root")
execute_process(COMMAND readelf -S "${OUT}/root/usr/bin/tk7bench" OUTPUT_VARIABLE sections)
if(sections MATCHES "\\.debug_info")
  message(FATAL_ERROR "the packaged program still carries its debugging information")
endif()
file(REMOVE_RECURSE "${OUT}")
