# The Debian package (.deb) of the whole product: concord, tabulate, concord-plot, concord-import,
# libgraphmatch.so, the manual pages and the example trees, installed under /usr.
#   cmake --build BUILD && (cd BUILD && cpack -G DEB)
# packaging/test-deb.sh builds it, installs it on this machine, tries it and removes it.
set(CPACK_PACKAGE_NAME concordance-tools)
set(CONCORDANCE_DOC_DIR share/doc/${CPACK_PACKAGE_NAME})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/all ${PROJECT_SOURCE_DIR}/examples/synthetic
        DESTINATION ${CONCORDANCE_DOC_DIR}/examples)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/usage.md ${PROJECT_SOURCE_DIR}/docs/examples.md
              ${PROJECT_SOURCE_DIR}/docs/graphmatch.md
              ${PROJECT_SOURCE_DIR}/docs/concordance-example.png ${PROJECT_SOURCE_DIR}/docs/concordance-chance.png
        DESTINATION ${CONCORDANCE_DOC_DIR} OPTIONAL)

set(CPACK_GENERATOR DEB)
# Every install rule is in the default component; naming it makes cpack's staging install
# write install_manifest_Unspecified.txt, leaving install_manifest.txt to record what
# `cmake --install` put on this machine.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"gene-list agreement of microarray studies, and a JNI substructure search
concord measures how well the differentially expressed gene lists of paired
sample comparisons agree: between test sites, platforms, normalization methods
or gene-selection measures. concord-plot draws its agreement curves, and
tabulate summarizes a tree of test results by reference sequence, and
concord-check reports the problems of a tree before either tool reads it.
concord-import makes such a tree from GEO or plain expression data.
libgraphmatch.so is the substructure search that a Java structure editor
loads through JNI.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "concordance developers <concordance@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# dpkg-shlibdeps adds the C and C++ runtime libraries; concord-plot and concord-import
# need the rest.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "python3, python3-matplotlib, python3-numpy, r-base-core, r-bioc-limma, r-cran-data.table, r-bioc-edger, r-bioc-org.hs.eg.db, r-cran-rsqlite")
# Debian's python3-tabulate installs a different /usr/bin/tabulate.
set(CPACK_DEBIAN_PACKAGE_CONFLICTS "python3-tabulate")
include(CPack)
