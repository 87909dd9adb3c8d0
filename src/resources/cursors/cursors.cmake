# Turns each XPM picture in this folder into a monochrome cursor. Its first text names the hot spot.
file(GLOB pictures CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.xpm)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${pictures})
foreach(picture ${pictures})
    cmake_path(GET picture STEM name)
    file(STRINGS ${picture} header REGEX "^\"32 32 " LIMIT_COUNT 1)
    string(REGEX MATCH "([0-9]+) ([0-9]+)\"" hot_spot ${header})
    add_custom_command(OUTPUT ${name}.cur DEPENDS ${picture} VERBATIM
        COMMAND convert ${picture} PNG32:${name}.png
        COMMAND icotool --create --cursor --bit-depth=1 --hotspot-x=${CMAKE_MATCH_1} --hotspot-y=${CMAKE_MATCH_2}
            --output=${name}.cur ${name}.png)
    set_property(SOURCE zelo.rc APPEND PROPERTY OBJECT_DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${name}.cur)
endforeach()
