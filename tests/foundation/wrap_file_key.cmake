# Has OpenSSL wrap a file key with this build's private key, so that the reader of enciphered files is
# tested against one that none of our code made.
block()
    string(REPEAT 0123456789ABCDEF 4 file_key)
    set(wrapped_file ${CMAKE_CURRENT_BINARY_DIR}/wrapped_file_key.bin)
    execute_process(
        COMMAND printf [[\000\002\100\000%059d\000%s]] 0 ${file_key}
        COMMAND ${OPENSSL} pkeyutl -decrypt -pkeyopt rsa_padding_mode:none -inkey ${ZELO_PRIVATE_KEY_PEM}
            -out ${wrapped_file}
        COMMAND_ERROR_IS_FATAL ANY)
    file(READ ${wrapped_file} wrapped HEX)
    string(TOUPPER ${wrapped} wrapped)
    target_compile_definitions(foundation_tests PRIVATE ZELO_WRAPPED_FILE_KEY="${wrapped}")
endblock()
