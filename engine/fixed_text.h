// A text of exactly ten UTF-16 characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace drill {

// Storing a shorter text pads it with spaces on the right, a longer one keeps
// its first ten characters. A text never stored into holds ten code-0
// characters.
class FixedText10 {
public:
    static constexpr std::size_t kLength = 10;

    FixedText10() : text_(kLength, u'\0') {}
    explicit FixedText10(std::u16string_view s) { Assign(s); }

    void Assign(std::u16string_view s) {
        text_.assign(s.substr(0, kLength));
        text_.resize(kLength, u' ');
    }
    const std::u16string& Text() const { return text_; }

    friend bool operator==(const FixedText10&, const FixedText10&) = default;

private:
    std::u16string text_;
};

}  // namespace drill
