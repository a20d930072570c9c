/*
 * Chooses the encoding for a block of bytes and records what decided it. choose_encoding tries its
 * sources in a fixed order: a byte order mark, the user's choice, valid UTF-8, then ICU's
 * detector, with UTF-8 as the fallback. It cannot fail, since a detector error just leads to the
 * fallback.
 */
#include "encoding/choose.h"

#include <unicode/ucsdet.h>

#include <climits>
#include <memory>
#include <string>

#include "common/utf8.h"
#include "logger/logger.h"

namespace encoding {
namespace {

constexpr const char* kTarget = "kes::encoding";

// Lets unique_ptr close the ICU detector on every return path of detect.
struct CloseDetector {
  void operator()(UCharsetDetector* d) const { ucsdet_close(d); }
};

}  // namespace

std::string_view bom_bytes(Bom bom) {
  switch (bom) {
    case Bom::Utf8: return "\xEF\xBB\xBF";
    case Bom::Utf16be: return "\xFE\xFF";
    case Bom::Utf16le: return "\xFF\xFE";
  }
  return {};
}

std::string_view bom_name(Bom bom) {
  switch (bom) {
    case Bom::Utf8: return "Utf8";
    case Bom::Utf16be: return "Utf16be";
    case Bom::Utf16le: return "Utf16le";
  }
  return {};
}

// No mark is a prefix of another, so the order of the loop does not affect the result.
std::optional<Bom> find_bom(std::string_view bytes) {
  for (Bom bom : {Bom::Utf8, Bom::Utf16be, Bom::Utf16le}) {
    if (bytes.starts_with(bom_bytes(bom))) return bom;
  }
  return std::nullopt;
}

std::optional<Detected> detect(std::string_view bytes) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCharsetDetector, CloseDetector> det(ucsdet_open(&status));
  if (U_FAILURE(status)) return std::nullopt;
  // ICU takes a 32-bit length, so longer input is judged by its first INT32_MAX bytes.
  const int32_t len = bytes.size() > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes.size());
  ucsdet_setText(det.get(), bytes.data(), len, &status);
  const UCharsetMatch* match = ucsdet_detect(det.get(), &status);
  // ICU calls do nothing once status holds a failure, so one check covers both calls above.
  if (U_FAILURE(status) || match == nullptr) return std::nullopt;
  const char* name = ucsdet_getName(match, &status);
  const int32_t confidence = ucsdet_getConfidence(match, &status);
  if (U_FAILURE(status) || name == nullptr) return std::nullopt;
  // ICU rates from 0 to 100; 85 becomes 0.85.
  return Detected{name, confidence / 100.0};
}

// Renames the ICU names listed here to the label passed to lookup_label; others go through
// unchanged.
std::string_view detected_label(std::string_view name) {
  if (name == "CP932") return "windows-31j";
  if (name == "CP949") return "windows-949";
  if (name == "MacCyrillic") return "x-mac-cyrillic";
  return name;
}

Chosen choose_encoding(std::string_view bytes, const Encoding* user) {
  if (auto bom = find_bom(bytes)) {
    // A user's encoding overrides a UTF-8 mark but not a UTF-16 one. The mark is still reported in
    // the result.
    if (*bom == Bom::Utf8 && user != nullptr) {
      KLOG_DEBUG(kTarget, "Found BOM: {}, using the user's encoder after it: {}", bom_name(*bom),
                 user->name);
      return {bom, user, Chosen::By::User};
    }
    const Encoding& e = *bom == Bom::Utf8      ? utf8()
                        : *bom == Bom::Utf16be ? utf16be()
                                               : utf16le();
    KLOG_DEBUG(kTarget, "Found BOM: {}, using encoder: {}", bom_name(*bom), e.name);
    return {bom, &e, Chosen::By::Bom};
  }
  if (user != nullptr) {
    KLOG_DEBUG(kTarget, "Found user encoding: RgEncoding::Some({}), using encoder: {}", user->name,
               user->name);
    return {std::nullopt, user, Chosen::By::User};
  }
  // Detectors guess a legacy charset for plenty of valid UTF-8 (ASCII
  // above all), so UTF-8 that reads as such is taken first.
  if (common::is_valid_utf8(bytes)) {
    KLOG_DEBUG(kTarget, "Valid UTF-8, using encoder: {}", utf8().name);
    return {std::nullopt, &utf8(), Chosen::By::Utf8};
  }
  if (auto found = detect(bytes)) {
    KLOG_DEBUG(kTarget, "Attempting to detect encoding - encoding: {}, Confidence: {}", found->name,
               found->confidence);
    // The bound is strict: a rating of 80 falls back to UTF-8, 81 is accepted.
    if (found->confidence > 0.8) {
      if (found->name == "ascii") {
        KLOG_DEBUG(kTarget, "Detected ASCII encoding, defaulting to UTF8");
        return {std::nullopt, &utf8(), Chosen::By::Utf8};
      }
      // A name that lookup_label does not know also ends in the fallback below.
      if (const Encoding* e = lookup_label(detected_label(found->name))) {
        return {std::nullopt, e, Chosen::By::Detector};
      }
    }
  }
  KLOG_DEBUG(kTarget, "Failed to detect encoding or confidence was too low, falling back to UTF-8");
  return {std::nullopt, &utf8(), Chosen::By::Fallback};
}

}  // namespace encoding
