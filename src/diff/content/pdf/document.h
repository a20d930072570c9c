// PDF documents as ordered containers: a description of the document, then
// one member per page, fingerprinted without drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <mupdf/pdf.h>

#include "common/error.h"
#include "diff/content/container.h"
#include "diff/content/pdf/context.h"

namespace diff::content::pdf {

// What all pages of one document may decode together.
inline constexpr std::uint64_t kDocumentBudget = std::uint64_t{1} << 30;

// A parse of the bytes, usable on the thread that made it only.
class Parsed {
 public:
  Parsed(Context context, std::shared_ptr<const std::string> data, pdf_document* doc)
      : context_(std::move(context)), data_(std::move(data)), doc_(doc) {}
  ~Parsed();
  Parsed(const Parsed&) = delete;
  Parsed& operator=(const Parsed&) = delete;

  fz_context* ctx() const { return context_.get(); }
  pdf_document* doc() const { return doc_; }

 private:
  Context context_;
  std::shared_ptr<const std::string> data_;  // the reader reads it in place
  pdf_document* doc_;
};

class Document final : public container::Container {
 public:
  static common::Result<std::unique_ptr<Document>> create(std::string_view bytes);

  // Fails with "reading the PDF: {}".
  static common::Result<std::unique_ptr<Parsed>> reload(std::shared_ptr<const std::string> data);

  common::Result<container::MemberContent> open_from(const Parsed& parsed,
                                                     std::size_t index) const;

  const container::ContainerInfo& info() const override { return info_; }
  std::span<const container::Member> members() const override { return members_; }
  common::Result<container::MemberContent> open(std::size_t index) const override;
  // Parses the document once, on the first member it opens.
  container::Opener opener() const override;
  bool ordered() const override { return true; }

  const std::string& text() const { return text_; }
  bool drawable(std::size_t page) const { return drawable_[page]; }

 private:
  Document() = default;

  container::ContainerInfo info_;
  std::shared_ptr<const std::string> data_;
  std::vector<container::Member> members_;
  std::vector<bool> drawable_;
  std::string text_;
};

}  // namespace diff::content::pdf
