/*
 * Checks the plain text and the label in each of the four contexts for verdicts with and without
 * flags.
 */
#include "diff/content/verdict.h"

#include <gtest/gtest.h>

namespace diff::content {
namespace {

TEST(Verdict, TextAndLabelsPerContext) {
  struct Case {
    Verdict verdict;
    const char* text;
    // Indexed by the numeric VerdictContext: Picture, Text, Other, Bytes.
    const char* labels[4];
  };
  // The flagged cases set the higher bit first, ChangedFiles (7) before AddedFiles (5) and Canvas
  // (1) before Resized (0), to show that the output follows bit order and not call order.
  const Case cases[] = {
      {{0, VerdictKind::Invisible},
       "invisible",
       {"identical", "identical", "identical", "identical"}},
      {{0, VerdictKind::Artifacts},
       "artifacts",
       {"artifacts", "formatting", "artifacts", "artifacts"}},
      {{0, VerdictKind::Redrawn}, "redrawn", {"redrawn", "rewritten", "redrawn", "redrawn"}},
      {Verdict{0, VerdictKind::Edited}.set(VerdictFlag::ChangedFiles).set(VerdictFlag::AddedFiles),
       "edited+added_files+changed_files",
       {"edited+added_files+changed_files", "edited+added_files+changed_files",
        "changed+added_files+changed_files", "changed+added_files+changed_files"}},
      {Verdict{0, VerdictKind::Redrawn}.set(VerdictFlag::Canvas).set(VerdictFlag::Resized),
       "redrawn+resized+canvas",
       {"redrawn+resized+canvas", "rewritten+resized+canvas", "redrawn+resized+canvas",
        "redrawn+resized+canvas"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.verdict.text(), c.text);
    // Entries 2 and 3 agree in each row because those contexts share one column of words.
    for (unsigned context = 0; context < 4; ++context) {
      EXPECT_EQ(c.verdict.label_in(static_cast<VerdictContext>(context)), c.labels[context])
          << c.text;
    }
  }
}

}  // namespace
}  // namespace diff::content
