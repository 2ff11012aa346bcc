// libFuzzer entry point: any byte sequence must read into a Document without crashing,
// hanging or tripping a sanitizer. See tests/fuzz/README.md.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "rtf/DocumentDump.h"
#include "rtf/Reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const vellumor::rtf::Document document = vellumor::rtf::readRtf(bytes);
    if (document.sections.empty()) __builtin_trap();  // the reader promises at least one section
    // Walk the whole model too: the dump touches every element.
    (void)vellumor::rtf::dumpDocument(document);
    return 0;
}
