// The properties of the notes merge (tests/rules/mergeproperties.h) on
// versions made from the fuzzer's bytes: each byte is one choice.

#include "fuzzcheck.h"
#include "mergeproperties.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t at = 0;
    const MergeProperties::Choose choose = [&](int n) {
        return at < size ? int(data[at++] % unsigned(n)) : 0;
    };
    const QString failed = MergeProperties::Check(choose);
    FUZZ_CHECK(failed.isEmpty(), failed);
    return 0;
}
