// Event and page arguments: every conversion a handler may ask for, over
// arguments of every stored shape built from the input.
#include <algorithm>
#include <any>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzTarget.h"
#include "framework/core/ArgList.h"

namespace {
enum class Small : int8_t { A = 1 };
enum class Wide : uint32_t { A = 1 };

// One argument from the front of the input: a shape byte, then its value.
Tessora::Arg TakeArg(const uint8_t*& data, size_t& size) {
    const uint8_t shape = *data++;
    --size;
    auto take = [&](void* out, size_t n) {
        n = std::min(n, size);
        std::memcpy(out, data, n);
        data += n;
        size -= n;
    };
    switch (shape % 6) {
        case 0: {
            int64_t v = 0;
            take(&v, sizeof v);
            return Tessora::Arg(v);
        }
        case 1: {
            double v = 0;
            take(&v, sizeof v);
            return Tessora::Arg(v);
        }
        case 2:
            return Tessora::Arg((shape & 0x80) != 0);
        case 3: {
            // A text up to the next NUL (or the end).
            const void* nul = std::memchr(data, 0, size);
            const size_t n =
                nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - data) : size;
            std::string text(reinterpret_cast<const char*>(data), n);
            data += std::min(n + 1, size);
            size -= std::min(n + 1, size);
            return Tessora::Arg(std::move(text));
        }
        case 4:
            return Tessora::Arg(Small::A);
        default:
            return Tessora::Arg();
    }
}
}  // namespace

PARKLANE_FUZZ_TARGET(arglist) {
    std::vector<Tessora::Arg> args;
    while (size > 0 && args.size() < 16)
        args.push_back(TakeArg(data, size));
    const Tessora::ArgList list(args);
    uint64_t sink = 0;
    for (size_t i = 0; i <= list.Count(); ++i) {
        sink += list.Get<bool>(i);
        sink += static_cast<uint64_t>(list.Get<int>(i));
        sink += static_cast<uint64_t>(list.Get<uint8_t>(i));
        sink += list.Get<uint32_t>(i);
        sink += list.Get<uint64_t>(i);
        sink += static_cast<uint64_t>(list.Get<Small>(i));
        sink += static_cast<uint64_t>(list.Get<Wide>(i));
        const float f = list.Get<float>(i);
        const double d = list.Get<double>(i);
        sink += (f == f) + (d == d);
        sink += list.Get<std::string>(i).size();
        // A whole number converts when it fits the target and reads as the
        // default otherwise; it never wraps.
        if (i < args.size())
            if (const auto* v = std::any_cast<int64_t>(&args[i].Value())) {
                const bool fits = *v >= INT8_MIN && *v <= INT8_MAX;
                FUZZ_CHECK(list.Get<int8_t>(i) == (fits ? *v : 0));
                FUZZ_CHECK(list.Get<int64_t>(i) == *v);
            }
    }
    // Kept, so the conversions are not optimised away.
    static std::atomic<uint64_t> kept{0};
    kept.fetch_add(sink, std::memory_order_relaxed);
    return 0;
}
