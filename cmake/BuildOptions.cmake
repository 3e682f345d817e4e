# What a build makes and how. A user's build makes the program and its tools with the system's
# compiler as it comes; the test command and CI turn on the tests, the benchmarks and warnings as
# errors, so a newer compiler's new warning never stops a user's build.
option(TK7_BUILD_TESTS "Build the test suite" OFF)
option(TK7_BUILD_BENCH "Build the benchmarks" OFF)
option(TK7_WERROR "Treat warnings in our own code as errors (developer builds and CI)" OFF)
set(TK7_SANITIZE "" CACHE STRING "Sanitizers for every target: address,undefined or thread")

if(TK7_SANITIZE)
  add_compile_options(-fsanitize=${TK7_SANITIZE} -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=${TK7_SANITIZE})
endif()

# Hardening as Debian builds its packages: position-independent executables, stack protection,
# checked string and memory functions where the build optimises (the check needs it), and
# relocations made read-only and resolved at start.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()
add_compile_options(-fstack-protector-strong -Wformat -Wformat-security
                    $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
add_link_options(-Wl,-z,relro,-z,now)
