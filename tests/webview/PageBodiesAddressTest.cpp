#include "platform/webview/extension/PageBodiesMessage.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace std::string_view_literals;

using webview::pagebodies::isServableAddress;

// The body road asks the same provider a fetch would, so it may serve only what a plain
// relative address below the root names.
TEST (PageBodiesAddress, TakesPlainRelativeAddresses)
{
    for (const std::string_view address : { "capture.wav?id=3", "deeper/big.bin", "restore.wav", "a_b-c.d?x=1&y=2" })
        EXPECT_TRUE (isServableAddress (address)) << address;
}

TEST (PageBodiesAddress, RefusesWhatCouldNameMoreThanTheRoot)
{
    for (const auto address : { ""sv, "/capture.wav"sv, "../secret"sv, "a/../../b"sv, ".."sv, "a%2F..%2Fb"sv, "a\\..\\b"sv,
                                "quorlin://app/x"sv, "file:///etc/passwd"sv, "a b"sv, "a\nb"sv, "a\0b"sv })
        EXPECT_FALSE (isServableAddress (address)) << address;
}
