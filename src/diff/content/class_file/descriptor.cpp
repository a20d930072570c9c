/*
 * Turns JVM type descriptors into Java-style names. next_type() reads one type and moves pos past
 * it; field_type() calls it once, method_types() repeatedly up to the closing parenthesis and once
 * more for the result. Unreadable field or parameter types give back the raw descriptor.
 */
#include "diff/content/class_file/descriptor.h"

#include <algorithm>

namespace diff::content::class_file {

std::optional<std::string> next_type(std::string_view d, std::size_t& pos) {
  std::size_t dims = 0;
  while (pos < d.size() && d[pos] == '[') ++dims, ++pos;
  if (pos >= d.size()) return std::nullopt;
  std::string type;
  switch (d[pos++]) {
    case 'B':
      type = "byte";
      break;
    case 'C':
      type = "char";
      break;
    case 'D':
      type = "double";
      break;
    case 'F':
      type = "float";
      break;
    case 'I':
      type = "int";
      break;
    case 'J':
      type = "long";
      break;
    case 'S':
      type = "short";
      break;
    case 'V':
      type = "void";
      break;
    case 'Z':
      type = "boolean";
      break;
    case 'L': {
      // Without a semicolon the name runs to the end of the input, and pos stops there.
      const std::size_t end = std::min(d.find(';', pos), d.size());
      type = std::string(d.substr(pos, end - pos));
      std::replace(type.begin(), type.end(), '/', '.');
      pos = end < d.size() ? end + 1 : end;
      break;
    }
    default:
      return std::nullopt;
  }
  // Dimensions come first in a descriptor but last in the name: "[[I" becomes "int[][]".
  for (std::size_t i = 0; i < dims; ++i) type += "[]";
  return type;
}

std::string field_type(std::string_view descriptor) {
  std::size_t pos = 0;
  return next_type(descriptor, pos).value_or(std::string(descriptor));
}

std::pair<std::string, std::string> method_types(std::string_view d) {
  const std::pair<std::string, std::string> raw{std::string(d), ""};
  if (d.empty() || d[0] != '(') return raw;
  std::size_t pos = 1;
  std::string params;
  while (pos < d.size() && d[pos] != ')') {
    auto type = next_type(d, pos);
    if (!type) return raw;
    if (!params.empty()) params += ", ";
    params += *type;
  }
  std::string result;
  if (pos < d.size()) {
    ++pos;
    // "(I[J)V" gives "(int, long[])" and "void"; an unreadable result is left empty.
    result = next_type(d, pos).value_or("");
  }
  return {"(" + params + ")", result};
}

}  // namespace diff::content::class_file
