# Run at install time: writes the menu entry, which names the launcher by its full path, known
# only once the prefix is. Expects JOGO_MODELO (the template) and JOGO_LANCADOR (relative path).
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
set(destino "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/jogo.desktop")
message(STATUS "Installing: ${destino}")
configure_file("${JOGO_MODELO}" "${destino}" @ONLY)
