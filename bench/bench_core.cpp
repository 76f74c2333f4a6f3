// EvaluateBmi against the bare cost of reading the same two numbers.
#include "Bmi.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <string_view>

namespace {

// Heights and weights as people type them. The decimal point is this run's
// separator, so that std::from_chars reads every text whole, just as
// EvaluateBmi does.
constexpr std::string_view kInputs[][2] = {
    {"180", "80"},      {"175.5", "72.3"}, {"162", "58.25"}, {"190.0", "104.7"},
    {"158.4", "49"},    {"201", "131.05"}, {"168", "66.6"},  {"183.25", "91.125"},
};

TFormatSettings PointSettings()
{
    TFormatSettings fs;
    fs.decimalSeparator = ".";
    return fs;
}

void Bmi_EvaluateBmi(benchmark::State& state)
{
    const TFormatSettings fs = PointSettings();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& in = kInputs[i++ % std::size(kInputs)];
        benchmark::DoNotOptimize(EvaluateBmi(in[0], in[1], fs));
    }
}

void Bmi_FromChars(benchmark::State& state)
{
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& in = kInputs[i++ % std::size(kInputs)];
        double height = 0;
        double weight = 0;
        std::from_chars(in[0].data(), in[0].data() + in[0].size(), height);
        std::from_chars(in[1].data(), in[1].data() + in[1].size(), weight);
        benchmark::DoNotOptimize(height);
        benchmark::DoNotOptimize(weight);
    }
}

} // namespace

BENCHMARK(Bmi_EvaluateBmi);
BENCHMARK(Bmi_FromChars);

BENCHMARK_MAIN();
