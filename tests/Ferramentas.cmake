# How a test part looks for what it needs: when the part is switched on and a tool is missing,
# the configure stops and names it, rather than a test failing or skipping later.
include_guard(GLOBAL)

# Sets `variavel` to the full path of `programa` (from Debian's `pacote`), which `parte` needs;
# further arguments go to find_program.
function(requer_programa parte variavel programa pacote)
  find_program(${variavel} ${programa} ${ARGN})
  if(NOT ${variavel})
    message(FATAL_ERROR "${programa} was not found (Debian package ${pacote}), and ${parte} "
                        "cannot do without it: install it, or switch ${parte} off")
  endif()
endfunction()

# find_package(`nome` ...) for `parte`, which cannot do without `o_que` (from Debian's `pacote`).
# A macro, so the package's variables and targets are the caller's.
macro(requer_pacote parte o_que pacote nome)
  find_package(${nome} QUIET ${ARGN})
  if(NOT ${nome}_FOUND)
    message(FATAL_ERROR "${o_que} was not found (Debian package ${pacote}), and ${parte} "
                        "cannot do without it: install it, or switch ${parte} off")
  endif()
endmacro()

# Stops unless `python` imports `modulo` (from Debian's `pacote`), which `parte` needs.
function(requer_modulo_python parte python modulo pacote)
  execute_process(COMMAND ${python} -c "import ${modulo}" RESULT_VARIABLE falta
                  OUTPUT_QUIET ERROR_QUIET)
  if(falta)
    message(FATAL_ERROR "${modulo} for ${python} was not found (Debian package ${pacote}), and "
                        "${parte} cannot do without it: install it, or switch ${parte} off")
  endif()
endfunction()
