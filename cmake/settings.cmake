# Compiler and linker settings that hold for every target.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

set(ZELO_TOOLS_DIR ${PROJECT_BINARY_DIR}/tools)
set(ZELO_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${ZELO_GENERATED_DIR})
# Whatever writes a header into that folder makes this target depend on it, so that scripts/lint finds it.
add_custom_target(generated_headers)

set(definitions UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601 TIXML_USE_STL)
add_compile_definitions(${definitions})

set(options -Wall -Wextra -Wshadow -Werror -Wno-missing-field-initializers)
if(ZELO_CHECKED)
    list(APPEND options -O1 -g1 -fsanitize=undefined,float-cast-overflow -fno-sanitize=vptr
        -fsanitize-undefined-trap-on-error -D_GLIBCXX_ASSERTIONS)
else()
    list(APPEND options -O2 -DNDEBUG)
endif()
if(ZELO_ARCH STREQUAL "i686")
    # The x87's wider registers would truncate some scales differently from the 64-bit build. A host
    # aligns its stack to 4 bytes only.
    list(APPEND options -msse2 -mfpmath=sse -mstackrealign)
endif()
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${options}>")
add_link_options(-static)

find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${CCACHE})
endif()

# Where scripts/setup leaves the libraries that it builds.
if(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(cache $ENV{XDG_CACHE_HOME})
else()
    set(cache $ENV{HOME}/.cache)
endif()
set(ZELO_LIBRARIES ${cache}/zelo/libraries/${ZELO_ARCH} CACHE PATH "Prefix of TinyXML, libtiff and GoogleTest")

list(TRANSFORM definitions PREPEND -D OUTPUT_VARIABLE lint_flags)
list(APPEND lint_flags -I. -Iinclude -Isrc -I${ZELO_GENERATED_DIR} -isystem${ZELO_LIBRARIES}/include)
list(JOIN lint_flags "\n" lint_flags)
file(WRITE ${PROJECT_BINARY_DIR}/lint_flags.txt "${lint_flags}\n")

# zelo_sources(VARIABLE FOLDER): every C++ source in and below the folder.
function(zelo_sources variable folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    set(${variable} ${sources} PARENT_SCOPE)
endfunction()
