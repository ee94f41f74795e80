# Run by CPack on its staging tree just before it packs the Debian package: what Debian's packaging
# helpers do to every package. The documentation gets the copyright file and the changelog, and the
# man pages and the changelog are compressed with gzip -9n, which leaves out the name and time, so
# that the same tree always packs the same bytes.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")

file(COPY "${CPACK_BRISKLET_COPYRIGHT_FILE}" "${CPACK_BRISKLET_CHANGELOG_FILE}" DESTINATION "${doc}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

file(GLOB_RECURSE pages LIST_DIRECTORIES false "${root}/share/man/*")
list(FILTER pages EXCLUDE REGEX "\\.gz$")
foreach(file IN LISTS pages ITEMS "${doc}/changelog")
    execute_process(COMMAND gzip -9nf "${file}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
