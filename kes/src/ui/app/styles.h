// The App's fixed looks: terminal colours and modifiers only, no background.
#pragma once

#include "common/term/style.h"

namespace ui::app {

struct AppStyles {
  term::Style normal;
  term::Style dim;
  term::Style current_line;
  term::Style file_header;
  term::Style current_file_header;
  term::Style selected_match;
  term::Style current_selected_match;
  term::Style deselected_match;
  term::Style current_deselected_match;
  term::Style replaced_text;
  term::Style replacement_text;
  term::Style status_bar;
  term::Style status_emphasis;
  term::Style heading;
  term::Style table_header;

  static AppStyles make();
};

}  // namespace ui::app
