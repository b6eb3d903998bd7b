#pragma once
// The child-list interface of containers (FindInterface("IContainer")).
// Add and AddAt take ownership; Remove and RemoveAt destroy the child unless
// told not to, in which case ownership returns to the caller.
namespace SkinUI {

class CControlUI;

class IContainerUI {
public:
    virtual ~IContainerUI() = default;
    virtual CControlUI* GetItemAt(int index) const = 0;
    virtual int GetItemIndex(CControlUI* control) const = 0;
    virtual int GetCount() const = 0;
    virtual bool Add(CControlUI* control) = 0;
    virtual bool AddAt(CControlUI* control, int index) = 0;
    virtual bool Remove(CControlUI* control, bool doNotDestroy = false) = 0;
    virtual bool RemoveAt(int index, bool doNotDestroy = false) = 0;
    virtual void RemoveAll() = 0;
};

}  // namespace SkinUI
