#include "rtf/Tokenizer.h"

namespace vellumor::rtf {
namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Token error(std::size_t offset, std::string_view message) {
    Token t;
    t.kind = Token::Kind::Error;
    t.offset = offset;
    t.data = message;
    return t;
}

}  // namespace

Token Tokenizer::next() {
    if (hasPending_) {
        hasPending_ = false;
        return pending_;
    }
    const std::size_t size = input_.size();
    // CR and LF are not text in RTF.
    while (pos_ < size && (input_[pos_] == '\r' || input_[pos_] == '\n')) ++pos_;
    Token t;
    t.offset = pos_;
    if (pos_ >= size) return t;  // End
    const char c = input_[pos_];
    if (c == '{') {
        ++pos_;
        t.kind = Token::Kind::GroupStart;
        return t;
    }
    if (c == '}') {
        ++pos_;
        t.kind = Token::Kind::GroupEnd;
        return t;
    }
    if (c == '\\') return controlWord(pos_);
    const std::size_t start = pos_;
    while (pos_ < size) {
        const char d = input_[pos_];
        if (d == '{' || d == '}' || d == '\\' || d == '\r' || d == '\n') break;
        ++pos_;
    }
    t.kind = Token::Kind::Text;
    t.data = input_.substr(start, pos_ - start);
    return t;
}

Token Tokenizer::controlWord(std::size_t start) {
    const std::size_t size = input_.size();
    pos_ = start + 1;
    Token t;
    t.offset = start;
    if (pos_ >= size) return error(start, "backslash at the end of the input");
    const char c = input_[pos_];
    if (!isLetter(c)) {
        ++pos_;
        if (c == '\'') {
            const int hi = pos_ < size ? hexValue(input_[pos_]) : -1;
            const int lo = pos_ + 1 < size ? hexValue(input_[pos_ + 1]) : -1;
            if (hi < 0 || lo < 0) return error(start, "\\' without two hex digits");
            pos_ += 2;
            t.kind = Token::Kind::HexByte;
            t.byte = static_cast<std::uint8_t>(hi * 16 + lo);
            return t;
        }
        t.kind = Token::Kind::ControlSymbol;
        // "\<CR>" and "\<LF>" mean \par; report them as the symbol '\n'.
        t.name = (c == '\r' || c == '\n') ? std::string_view("\n") : input_.substr(pos_ - 1, 1);
        return t;
    }
    const std::size_t nameStart = pos_;
    while (pos_ < size && isLetter(input_[pos_])) ++pos_;
    t.kind = Token::Kind::ControlWord;
    t.name = input_.substr(nameStart, pos_ - nameStart);
    bool clamped = false;
    if (t.name.size() > kMaxNameLength) {
        // Not a real control word; keep it (unknown words are ignored) but say so.
        clamped = true;
    }
    bool negative = false;
    if (pos_ + 1 < size && input_[pos_] == '-' && isDigit(input_[pos_ + 1])) {
        negative = true;
        ++pos_;
    }
    if (pos_ < size && isDigit(input_[pos_])) {
        std::int64_t value = 0;
        while (pos_ < size && isDigit(input_[pos_])) {
            if (value <= kParameterLimit) value = value * 10 + (input_[pos_] - '0');
            ++pos_;
        }
        if (value > kParameterLimit) {
            value = kParameterLimit;
            clamped = true;
        }
        t.hasParameter = true;
        t.parameter = static_cast<std::int32_t>(negative ? -value : value);
    }
    if (pos_ < size && input_[pos_] == ' ') ++pos_;  // the delimiting space belongs to the word

    if (t.name == "bin") {
        // \binN: the next N bytes are raw data, whatever they are. Bounded by the input.
        std::size_t count =
            t.hasParameter && t.parameter > 0 ? static_cast<std::size_t>(t.parameter) : 0;
        Token data;
        data.kind = Token::Kind::Binary;
        data.offset = pos_;
        data.hasParameter = t.hasParameter;
        data.parameter = t.parameter;
        const bool truncated = count > size - pos_;
        if (truncated) count = size - pos_;
        data.data = input_.substr(pos_, count);
        pos_ += count;
        if (truncated) {
            pending_ = data;
            hasPending_ = true;
            return error(start, "\\bin count runs past the end of the input");
        }
        return data;
    }
    if (clamped) {
        pending_ = t;
        hasPending_ = true;
        return error(start, t.name.size() > kMaxNameLength
                                ? "control word name too long"
                                : "control word parameter out of range (clamped)");
    }
    return t;
}

}  // namespace vellumor::rtf
