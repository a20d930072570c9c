/*
 * Supplies the configuration loader to the header's template and decides on colour.
 */
#include "main/text_options.h"

#include "tui/theme.h"

namespace veltrane {

diff::text::render_options::RenderOptions render_options(const Args& args) {
  // Passed as a callable so that a preset flag avoids reading the configuration.
  return render_options(args, [] { return tui::theme::load_render_options(); });
}

bool use_color(ColorChoice choice, const char* no_color) {
  switch (choice) {
    case ColorChoice::Always:
      return true;
    case ColorChoice::Never:
      return false;
    case ColorChoice::Auto:
      break;
  }
  // An empty NO_COLOR counts as unset.
  return no_color == nullptr || *no_color == '\0';
}

}  // namespace veltrane
