# The hardening flags Debian builds its packages with (what dpkg-buildflags
# gives with DEB_BUILD_MAINT_OPTIONS=hardening=+all, stack clash and branch
# protection included as in Debian 13), for every optimised build: the
# package is made from one, and the program parses untrusted binary input
# (tags, catalogues, playlists). hardening-check looks for all of them.
#   -fstack-protector-strong   canaries in functions with arrays or addresses taken
#   -fstack-clash-protection   large stack allocations probed page by page
#   -fcf-protection (x86), -mbranch-protection=standard (arm64)
#                              indirect branches only to marked targets
#   -D_FORTIFY_SOURCE=2        bounds-checked variants of memcpy, sprintf, read, ...
#   -Wformat -Werror=format-security   no format string that is not a literal
#   -z relro -z now            relocations read-only after start (full RELRO, BIND_NOW)
#   PIE                        position-independent programs, for address randomisation
# _FORTIFY_SOURCE needs optimisation, so Debug builds go without it; sanitizer
# and fuzz builds bring checks of their own.
option(TRACKLORE_HARDEN "Build optimised programs with Debian's hardening flags" ON)

if(TRACKLORE_HARDEN AND NOT TRACKLORE_SANITIZE AND NOT TRACKLORE_FUZZ)
  set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  add_compile_options(
    "$<${optimised}:-fstack-protector-strong;-fstack-clash-protection;-Wformat;-Werror=format-security;-Wdate-time>"
    # -U first: a compiler that defines it already would warn of a redefinition.
    "$<${optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
    add_compile_options("$<${optimised}:-fcf-protection>")
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    add_compile_options("$<${optimised}:-mbranch-protection=standard>")
  endif()
  add_link_options("$<${optimised}:LINKER:-z,relro;LINKER:-z,now>")

  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()
