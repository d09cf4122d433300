# The hardening Debian 12 builds its packages with (dpkg-buildflags with hardening=+all on amd64),
# on every program, library, test and benchmark: fortified libc calls, strong stack protector,
# format checks, position-independent executables, read-only relocations bound at start.
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
# Fortified calls need the optimiser (a Debug build would only get glibc's warning), and the
# fuzzer's AddressSanitizer checks these calls itself.
if(NOT TUVRAK_FUZZ)
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
endif()
add_link_options(LINKER:-z,relro LINKER:-z,now)
