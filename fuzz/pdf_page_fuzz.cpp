// One page of a PDF written around the input: the input is the page
// object's dictionary and may go on with objects of its own, so boxes,
// rotation, inheritance, content streams and XObjects are what mutates.
// The reader repairs the missing cross-reference table.
#include <cstddef>
#include <cstdint>
#include <string>

#include "diff/content/budget.h"
#include "diff/content/pdf/document.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string pdf =
      "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>\nendobj\n3 0 obj\n";
  pdf += fuzz::bytes_of(data, size);
  pdf += "\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n";
  const diff::content::Budget budget(fuzz::kBudget);
  const auto entered = budget.enter();
  auto document = diff::content::pdf::Document::create(pdf);
  if (!document) return 0;
  for (std::size_t i = 0; i < (*document)->members().size(); ++i) (void)(*document)->open(i);
  return 0;
}
