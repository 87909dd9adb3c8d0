# The RSA key pair of the language files. Its public half becomes a header of the DLL. Its private half
# stays in the build folder, as ZELO_PRIVATE_KEY, for the packer and the tests. ZELO_PRIVATE_KEY_PEM is its
# source.
set(ZELO_LANGUAGE_KEY "" CACHE FILEPATH "A 1024-bit RSA private key in PEM form; without one the build makes its own")

find_program(OPENSSL openssl REQUIRED)
set(key_folder ${PROJECT_BINARY_DIR}/language_key)
set(ZELO_PRIVATE_KEY ${key_folder}/numbers.txt)
file(MAKE_DIRECTORY ${key_folder})
file(CHMOD ${key_folder} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

block(PROPAGATE ZELO_PRIVATE_KEY_PEM)
    if(ZELO_LANGUAGE_KEY)
        cmake_path(ABSOLUTE_PATH ZELO_LANGUAGE_KEY OUTPUT_VARIABLE pem)
    else()
        set(pem ${key_folder}/key.pem)
        if(NOT EXISTS ${pem})
            execute_process(COMMAND ${OPENSSL} genrsa -out ${pem} 1024 COMMAND_ERROR_IS_FATAL ANY)
        endif()
    endif()
    set(ZELO_PRIVATE_KEY_PEM ${pem})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${pem})

    # The structure begins with a version, the modulus, and the public and the private exponent.
    execute_process(
        COMMAND ${OPENSSL} rsa -in ${pem} -passin pass: -traditional
        COMMAND ${OPENSSL} asn1parse
        OUTPUT_VARIABLE structure ERROR_VARIABLE complaint)
    set(number "[^\n]*INTEGER +:([0-9A-F]+)\n")
    if(NOT structure MATCHES "${number}${number}${number}${number}")
        message(FATAL_ERROR "ZELO_LANGUAGE_KEY: ${pem} is no unencrypted RSA private key\n${complaint}")
    endif()
    set(modulus ${CMAKE_MATCH_2})
    set(public_exponent ${CMAKE_MATCH_3})
    set(private_exponent ${CMAKE_MATCH_4})

    # A language file has room for 256 digits of wrapped key.
    string(LENGTH ${modulus} digits)
    if(NOT digits EQUAL 256 OR NOT modulus MATCHES "^[89A-F]")
        message(FATAL_ERROR "ZELO_LANGUAGE_KEY: ${pem} is not a 1024-bit key")
    endif()

    file(CONFIGURE OUTPUT ${ZELO_PRIVATE_KEY} CONTENT "${modulus}\n${public_exponent}\n${private_exponent}\n")
    file(CONFIGURE OUTPUT ${ZELO_GENERATED_DIR}/foundation/wbaselib/public_key.h CONTENT [[
// Made by cmake/language_key.cmake.
#pragma once

inline constexpr char kPublicModulus[] = "${modulus}";
inline constexpr char kPublicExponent[] = "${public_exponent}";
]])
endblock()
