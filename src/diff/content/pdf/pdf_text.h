// Text strings of PDF dictionaries as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace diff::content::pdf {

// UTF-16 after a FE FF mark, else ISO 8859-1 byte for byte.
std::string pdf_text(std::string_view bytes);

}  // namespace diff::content::pdf
