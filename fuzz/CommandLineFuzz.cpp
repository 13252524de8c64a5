// The command-line parser against any argument list: one argument a line of the input. It must
// never crash, and a refused line must come back as one line of text naming the problem.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> arguments;
    std::size_t at = 0;
    while (at <= input.size()) {
        const std::size_t end = std::min(input.find('\n', at), input.size());
        arguments.push_back(input.substr(at, end - at));
        at = end + 1;
    }
    const skyvolley::CommandLineResult result = skyvolley::ParseCommandLine(arguments);
    if (!result.ok() && result.error.find('\n') != std::string::npos) {
        std::abort();
    }
    // A seed that was taken must be the one given: parse it back through the same path.
    if (result.ok() && result.options.seed) {
        const std::string again = "--seed=" + std::to_string(*result.options.seed);
        const std::string_view view = again;
        const skyvolley::CommandLineResult reparsed =
            skyvolley::ParseCommandLine(std::span<const std::string_view>(&view, 1));
        if (!reparsed.ok() || reparsed.options.seed != result.options.seed) {
            std::abort();
        }
    }
    return 0;
}
