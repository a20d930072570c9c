/*
 * Spells a Verdict as a word picked by its kind, and for labels also by context, followed by its
 * flags.
 */
#include "diff/content/verdict.h"

#include <algorithm>

namespace diff::content {

namespace {

// Indexed by the numeric VerdictKind, so the order must follow the enum; the rows of kLabels do
// too.
constexpr const char* kPlain[] = {"invisible", "imperceptible", "artifacts",
                                  "edited",    "redrawn",       "replaced"};
// Position is the bit number, in VerdictFlag order.
constexpr const char* kFlags[] = {"resized", "canvas",      "rotated",       "timing",
                                  "frames",  "added_files", "removed_files", "changed_files"};
// By kind, for contexts 0, 1 and 2-3.
constexpr const char* kLabels[6][3] = {
    {"identical", "identical", "identical"},  {"imperceptible", "whitespace", "imperceptible"},
    {"artifacts", "formatting", "artifacts"}, {"edited", "edited", "changed"},
    {"redrawn", "rewritten", "redrawn"},      {"replaced", "replaced", "replaced"},
};

// Flags 0b11 on "edited" give "edited+resized+canvas"; bits above 7 are ignored.
std::string with_flags(std::string word, std::uint16_t flags) {
  for (unsigned bit = 0; bit < 8; ++bit) {
    if ((flags >> bit) & 1u) word.append("+").append(kFlags[bit]);
  }
  return word;
}

}  // namespace

std::string Verdict::text() const { return with_flags(kPlain[static_cast<unsigned>(kind)], flags); }

std::string Verdict::label_in(VerdictContext context) const {
  // Contexts 2 and 3 share the last column, so Bytes (3) is clamped to 2.
  const unsigned column = std::min(static_cast<unsigned>(context), 2u);
  return with_flags(kLabels[static_cast<unsigned>(kind)][column], flags);
}

}  // namespace diff::content
