#pragma once
// How TinyXML reads names and text, shared by the item-file reader and writer so that
// whatever is written can be read back unchanged.

#include <string>
#include <string_view>

namespace hnodes_xml {

// Bytes TinyXML takes as one character when it reads text of a document in UTF-8
// mode: a lead byte 0xC2..0xF4 swallows the bytes after it without looking at them.
int TextCharLength(unsigned char lead);

// True when TinyXML reads `name` back as an element name: a letter, "_" or a byte of
// 127 or more first, then letters, digits, "_", "-", ".", ":" or bytes of 127 or more.
bool IsReadableName(const std::string& name);

// Appends text escaped for element content: the five entities, "&#xHH;" below 32, other
// bytes as they are. A lead byte whose following bytes the reader would not take
// literally (an escaped byte or the end of the text) is written as a character
// reference too, so the file always reads back.
void AppendEscapedText(std::string& out, std::string_view text);

}  // namespace hnodes_xml

namespace hnodes_xml {

// An upper bound of the element nesting TinyXML reaches when it parses `text` (a NUL
// byte ends it). The scan follows the parser's tokens (tags, comments, CDATA,
// declarations, entities, multi-byte characters); where it cannot be sure the parser
// reads the same way, it counts every remaining start tag as one more level.
size_t NestingBound(const char* text);

}  // namespace hnodes_xml
