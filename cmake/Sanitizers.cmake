# One sanitizer set for the whole tree, so JUCE's modules and our code agree.
if(QUORLIN_SANITIZE)
    add_compile_options(-fsanitize=${QUORLIN_SANITIZE} -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=${QUORLIN_SANITIZE})
endif()
