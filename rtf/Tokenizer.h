#pragma once
// A byte tokenizer for RTF: groups, control words (with optional, possibly negative,
// parameters), control symbols, \'hh escapes, \binN raw data and plain text. It never
// recurses and never fails: malformed input becomes an Error token with its byte offset,
// and reading goes on.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vellumor::rtf {

struct Token {
    enum class Kind {
        End,
        GroupStart,
        GroupEnd,
        ControlWord,
        ControlSymbol,
        HexByte,
        Binary,
        Text,
        Error
    };
    Kind kind = Kind::End;
    std::size_t offset = 0;      // byte position of the token's first byte
    std::string_view name;       // control word name (letters only), or the symbol's one char
    bool hasParameter = false;   // control words: a numeric parameter followed the name
    std::int32_t parameter = 0;  // clamped to [-kParameterLimit, kParameterLimit]
    std::uint8_t byte = 0;       // HexByte: the byte value
    std::string_view data;  // Text: the bytes (no CR/LF); Binary: the raw bytes; Error: the message
};

class Tokenizer {
  public:
    // Parameters beyond this magnitude are clamped (and reported by an Error token first).
    static constexpr std::int32_t kParameterLimit = 1'000'000'000;
    static constexpr std::size_t kMaxNameLength = 32;

    explicit Tokenizer(std::string_view input) : input_(input) {}
    Token next();
    std::size_t position() const { return pos_; }

  private:
    Token controlWord(std::size_t start);
    std::string_view input_;
    std::size_t pos_ = 0;
    // A token that must be returned before anything else (e.g. the control word after an
    // error about its parameter, or the raw data of a \bin).
    bool hasPending_ = false;
    Token pending_;
};

}  // namespace vellumor::rtf
