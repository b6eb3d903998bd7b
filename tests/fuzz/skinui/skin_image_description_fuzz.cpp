// Image descriptions: parsed, then drawn from a colour image into a control
// so that dest, source, corners, fade and tiling all meet the drawing code.
#include "FuzzOptions.h"
#include "FuzzText.h"
#include "skinui/core/ControlUI.h"
#include "skinui/core/ImageDescription.h"
#include "skinui/manager/UIManager.h"

using namespace SkinUI;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring text = FuzzWideText(data, size);
    TDrawInfo info;
    info.SetDescription(text);
    info.Parse();

    CUIManager manager;
    manager.Init(nullptr);
    manager.SetClientSize({40, 30});
    auto* control = new CControlUI();
    (void)manager.AttachRoot(control);
    // Always resolvable, whatever name the description ends up with.
    (void)manager.AddImage(L"#FF336699", L"color");
    control->SetBkImage(L"color='#FF336699' " + text);
    (void)manager.Paint();
    control->SetBkImage(text);
    (void)manager.Paint();
    return 0;
}
