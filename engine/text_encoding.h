#pragma once

// Text as it comes in observation files: UTF-8, or the Greek single-byte code
// page Windows-1253 that older editors save. Everything the program shows or
// writes is UTF-8; this is the one place that knows both.

#include <cstddef>
#include <string>
#include <string_view>

namespace polyfit {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF,
// no sequence cut short.
bool IsValidUtf8(std::string_view bytes);

// The length of the UTF-8 sequence that `lead` starts, 1 … 4; 1 also for a
// byte that starts none (a continuation byte or one never used in UTF-8).
std::size_t Utf8SequenceLength(unsigned char lead);

// How many characters UTF-8 text holds: every byte but a continuation byte
// begins one. The report's columns and the picture's lines are counted so.
std::size_t CharacterCount(std::string_view utf8);

// The code point of the sequence at `at` of valid UTF-8.
char32_t CodePointAt(std::string_view utf8, std::size_t at);

// Appends the UTF-8 form of the code point (U+0000 … U+10FFFF).
void AppendUtf8(std::string& out, char32_t cp);

// A field of the file as UTF-8: its bytes as they are when they are valid
// UTF-8, otherwise read as Windows-1253, a byte the code page leaves
// undefined becoming U+FFFD.
std::string DecodeField(std::string_view bytes);

// What the first bytes of a file say of its encoding. Editors that save
// "Unicode" text write UTF-16 or UTF-32, with a mark (FF FE, FE FF,
// FF FE 00 00, 00 00 FE FF) or without one; either way the ASCII letters of
// the first line come with NUL bytes between them. `start` holds the file's
// first bytes: at least four and the first line feed, when the file has them.
// Empty is a file without a byte; Text is anything to be read as text.
enum class TextStart { Empty, Text, Utf16, Utf32 };
TextStart SniffTextStart(std::string_view start);

}  // namespace polyfit
