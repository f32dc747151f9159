# How a test part looks for what it needs: when the part is switched on and a tool is missing,
# the configure stops and names it, rather than a test failing or skipping later.
include_guard(GLOBAL)

# Sets `variavel` to the full path of `programa`, which `parte` needs (from Debian's `pacote`).
function(requer_programa variavel programa parte pacote)
  find_program(${variavel} ${programa})
  if(NOT ${variavel})
    message(FATAL_ERROR "${parte} needs ${programa} (Debian package ${pacote}), which was not "
                        "found; install it, or switch ${parte} off")
  endif()
endfunction()

# find_package(`nome` ...) for `parte`. A macro, so the package's variables and targets are the
# caller's.
macro(requer_pacote nome parte pacote)
  find_package(${nome} QUIET ${ARGN})
  if(NOT ${nome}_FOUND)
    message(FATAL_ERROR "${parte} needs ${nome} ${ARGN} (Debian package ${pacote}), which was "
                        "not found; install it, or switch ${parte} off")
  endif()
endmacro()
