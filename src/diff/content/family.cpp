/*
 * Gives each content family its lowercase plural name; a value outside the listed cases falls
 * through the switch and is named "archives".
 */
#include "diff/content/family.h"

namespace diff::content {

std::string_view family_name(Family family) {
  switch (family) {
    case Family::Pictures:
      return "pictures";
    case Family::Archives:
      return "archives";
    case Family::Cursors:
      return "cursors";
    case Family::Fonts:
      return "fonts";
    case Family::Catalogs:
      return "catalogs";
    case Family::Documents:
      return "documents";
  }
  return "archives";
}

}  // namespace diff::content
