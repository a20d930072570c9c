// Comparing two containers member by member.
#pragma once

#include "diff/content/container.h"
#include "diff/content/container/member_diff.h"

namespace diff::content::container {

// Aligns the members, counts the same ones and describes each changed one
// (opened on worker threads); a member that does not open is listed
// without detail. An absent side stands for an empty or missing file.
ContainerDiff compare(Family family, const Container* before, const Container* after,
                      unsigned depth, Lines lines = Lines::Counted);

// Two opened members: texts line by line, byte strings as nested content
// while `depth` allows, else as text or sizes.
MemberDetail compare_members(MemberContent before, MemberContent after, unsigned depth,
                             Lines lines = Lines::Counted);

}  // namespace diff::content::container
