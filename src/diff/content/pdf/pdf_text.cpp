/*
 * Turns the bytes of a PDF text string into UTF-8, reading them as big-endian UTF-16 after a byte
 * order mark and otherwise as one code point per byte.
 */
#include "diff/content/pdf/pdf_text.h"

#include "diff/content/utf16.h"

namespace diff::content::pdf {

std::string pdf_text(std::string_view bytes) {
  if (bytes.starts_with("\xFE\xFF")) return utf16be_to_utf8(bytes.substr(2));
  std::string out;
  // The cast keeps bytes from 0x80 up from turning negative where char is signed: E9 becomes
  // U+00E9.
  for (char c : bytes) append_utf8(out, static_cast<unsigned char>(c));
  return out;
}

}  // namespace diff::content::pdf
