# Third-party libraries, all linked statically. None of their code lives in this tree.
if(NOT EXISTS ${ZELO_LIBRARIES}/lib/libtinyxml.a)
    message(FATAL_ERROR "No libraries in ${ZELO_LIBRARIES}: run scripts/setup first")
endif()

foreach(library tinyxml tiff gtest gmock)
    add_library(${library} STATIC IMPORTED)
    set_target_properties(${library} PROPERTIES
        IMPORTED_LOCATION ${ZELO_LIBRARIES}/lib/lib${library}.a
        INTERFACE_INCLUDE_DIRECTORIES ${ZELO_LIBRARIES}/include)
endforeach()
target_link_libraries(gmock INTERFACE gtest)

find_library(ZLIB_ARCHIVE libz.a REQUIRED)
add_library(zlib STATIC IMPORTED)
set_target_properties(zlib PROPERTIES IMPORTED_LOCATION ${ZLIB_ARCHIVE})
