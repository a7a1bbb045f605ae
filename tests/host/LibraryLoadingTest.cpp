#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>

#include "host/audio/Audio.h"
#include "host/audio/SdlAudioBackend.h"
#include "host/core/Runtime.h"
#include "host/net/WebClient.h"

// libcurl and SDL_mixer (and the libraries they stand on) are opened by the
// first call that needs them, so a run that sends nothing and plays nothing
// never loads them. Under ctest each test has a process of its own and runs
// first in it; run after others in one process, a test may find its library
// opened by an earlier one, and then has nothing to show.

namespace {

bool IsLoaded(const char* soname) {
    void* handle = dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// No other test of this process has started before the current one.
bool FirstTestOfTheProcess() {
    const auto& unit = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const auto& suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const auto* test = suite.GetTestInfo(j);
            if (test != unit.current_test_info() && test->result()->start_timestamp() != 0)
                return false;
        }
    }
    return true;
}

constexpr const char* kCurl = "libcurl.so.4";
constexpr const char* kMixer = "libSDL2_mixer-2.0.so.0";

TEST(LibraryLoading, LibcurlIsOpenedByTheFirstRequest) {
    if (IsLoaded(kCurl) && !FirstTestOfTheProcess())
        GTEST_SKIP() << "an earlier test in this process opened libcurl";
    host::Runtime runtime;
    auto client = std::make_unique<host::net::WebClient>(runtime);
    runtime.Step(1.0f / 60);
    EXPECT_FALSE(IsLoaded(kCurl)) << "not at the start, nor for a client that sends nothing";

    // Port 1 on loopback: refused at once, but the request went through curl.
    const auto transfer = client->Start({"GET", "http://127.0.0.1:1/", {}, {}, 5});
    EXPECT_TRUE(IsLoaded(kCurl));
    client.reset();
    EXPECT_TRUE(transfer->Done());
    EXPECT_TRUE(transfer->Result().networkError);
}

TEST(LibraryLoading, SdlMixerIsOpenedWithTheAudioDevice) {
    if (IsLoaded(kMixer) && !FirstTestOfTheProcess())
        GTEST_SKIP() << "an earlier test in this process opened SDL_mixer";
    host::Runtime runtime;
    runtime.Step(1.0f / 60);
    EXPECT_TRUE(dynamic_cast<host::NullAudioBackend*>(&runtime.Audio()));
    EXPECT_FALSE(IsLoaded(kMixer)) << "not at the start, nor for the silent backend";

    auto backend = host::SdlAudioBackend::Open({.dummyDriver = true});
    ASSERT_TRUE(backend) << "the dummy driver always opens";
    EXPECT_TRUE(IsLoaded(kMixer));
    EXPECT_EQ(backend->DriverName(), "dummy");
}

}  // namespace
