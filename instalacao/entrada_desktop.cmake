# Run at install time: writes the menu entry, which names the launcher by its full path, known
# only once the prefix is, and installs it with file(INSTALL) so it is in the install manifest.
# Expects JOGO_MODELO (the template), JOGO_LANCADOR (the launcher, relative to the prefix),
# JOGO_ENTRADA (where to write the entry first) and JOGO_DESTINO (its directory, relative).
set(lancador "${CMAKE_INSTALL_PREFIX}/${JOGO_LANCADOR}")
# Exec quoting: \ " ` $ take a backslash inside the quotes, and then every backslash is doubled
# again by the file's own string escapes; % is the field-code marker.
string(REPLACE "\\" "\\\\" lancador "${lancador}")
string(REPLACE "\"" "\\\"" lancador "${lancador}")
string(REPLACE "`" "\\`" lancador "${lancador}")
string(REPLACE "$" "\\$" lancador "${lancador}")
string(REPLACE "\\" "\\\\" lancador "${lancador}")
string(REPLACE "%" "%%" lancador "${lancador}")
set(EXEC "\"${lancador}\"")
configure_file("${JOGO_MODELO}" "${JOGO_ENTRADA}" @ONLY)
file(INSTALL "${JOGO_ENTRADA}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${JOGO_DESTINO}")
