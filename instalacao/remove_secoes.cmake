# Run by CPack once the package's files are staged: strips the program as Debian's own tools do,
# dropping the .comment and .note sections too, which a plain strip keeps.
set(programa "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${CPACK_JOGO_PROGRAMA}")
execute_process(COMMAND "${CPACK_JOGO_STRIP}" --remove-section=.comment --remove-section=.note
                        "${programa}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "could not strip ${programa}")
endif()
