# cmake -DJS=jogo.js -DDADOS=jogo.data -P id_dos_dados.cmake
# emscripten's file packager gives the preloaded data a random id, written into the JS, which only
# its optional browser cache reads: one commit would then never build the same jogo.js twice. The
# id becomes one made from the data's own SHA-256, which changes exactly when the data does.
file(SHA256 "${DADOS}" soma)
string(REGEX REPLACE "^(........)(....)(....)(....)(............).*$" "\\1-\\2-\\3-\\4-\\5" id
       "${soma}")
file(READ "${JS}" js)
string(REGEX MATCHALL "\"package_uuid\":\"[-0-9a-f]+\"" achados "${js}")
list(LENGTH achados quantos)
if(NOT quantos EQUAL 1)
  message(FATAL_ERROR "${JS}: expected one package_uuid from emscripten's file packager, found "
                      "${quantos}")
endif()
string(REGEX REPLACE "\"package_uuid\":\"[-0-9a-f]+\"" "\"package_uuid\":\"${id}\"" js "${js}")
file(WRITE "${JS}" "${js}")
