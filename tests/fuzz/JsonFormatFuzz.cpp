// The pretty, key-sorted JSON writer against the JSON library: whatever it accepts, the
// library reads too, and what it writes reads back as the same document, whether the
// values of a top-level object are built whole or written from where they lie; written
// again, it stays as it is (numbers keep their text).
#include "Converters/Data/JsonEventTypes.h"
#include "Converters/Data/SortedJsonFormatter.h"
#include "FuzzSupport.h"

using namespace vantory;

namespace {

bool formats(std::string_view bytes, std::string& written, std::size_t wholeValueLimit = data::wholeJsonValueLimit)
{
    return fuzz::succeeds([&] {
        written = fuzz::writtenText([&](OutputFile& out) { data::writeSortedPrettyJson(bytes, out, wholeValueLimit); });
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes = fuzz::bytesOf(data, size);
    std::string written;
    if (!formats(bytes, written))
        return 0;
    std::string indexed;
    VANTORY_FUZZ_CHECK(formats(bytes, indexed, 0));
    VANTORY_FUZZ_CHECK(indexed == written);
    // Read as the processor reads, so that numbers past a double's range read too.
    const data::JsonReader parsed = data::JsonReader::parse(bytes, nullptr, false);
    VANTORY_FUZZ_CHECK(!parsed.is_discarded());
    VANTORY_FUZZ_CHECK(parsed.is_object() || parsed.is_array());
    VANTORY_FUZZ_CHECK(data::JsonReader::parse(written, nullptr, false) == parsed);
    std::string again;
    VANTORY_FUZZ_CHECK(formats(written, again));
    VANTORY_FUZZ_CHECK(again == written);
    return 0;
}
