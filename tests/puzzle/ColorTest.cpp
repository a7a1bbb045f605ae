/*
 * Checks the colour palette and its random pick, the tally that counts colours in order of entry,
 * the in-place shuffle and the seeded random numbers behind them. Tests whose outcome hangs on the
 * shared generator call SeedAll first, so they repeat exactly and do not depend on which test ran
 * before. The range test uses a RandomSource of its own instead. Where several inputs share one
 * rule, they sit in a local table and a loop reports the failing row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

#include <set>
#include <stdexcept>
#include <string>

#include "puzzle/data/ColorCounts.h"
#include "puzzle/data/ColorUtils.h"
#include "puzzle/data/ListUtils.h"
#include "puzzle/data/Random.h"

namespace {

using GamePlay::Random;
using GamePlay::RandomSource;
using GamePlay::Data::ColorType;
using GamePlay::Extension::ColorCounts;
using GamePlay::Extension::ColorUtils;
using GamePlay::Extension::ListUtils;

TEST(ColorUtils, NoneIsFullyTransparent) {
    const host::Color none = ColorUtils::ToColor(ColorType::NONE);
    EXPECT_EQ(none, (host::Color{0, 0, 0, 0}));
}

TEST(ColorUtils, ValueOutsideTheEnumerationIsAnArgumentErrorNamingColorEnum) {
    // Valid values run from 0 to 20, so 21 and -1 are the nearest misses on either side.
    for (int value : {21, -1, 100}) {
        try {
            ColorUtils::ToColor(static_cast<ColorType>(value));
            // Reached only if ToColor returned normally. An exception of another type would pass
            // the catch below and fail the test too.
            ADD_FAILURE() << value << " gave a colour";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("colorEnum"), std::string::npos) << e.what();
        }
    }
}

TEST(ColorUtils, PaletteEntriesAreOpaqueHtmlColours) {
    struct Case {
        ColorType color;
        int r, g, b;
    };
    // Channels are written as bytes and compared after division by 255: 0xE9 is 233, which gives
    // about 0.914.
    const Case cases[] = {
        {ColorType::RED, 0xE9, 0x3B, 0x32},
        {ColorType::BLUE, 0x06, 0xB8, 0xFF},
        {ColorType::BLACK, 0x55, 0x55, 0x55},
        {ColorType::BROWNISH_RED, 0x6F, 0x15, 0x0A},
    };
    for (const Case& c : cases) {
        const host::Color color = ColorUtils::ToColor(c.color);
        EXPECT_NEAR(color.r, c.r / 255.0f, 1e-6f) << static_cast<int>(c.color);
        EXPECT_NEAR(color.g, c.g / 255.0f, 1e-6f);
        EXPECT_NEAR(color.b, c.b / 255.0f, 1e-6f);
        EXPECT_EQ(color.a, 1.0f);
    }
    // Every colour but NONE has one, and no two are the same.
    std::set<std::tuple<float, float, float>> seen;
    for (ColorType color : ColorUtils::AllColors()) {
        const host::Color c = ColorUtils::ToColor(color);
        // The second member of insert's result is false when the same three channels are already
        // in the set, so a duplicated palette entry fails here and prints its enum value.
        EXPECT_TRUE(seen.insert({c.r, c.g, c.b}).second) << static_cast<int>(color);
    }
}

TEST(ColorUtils, AllColorsListsEverythingButNoneInOrder) {
    const auto colors = ColorUtils::AllColors();
    // Enum values 1 to 20 sit at indices 0 to 19, because NONE, value 0, is left out. The loop
    // below would catch a gap or a swap that the two end checks miss.
    ASSERT_EQ(colors.size(), 20u);
    EXPECT_EQ(colors.front(), ColorType::RED);
    EXPECT_EQ(colors.back(), ColorType::BROWNISH_RED);
    for (size_t i = 0; i < colors.size(); ++i)
        EXPECT_EQ(static_cast<int>(colors[i]), static_cast<int>(i) + 1);
}

TEST(ColorUtils, PickRandomStaysInTheListOrTheEnumeration) {
    Random::SeedAll(3);
    const std::vector<ColorType> list = {ColorType::GREEN, ColorType::PINK};
    std::set<ColorType> picked;
    // With two entries, 200 draws make missing one of them practically impossible, and the fixed
    // seed makes the result repeat.
    for (int i = 0; i < 200; ++i)
        picked.insert(ColorUtils::PickRandom(list));
    EXPECT_EQ(picked, (std::set<ColorType>{ColorType::GREEN, ColorType::PINK}));
    std::set<int> any;
    // An empty list means a draw from the whole enumeration, 21 values with NONE included. The set
    // is sorted, so its first and last elements are the smallest and largest values drawn.
    for (int i = 0; i < 2000; ++i)
        any.insert(static_cast<int>(ColorUtils::PickRandom({})));
    EXPECT_EQ(*any.begin(), 0);  // NONE can come out of an empty list
    EXPECT_EQ(*any.rbegin(), 20);
}

TEST(ColorCounts, TiesGoToTheColourEnteredFirst) {
    struct Case {
        const char* name;
        ColorCounts table;
        ColorType most;
        ColorType least;
        bool allEqual;
    };
    // Both searches keep the earlier entry on a tie: with RED 1, BLUE 1 and GREEN 3, the least
    // frequent is RED. When all counts match, most and least therefore name the same colour. An
    // empty table yields NONE for both and still counts as all equal, so a caller cannot take
    // AllEqual as proof that there is a colour.
    const Case cases[] = {
        {"empty", {}, ColorType::NONE, ColorType::NONE, true},
        {"two equal",
         {{ColorType::RED, 2}, {ColorType::BLUE, 2}},
         ColorType::RED,
         ColorType::RED,
         true},
        {"least tie",
         {{ColorType::RED, 1}, {ColorType::BLUE, 1}, {ColorType::GREEN, 3}},
         ColorType::GREEN,
         ColorType::RED,
         false},
        {"single", {{ColorType::GREEN, 3}}, ColorType::GREEN, ColorType::GREEN, true},
        {"different",
         {{ColorType::RED, 1}, {ColorType::BLUE, 2}},
         ColorType::BLUE,
         ColorType::RED,
         false},
        {"later wins only when strictly more",
         {{ColorType::PINK, 1}, {ColorType::GREY, 3}, {ColorType::WHITE, 3}},
         ColorType::GREY,
         ColorType::PINK,
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorCounts::MostFrequent(c.table), c.most) << c.name;
        EXPECT_EQ(ColorCounts::LeastFrequent(c.table), c.least) << c.name;
        EXPECT_EQ(ColorCounts::AllEqual(c.table), c.allEqual) << c.name;
    }
}

TEST(ColorCounts, KeepsInsertionOrderWhenCountsChange) {
    ColorCounts table;
    table.Add(ColorType::BLUE);
    table.Add(ColorType::RED, 3);
    // BLUE already stands at 1 from the call without a count, so this raises it to 6 and leaves it
    // at index 0.
    table.Add(ColorType::BLUE, 5);
    ASSERT_EQ(table.Size(), 2u);
    EXPECT_EQ(table[0].first, ColorType::BLUE);
    EXPECT_EQ(table[0].second, 6);
    EXPECT_TRUE(table.Remove(ColorType::BLUE));
    // Removing a colour that has no entry is reported by the return value, not by an exception.
    EXPECT_FALSE(table.Remove(ColorType::BLUE));
    table.Add(ColorType::BLUE);
    EXPECT_EQ(table[1].first, ColorType::BLUE);  // re-entered: now last
}

TEST(ListUtils, ShuffleOfZeroOrOneElementsChangesNothing) {
    std::vector<int> none;
    EXPECT_TRUE(ListUtils::Shuffle(none).empty());
    std::vector<int> one = {42};
    // Shuffle works in place and returns a reference to its argument; comparing addresses shows
    // that no copy is made.
    EXPECT_EQ(&ListUtils::Shuffle(one), &one);
    EXPECT_EQ(one, std::vector<int>{42});
}

TEST(ListUtils, ShuffleKeepsTheElementsAndFollowsTheSeed) {
    auto shuffled = [](uint64_t seed) {
        // Seeding before each shuffle makes the result depend on the seed alone, however many
        // shuffles came before.
        Random::SeedAll(seed);
        std::vector<int> list = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        ListUtils::Shuffle(list);
        return list;
    };
    const auto a = shuffled(11);
    EXPECT_EQ(a, shuffled(11));
    auto sorted = a;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    bool anyDiffers = false;
    // One other seed could produce the same order by chance, so eight are tried and a single
    // difference is enough.
    for (uint64_t seed = 12; seed < 20; ++seed)
        anyDiffers = anyDiffers || shuffled(seed) != a;
    EXPECT_TRUE(anyDiffers);
}

TEST(Random, RangeStaysInBoundsAndReachesBothEnds) {
    RandomSource source(5);
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) {
        const int v = source.Range(3, 9);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 9);
        seen.insert(v);
    }
    // The upper bound is exclusive: 3 to 8 are six values, and all of them must have turned up.
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(source.Range(4, 4), 4);  // an empty range gives its lower bound
    // Bounds in the wrong order are treated like an empty range and give the first argument.
    EXPECT_EQ(source.Range(4, 2), 4);
}

TEST(Random, OneSeedGivesTheSameStreamsEveryRun) {
    Random::SeedAll(99);
    const uint64_t shared = Random::Shared().Next();
    const uint64_t fill1 = Random::SeedFor(GamePlay::RandomStream::FillController);
    // A second request for the same stream yields a new seed, so two users of one stream do not
    // run in step.
    const uint64_t fill2 = Random::SeedFor(GamePlay::RandomStream::FillController);
    const uint64_t service = Random::SeedFor(GamePlay::RandomStream::GamePlayService);
    EXPECT_NE(fill1, fill2);
    EXPECT_NE(fill1, service);
    Random::SeedAll(99);
    // The calls are repeated in the order used above, since what SeedFor returns depends on the
    // requests made since SeedAll.
    EXPECT_EQ(Random::Shared().Next(), shared);
    EXPECT_EQ(Random::SeedFor(GamePlay::RandomStream::FillController), fill1);
    EXPECT_EQ(Random::SeedFor(GamePlay::RandomStream::FillController), fill2);
    EXPECT_EQ(Random::SeedFor(GamePlay::RandomStream::GamePlayService), service);
    Random::SeedAll(100);
    EXPECT_NE(Random::Shared().Next(), shared);
}

}  // namespace
