#include "rg/de/message.h"

#include "common/utf8.h"
#include "rg/de/base64.h"

namespace rg::de {

std::string ArbitraryData::to_vec() const { return DataView(*this).to_vec(); }

std::string ArbitraryData::to_string_lossy() const { return DataView(*this).to_string_lossy(); }

std::string DataView::to_vec() const {
  if (kind == ArbitraryData::Kind::Text) return std::string(value);
  // Only a hand-made file holds bad Base64; inventing bytes would be worse
  // than showing none.
  return decode_base64(value).value_or(std::string());
}

std::string DataView::to_string_lossy() const {
  if (kind == ArbitraryData::Kind::Text) return std::string(value);
  return common::lossy_utf8(to_vec());
}

std::string RgEncoding::to_string() const {
  if (!name) return "RgEncoding::None";
  return "RgEncoding::Some(" + *name + ")";
}

}  // namespace rg::de
