/*
 * Converts loosely typed event arguments to integers, reals and flags. Each converter tries the
 * stored shapes one after another, then writes the result and returns true, or fills the error
 * text and returns false. The exact any_cast tests suffice because Arg stores numbers as int64_t
 * or double and texts as std::string. ArgList::Get calls these and reports a failure through
 * ReportConversionError.
 */
#include "framework/core/ArgList.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "host/core/Log.h"

namespace Tessora::detail {

namespace {

// Strips spaces and tabs only; a line break stays and makes the conversion fail.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::string FormatError(std::string_view text, std::string_view type) {
    return "Input string '" + std::string(text) + "' was not in a correct format for " +
           std::string(type) + ".";
}

}  // namespace

// What a value of the wrong type says when it cannot become `what`.
std::string CastError(const std::any& value, const char* what) {
    // The type name is whatever the compiler's type_info gives, so the message can differ between
    // platforms.
    return value.has_value()
               ? std::string("Invalid cast from '") + value.type().name() + "' to " + what + "."
               : "Null object cannot be converted to a value type.";
}

bool ToInteger(const std::any& value, int64_t& out, std::string& error) {
    if (const auto* i = std::any_cast<int64_t>(&value)) {
        out = *i;
        return true;
    }
    if (const auto* b = std::any_cast<bool>(&value)) {
        out = *b ? 1 : 0;
        return true;
    }
    if (const auto* d = std::any_cast<double>(&value)) {
        // The bound lies just below 2^63, about 9.223e18, so the cast to int64_t cannot overflow;
        // NaN and infinity are refused here as well.
        if (!std::isfinite(*d) || std::fabs(*d) >= 9.2e18) {
            error = "Value was either too large or too small for an integer.";
            return false;
        }
        // Rounds half to even, as the standard number conversion does.
        out = static_cast<int64_t>(std::nearbyint(*d));
        return true;
    }
    if (const auto* s = std::any_cast<std::string>(&value)) {
        std::string_view t = Trim(*s);
        // from_chars takes a minus sign but no plus, so the plus is dropped first: " +42 " gives
        // 42.
        if (!t.empty() && t.front() == '+')
            t.remove_prefix(1);
        // from_chars stops at the first character it cannot use, and the end check refuses such
        // partial reads: "12x" fails although out already holds 12.
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
        if (t.empty() || ec != std::errc() || end != t.data() + t.size()) {
            error = ec == std::errc::result_out_of_range
                        ? "Value was either too large or too small for an integer."
                        : FormatError(*s, "an integer");
            return false;
        }
        return true;
    }
    error = CastError(value, "an integer");
    return false;
}

bool ToReal(const std::any& value, double& out, std::string& error) {
    if (const auto* d = std::any_cast<double>(&value)) {
        out = *d;
        return true;
    }
    if (const auto* i = std::any_cast<int64_t>(&value)) {
        // Integers beyond 2^53 may lose their lowest digits here.
        out = static_cast<double>(*i);
        return true;
    }
    if (const auto* b = std::any_cast<bool>(&value)) {
        out = *b ? 1 : 0;
        return true;
    }
    if (const auto* s = std::any_cast<std::string>(&value)) {
        std::string_view t = Trim(*s);
        if (!t.empty() && t.front() == '+')
            t.remove_prefix(1);
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
        if (t.empty() || ec != std::errc() || end != t.data() + t.size()) {
            // A number outside the range of double gets this same message, unlike in ToInteger.
            error = FormatError(*s, "a number");
            return false;
        }
        return true;
    }
    error = CastError(value, "a number");
    return false;
}

bool ToBool(const std::any& value, bool& out, std::string& error) {
    if (const auto* b = std::any_cast<bool>(&value)) {
        out = *b;
        return true;
    }
    if (const auto* s = std::any_cast<std::string>(&value)) {
        std::string t(Trim(*s));
        for (char& c : t)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Only these two words count: the text "1" is refused, while the number 1 is true.
        if (t == "true" || t == "false") {
            out = t == "true";
            return true;
        }
        error = "String '" + *s + "' was not recognized as a valid Boolean.";
        return false;
    }
    double d = 0;
    // Texts and bools have returned by now, so this handles numbers and rejects the rest. Nothing
    // is rounded: 0.5 is true.
    if (ToReal(value, d, error)) {
        out = d != 0;
        return true;
    }
    return false;
}

void ReportConversionError(const std::string& error) {
    host::log::Warning("Conver Error:{}", error);
}

}  // namespace Tessora::detail
