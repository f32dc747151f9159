# Run at install time: writes the launcher, the manual page and the menu entry, which name
# installed paths, and installs them with file(INSTALL) so that they are in the install manifest.
# Each directory given relative is taken under the prefix in force now, as GNUInstallDirs makes
# its CMAKE_INSTALL_FULL_* forms: `cmake --install --prefix` may have changed it since configure.
# Expects JOGO_FONTES (the templates), JOGO_GERADOS (where to write them first), JOGO_ID,
# JOGO_VERSAO, JOGO_DATA (the manual page's) and the directories JOGO_DIR_LANCADOR, JOGO_DIR_PROGRAMA, JOGO_DIR_DADOS (the
# data root) and JOGO_DIR_MANUAL, each relative or absolute.
function(completo saida dir)
  cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE
             OUTPUT_VARIABLE caminho)
  string(REGEX REPLACE "(.)/$" "\\1" caminho "${caminho}")
  set(${saida} "${caminho}" PARENT_SCOPE)
endfunction()
completo(lancador "${JOGO_DIR_LANCADOR}")
completo(programa "${JOGO_DIR_PROGRAMA}")
completo(dados "${JOGO_DIR_DADOS}/games/jogo")
completo(aplicacoes "${JOGO_DIR_DADOS}/applications")
completo(manual "${JOGO_DIR_MANUAL}/man6")

# The launcher finds the rest relative to itself, so a tree staged under DESTDIR or moved whole
# still works. Single quotes in the shell: only a quote itself needs escaping there.
file(RELATIVE_PATH DADOS_RELATIVO "${lancador}" "${dados}")
file(RELATIVE_PATH PROGRAMA_RELATIVO "${lancador}" "${programa}/jogo")
foreach(variavel DADOS_RELATIVO PROGRAMA_RELATIVO)
  string(REPLACE "'" "'\\''" ${variavel} "${${variavel}}")
endforeach()
configure_file("${JOGO_FONTES}/jogo.in" "${JOGO_GERADOS}/jogo" @ONLY)
file(INSTALL "${JOGO_GERADOS}/jogo" DESTINATION "${lancador}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                      WORLD_EXECUTE)

# In roff a backslash starts an escape; the path is an argument in double quotes.
string(REPLACE "\\" "\\e" JOGO_DADOS "${dados}")
string(REPLACE "\"" "\\(dq" JOGO_DADOS "${JOGO_DADOS}")
configure_file("${JOGO_FONTES}/jogo.6.in" "${JOGO_GERADOS}/jogo.6" @ONLY)
file(INSTALL "${JOGO_GERADOS}/jogo.6" DESTINATION "${manual}")

# Exec quoting: \ " ` $ take a backslash inside the quotes, and then every backslash is doubled
# again by the file's own string escapes; % is the field-code marker.
set(exec "${lancador}/jogo")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\"" "\\\"" exec "${exec}")
string(REPLACE "`" "\\`" exec "${exec}")
string(REPLACE "$" "\\$" exec "${exec}")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
set(EXEC "\"${exec}\"")
configure_file("${JOGO_FONTES}/${JOGO_ID}.desktop.in" "${JOGO_GERADOS}/${JOGO_ID}.desktop" @ONLY)
file(INSTALL "${JOGO_GERADOS}/${JOGO_ID}.desktop" DESTINATION "${aplicacoes}")
