// fmt compiled into the programs, not loaded from its shared library at
// every start. Without FMT_HEADER_ONLY its implementation header defines
// the out-of-line functions here, once; its templates are instantiated for
// the types the code formats.
#include <fmt/format-inl.h>

FMT_BEGIN_NAMESPACE
namespace detail {
template auto dragonbox::to_decimal<float>(float x) noexcept -> dragonbox::decimal_fp<float>;
template auto dragonbox::to_decimal<double>(double x) noexcept -> dragonbox::decimal_fp<double>;
template auto thousands_sep_impl<char>(locale_ref loc) -> thousands_sep_result<char>;
template auto decimal_point_impl<char>(locale_ref loc) -> char;
}  // namespace detail
FMT_END_NAMESPACE
