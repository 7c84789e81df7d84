#pragma once
// Windows single-byte code pages used by RTF files, and the \fcharset numbers that name them.

namespace rtf {

// The characters of bytes 0x80..0xFF of the code page, or nullptr for a page not held.
const char16_t* codePageUpperHalf(int codePage);

// The code page of a font's \fcharset; 0 when the charset names none (use the document's).
int codePageOfCharset(int charset);

} // namespace rtf
