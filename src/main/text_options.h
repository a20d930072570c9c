// Render options and colour of a headless or JSON run.
#pragma once

#include "diff/text/render_options.h"
#include "main/args.h"

namespace veltrane {

// --minimal or --extended pick a preset, else the saved setting applies
// (read only then, from `saved`); the three render flags then turn single
// options on. Nothing is saved.
template <class LoadSaved>
diff::text::render_options::RenderOptions render_options(const Args& args, LoadSaved&& saved) {
  using diff::text::render_options::RenderOptions;
  RenderOptions options = args.minimal    ? RenderOptions::minimal()
                          : args.extended ? RenderOptions::extended()
                                          : saved();
  if (args.whole_updates) options.whole_pair_updates = true;
  if (args.whole_words) options.whole_word_updates = true;
  if (args.paint_reindent_moves) options.paint_reindent_only_moves = true;
  return options;
}

// The render options of this run, reading the configuration file if needed.
diff::text::render_options::RenderOptions render_options(const Args& args);

// Auto colours unless NO_COLOR holds a non-empty value (`no_color`, null
// when unset); whether stdout is a terminal plays no part, since git's pager
// shows colour.
bool use_color(ColorChoice choice, const char* no_color);

}  // namespace veltrane
