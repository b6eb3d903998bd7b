// The 7z skin archive reader on any bytes: open, list, look up, read.
#include "skinui/markup/SkinArchive.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto archive = SkinUI::SkinArchive::OpenFromMemory({data, size});
    if (!archive) return 0;
    std::vector<uint8_t> bytes;
    for (const auto& entry : archive->Entries()) {
        const int position = archive->Find(entry.name);
        (void)archive->Read(position, bytes);
    }
    (void)archive->Find(L"MainWnd.xml");
    return 0;
}
