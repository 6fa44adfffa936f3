#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>

/** Reads the root of a binary value-tree stream, in the framework's format, without ever
    reaching past the given bytes: its type and properties; children are checked, not kept.
    Every stream the framework's writer produces reads back as the framework's reader reads
    it. Anything else gives an invalid tree: a count or size beyond the bytes left, a value
    of the wrong size or of an unknown kind, text that is not UTF-8, nesting deeper than 64.
    Bytes after the tree are ignored, as the framework's reader ignores them. */
juce::ValueTree readStateTree (const void* data, std::size_t size);

/** True for UTF-8 text without zero bytes: every sequence complete and in its shortest form,
    no code point above U+10FFFF. */
bool isWellFormedUtf8 (const char* text, std::size_t size) noexcept;
