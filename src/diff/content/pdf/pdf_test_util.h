// Small PDFs written object by object for the PDF tests.
#pragma once

#include <fmt/format.h>
#include <zlib.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace diff::content::pdf::testing {

// How build() stores a page's content. RawDeflate has no zlib header but is still labelled
// FlateDecode; Dct only puts three bytes before the plain text and labels it DCTDecode, with no
// picture encoded.
enum class Packing { Plain, Zlib, RawDeflate, Dct };

struct TestPage {
  // Placed between parentheses in the content as it stands, so backslashes and unbalanced
  // parentheses must come already escaped.
  std::string text = "Hello";
  Packing packing = Packing::Plain;
  float width = 600;
  float height = 800;
  // 0 leaves the /Rotate entry out altogether.
  int rotate = 0;
  std::optional<std::string> crop;  // the CropBox array's inside
  // XObject name and the data of a 1 x 1 grey picture, in the resources
  // only.
  std::vector<std::pair<std::string, std::string>> images;
};

inline TestPage page(std::string text, Packing packing = Packing::Plain,
                     std::vector<std::pair<std::string, std::string>> images = {}) {
  TestPage out;
  out.text = std::move(text);
  out.packing = packing;
  out.images = std::move(images);
  return out;
}

inline std::string deflated(const std::string& data, bool header) {
  z_stream z{};
  // Negative window bits make zlib write bare deflate data, without header or checksum.
  deflateInit2(&z, 9, Z_DEFLATED, header ? MAX_WBITS : -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  // One call is enough: the buffer has the size deflateBound gives, which holds the whole output
  // in a single Z_FINISH pass.
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Writes its pages as a complete file. Objects 1 to 4 are the catalog, page tree, information
// dictionary and font; then each page adds its content stream, its images and itself. With the
// first page free of images, its stream is object 5 and the page object 6.
struct TestPdf {
  std::string version = "1.4";
  std::vector<std::string> info;  // entries of the information dictionary
  std::vector<TestPage> pages{TestPage{}};

  std::string build() const {
    std::vector<std::string> objects;  // bodies, numbered from 1
    auto add = [&](std::string body) {
      objects.push_back(std::move(body));
      // The size after the push is the new object's number, as numbering starts at 1.
      return objects.size();
    };
    // Empty bodies hold numbers 1 and 2, which the trailer and each page's /Parent name outright;
    // they are filled in once the kids are known.
    add("");  // catalog
    add("");  // page tree
    std::string info_dict = "<<";
    for (const std::string& entry : info) info_dict += " " + entry;
    // Must stay the third add, because the trailer refers to the information dictionary as 3 0 R.
    add(info_dict + " >>");
    const std::size_t font = add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    std::string kids;
    for (const TestPage& page : pages) {
      std::string content = fmt::format("BT /F1 24 Tf 72 700 Td ({}) Tj ET", page.text);
      std::string filter;
      switch (page.packing) {
        case Packing::Plain:
          break;
        case Packing::Zlib:
          content = deflated(content, true);
          filter = " /Filter /FlateDecode";
          break;
        case Packing::RawDeflate:
          content = deflated(content, false);
          filter = " /Filter /FlateDecode";
          break;
        case Packing::Dct:
          content = "\xFF\xD8\xFF" + content;
          filter = " /Filter /DCTDecode";
          break;
      }
      // The length is that of the packed bytes, so this has to follow the switch.
      const std::size_t stream = add(fmt::format("<< /Length {}{} >>\nstream\n{}\nendstream",
                                                 content.size(), filter, content));
      std::string xobjects;
      for (const auto& [name, data] : page.images) {
        const std::size_t image = add(fmt::format(
            "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
            "/BitsPerComponent 8 /Length {} >>\nstream\n{}\nendstream",
            data.size(), data));
        // The image gets its number first, so the page's resources can refer to it.
        xobjects += fmt::format(" /{} {} 0 R", name, image);
      }
      std::string extra;
      if (page.rotate) extra += fmt::format(" /Rotate {}", page.rotate);
      if (page.crop) extra += fmt::format(" /CropBox [{}]", *page.crop);
      const std::size_t number = add(fmt::format(
          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {} {}]{} /Contents {} 0 R "
          "/Resources << /Font << /F1 {} 0 R >> /XObject <<{} >> >> >>",
          page.width, page.height, extra, stream, font, xobjects));
      kids += fmt::format(" {} 0 R", number);
    }
    objects[0] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[1] = fmt::format("<< /Type /Pages /Kids [{} ] /Count {} >>", kids, pages.size());

    std::string out = fmt::format("%PDF-{}\n%\xE2\xE3\xCF\xD3\n", version);
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
      // Recorded before the append: the table below lists where each object begins.
      offsets.push_back(out.size());
      out += fmt::format("{} 0 obj\n{}\nendobj\n", i + 1, objects[i]);
    }
    const std::size_t xref = out.size();
    out += fmt::format("xref\n0 {}\n0000000000 65535 f \n", objects.size() + 1);
    for (std::size_t offset : offsets) out += fmt::format("{:010} 00000 n \n", offset);
    out += fmt::format("trailer\n<< /Size {} /Root 1 0 R /Info 3 0 R >>\nstartxref\n{}\n%%EOF\n",
                       objects.size() + 1, xref);
    return out;
  }
};

}  // namespace diff::content::pdf::testing
