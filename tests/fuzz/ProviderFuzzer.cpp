// Asks the web view's resource provider for any address the page could fetch. With the
// catalogue server refusing, every answer must be one of the assets or one of the two loop
// files, and carry a MIME type.
#include "EditorFuzzSupport.h"

#include <BinaryData.h>

#include <cstring>

using quorlin::fuzz::require;

namespace
{
bool isAnAsset (const std::vector<std::byte>& bytes)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);

        if ((size_t) size == bytes.size() && std::memcmp (data, bytes.data(), bytes.size()) == 0)
            return true;
    }

    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static auto& editor = *new quorlin::fuzz::EditorFuzzRig();
    static const bool primed = []
    {
        // Something to serve as capture.wav and restore.wav.
        auto& p = editor.rig.processor();
        p.setUiState ("{}");
        p.setSourceAudio ("Loop", 90.0, false, juce::MemoryBlock ("RIFF", 4));
        p.startCapture();
        auto block = quorlin::test::makeBlock (2, 512, [] (int, int i)
                                               { return (float) (i % 7) / 7.0f; });
        quorlin::test::process (p, block);
        editor.rig.openEditor();
        return true;
    }();

    const auto url = quorlin::fuzz::textOf (data, size);

    if (! primed || ! url.has_value())
        return -1;

    if (const auto answer = editor.rig.request (*url))
    {
        require (answer->mimeType.isNotEmpty(), "an answer without a MIME type");
        require (answer->mimeType == "audio/wav" || isAnAsset (answer->data), "an answer that is neither an asset nor a loop file");
    }

    return 0;
}
