// The two text members of every font: its naming strings and its global
// metrics, each as a listing of "label: value" lines.
#pragma once

#include <optional>
#include <string>

#include "diff/content/font/sfnt.h"

namespace diff::content::font {

std::string names(const Face& face);
std::string metrics(const Face& face);

// The language tag of a "name" record: the Windows and Macintosh language
// ids the listing tells apart, or the table's own tags.
std::optional<std::string> language_tag(std::uint16_t platform, std::uint16_t language);

}  // namespace diff::content::font
