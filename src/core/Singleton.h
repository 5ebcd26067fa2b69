#pragma once
// One heap instance per class behind one global pointer.
//
// Create() reports an assertion when the instance already exists and still
// makes a new one, which the pointer then names. Destroy() without an
// instance reports one too. The destructor reports an assertion when the
// pointer is already empty, then clears it. Loading is never
// done here: systems load in their initialisation step.

#include <type_traits>

void ReportSingletonAssert(const char* file, int line);

// A singleton class may report from its own source file: its header names
// SINGLETON_REPORTS_FROM_SOURCE among its public members and its source file
// holds SINGLETON_SOURCE(Class).
#define SINGLETON_REPORTS_FROM_SOURCE                                                                                  \
    static const char* const kSourceFile;                                                                              \
    static const int kSourceLine
#define SINGLETON_SOURCE(Class)                                                                                        \
    const char* const Class::kSourceFile = __FILE__;                                                                   \
    const int Class::kSourceLine = __LINE__

namespace singleton_detail
{
template <class T, class = void>
struct Source
{
    static void Report(const char* file, int line) { ReportSingletonAssert(file, line); }
};
template <class T>
struct Source<T, std::void_t<decltype(T::kSourceFile)>>
{
    static void Report(const char*, int) { ReportSingletonAssert(T::kSourceFile, T::kSourceLine); }
};
}

template <class T>
class Singleton
{
public:
    static T* Get() { return s_instance; }

    // Makes the instance; a second call reports an assertion and still makes
    // a new one, which the pointer then names.
    static T* Create()
    {
        if (s_instance)
            singleton_detail::Source<T>::Report(__FILE__, __LINE__);
        s_instance = new T();
        return s_instance;
    }

    // Deletes the instance; without one an assertion is reported and nothing
    // else happens.
    static void Destroy()
    {
        T* instance = s_instance;
        if (!instance)
            singleton_detail::Source<T>::Report(__FILE__, __LINE__);
        delete instance;
    }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() = default;
    ~Singleton()
    {
        if (!s_instance)
            singleton_detail::Source<T>::Report(__FILE__, __LINE__);
        s_instance = nullptr;
    }

private:
    static inline T* s_instance = nullptr;
};
