# Builds the page (npm) and turns its output plus assets/ into the asset table.
set(QUORLIN_WEB_DIR "${CMAKE_SOURCE_DIR}/web")
set(QUORLIN_PAGE_DIST "${QUORLIN_WEB_DIR}/dist")
set(QUORLIN_PAGE_FILES
    "${QUORLIN_PAGE_DIST}/plugin.html"
    "${QUORLIN_PAGE_DIST}/assets/plugin-quorlin-CcCUJxA_.js"
    "${QUORLIN_PAGE_DIST}/assets/plugin-quorlin-CSMDh9yX.css")

file(GLOB_RECURSE QUORLIN_PAGE_SOURCES CONFIGURE_DEPENDS
    "${QUORLIN_WEB_DIR}/ui/*" "${QUORLIN_WEB_DIR}/engine/*")
list(FILTER QUORLIN_PAGE_SOURCES EXCLUDE REGEX "\\.test\\.tsx?$")

add_custom_command(
    OUTPUT ${QUORLIN_PAGE_FILES}
    COMMAND ${CMAKE_COMMAND} -E env "VITE_ORREST_API_ROOT=${QUORLIN_API_ROOT}" npm run --silent build
    WORKING_DIRECTORY "${QUORLIN_WEB_DIR}"
    DEPENDS ${QUORLIN_PAGE_SOURCES}
        "${QUORLIN_WEB_DIR}/plugin.html"
        "${QUORLIN_WEB_DIR}/vite.config.ts"
        "${QUORLIN_WEB_DIR}/package-lock.json"
    COMMENT "Building the page"
    VERBATIM)
add_custom_target(QuorlinPage DEPENDS ${QUORLIN_PAGE_FILES})
