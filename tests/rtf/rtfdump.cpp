// rtfdump FILE.rtf [--text] [--bench N]: prints the reader's dump of a document (or its plain
// text), or times N reads. Used by regenerate-dumps.sh and for measurements.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "rtf/DocumentDump.h"
#include "rtf/Reader.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: rtfdump FILE.rtf [--text] [--bench N]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string bytes = buffer.str();
    if (argc >= 4 && std::strcmp(argv[2], "--bench") == 0) {
        const int n = std::max(1, std::atoi(argv[3]));
        std::size_t blocks = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) blocks += vellumor::rtf::readRtf(bytes).sections.size();
        const auto end = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(end - start).count() / n;
        std::printf("%s: %zu bytes, %.3f ms per read (%d reads, %zu)\n", argv[1], bytes.size(), ms,
                    n, blocks);
        return 0;
    }
    const auto document = vellumor::rtf::readRtf(bytes);
    if (argc >= 3 && std::strcmp(argv[2], "--text") == 0)
        std::cout << vellumor::rtf::plainText(document);
    else
        std::cout << vellumor::rtf::dumpDocument(document);
    return 0;
}
