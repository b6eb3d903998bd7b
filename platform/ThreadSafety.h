#pragma once
// Annotations that let Clang's thread-safety analysis (-Wthread-safety) check
// at compile time that a member marked ZX_GUARDED_BY(m) is only touched with
// the lock `m` held, that a function marked ZX_REQUIRES(m) is only called
// with it held, and so on. Other compilers (GCC, mingw-w64) see nothing.
// The locks themselves are platform::Mutex and platform::MutexLock
// (platform/Mutex.h); std::mutex carries no annotations.

#if defined(__clang__)
#define ZX_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define ZX_THREAD_ANNOTATION(x)
#endif

// A type that is a lock ("mutex").
#define ZX_CAPABILITY(x) ZX_THREAD_ANNOTATION(capability(x))
// A type whose objects hold a lock for their lifetime.
#define ZX_SCOPED_CAPABILITY ZX_THREAD_ANNOTATION(scoped_lockable)
// A member read and written only with the lock held.
#define ZX_GUARDED_BY(x) ZX_THREAD_ANNOTATION(guarded_by(x))
// A pointer member whose target is touched only with the lock held.
#define ZX_PT_GUARDED_BY(x) ZX_THREAD_ANNOTATION(pt_guarded_by(x))
// Lock order (checked with -Wthread-safety-beta).
#define ZX_ACQUIRED_BEFORE(...) ZX_THREAD_ANNOTATION(acquired_before(__VA_ARGS__))
#define ZX_ACQUIRED_AFTER(...) ZX_THREAD_ANNOTATION(acquired_after(__VA_ARGS__))
// A function called only with the lock held (and returning with it held).
#define ZX_REQUIRES(...) ZX_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
// A function that takes, or gives back, the lock (or the object's own lock).
#define ZX_ACQUIRE(...) ZX_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define ZX_RELEASE(...) ZX_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define ZX_TRY_ACQUIRE(...) ZX_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
// A function that must not be called with the lock held (it takes it itself).
#define ZX_EXCLUDES(...) ZX_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
// A function returning a reference to the lock.
#define ZX_RETURN_CAPABILITY(x) ZX_THREAD_ANNOTATION(lock_returned(x))
// Leaves a function out of the analysis; say why where it is used.
#define ZX_NO_THREAD_SAFETY_ANALYSIS ZX_THREAD_ANNOTATION(no_thread_safety_analysis)
