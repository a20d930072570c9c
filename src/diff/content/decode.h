// Turning one side's bytes into a container, and both sides of a pair at
// once.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "common/error.h"
#include "diff/content/container.h"
#include "diff/content/format.h"

namespace diff::content {

using ContainerPtr = std::unique_ptr<container::Container>;

// By the sniffed format; not contained (callers run it contained).
common::Result<ContainerPtr> decode_container(std::string_view bytes);
// The same for bytes already sniffed as `format` (nothing: no format).
common::Result<ContainerPtr> decode_container(std::string_view bytes, std::optional<Format> format);

// Both sides, the before side on a worker when the diff's thread allowance
// grants one; an empty side is absent. The before side's error wins.
common::Result<std::pair<ContainerPtr, ContainerPtr>> decode_container_pair(std::string_view before,
                                                                            std::string_view after);
// The same for sides already sniffed.
common::Result<std::pair<ContainerPtr, ContainerPtr>> decode_container_pair(
    std::string_view before, std::optional<Format> before_format, std::string_view after,
    std::optional<Format> after_format);

}  // namespace diff::content
