// Whole text files in a known encoding.
#pragma once

#include <string>

#include "media/stream_factory.h"

// The text of the location. A byte-order mark chooses the encoding (FE FF
// UTF-16 big-endian, FF FE UTF-16 little-endian, EF BB BF UTF-8) and is not
// part of the text; without one every byte is one character (Latin-1). Throws
// TStreamReadException when the location cannot be opened.
std::string LoadText(const StreamLocation& url);

// One byte per character when every character is below 256; otherwise, and
// also when those bytes would begin like a byte-order mark, the mark FF FE and
// UTF-16 little-endian (characters above U+FFFF as surrogate pairs), so that
// LoadText gives the same text back. Throws TStreamWriteException when the
// location cannot be opened; else 1.
int SaveText(const std::string& text, const StreamLocation& url);
