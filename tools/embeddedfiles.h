#pragma once
// The example library's files as the build embeds them (a generated source; see
// cmake/embed_examples.cmake): each file's path below examples/ and its bytes.

#include <cstddef>
#include <span>

namespace skelmar::tools {

struct EmbeddedFile {
    const char* path; // "pascal/05-for-counting-loop.skp"
    const char* data;
    std::size_t size;
};

// Every embedded file, sorted by path.
std::span<const EmbeddedFile> embeddedExampleFiles();

} // namespace skelmar::tools
