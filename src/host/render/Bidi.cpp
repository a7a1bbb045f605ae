#include "host/render/Bidi.h"

#include <algorithm>

namespace host::bidi {

namespace {

// Bidirectional character types (UAX #9), as far as they matter here.
enum class Kind {
    L,   // left-to-right letter
    R,   // right-to-left letter
    EN,  // European digit
    AN,  // Arabic digit
    ES,  // plus and minus
    ET,  // number prefixes and suffixes: currency, percent
    CS,  // number separators: comma, full stop, colon, slash
    WS,  // white space
    ON,  // other neutral
};

bool InRange(char32_t c, char32_t first, char32_t last) {
    return c >= first && c <= last;
}

Kind KindOf(char32_t c) {
    if (InRange(c, U'0', U'9') || InRange(c, 0x06F0, 0x06F9))
        return Kind::EN;
    if (InRange(c, 0x0660, 0x0669) || c == 0x066B || c == 0x066C)
        return Kind::AN;
    if (c == U'+' || c == U'-' || c == 0x2212)
        return Kind::ES;
    if (c == U'#' || c == U'$' || c == U'%' || InRange(c, 0x00A2, 0x00A5) || c == 0x00B0 ||
        c == 0x00B1 || c == 0x066A || c == 0x2030 || InRange(c, 0x20A0, 0x20CF))
        return Kind::ET;
    if (c == U',' || c == U'.' || c == U'/' || c == U':' || c == 0x00A0 || c == 0x060C ||
        c == 0x202F)
        return Kind::CS;
    if (c == U' ' || c == U'\t' || InRange(c, 0x2000, 0x200A) || c == 0x3000)
        return Kind::WS;
    if (IsRightToLeftLetter(c))
        return Kind::R;
    if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'))
        return Kind::L;
    if (c < 0x00C0 || c == 0x00D7 || c == 0x00F7 || InRange(c, 0x2000, 0x2BFF) ||
        InRange(c, 0x3000, 0x303F) || InRange(c, 0xFE00, 0xFE0F) || c == 0xFEFF ||
        InRange(c, 0xFFF0, 0xFFFF))
        return Kind::ON;
    return Kind::L;  // the letters of every other script run left to right
}

bool IsStrong(Kind k) {
    return k == Kind::L || k == Kind::R;
}

}  // namespace

bool IsRightToLeftLetter(char32_t c) {
    if (InRange(c, 0x0660, 0x0669) || InRange(c, 0x06F0, 0x06F9) || c == 0x060C ||
        InRange(c, 0x066A, 0x066C))
        return false;  // digits and number punctuation of the Arabic block
    return InRange(c, 0x0590, 0x08FF) || InRange(c, 0xFB1D, 0xFDFF) || InRange(c, 0xFE70, 0xFEFE);
}

int ParagraphLevel(std::u32string_view paragraph) {
    // Not the first letter alone (the rule without a higher-level protocol):
    // an Arabic sentence that opens with a product name is still Arabic. The
    // direction most words have wins; a tie goes to the first letter's.
    size_t leftToRight = 0, rightToLeft = 0;
    Kind previous = Kind::ON, first = Kind::ON;
    for (char32_t c : paragraph) {
        const Kind k = KindOf(c);
        if (IsStrong(k) && k != previous) {
            (k == Kind::L ? leftToRight : rightToLeft) += 1;
            if (first == Kind::ON)
                first = k;
        }
        previous = k;
    }
    if (rightToLeft != leftToRight)
        return rightToLeft > leftToRight ? 1 : 0;
    return first == Kind::R ? 1 : 0;
}

std::vector<int> Levels(std::u32string_view line, int paragraphLevel) {
    const size_t n = line.size();
    const Kind edge = paragraphLevel % 2 ? Kind::R : Kind::L;
    std::vector<Kind> kinds(n);
    for (size_t i = 0; i < n; ++i)
        kinds[i] = KindOf(line[i]);
    const std::vector<Kind> original = kinds;

    // Digits after right-to-left letters are Arabic numbers (W2).
    Kind lastStrong = edge;
    for (Kind& k : kinds) {
        if (IsStrong(k))
            lastStrong = k;
        else if (k == Kind::EN && lastStrong == Kind::R)
            k = Kind::AN;
    }
    // One separator between two numbers of a kind joins them (W4).
    for (size_t i = 1; i + 1 < n; ++i) {
        const Kind before = kinds[i - 1], after = kinds[i + 1];
        if (kinds[i] == Kind::ES && before == Kind::EN && after == Kind::EN)
            kinds[i] = Kind::EN;
        else if (kinds[i] == Kind::CS && before == after &&
                 (before == Kind::EN || before == Kind::AN))
            kinds[i] = before;
    }
    // Currency and percent signs next to European digits belong to them (W5).
    for (size_t i = 0; i < n; ++i) {
        if (kinds[i] != Kind::ET)
            continue;
        size_t end = i;
        while (end < n && kinds[end] == Kind::ET)
            ++end;
        const bool byDigits =
            (i > 0 && kinds[i - 1] == Kind::EN) || (end < n && kinds[end] == Kind::EN);
        for (size_t k = i; k < end; ++k)
            kinds[k] = byDigits ? Kind::EN : Kind::ON;
        i = end - 1;
    }
    // Leftover separators are neutral (W6); digits in left-to-right text are
    // letters of it (W7).
    lastStrong = edge;
    for (Kind& k : kinds) {
        if (k == Kind::ES || k == Kind::CS || k == Kind::ET)
            k = Kind::ON;
        if (IsStrong(k))
            lastStrong = k;
        else if (k == Kind::EN && lastStrong == Kind::L)
            k = Kind::L;
    }
    // Neutrals between text of one direction take it, others the paragraph's
    // (N1, N2); numbers count as right to left here.
    auto direction = [](Kind k) { return k == Kind::L ? Kind::L : Kind::R; };
    for (size_t i = 0; i < n; ++i) {
        if (kinds[i] != Kind::WS && kinds[i] != Kind::ON)
            continue;
        size_t end = i;
        while (end < n && (kinds[end] == Kind::WS || kinds[end] == Kind::ON))
            ++end;
        const Kind before = i > 0 ? direction(kinds[i - 1]) : edge;
        const Kind after = end < n ? direction(kinds[end]) : edge;
        const Kind resolved = before == after ? before : edge;
        for (size_t k = i; k < end; ++k)
            kinds[k] = resolved;
        i = end - 1;
    }
    std::vector<int> levels(n);
    for (size_t i = 0; i < n; ++i) {
        const Kind k = kinds[i];
        if (paragraphLevel % 2 == 0)
            levels[i] = paragraphLevel + (k == Kind::R ? 1 : k == Kind::L ? 0 : 2);
        else
            levels[i] = paragraphLevel + (k == Kind::R ? 0 : 1);
    }
    // Spaces at the end of the line sit at the paragraph's side (L1).
    for (size_t i = n; i > 0 && original[i - 1] == Kind::WS; --i)
        levels[i - 1] = paragraphLevel;
    return levels;
}

std::vector<size_t> VisualOrder(const std::vector<int>& levels) {
    std::vector<size_t> order(levels.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    if (levels.empty())
        return order;
    const int highest = *std::max_element(levels.begin(), levels.end());
    int lowestOdd = highest + 1;
    for (int level : levels)
        if (level % 2 == 1)
            lowestOdd = std::min(lowestOdd, level);
    for (int level = highest; level >= lowestOdd; --level) {
        for (size_t i = 0; i < order.size();) {
            if (levels[order[i]] < level) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < order.size() && levels[order[end]] >= level)
                ++end;
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i),
                         order.begin() + static_cast<std::ptrdiff_t>(end));
            i = end;
        }
    }
    return order;
}

}  // namespace host::bidi
