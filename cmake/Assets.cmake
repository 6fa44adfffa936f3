# The asset table: the page's build output and the files under assets/, compiled into
# the plug-in as BinaryData. The list order is the table order.
set(QUORLIN_ASSET_DIR "${CMAKE_SOURCE_DIR}/assets")
set(QUORLIN_ASSET_FILES
    "${QUORLIN_ASSET_DIR}/peloran-133-1RwJhk6-.wav"
    "${QUORLIN_ASSET_DIR}/dunmarrow-79-P5g0OYZq.wav"
    "${QUORLIN_ASSET_DIR}/trimmond-94-d_BRKhki.wav"
    "${QUORLIN_ASSET_DIR}/harlune-95-Bp9n14YS.wav"
    "${QUORLIN_ASSET_DIR}/logo-cropped-DhtTS-BP.png"
    "${QUORLIN_ASSET_DIR}/quenhollow-164-4IayxFmF.wav"
    "${QUORLIN_PAGE_DIST}/assets/plugin-quorlin-CSMDh9yX.css"
    "${QUORLIN_PAGE_DIST}/assets/plugin-quorlin-CcCUJxA_.js"
    "${QUORLIN_ASSET_DIR}/velkarn-105-Cv_9GDUV.wav"
    "${QUORLIN_ASSET_DIR}/brasque-80-DxQk6f-b.wav"
    "${QUORLIN_ASSET_DIR}/ombrisk-85-CmQlkw8-.wav"
    "${QUORLIN_ASSET_DIR}/oskelby-97-MrfpuM08.wav"
    "${QUORLIN_ASSET_DIR}/selveth-71-DwNuI7ND.wav"
    "${QUORLIN_PAGE_DIST}/plugin.html")

# The page's files do not exist before its first build, but the generator insists on
# them at configure time: create empty stand-ins dated 1970 so that the page build
# still counts as out of date and replaces them.
foreach(page_file IN LISTS QUORLIN_PAGE_FILES)
    if(NOT EXISTS "${page_file}")
        get_filename_component(page_dir "${page_file}" DIRECTORY)
        file(MAKE_DIRECTORY "${page_dir}")
        execute_process(COMMAND touch -d @0 "${page_file}")
    endif()
endforeach()

juce_add_binary_data(QuorlinAssets SOURCES ${QUORLIN_ASSET_FILES})
set_target_properties(QuorlinAssets PROPERTIES POSITION_INDEPENDENT_CODE ON)
add_dependencies(QuorlinAssets QuorlinPage)

# The generator's own rule only watches its list of names; regenerate whenever a file changes.
add_custom_command(
    OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_QuorlinAssets/JuceLibraryCode/BinaryData1.cpp"
    APPEND
    DEPENDS ${QUORLIN_ASSET_FILES})

target_link_libraries(Quorlin PUBLIC QuorlinAssets)
