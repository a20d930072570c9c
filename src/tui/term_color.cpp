#include "tui/term_color.h"

namespace tui {

term::Color to_term(const theme::Color& colour) {
  using Kind = theme::Color::Kind;
  switch (colour.kind) {
    case Kind::Reset: return term::Color::reset();
    case Kind::Indexed: return term::Color::indexed(colour.index);
    case Kind::Rgb: return term::Color::rgb(colour.r, colour.g, colour.b);
    default:
      // The sixteen names come in the same order in both.
      return term::Color::named(static_cast<term::Named>(static_cast<int>(colour.kind) - static_cast<int>(Kind::Black)));
  }
}

}  // namespace tui
