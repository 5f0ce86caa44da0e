#pragma once
// The compiled PCode layout: 32-bit little-endian integers N, entry line, main memory size, then
// for each line 1..N its value count followed by the values. The same bytes end an export file.

#include "machine.h"

#include <string>

namespace skelmar::machine {

// The bytes of a store in the compiled layout.
std::string encodePCode(const PCodeStore& store);

// Fills store from bytes in the compiled layout. On failure returns false with a short reason
// ("truncated after line 3", "claims 12000 lines", ...) and leaves the store empty.
bool decodePCode(const char* data, size_t size, PCodeStore& store, std::string& reason);

// Whole files. Writing goes through a temporary file renamed over the old one, so a failed write
// leaves the old file whole. The error names the file and what went wrong.
bool writePCodeFile(const std::string& path, const PCodeStore& store, std::string& error);
bool readPCodeFile(const std::string& path, PCodeStore& store, std::string& error);

} // namespace skelmar::machine
