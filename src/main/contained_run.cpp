/*
 * Runs a comparison so that exceptions become values, then turns the outcome into messages and an
 * exit status. contained yields either the body's result or a Caught message, and finish_contained
 * words it according to the form of the call. In git form a failure is reported with status 0,
 * because git stops the whole diff when an external diff program exits with another status.
 */
#include "main/contained_run.h"

#include <fmt/format.h>

#include <exception>
#include <new>

#include "common/panic.h"
#include "main/broken_pipe.h"
#include "main/pair_paths.h"
#include "tui/headless/printable.h"
#include "tui/osc1717.h"

namespace veltrane {

Outcome contained(const std::function<common::Result<bool>()>& body) {
  // std::bad_alloc derives from std::exception, so its handler must come before the general one to
  // yield an ordinary error instead of Caught.
  try {
    return body();
  } catch (const common::Panic& panic) {
    return Caught{panic.message()};
  } catch (const std::bad_alloc&) {
    // Not a fault of the program: the pair needs more memory than it may take.
    return common::Result<bool>(common::fail("not enough memory to compare these files"));
  } catch (const std::exception& e) {
    return Caught{e.what()};
  } catch (...) {
    return Caught{"unknown panic"};
  }
}

int diff_status(const Args& args, bool differ) {
  if (is_git_form(args.paths.size())) return 0;
  return args.exit_code && differ ? 1 : 0;
}

Finish finish_contained(const Args& args, Road road, const std::optional<std::string>& tag_path,
                        Outcome outcome) {
  const bool git_form = is_git_form(args.paths.size());
  auto could_not_diff = [&](std::string_view reason) {
    Finish finish{fmt::format("veltrane: could not diff {}: {}\n", pair_name(args.paths),
                              tui::headless::printable(reason)),
                  "", 0};
    // On the Json road standard output gets no plain text line; the reason goes to the error text
    // alone.
    if (git_form && road != Road::Json) {
      const std::string record =
          tag_path ? tui::osc1717::record('f', std::nullopt, std::nullopt, *tag_path) : "";
      finish.to_stdout = fmt::format("{}veltrane: could not diff {}\n", record, pair_name(args.paths));
    }
    return finish;
  };
  if (const auto* caught = std::get_if<Caught>(&outcome)) {
    Finish finish = could_not_diff(fmt::format("internal error: {}", caught->message));
    // Status 2 keeps an internal error apart from 1, which means that the files differ.
    if (!git_form) finish.status = 2;
    return finish;
  }
  auto& result = std::get<common::Result<bool>>(outcome);
  if (result) return {"", "", diff_status(args, *result)};
  // A broken pipe is handed back to the caller as an error even in git form, with no message added
  // here.
  if (git_form && !is_broken_pipe(result.error())) return could_not_diff(result.error().message());
  return {"", "", common::fail(std::move(result.error()))};
}

}  // namespace veltrane
