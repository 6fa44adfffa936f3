juce_add_plugin(Quorlin
    PRODUCT_NAME "Quorlin"
    COMPANY_NAME "Ostwick"
    PLUGIN_MANUFACTURER_CODE Ostw
    PLUGIN_CODE Quor
    VERSION 0.1.0
    FORMATS VST3 Standalone
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    NEEDS_CURL TRUE
    COPY_PLUGIN_AFTER_BUILD FALSE
    VST3_CATEGORIES Fx Analyzer Tools)

find_package(X11 REQUIRED)

target_sources(Quorlin PRIVATE
    plugin/HalyardProcessor.cpp
    plugin/HalyardSourceRecord.cpp
    plugin/StateStreamReader.cpp
    editor/HalyardEditor.cpp
    editor/HalyardEditorResources.cpp
    editor/CatalogueProxy.cpp
    editor/CatalogueRequests.cpp
    editor/CaptureWav.cpp
    editor/HalyardEditorMessages.cpp
    editor/HalyardEditorCaptureState.cpp
    editor/ExportHandOff.cpp
    editor/AtomicFileWrite.cpp
    editor/HalyardEditorDragBar.cpp
    editor/DesktopActions.cpp
    editor/BridgeTrace.cpp
    editor/Base64Text.cpp
    platform/xdg/UserFolders.cpp
    platform/x11/DragSelection.cpp
    editor/PageFileDrop.cpp
    editor/StandaloneWindowLimits.cpp
    editor/SparePage.cpp
    platform/x11/WindowSizeHints.cpp
    platform/webview/WebBrowserComponent.cpp)

target_include_directories(Quorlin PUBLIC "${CMAKE_SOURCE_DIR}")

target_compile_definitions(Quorlin PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    QUORLIN_API_ROOT="${QUORLIN_API_ROOT}")

target_link_libraries(Quorlin
    PRIVATE
        juce::juce_audio_utils
        juce::juce_gui_extra
        X11::X11
    PUBLIC
        PkgConfig::JuceSystemCodecs
        PkgConfig::Curl
        juce::juce_recommended_config_flags)

# The standalone app is the framework's, with the sound card setup it asks for first.
target_sources(Quorlin_Standalone PRIVATE plugin/QuorlinStandaloneApp.cpp platform/webview/SessionBus.cpp)
target_compile_definitions(Quorlin_Standalone PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)
