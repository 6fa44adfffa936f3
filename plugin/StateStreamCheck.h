#pragma once

#include <cstddef>

/** Walks a binary value-tree stream the way the framework's reader does and says whether
    every count in it (properties, children, array items) fits in the bytes that follow,
    with nesting kept shallow. Only a stream that passes is handed to the reader, which
    would otherwise loop, allocate or recurse as far as a damaged count tells it to. */
bool isPlausibleTreeStream (const void* data, std::size_t size) noexcept;
