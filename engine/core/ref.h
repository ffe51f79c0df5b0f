// Intrusive reference counting for nodes. The tree owns its nodes through RefPtr; screens keep
// plain pointers to nodes the tree holds. A RefPtr held during a traversal keeps a node alive
// even if a callback removes it from the tree meanwhile.
#pragma once

#include <cstddef>
#include <utility>

namespace tw {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;
    void retain() { ++refCount_; }
    void release() {
        if (--refCount_ == 0) delete this;
    }
    int referenceCount() const { return refCount_; }

private:
    int refCount_ = 0;
};

template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : ptr_(p) {
        if (ptr_) ptr_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.ptr_) {}
    RefPtr(RefPtr&& o) noexcept : ptr_(o.ptr_) { o.ptr_ = nullptr; }
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() {
        if (ptr_) ptr_->release();
    }
    RefPtr& operator=(RefPtr o) {
        std::swap(ptr_, o.ptr_);
        return *this;
    }
    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    operator T*() const { return ptr_; }

private:
    T* ptr_ = nullptr;
};

template <class T, class... Args>
RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace tw
