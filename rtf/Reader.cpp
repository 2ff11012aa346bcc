#include "rtf/Reader.h"

namespace vellumor::rtf {

// Placeholder until the tokenizer and reader land: the whole input becomes one paragraph.
Document readRtf(std::string_view bytes) {
    Document document;
    Section section;
    Paragraph paragraph;
    paragraph.content.push_back(TextRun{std::string(bytes), {}, {}});
    section.blocks.push_back(Block{std::move(paragraph)});
    document.sections.push_back(std::move(section));
    return document;
}

}  // namespace vellumor::rtf
