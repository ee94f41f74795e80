# Run by CPack after it has packed the Debian package: adds the Built-Using field, which CPack's
# Debian generator cannot write, by unpacking the package and packing it again with dpkg-deb.
if(NOT CPACK_BRISKLET_BUILT_USING)
    return()
endif()
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    set(tree "${CPACK_TOPLEVEL_DIRECTORY}/built-using-tree")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND dpkg-deb --raw-extract "${deb}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
    # CPack ends the control data with an empty line, which would start a second paragraph.
    file(READ "${tree}/DEBIAN/control" control)
    string(REGEX REPLACE "\n+$" "" control "${control}")
    file(WRITE "${tree}/DEBIAN/control" "${control}\nBuilt-Using: ${CPACK_BRISKLET_BUILT_USING}\n")
    execute_process(COMMAND dpkg-deb --root-owner-group --build "${tree}" "${deb}" OUTPUT_QUIET
                    COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${tree}")
endforeach()
