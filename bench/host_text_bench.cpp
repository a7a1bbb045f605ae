// Laying out and drawing a wrapped paragraph from scratch (what a text costs
// the first frame it shows; later frames reuse the picture), per script.
#include <benchmark/benchmark.h>

#include <string>

#include "host/render/TextEngine.h"

namespace {

using namespace host;

// Times one Render call per iteration on a paragraph picked by script, with a single engine
// serving the whole run so that its start-up stays untimed.
const char* const kParagraphs[] = {
    "Advertising: to show ads, partners receive the device's advertising ID, the country and "
    "basic device details. The ID can be reset in the phone's settings.",
    "الإعلانات: لعرض الإعلانات، يتلقى الشركاء معرّف الإعلانات الخاص بالجهاز والبلد ومعلومات "
    "أساسية عن الجهاز. يمكن إعادة تعيين المعرّف من إعدادات الهاتف.",
    "اشتہارات: اشتہار دکھانے کے لیے شراکت دار آلے کی اشتہاری آئی ڈی، ملک اور آلے کی بنیادی "
    "معلومات حاصل کرتے ہیں۔",
    "โฆษณา: เพื่อแสดงโฆษณา พาร์ทเนอร์จะได้รับรหัสโฆษณาของอุปกรณ์ ประเทศ และข้อมูลพื้นฐานของอุปกรณ์",
};
// Indexed by the same benchmark argument as kParagraphs, so both arrays need the same order and
// length.
const char* const kNames[] = {"Latin", "Arabic", "Urdu", "Thai"};

void BM_RenderWrappedParagraph(benchmark::State& state) {
    TextEngine engine;
    if (!engine.Ok()) {
        state.SkipWithError("SDL_ttf did not start");
        return;
    }
    const std::string text = kParagraphs[state.range(0)];
    for (auto _ : state) {
        // The picture is dropped at the end of each pass, so the time covers releasing it too.
        sdl::SurfacePtr picture = engine.Render(text, "", false, 28, state.range(1), 0, 1);
        benchmark::DoNotOptimize(picture.get());
    }
    state.SetLabel(kNames[state.range(0)]);
}
// Four paragraphs times two values of the second argument give 8 runs; a new paragraph needs its
// index added here.
BENCHMARK(BM_RenderWrappedParagraph)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 500}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
